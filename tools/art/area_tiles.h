// The layout that the castle, tower and forest tilesets share, so a room builder learns one
// sheet: floors in row 0, the wall-top block and two edged patches in rows 1-3, the wall face in
// rows 4 and 5, each area's own pieces from row 6 on. 16 x 16 tiles, 16 a row, 256 x 256.
#pragma once

#include "tools/art/paint.h"

#include <functional>
#include <string>

namespace qir_tuln::art {

// Fixed ids of the shared layout.
namespace area {
constexpr int floor_a = 0;      // 0..3 floor variants (3 with a detail)
constexpr int alt_floor = 4;    // 4..7 the second floor (7 with a detail)
constexpr int floor_shadow = 8; // 8 shadow at top, 9 at left, 10 both (under walls)
constexpr int alt_shadow = 11;  // 11, 12, 13 the same on the second floor
constexpr int void_tile = 14;   // black: beyond the walls, a pit
constexpr int clear_tile = 15;  // fully clear
// The wall-top block (3 x 3 at 16..18 / 32..34 / 48..50), inner corners 19 20 / 35 36.
constexpr int top_block[9] = {16, 17, 18, 32, 33, 34, 48, 49, 50};
constexpr int top_inner[4] = {19, 20, 35, 36};
constexpr int top_thin_h = 51, top_thin_v = 52, top_post = 31;
// Two edged patches on floor A: 3 x 3 plus inner corners each.
constexpr RegionSheet patch_a{{21, 22, 23, 37, 38, 39, 53, 54, 55, 24, 25, 40, 41}};
constexpr RegionSheet patch_b{{26, 27, 28, 42, 43, 44, 58, 59, 60, 29, 30, 45, 46}};
// The wall face: upper row 64.., lower row 80.. (same column = same piece).
constexpr int face_upper = 64, face_lower = 80;
constexpr int face_plain = 0, face_plain_b = 1, face_left_end = 2, face_right_end = 3, face_feature = 4,
              face_hanging = 5, face_torch = 6, face_door_left = 7, face_door_right = 8, face_gate = 9;
} // namespace area

struct AreaLook {
    std::string name;
    int seed = 1;
    // Paint a 16 x 16 tile at (x, y); the variant is 0..3 (3 carries a detail).
    std::function<void(Canvas&, int, int, int)> floor;
    std::function<void(Canvas&, int, int, int)> alt_floor;
    // The body of a wall top, and the keys of its lit rim and its outline.
    std::function<void(Canvas&, int, int)> top_fill;
    char top_rim = 'V';
    char top_outline = 'k';
    // The plain wall face for the given row (0 upper, 1 lower) and variant (0, 1).
    std::function<void(Canvas&, int, int, int, int)> face;
    // The two patches: what lies inside them, how deep their edge sits, its keys.
    std::function<void(Canvas&, int, int)> patch_a_inside;
    double patch_a_inset = 3;
    char patch_a_border = '.';
    char patch_a_outer = '.';
    double patch_a_wobble = 1.0;
    std::function<void(Canvas&, int, int)> patch_b_inside;
    double patch_b_inset = 3;
    char patch_b_border = '.';
    char patch_b_outer = '.';
    double patch_b_wobble = 1.0;
    // The dark inside of door and gate openings.
    char opening = 'k';
};

// Paints rows 0 to 5 of the shared layout (the area paints its own face features after) and
// appends their legend.
void paint_area_layout(Canvas& sheet, const AreaLook& look, Legend& legend);

// The wall-top block and the wall face of a look, moved down by shift tile ids (a multiple of
// 16): a second wall set on the same sheet keeps the same arrangement.
void paint_wall_set(Canvas& sheet, const AreaLook& look, int shift);

// The torch of the upper face (70) and its other two frames (76, 77: the plain face with the
// torch drawn again), for an animated tile 70 -> 70 76 77.
void paint_torch_frames(Canvas& sheet, const AreaLook& look, const std::function<void(Canvas&, int, int, int)>& torch);

// A torch flame for a wall sconce, frame 0..2, with its tip near (x, y).
void paint_flame(Canvas& c, int x, int y, int frame, char outer, char inner, char core);
// A wall torch in its iron bracket over the 16 x 16 tile at (x, y), its flame in frame 0..2.
void paint_sconce(Canvas& sheet, int x, int y, int frame, char iron, char outer, char inner, char core);

} // namespace qir_tuln::art
