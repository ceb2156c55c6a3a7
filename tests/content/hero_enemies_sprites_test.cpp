// The hero's, the enemies' and the world-map figure's sprites as the build made them: read back
// through the game's own database loader, each checked against what its objects rely on.
#include "engine/database.h"
#include "tests/content/game_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace qir_tuln::content {
namespace {

constexpr std::int32_t hero_walk = 6;

class HeroEnemySprites : public qir_tuln::testing::GameFolderTest {
protected:
    // Cells across and down the record's image; its size must be whole cells.
    static bool image_cells(const SpriteRecord& r, int& columns, int& rows)
    {
        int width = 0, height = 0;
        if (!image_size(r.texture_file, width, height)) return false;
        EXPECT_EQ(width % r.cell_width, 0) << r.texture_file << " is no whole number of cells across";
        EXPECT_EQ(height % r.cell_height, 0) << r.texture_file << " is no whole number of cells down";
        return record_cells(r, columns, rows);
    }
};

// Every id of this set, for the checks that apply to all of them.
const std::int32_t all_ids[] = {1,  6,  7,  8,  9,  10, 15, 18, 19, 20, 21, 22, 23,
                                24, 25, 36, 37, 43, 47, 49, 50, 65, 66, 68, 69};

// Characters show sheet rows 0 to 3 for up, right, down, left; the record gives row 0.
const std::int32_t directional_ids[] = {1, 6, 18, 22, 25, 43, 49, 68, 69};

TEST_F(HeroEnemySprites, EveryCellLiesInsideItsImage)
{
    const auto is_directional = [](std::int32_t id) {
        return std::find(std::begin(directional_ids), std::end(directional_ids), id) != std::end(directional_ids);
    };
    for (const std::int32_t id : all_ids) {
        SCOPED_TRACE("sprite " + std::to_string(id));
        const SpriteRecord* r = sprite_record(id);
        if (!r) continue;
        int columns = 0, rows = 0;
        ASSERT_TRUE(image_cells(*r, columns, rows)) << r->texture_file << " is not in the game folder";
        if (r->frames.empty()) {
            EXPECT_LT(r->last_frame, columns);
            EXPECT_LE(r->row + (is_directional(id) ? 4 : 1), rows);
        }
        for (const SpriteFrame& f : r->frames) {
            EXPECT_LT(f.column, columns);
            EXPECT_LT(f.row, rows);
        }
    }
}

TEST_F(HeroEnemySprites, DirectionalSetsAreStripsFromRowZero)
{
    for (const std::int32_t id : directional_ids) {
        SCOPED_TRACE("sprite " + std::to_string(id));
        const SpriteRecord* r = sprite_record(id);
        if (!r) continue;
        // set_row rebuilds strip quads for rows 1 to 3; a frame list would keep its own rows
        EXPECT_TRUE(r->frames.empty());
        EXPECT_EQ(r->row, 0);
    }
}

enum class Loop { yes, no };

struct Animation {
    std::int32_t id;
    int min_frames;
    int max_frames;
    Loop loop;
    bool still; // speed 0: the object turns the frames itself
    const char* why;
};

const Animation animations[] = {
    {6, 2, 99, Loop::yes, false, "standing shows frame 1"},
    {43, 2, 99, Loop::yes, false, "standing shows frame 1"},
    {49, 2, 99, Loop::yes, false, "standing shows frame 1"},
    {1, 2, 99, Loop::yes, false, "standing shows frame 1"},
    {68, 2, 99, Loop::yes, false, "standing shows frame 1"},
    {18, 2, 99, Loop::no, false, "the bone leaves as frame 0 is passed; the end ends the throw"},
    {69, 2, 99, Loop::no, false, "the bone leaves as frame 0 is passed; the end ends the throw"},
    {22, 2, 99, Loop::no, false, "frame 1 releases; the end ends the throw"},
    {25, 1, 99, Loop::no, false, "the end of the hurt animation gives the hero back"},
    {7, 3, 99, Loop::no, false, "frame 1 swings; the end ends the attack"},
    {19, 3, 99, Loop::no, false, "frame 1 swings; the end ends the attack"},
    {20, 3, 99, Loop::no, false, "frame 1 swings; the end ends the attack"},
    {21, 3, 99, Loop::no, false, "frame 1 swings; the end ends the attack"},
    {24, 3, 99, Loop::no, false, "frame 1 removes the enemy; the end removes the explosion"},
    {23, 2, 99, Loop::yes, false, "a spin in flight; frame 1 is the pick-up icon"},
    {65, 2, 2, Loop::yes, true, "its object alternates two frames and turns them"},
    {66, 2, 2, Loop::yes, false, "two spin frames"},
    {36, 2, 2, Loop::yes, true, "its object alternates two frames and turns them"},
    {8, 2, 99, Loop::yes, false, "a stop shows frame 1"},
    {9, 2, 99, Loop::yes, false, "frame 1 is the figure standing"},
    {10, 2, 99, Loop::yes, false, "a stop shows frame 1"},
    {15, 2, 99, Loop::yes, false, "a stop shows frame 1"},
};

TEST_F(HeroEnemySprites, FrameCountsLoopingAndSpeedsAreWhatTheirObjectsNeed)
{
    for (const Animation& a : animations) {
        SCOPED_TRACE("sprite " + std::to_string(a.id) + ": " + a.why);
        const SpriteRecord* r = sprite_record(a.id);
        if (!r) continue;
        EXPECT_GE(frame_count(*r), a.min_frames);
        EXPECT_LE(frame_count(*r), a.max_frames);
        EXPECT_EQ(r->loop, a.loop == Loop::yes);
        if (!r->frames.empty()) continue;
        if (a.still) {
            EXPECT_EQ(r->speed, 0);
        } else if (a.max_frames > 1) {
            EXPECT_GT(r->speed, 0);
        }
    }
}

struct Sword {
    std::int32_t id;
    int facing; // 0 up, 1 right, 2 down, 3 left
};

const Sword swords[] = {{7, 0}, {19, 1}, {20, 2}, {21, 3}};

// How far a blade box reaches in the facing direction; larger is further.
int reach(const HitBox& b, int facing)
{
    switch (facing) {
    case 0: return -b.top;
    case 1: return b.right;
    case 2: return b.bottom;
    default: return -b.left;
    }
}

TEST_F(HeroEnemySprites, SwordFramesKeepTheWalkBodyAndSwingOnFrameOne)
{
    const SpriteRecord* walk = sprite_record(hero_walk);
    ASSERT_NE(walk, nullptr);
    const HitBox body = strip_box(*walk);
    for (const Sword& s : swords) {
        SCOPED_TRACE("sprite " + std::to_string(s.id));
        const SpriteRecord* r = sprite_record(s.id);
        if (!r) continue;
        ASSERT_GE(r->frames.size(), 3u);
        for (std::size_t i = 0; i < r->frames.size(); ++i) {
            const SpriteFrame& f = r->frames[i];
            SCOPED_TRACE("frame " + std::to_string(i));
            ASSERT_GE(f.hit_boxes.size(), 2u);
            // the body box is where the hero stands and collides: switching sprites must not move it
            EXPECT_EQ(f.hit_boxes[0], body);
            const HitBox& blade = f.hit_boxes[1];
            EXPECT_LT(blade.left, blade.right);
            EXPECT_LT(blade.top, blade.bottom);
            // the body is drawn in the same place in every frame
            EXPECT_EQ(f.offset_x, r->frames[0].offset_x);
            EXPECT_EQ(f.offset_y, r->frames[0].offset_y);
            if (i != 1) {
                EXPECT_GE(reach(r->frames[1].hit_boxes[1], s.facing), reach(blade, s.facing));
            }
        }
        // the swing reaches past the body in the facing direction
        EXPECT_GT(reach(r->frames[1].hit_boxes[1], s.facing), reach(body, s.facing));
    }
}

struct SameBox {
    std::int32_t id;
    std::int32_t as; // the sprite it replaces or is replaced by
};

// Sprites swapped for each other on a living character keep its box, so that its collision shape
// and depth do not jump.
const SameBox same_boxes[] = {{22, hero_walk}, {25, hero_walk}, {37, hero_walk}, {18, 1}, {69, 68}};

TEST_F(HeroEnemySprites, SwappedSpritesShareTheirCharactersBox)
{
    for (const SameBox& s : same_boxes) {
        SCOPED_TRACE("sprite " + std::to_string(s.id) + " and " + std::to_string(s.as));
        const SpriteRecord* r = sprite_record(s.id);
        const SpriteRecord* other = sprite_record(s.as);
        if (!r || !other) continue;
        EXPECT_EQ(strip_box(*r), strip_box(*other));
        EXPECT_EQ(r->cell_height, other->cell_height);
    }
}

// Scripts walk characters side by side 16 pixels apart, and depth sorts by the box bottom.
const std::int32_t character_ids[] = {1, 6, 18, 22, 25, 37, 43, 47, 49, 68, 69};

TEST_F(HeroEnemySprites, CharacterBoxesAreFeetAtMostSixteenWide)
{
    for (const std::int32_t id : character_ids) {
        SCOPED_TRACE("sprite " + std::to_string(id));
        const SpriteRecord* r = sprite_record(id);
        if (!r) continue;
        const HitBox b = strip_box(*r);
        EXPECT_GT(b.right - b.left, 0);
        EXPECT_LE(b.right - b.left, 16);
        EXPECT_GT(b.bottom - b.top, 0);
        EXPECT_EQ(b.bottom, r->cell_height);
    }
}

// A skeleton hit in the frame it throws is pushed up to 2 pixels before its bone moves again.
constexpr int bone_clearance = 2;

TEST_F(HeroEnemySprites, ABoneNeverMeetsItsThrower)
{
    // where a skeleton facing up, right, down, left lets go of its bone, and the bone's first step
    const int spawn_dx[4] = {8, 7, 0, -8};
    const int spawn_dy[4] = {-12, -2, 4, -2};
    const int step_x[4] = {0, 4, 0, -4};
    const int step_y[4] = {-4, 0, 4, 0};
    for (const std::int32_t thrower : {18, 69}) {
        const SpriteRecord* skeleton = sprite_record(thrower);
        if (!skeleton) continue;
        const HitBox s = strip_box(*skeleton);
        for (int facing = 0; facing < 4; ++facing) {
            const std::int32_t bone_id = facing % 2 == 0 ? 66 : 65;
            SCOPED_TRACE("thrower " + std::to_string(thrower) + " facing " + std::to_string(facing));
            const SpriteRecord* bone = sprite_record(bone_id);
            if (!bone) continue;
            const int x = 6 + spawn_dx[facing] + step_x[facing];
            const int y = skeleton->cell_height - 9 + spawn_dy[facing] + step_y[facing];
            const HitBox b{x + bone->hit_box_left, y + bone->hit_box_top, x + bone->hit_box_right,
                           y + bone->hit_box_bottom};
            const int gap = std::max({b.left - s.right, s.left - b.right, b.top - s.bottom, s.top - b.bottom});
            EXPECT_GE(gap, bone_clearance);
        }
    }
}

// Their objects turn them by quarter turns about the cell, which stays in place only when square.
const std::int32_t turned_ids[] = {36, 65, 66};

TEST_F(HeroEnemySprites, TurnedSpritesHaveSquareCells)
{
    for (const std::int32_t id : turned_ids) {
        SCOPED_TRACE("sprite " + std::to_string(id));
        const SpriteRecord* r = sprite_record(id);
        if (!r) continue;
        EXPECT_EQ(r->cell_width, r->cell_height);
    }
}

TEST_F(HeroEnemySprites, WorldMapFigureMeetsOnlyTheEntryOfItsOwnTile)
{
    // an entry is a 16 x 16 box on the tile corner where the standing figure's position is
    constexpr int tile = 16;
    for (const std::int32_t id : {8, 9, 10, 15}) {
        SCOPED_TRACE("sprite " + std::to_string(id));
        const SpriteRecord* r = sprite_record(id);
        if (!r) continue;
        const HitBox b = strip_box(*r);
        EXPECT_LT(b.left, b.right);
        EXPECT_LT(b.top, b.bottom);
        EXPECT_GE(b.left, 0);
        EXPECT_GE(b.top, 0);
        EXPECT_LE(b.right, tile);
        EXPECT_LE(b.bottom, tile);
    }
}

} // namespace
} // namespace qir_tuln::content
