// The props', the interface's and the tilesets' records as the build made them: read back through
// the game's own database loaders, each checked against what its objects rely on.
#include "engine/archive.h"
#include "engine/database.h"
#include "engine/fix16.h"
#include "tests/content/game_folder.h"
#include "tools/content/builder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace qir_tuln::content {
namespace {

using qir_tuln::testing::SurfacePtr;

// Adds to the shared game folder fixture the one thing these tests need beyond it, a single way to
// ask for a box whichever way the record stores its frames.
class PropsUiArt : public qir_tuln::testing::GameFolderTest {
protected:
    // The box a frame gives the sprite: the strip's one box, or the frame's first.
    static HitBox box_of(const SpriteRecord& r, std::size_t frame)
    {
        // A record without a frame list is a strip whose cells share one box, so the frame number
        // plays no part.
        if (r.frames.empty()) return strip_box(r);
        // A frame without boxes yields a default box instead of an error, while a frame number
        // past the end throws from at().
        return r.frames.at(frame).hit_boxes.empty() ? HitBox{} : r.frames.at(frame).hit_boxes[0];
    }
};

// The opaque pixels of one 16 x 16 tile of a sheet 16 tiles wide.
int opaque_pixels(SDL_Surface* sheet, int tile)
{
    // Tile 374 is column 6 of row 23, so its corner is at (96, 368).
    const int tx = tile % 16 * 16, ty = tile / 16 * 16;
    int count = 0;
    for (int y = ty; y < ty + 16; ++y) {
        // Rows are found through the pitch, as they may be longer than their pixels. Nothing
        // checks the tile against the sheet's size; the caller has to do that first.
        const auto* row = static_cast<const std::uint8_t*>(sheet->pixels) + y * sheet->pitch;
        // Expects four bytes to a pixel with alpha last. Any alpha above 0 counts, translucent
        // pixels too, and a fully covered tile gives 256.
        for (int x = tx; x < tx + 16; ++x) count += row[x * 4 + 3] != 0;
    }
    return count;
}

// Compares raw bytes, 16 pixels * 4 = 64 to a row, so a difference in the colour hidden under
// transparent pixels also makes two tiles differ. Both tiles must lie inside the sheet.
bool same_tile(SDL_Surface* sheet, int a, int b)
{
    for (int y = 0; y < 16; ++y) {
        const auto* ra = static_cast<const std::uint8_t*>(sheet->pixels) + (a / 16 * 16 + y) * sheet->pitch;
        const auto* rb = static_cast<const std::uint8_t*>(sheet->pixels) + (b / 16 * 16 + y) * sheet->pitch;
        for (int x = 0; x < 16 * 4; ++x)
            if (ra[a % 16 * 64 + x] != rb[b % 16 * 64 + x]) return false;
    }
    return true;
}

// The 28 ids listed here and the 39 from 89 to 127 make 67, with none given twice. An id missing
// here is left out of the cell and colour key checks.
std::vector<std::int32_t> all_sprite_ids()
{
    std::vector<std::int32_t> ids = {2,  4,  5,  16, 17, 52, 55, 60, 12, 56, 57, 63, 64, 70,
                                     71, 72, 73, 74, 26, 53, 54, 62, 58, 75, 76, 87, 88, 51};
    for (std::int32_t id = 89; id <= 127; ++id) ids.push_back(id); // touch elements, static objects
    return ids;
}

TEST_F(PropsUiArt, EveryCellLiesInsideItsImage)
{
    for (const std::int32_t id : all_sprite_ids()) {
        SCOPED_TRACE("sprite " + std::to_string(id));
        const SpriteRecord* r = sprite_record(id);
        // A missing record skips this id alone, and the ones after it are still checked.
        if (!r) continue;
        int columns = 0, rows = 0;
        // Ends the test if the image is missing, since without its columns and rows the limits
        // below would mean nothing.
        ASSERT_TRUE(record_cells(*r, columns, rows)) << r->texture_file << " is not in the game folder";
        // A strip plays along one row, so checking its last frame covers the columns before it:
        // with 8 columns the last frame may be 7 at most. A frame list can point anywhere in the
        // sheet, so each of its cells is checked separately.
        if (r->frames.empty()) {
            EXPECT_LT(r->last_frame, columns);
            EXPECT_LT(r->row, rows);
        }
        for (const SpriteFrame& f : r->frames) {
            EXPECT_LT(f.column, columns);
            EXPECT_LT(f.row, rows);
        }
        // the transparent parts are only transparent with the colour key on
        if (id != 75) {
            EXPECT_TRUE(r->colour_key);
        }
    }
}

struct Animation {
    std::int32_t id;
    // Both ends are allowed. Equal values fix the count; an upper end of 99 only asks for at least
    // the lower one.
    int min_frames;
    int max_frames;
    bool loop;
    bool moving; // a speed above 0; a still sprite has its frames chosen by its object
    // Printed with a failure, so the message says which behaviour of the object would suffer.
    const char* why;
};

// The count is fixed where an object depends on particular frames, such as the vase's three states
// or the nine cells of the box. Sprites 71 and 72 both have three frames, yet only 71 runs through
// them by itself; 72 must stand still until its object picks one.
const Animation animations[] = {
    {12, 2, 99, false, true, "a door waits for the end of opening, then plays it backward to close"},
    {56, 2, 99, false, true, "a door waits for the end of opening, then plays it backward to close"},
    {57, 2, 99, false, true, "a door waits for the end of opening, then plays it backward to close"},
    {64, 2, 99, false, true, "a floor button waits for the end, and is played backward to rise"},
    {70, 2, 99, false, true, "a lever waits for the end, and is pulled back backward"},
    {71, 3, 3, false, true, "standing, falling, fallen: the vase waits for the end to lie still"},
    {72, 3, 3, false, false, "intact, cracked, shards, chosen by the vase"},
    {73, 4, 4, false, true, "waiting, pressing, pressed, and frame 3 shown when found pressed"},
    {74, 4, 4, false, true, "waiting, pressing, pressed, and frame 3 shown when found pressed"},
    {5, 9, 9, false, false, "the nine cells of the box, chosen by index"},
    {4, 2, 99, true, true, "the marker bobs while a page waits"},
    {76, 2, 99, true, true, "the title animates its picture every step"},
    {124, 2, 99, true, true, "a static object animates every step"},
    {125, 2, 99, true, true, "a static object animates every step"},
    {63, 1, 1, false, false, "the gate slides as a whole"},
    {2, 1, 1, false, false, "one frame"},
    {75, 1, 1, false, false, "one frame"},
    {51, 1, 1, false, false, "one frame"},
};

TEST_F(PropsUiArt, FrameCountsLoopingAndSpeedsAreWhatTheirObjectsNeed)
{
    for (const Animation& a : animations) {
        SCOPED_TRACE("sprite " + std::to_string(a.id) + ": " + a.why);
        const SpriteRecord* r = sprite_record(a.id);
        if (!r) continue;
        EXPECT_GE(frame_count(*r), a.min_frames);
        EXPECT_LE(frame_count(*r), a.max_frames);
        EXPECT_EQ(r->loop, a.loop);
        // A strip has one speed for all its frames, a frame list one for each. In a list every
        // frame has to agree: a single frame at speed 0 in a moving sprite fails, and so does a
        // single moving frame in a still one.
        if (r->frames.empty()) {
            EXPECT_EQ(r->speed > 0, a.moving);
        } else {
            for (const SpriteFrame& f : r->frames) EXPECT_EQ(f.speed > 0, a.moving);
        }
    }
}

struct ExactBox {
    std::int32_t id;
    // Given as left, top, right and bottom, with right and bottom just past the box. The gate's
    // {0, 18, 16, 32} is thus 16 wide and 32 - 18 = 14 high.
    HitBox box;
    const char* why;
};

const ExactBox exact_boxes[] = {
    {63, {0, 18, 16, 32}, "the gate's wall is x, y + 18, 16 x 14: the box must match it"},
    {12, {3, 4, 29, 32}, "the door's wall is its box less a pixel: the doorway of the tiles"},
    {56, {3, 4, 29, 32}, "the door's wall is its box less a pixel: the doorway of the tiles"},
    {57, {3, 4, 29, 32}, "the door's wall is its box less a pixel: the doorway of the tiles"},
    {54, {0, 0, 16, 32}, "the ladder mark's wall is made from this box: 16 x 32"},
};

// These boxes must match to the pixel, because walls are made from them or stand beside them; the
// looser check for other solid sprites follows below.
TEST_F(PropsUiArt, BoxesThatBecomeWallsMatchTheirWalls)
{
    for (const ExactBox& e : exact_boxes) {
        SCOPED_TRACE("sprite " + std::to_string(e.id) + ": " + e.why);
        const SpriteRecord* r = sprite_record(e.id);
        if (!r) continue;
        // Only the first frame's box is compared.
        EXPECT_EQ(box_of(*r, 0), e.box);
    }
}

TEST_F(PropsUiArt, SolidBoxesLieInsideTheirCellsAtTheFeet)
{
    std::vector<std::int32_t> solid = {64, 70, 72, 73, 74, 53, 58};
    // Adds the static objects 113 to 127, both ends included.
    for (std::int32_t id = 113; id <= 127; ++id) solid.push_back(id);
    for (const std::int32_t id : solid) {
        SCOPED_TRACE("sprite " + std::to_string(id));
        const SpriteRecord* r = sprite_record(id);
        if (!r) continue;
        const HitBox b = box_of(*r, 0);
        // Left below right and top below bottom rules out an empty box, which is also what a frame
        // with no box at all would give.
        EXPECT_LT(b.left, b.right);
        EXPECT_LT(b.top, b.bottom);
        EXPECT_GE(b.left, 0);
        EXPECT_GE(b.top, 0);
        // Right and bottom may equal the cell's size, since they lie one past the last pixel.
        EXPECT_LE(b.right, r->cell_width);
        EXPECT_LE(b.bottom, r->cell_height);
        // depth sorts by y + box bottom: the box ends in the lower half of the cell
        EXPECT_GT(b.bottom, r->cell_height / 2);
    }
}

TEST_F(PropsUiArt, PushOverVaseFallsToOneSideKeepingItsFootprint)
{
    const SpriteRecord* r = sprite_record(71);
    // Asserted rather than skipped, as the whole test is about this one record.
    ASSERT_NE(r, nullptr);
    // An explicit list of three frames is needed: a strip would give the same box for standing and
    // fallen, and a shorter list would make box_of throw.
    ASSERT_EQ(r->frames.size(), 3u);
    const HitBox standing = box_of(*r, 0), fallen = box_of(*r, 2);
    // the wall moves to x + the fallen box's left and keeps the standing size
    EXPECT_GT(fallen.left, standing.right - 1);
    // The fallen box starts where the standing one ends or further right, and keeps its size. If
    // the vase stood on columns 4 to 15, left 4 and right 16, the fallen box would have to start
    // at 16 or later and again be 12 wide.
    EXPECT_EQ(fallen.right - fallen.left, standing.right - standing.left);
    EXPECT_EQ(fallen.bottom - fallen.top, standing.bottom - standing.top);
    EXPECT_LE(fallen.right, r->cell_width);
}

struct Size {
    std::int32_t id;
    // The limits apply to one cell, not the whole image, and both ends are allowed.
    int min_width, min_height, max_width, max_height;
    const char* why;
};

// The upper limits follow from the place on the 640 x 360 screen: 7 + 633 = 640 for the title, 151
// + 209 = 360 for the frame. At most 179 wide, the frame is just out of sight when it starts at x
// -179. Borders of 4 above and below leave 3 rows inside the 11-high box.
const Size sizes[] = {
    {5, 4, 4, 4, 4, "the box is cut from 4 x 4 cells; the HUD's 11-high box needs borders of 4 at most"},
    {17, 29, 6, 999, 999, "the bar is drawn over x 2..27, y 2..5"},
    {2, 1, 1, 179, 209, "the frame slides in from x -179 and stands at (5, 151)"},
    {75, 640, 360, 640, 360, "the backdrop covers the screen"},
    {51, 1, 1, 640, 320, "the picture is centred at y 160 and must stay on the screen"},
    {76, 1, 1, 633, 360, "the picture is drawn at (7, 0)"},
    {63, 16, 32, 16, 32, "the gate is clipped to a 16 x 32 frame"},
};

TEST_F(PropsUiArt, PicturesFitWhereTheyAreDrawn)
{
    for (const Size& s : sizes) {
        SCOPED_TRACE("sprite " + std::to_string(s.id) + ": " + s.why);
        const SpriteRecord* r = sprite_record(s.id);
        if (!r) continue;
        EXPECT_GE(r->cell_width, s.min_width);
        EXPECT_GE(r->cell_height, s.min_height);
        EXPECT_LE(r->cell_width, s.max_width);
        EXPECT_LE(r->cell_height, s.max_height);
    }
}

TEST_F(PropsUiArt, TilesetsMoveWithTheRoomAndAreWholeTiles)
{
    for (const std::int32_t id : {1, 3, 4, 5}) {
        SCOPED_TRACE("background " + std::to_string(id));
        const BackgroundRecord* r = background_record(id);
        if (!r) continue;
        EXPECT_EQ(r->tile_width, 16);
        EXPECT_EQ(r->tile_height, 16);
        // a factor of 0 would pin the layer to the screen while its culling follows the room
        EXPECT_EQ(r->parallax_x, fix16_one);
        EXPECT_EQ(r->parallax_y, fix16_one);
        int width = 0, height = 0;
        // Asserted because width and height stay 0 without an image, and 0 would pass the two
        // remainder checks.
        ASSERT_TRUE(image_size(r->image_file, width, height)) << r->image_file;
        EXPECT_EQ(width % 16, 0);
        EXPECT_EQ(height % 16, 0);
        // Counts whole tiles: a sheet of 256 x 384 has 16 * 24 = 384. Tile numbers start at 0, so
        // tile 375 needs at least 376 tiles.
        const int tiles = width / 16 * (height / 16);
        if (id == 1) {
            EXPECT_GE(tiles, 376) << "the changed tower is tiles 374 and 375";
        }
        // An animation frame is a tile number in the same sheet, so it has to stay below the
        // count.
        for (const AnimatedTile& a : r->animated_tiles)
            for (const std::uint16_t frame : a.frames) EXPECT_LT(frame, tiles);
    }
}

TEST_F(PropsUiArt, WorldMapHidesUnrevealedPathsAndChangesTheTower)
{
    const BackgroundRecord* r = background_record(1);
    ASSERT_NE(r, nullptr);
    const SurfacePtr sheet = game_image(r->image_file);
    ASSERT_NE(sheet, nullptr) << r->image_file;
    // The pixel helpers assume 16 tiles to a row and do no bounds check. Tile 375 lies in row 23,
    // so 24 rows, 384 pixels, must be there before they are called.
    ASSERT_GE(sheet->w, 256);
    ASSERT_GE(sheet->h, 384);
    // Four whole rows of tiles that must show nothing at all; a single visible pixel fails.
    for (int tile = 64; tile < 128; ++tile) EXPECT_EQ(opaque_pixels(sheet.get(), tile), 0) << "tile " << tile;
    // the pieces the path table lets the figure enter are drawn
    for (const int tile : {0, 1, 2, 3, 4, 5, 12, 16, 17, 18, 19, 20, 21, 27, 29, 35, 36, 37})
        EXPECT_GT(opaque_pixels(sheet.get(), tile), 0) << "tile " << tile;
    // All 256 pixels must be covered, so nothing behind the changed tower shows through.
    for (const int tile : {374, 375}) EXPECT_EQ(opaque_pixels(sheet.get(), tile), 256) << "tile " << tile;
    // If the new tiles were copies of 192 and 193, swapping them in would change nothing on the
    // map.
    EXPECT_FALSE(same_tile(sheet.get(), 374, 192));
    EXPECT_FALSE(same_tile(sheet.get(), 375, 193));
}

TEST_F(PropsUiArt, RopeAndFogRepeatAsTheirObjectsDrawThem)
{
    const BackgroundRecord* rope = background_record(6);
    const BackgroundRecord* fog = background_record(8);
    ASSERT_NE(rope, nullptr);
    ASSERT_NE(fog, nullptr);
    // Filled for the rope first and then again for the fog, so the checks on each image have to
    // follow its own image_size call.
    int width = 0, height = 0;
    // the rope: one image, 4 wide (its scissor), repeating down
    EXPECT_EQ(rope->tile_width, 0);
    EXPECT_FALSE(rope->repeat_x);
    EXPECT_TRUE(rope->repeat_y);
    ASSERT_TRUE(image_size(rope->image_file, width, height));
    EXPECT_EQ(width, 4);
    EXPECT_GE(height, 16);
    // the fog: one power-of-two image repeating both ways with the camera, drifting slowly
    EXPECT_EQ(fog->tile_width, 0);
    // Repeating both ways needs both flags, and the last one ties the layer to the camera; one
    // missing flag fails the line.
    EXPECT_TRUE(fog->repeat_x && fog->repeat_y && fog->parallax);
    EXPECT_EQ(fog->scroll_mode, 3);
    EXPECT_GT(fog->parallax_x, 0);
    EXPECT_LE(fog->parallax_x, fix16_one);
    EXPECT_NE(fog->scroll_speed_x, 0);
    // The sign is dropped because the drift may go either way; it only has to be slower than one
    // whole unit.
    EXPECT_LT(std::abs(fog->scroll_speed_x), fix16_one);
    ASSERT_TRUE(image_size(fog->image_file, width, height));
    // A power of two has a single bit set, so clearing its lowest bit leaves 0: 256 & 255 is 0,
    // while 96 & 95 is 64.
    EXPECT_EQ(width & (width - 1), 0);
    EXPECT_EQ(height & (height - 1), 0);
}

} // namespace
} // namespace qir_tuln::content
