// The people's sprites in the built game folder, read through the engine's own loader: the
// talking characters' walk sheets, the portrait sheet, the finale's and credits' poses and the
// sign board hold what the scenes and the message box ask of them.
#include "engine/database.h"
#include "engine/fix16.h"
#include "tests/content/game_folder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

using namespace qir_tuln;

namespace {

class PeopleSprites : public qir_tuln::testing::GameFolderTest {};

using qir_tuln::testing::SurfacePtr;

// The alpha of one pixel of a 32-bit surface.
std::uint8_t alpha(const SDL_Surface& s, int x, int y)
{
    const auto* p = static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch + x * 4;
    std::uint8_t r, g, b, a;
    SDL_GetRGBA(*reinterpret_cast<const std::uint32_t*>(p), s.format, &r, &g, &b, &a);
    return a;
}

// The opaque pixels of one cell (alpha 255; shadows and glows are lighter): their bounds.
struct Bounds {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

Bounds opaque_bounds(const SDL_Surface& img, int x0, int y0, int w, int h, int min_alpha = 255)
{
    Bounds b;
    for (int y = y0; y < y0 + h && y < img.h; ++y)
        for (int x = x0; x < x0 + w && x < img.w; ++x)
            if (alpha(img, x, y) >= min_alpha) {
                b.left = std::min(b.left, x - x0);
                b.right = std::max(b.right, x - x0);
                b.top = std::min(b.top, y - y0);
                b.bottom = std::max(b.bottom, y - y0);
            }
    return b;
}

double frames_per_step(std::int32_t fix16)
{
    return fix16 / static_cast<double>(fix16_one);
}

// The talking characters' looks, the credits' spirits among them: walked by scripts in four
// directions.
struct Walker {
    int id;
    const char* who;
    int min_alpha; // the spirit is see-through
};
const Walker walkers[] = {
    {27, "boy", 255},   {28, "girl", 255},     {29, "Helgor", 255}, {34, "king", 255},
    {35, "guard", 255}, {41, "Nisemono", 255}, {42, "Evonag", 255}, {84, "spirit", 150},
};

TEST_F(PeopleSprites, WalkSheetsHaveFourRowsOfAFourFrameLoopWithSmallFeetBoxes)
{
    for (const Walker& w : walkers) {
        SCOPED_TRACE(w.who);
        const SpriteRecord* r = sprite_record(w.id);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->frames.empty()) << "a strip, so the rows can follow the facing";
        EXPECT_EQ(r->row, 0);
        EXPECT_EQ(r->first_frame, 0);
        EXPECT_EQ(r->last_frame, 3);
        EXPECT_TRUE(r->loop);
        EXPECT_GE(frames_per_step(r->speed), 0.1);
        EXPECT_LE(frames_per_step(r->speed), 0.15);
        EXPECT_EQ(r->cell_width, 16);
        EXPECT_EQ(r->cell_height, 32);
        // Feet boxes: scripts walk characters 16 pixels apart, and depth sorts on the box bottom.
        EXPECT_LE(r->hit_box_right - r->hit_box_left, 16);
        EXPECT_GT(r->hit_box_right, r->hit_box_left);
        EXPECT_GE(r->hit_box_left, 0);
        EXPECT_LE(r->hit_box_right, r->cell_width);
        EXPECT_EQ(r->hit_box_bottom, r->cell_height);

        const SurfacePtr img = game_image(r->texture_file);
        ASSERT_TRUE(img) << r->texture_file;
        EXPECT_EQ(img->h, 4 * r->cell_height) << "rows up, right, down, left";
        EXPECT_EQ(img->w, 4 * r->cell_width);
        for (int row = 0; row < 4; ++row)
            for (int f = 0; f < 4; ++f) {
                SCOPED_TRACE("row " + std::to_string(row) + " frame " + std::to_string(f));
                const Bounds b = opaque_bounds(*img, f * 16, row * 32, 16, 32, w.min_alpha);
                ASSERT_FALSE(b.empty());
                EXPECT_GE(b.bottom, 28) << "feet at the bottom of the cell";
                EXPECT_NEAR((b.left + b.right) / 2.0, 7.5, 1.5) << "the figure stands in the middle";
            }
    }
}

TEST_F(PeopleSprites, WalkCyclesStepWithBothFeetAndStandOnFrameOne)
{
    // Frame 1 is what a standing character shows; frames 0 and 2 are the two steps, which must
    // differ from it and from each other, or the walk would not read as one.
    for (const Walker& w : walkers) {
        SCOPED_TRACE(w.who);
        const SpriteRecord* r = sprite_record(w.id);
        ASSERT_NE(r, nullptr);
        const SurfacePtr img = game_image(r->texture_file);
        ASSERT_TRUE(img);
        auto same = [&](int row, int fa, int fb) {
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 16; ++x)
                    if (alpha(*img, fa * 16 + x, row * 32 + y) != alpha(*img, fb * 16 + x, row * 32 + y)) return false;
            return true;
        };
        for (int row = 0; row < 4; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            EXPECT_FALSE(same(row, 0, 1));
            EXPECT_FALSE(same(row, 2, 1));
            EXPECT_FALSE(same(row, 0, 2));
        }
    }
}

TEST_F(PeopleSprites, PortraitSheetHasAPictureForEverySpeaker)
{
    const SpriteRecord* r = sprite_record(3);
    ASSERT_NE(r, nullptr);
    // Messages pick the speaker with set_frame_index: 1 unknown, 2 king, 3 hero, 4 Evonag, 5 Hans,
    // 6 Helgor, 7 guard, 8 girl, 9 boy, 10 Nisemono; frame 0 shows nothing.
    ASSERT_GE(r->frames.size(), 11u);
    EXPECT_FALSE(r->loop);
    const SurfacePtr img = game_image(r->texture_file);
    ASSERT_TRUE(img) << r->texture_file;
    for (std::size_t i = 0; i < 11; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const SpriteFrame& f = r->frames[i];
        EXPECT_EQ(f.speed, 0) << "a portrait holds still";
        const int x0 = r->origin_x + f.column * r->cell_width, y0 = r->origin_y + f.row * r->cell_height;
        ASSERT_LE(x0 + r->cell_width, img->w);
        ASSERT_LE(y0 + r->cell_height, img->h);
        const Bounds b = opaque_bounds(*img, x0, y0, r->cell_width, r->cell_height);
        EXPECT_EQ(b.empty(), i == 0);
        if (i > 0) {
            EXPECT_GE(b.bottom - b.top, r->cell_height / 2) << "a bust, not a speck";
        }
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(r->frames[j].row == f.row && r->frames[j].column == f.column) << "shares a cell with " << j;
    }
}

TEST_F(PeopleSprites, PortraitsStayInTheMessageBoxPanel)
{
    // The default message layout: the portrait point (96, 164), the name centred in the 174
    // pixels from x 5 and drawn from y 342, the text box from x 182.
    const SpriteRecord* r = sprite_record(3);
    ASSERT_NE(r, nullptr);
    ASSERT_GE(r->frames.size(), 11u);
    for (std::size_t i = 1; i < 11; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const SpriteFrame& f = r->frames[i];
        const int left = 96 + f.offset_x, top = 164 + f.offset_y;
        EXPECT_GE(left, 5);
        EXPECT_LE(left + r->cell_width, 182);
        EXPECT_GE(top, 151);
        EXPECT_LE(top + r->cell_height, 342);
        EXPECT_NEAR(left + r->cell_width / 2.0, 5 + 174 / 2.0, 1.0) << "over the centred name";
    }
}

// Poses a scene swaps in for a character's look-> A pose keeps the look's box and is drawn so
// the figure stays where the look stood, whether the change keeps the box or not.
struct Pose {
    int id;
    const char* what;
    int look; // the sprite the character shows before and after (85 and 86 stand in rooms
              // like any 16 x 32 character, the guard's sheet among them)
    int frames;
    bool loop; // the held last poses do not loop
};
const Pose poses[] = {
    {77, "Evonag speaking", 42, 2, true},     {78, "Evonag's flame", 42, 2, true},
    {79, "Evonag shaken", 42, 2, true},       {80, "Evonag casting", 42, 4, true},
    {81, "Evonag struck down", 42, 3, false}, {82, "the hero on guard", 6, 3, false},
    {85, "a guard asleep", 35, 4, true},      {86, "a maid sweeping", 35, 4, true},
};

TEST_F(PeopleSprites, PosesKeepTheirCharactersBoxAndPlace)
{
    for (const Pose& p : poses) {
        SCOPED_TRACE(p.what);
        const SpriteRecord* r = sprite_record(p.id);
        const SpriteRecord* look = sprite_record(p.look);
        ASSERT_NE(r, nullptr);
        ASSERT_NE(look, nullptr);
        ASSERT_EQ(static_cast<int>(r->frames.size()), p.frames);
        EXPECT_EQ(r->loop, p.loop);
        const HitBox look_box{look->hit_box_left, look->hit_box_top, look->hit_box_right, look->hit_box_bottom};
        const SurfacePtr img = game_image(r->texture_file);
        ASSERT_TRUE(img) << r->texture_file;
        for (int i = 0; i < p.frames; ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            const SpriteFrame& f = r->frames[static_cast<std::size_t>(i)];
            EXPECT_EQ(f.row, 0) << "one row: the pose faces one way";
            EXPECT_EQ(f.column, i);
            EXPECT_GT(f.speed, 0);
            ASSERT_EQ(f.hit_boxes.size(), 1u);
            EXPECT_EQ(f.hit_boxes[0], look_box);
            // Cells wider than the look's are centred on it, with the feet on the same line.
            EXPECT_EQ(2 * f.offset_x, look->cell_width - r->cell_width);
            EXPECT_EQ(f.offset_y, look->cell_height - r->cell_height);
            ASSERT_LE((f.column + 1) * r->cell_width, img->w);
            const Bounds b = opaque_bounds(*img, f.column * r->cell_width, 0, r->cell_width, r->cell_height);
            ASSERT_FALSE(b.empty());
            EXPECT_GE(b.bottom, r->cell_height - 4);
        }
    }
}

TEST_F(PeopleSprites, CreditsSignIsOneBoardCentredOnTheScreen)
{
    const SpriteRecord* r = sprite_record(83);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->frames.empty());
    EXPECT_EQ(r->first_frame, r->last_frame);
    EXPECT_EQ(r->speed, 0);
    // Signs are created at x 224 on the 640-wide screen; the names keep 19 pixels from its sides
    // and start 29 below its top, below the title at 13.
    EXPECT_EQ(224 + r->cell_width + 224, 640);
    EXPECT_GE(r->cell_height, 29 + 4 * 12) << "room for four lines of names";
    const SurfacePtr img = game_image(r->texture_file);
    ASSERT_TRUE(img) << r->texture_file;
    EXPECT_EQ(img->w, r->cell_width);
    EXPECT_EQ(img->h, r->cell_height);
    // The board is solid where the texts go.
    const Bounds b = opaque_bounds(*img, 19, 13, r->cell_width - 38, r->cell_height - 20);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.top, 0);
}

} // namespace
