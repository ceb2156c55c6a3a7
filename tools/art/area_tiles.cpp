/*
 * Paints the shared rows of an area's tile sheet from the brushes and keys in an AreaLook, and
 * writes the legend that goes with them. paint_area_layout lays the floors and their shadowed
 * forms, calls paint_wall_set for the wall tops, faces and openings, then paints the two patches.
 * Pieces with a shape of their own are built on a small scratch canvas and blitted, so clear
 * pixels let the sheet show through. Order matters on the wall face: the plain face goes down
 * first, and the ends, openings and torches are painted over it.
 */
#include "tools/art/area_tiles.h"

#include <cmath>

namespace qir_tuln::art {

namespace {

// One bit per side, so a piece combines them with |: north | west is 5.
enum Side { north = 1, south = 2, west = 4, east = 8 };

// One piece of the wall-top block: which sides are open (the room lies beyond them) and which
// diagonal corner is open for the inner corners (0 none, 1 NW, 2 NE, 3 SW, 4 SE).
struct TopPiece {
    // Tile id on the sheet, with the wall set's shift already added.
    int id;
    int open;
    int inner;
};

void paint_top_piece(Canvas& c, const AreaLook& look, const TopPiece& p)
{
    // The piece is built on a scratch tile filled with the look's wall body; outline and rim then
    // replace the pixels at the open sides.
    const TileOrigin o = tile_origin(p.id);
    Canvas t(16, 16);
    look.top_fill(t, 0, 0);
    auto is_open = [&](int side) { return (p.open & side) != 0; };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Distance in pixels to the nearest open side.
            int d = 99;
            // The start value 99 is beyond any distance in a tile, so a piece without open sides
            // keeps its body untouched. With north and west open, pixel (5, 1) gets d = min(1, 5)
            // = 1 and becomes rim, while (5, 0) gets 0 and becomes outline.
            if (is_open(north)) d = std::min(d, y);
            if (is_open(south)) d = std::min(d, 15 - y);
            if (is_open(west)) d = std::min(d, x);
            if (is_open(east)) d = std::min(d, 15 - x);
            // Rounded outer corners: the corner pixel is clear, the next one is outline.
            const bool corner_n = is_open(north) && y <= 1, corner_s = is_open(south) && y >= 14;
            const bool corner_w = is_open(west) && x <= 1, corner_e = is_open(east) && x >= 14;
            if ((corner_n || corner_s) && (corner_w || corner_e)) {
                // Mirrors each corner onto the top-left one, so cx and cy are 0 or 1 counted from
                // the open corner: (15, 0) at a north-east corner gives (0, 0) and is cleared. The
                // other three pixels of that 2 x 2 corner become outline.
                const int cx = corner_w ? x : 15 - x, cy = corner_n ? y : 15 - y;
                if (cx == 0 && cy == 0) {
                    t.set(x, y, '.');
                    continue;
                }
                if (cx + cy <= 2) {
                    t.set(x, y, look.top_outline);
                    continue;
                }
            }
            if (d == 0) t.set(x, y, look.top_outline);
            else if (d == 1) t.set(x, y, look.top_rim);
        }
    // Inner corners: the outline and rim of the two neighbours meet in one corner.
    if (p.inner != 0) {
        // Picks the corner pixel (x0, y0) and its neighbour one step inwards (x1, y1). For inner 4
        // (SE) these are (15, 15) and (14, 14): the outline takes (15, 15), the rim the three
        // pixels around it.
        const bool left = p.inner == 1 || p.inner == 3, top = p.inner == 1 || p.inner == 2;
        const int x0 = left ? 0 : 15, x1 = left ? 1 : 14, y0 = top ? 0 : 15, y1 = top ? 1 : 14;
        t.set(x0, y0, look.top_outline);
        t.set(x1, y0, look.top_rim);
        t.set(x0, y1, look.top_rim);
        t.set(x1, y1, look.top_rim);
    }
    // blit skips clear pixels, so without this wipe anything already on the tile would show
    // through the rounded corners.
    c.fill(o.x, o.y, 16, 16, '.');
    c.blit(t, o.x, o.y);
}

void paint_opening(Canvas& c, const AreaLook& look, int x, int y, int w, int h)
{
    // Dark inside, a little light on the floor of the passage.
    c.fill(x, y, w, h, look.opening);
    // The floor strip is the bottom three rows. When shade gives the opening's own key back, the
    // strip would vanish into the dark, so 'K' stands in.
    c.fill(x, y + h - 3, w, 3, shade(look.opening) == look.opening ? 'K' : shade(look.opening));
    // Every second pixel of the strip's top row is 'K', which breaks up its edge.
    for (int i = x; i < x + w; i += 2) c.set(i, y + h - 3, 'K');
}

} // namespace

void paint_flame(Canvas& c, int x, int y, int frame, char outer, char inner, char core)
{
    // Only the tip leans, one pixel right in frame 1 and one left in frame 2; the body stays put.
    // The layers overlap, so they must go from outer to inner to core.
    const int sway = frame == 1 ? 1 : frame == 2 ? -1 : 0;
    c.ellipse(x + 0.5, y + 4.0, 2.4, 3.6, outer);
    c.set(x + sway, y, outer);
    c.set(x + sway, y + 1, outer);
    c.ellipse(x + 0.5, y + 4.6, 1.5, 2.4, inner);
    c.set(x + sway, y + 2, inner);
    c.set(x, y + 5, core);
    c.set(x + 1, y + 5, core);
    if (frame == 2) c.set(x + 1, y + 4, core);
}

void paint_sconce(Canvas& sheet, int x, int y, int frame, char iron, char outer, char inner, char core)
{
    Canvas s(16, 16);
    s.fill(6, 11, 4, 2, iron);
    s.fill(7, 13, 2, 3, iron);
    s.fill(7, 8, 2, 3, 'b');
    // Painted after the stem, because the flame's outer ellipse reaches down to row 8 and covers
    // the stem's top pixel at x = 7.
    paint_flame(s, 7, 1, frame, outer, inner, core);
    sheet.blit(s, x, y);
}

void paint_wall_set(Canvas& sheet, const AreaLook& look, int shift)
{
    using namespace area;
    // Rows 1-3: the wall-top block, thin walls, posts.
    const TopPiece pieces[] = {
        {top_block[0] + shift, north | west, 0},
        {top_block[1] + shift, north, 0},
        {top_block[2] + shift, north | east, 0},
        {top_block[3] + shift, west, 0},
        {top_block[4] + shift, 0, 0},
        {top_block[5] + shift, east, 0},
        {top_block[6] + shift, south | west, 0},
        {top_block[7] + shift, south, 0},
        {top_block[8] + shift, south | east, 0},
        {top_inner[0] + shift, 0, 1},
        {top_inner[1] + shift, 0, 2},
        {top_inner[2] + shift, 0, 3},
        {top_inner[3] + shift, 0, 4},
        {top_thin_h + shift, north | south, 0},
        {top_thin_v + shift, west | east, 0},
        {top_post + shift, north | south | west | east, 0},
    };
    // A side marked open gets the outline and rim. A room's north wall therefore uses the piece
    // open to the south, as the room lies below it.
    for (const TopPiece& p : pieces) paint_top_piece(sheet, look, p);

    // Rows 4 and 5: the wall face, two tiles high.
    for (int row = 0; row < 2; ++row) {
        const int base = (row == 0 ? face_upper : face_lower) + shift;
        for (int col = 0; col < 16; ++col) {
            const TileOrigin o = tile_origin(base + col);
            // All 16 columns get a face here, also those of doors, gate and torch: their frames
            // are blitted later and leave the wall visible around them.
            look.face(sheet, o.x, o.y, row, col == face_plain_b ? 1 : 0);
        }
        const TileOrigin l = tile_origin(base + face_left_end), r = tile_origin(base + face_right_end);
        for (int y = 0; y < 16; ++y) {
            sheet.set(l.x, l.y + y, 'k');
            // Darkens what the face brush just put there, so this has to follow the loop above.
            // The left end has its black edge at column 0, the right end at column 15.
            sheet.set(l.x + 1, l.y + y, shade(sheet.at(l.x + 1, l.y + y)));
            sheet.set(r.x + 15, r.y + y, 'k');
            sheet.set(r.x + 14, r.y + y, shade(sheet.at(r.x + 14, r.y + y)));
        }
    }
    // A doorway two tiles wide: jambs and lintel around a dark passage. A door sprite (32 x 32)
    // stands on the block's top-left corner and covers the opening.
    {
        // The 32 x 32 block starts at column 7 of the upper row and so covers 71 and 72 with 87
        // and 88 below them, before shift is added.
        const TileOrigin o = tile_origin(face_upper + face_door_left + shift);
        Canvas d(32, 32);
        paint_opening(d, look, 4, 7, 24, 25);
        // Two narrowing fills above the passage step its top inwards: rows 5 and 6 span x 4 to 27,
        // row 4 only x 6 to 25.
        d.fill(4, 5, 24, 2, look.opening);
        d.fill(6, 4, 20, 1, look.opening);
        // Frame stones.
        for (int y = 3; y < 32; ++y) {
            d.set(2, y, look.top_rim);
            d.set(3, y, look.top_outline);
            d.set(29, y, look.top_rim);
            d.set(28, y, look.top_outline);
        }
        for (int x = 3; x < 29; ++x) {
            // The lintel follows those steps: its outline lies at row 5 for x 3 to 5, at row 4 for
            // x 6 and 7, at row 3 for x 8 to 23, and mirrored on the right. It goes over the dark
            // fill, trimming the fill's corners.
            const int top = (x < 6 || x > 25) ? 5 : (x < 8 || x > 23) ? 4 : 3;
            d.set(x, top - 1, look.top_rim);
            d.set(x, top, look.top_outline);
        }
        // Joints at rows 6, 11, 16, 21, 26 and 31 cut the rim into stones four pixels high.
        for (int y = 6; y < 32; y += 5) {
            d.set(2, y, look.top_outline);
            d.set(29, y, look.top_outline);
        }
        sheet.blit(d, o.x, o.y);
    }
    // The opening of a gate: as wide as the gate (16), with a slot for the portcullis on top.
    {
        const TileOrigin o = tile_origin(face_upper + face_gate + shift);
        Canvas g(16, 32);
        paint_opening(g, look, 1, 2, 14, 30);
        // This row and the one above it close the passage at the top, which itself starts at row 2
        // and leaves one column on each side for the frame.
        g.fill(0, 1, 16, 1, look.top_outline);
        g.fill(1, 0, 14, 1, look.top_rim);
        for (int y = 2; y < 32; ++y) {
            g.set(0, y, look.top_outline);
            g.set(15, y, look.top_outline);
        }
        sheet.blit(g, o.x, o.y);
    }
}

void paint_torch_frames(Canvas& sheet, const AreaLook& look, const std::function<void(Canvas&, int, int, int)>& torch)
{
    using namespace area;
    // Frame 0 goes straight onto the sheet, so the wall set with shift 0 must be painted before
    // this call.
    const TileOrigin first = tile_origin(face_upper + face_torch);
    torch(sheet, first.x, first.y, 0);
    for (int f = 1; f < 3; ++f) {
        // Gives tiles 76 and 77. The plain upper face is laid again under each, so the torch
        // stands on the same wall as in frame 0.
        const TileOrigin o = tile_origin(75 + f);
        look.face(sheet, o.x, o.y, 0, 0);
        torch(sheet, o.x, o.y, f);
    }
}

void paint_area_layout(Canvas& sheet, const AreaLook& look, Legend& legend)
{
    using namespace area;
    // Row 0: floors, shadowed floors, the void and a clear tile.
    for (int v = 0; v < 4; ++v) {
        look.floor(sheet, tile_origin(floor_a + v).x, tile_origin(floor_a + v).y, v);
        look.alt_floor(sheet, tile_origin(alt_floor + v).x, tile_origin(alt_floor + v).y, v);
    }
    for (int k = 0; k < 3; ++k) {
        for (int which = 0; which < 2; ++which) {
            // k chooses the shadow: 0 at the top, 1 at the left, 2 both. The shadow lies on floor
            // variant 0, so it must be painted after the floor.
            const TileOrigin o = tile_origin((which == 0 ? floor_shadow : alt_shadow) + k);
            if (which == 0) look.floor(sheet, o.x, o.y, 0);
            else look.alt_floor(sheet, o.x, o.y, 0);
            // Walls shade the floor below them and to their right: light comes from the top left.
            if (k == 0 || k == 2) {
                shade_box(sheet, o.x, o.y, 16, 3);
                // Under the three solid rows, the odd pixels of row 3 are darkened too, for a soft
                // edge.
                for (int x = 0; x < 16; x += 2) sheet.set(o.x + x + 1, o.y + 3, shade(sheet.at(o.x + x + 1, o.y + 3)));
            }
            if (k == 1 || k == 2) {
                // With both shadows the left strip starts at row 3 and is 13 high, so rows 0 to 2
                // of the corner are not shaded twice. Its dotted edge at x = 3 then starts at row
                // 4, because the top shadow already darkened (3, 3).
                shade_box(sheet, o.x, o.y + (k == 2 ? 3 : 0), 3, k == 2 ? 13 : 16);
                for (int y = (k == 2 ? 4 : 0); y < 16; y += 2)
                    sheet.set(o.x + 3, o.y + y, shade(sheet.at(o.x + 3, o.y + y)));
            }
        }
    }
    sheet.fill(tile_origin(void_tile).x, tile_origin(void_tile).y, 16, 16, 'k');
    sheet.fill(tile_origin(clear_tile).x, tile_origin(clear_tile).y, 16, 16, '.');
    legend.push_back("0-3 floor (3 with a detail), 4-7 second floor (7 with a detail),");
    legend.push_back("8 9 10 floor shadowed at top / left / both (under a wall face, right of a wall),");
    legend.push_back("11 12 13 the same on the second floor, 14 black (void, pit), 15 clear.");

    // Shift 0 puts the walls at the ids the legend below names; a change to the ids in the area
    // namespace needs the same change in these texts.
    paint_wall_set(sheet, look, 0);
    legend.push_back("Wall tops (the top of a wall's mass, clear outside it; the rim faces the open side):");
    legend.push_back("  16 17 18 / 32 33 34 / 48 49 50 (NW N NE / W inside E / SW S SE), inner corners");
    legend.push_back("  19 NW 20 NE 35 SW 36 SE open, 51 thin wall across, 52 thin wall down, 31 a post.");
    legend.push_back("  A room's north wall is a row of 49 (S) with the face below it; its west wall 34 (E),");
    legend.push_back("  its east wall 32 (W), its south wall 17 (N); the room's corners use 36 35 20 19.");
    legend.push_back("Wall face, two tiles high (upper row 64-79 over lower row 80-95, same column = same piece):");
    legend.push_back("  64/80 plain, 65/81 plain (variant), 66/82 left end, 67/83 right end,");
    legend.push_back("  71 72 / 87 88 a doorway (a door of 32 x 32 stands at 71's top-left corner),");
    legend.push_back("  73/89 a gate opening (the gate, 16 x 32, stands at 73's top-left corner);");

    legend.push_back("Two edged patches on the floor: A at 21 22 23 / 37 38 39 / 53 54 55 (NW N NE / inside /");
    legend.push_back("  SW S SE) with 24 25 40 41 (all but the NW, NE, SW, SE corner: for the patch's inner");
    legend.push_back("  corners); B the same at 26 27 28 / 42 43 44 / 58 59 60 with 29 30 45 46.");
    // The two patches.
    auto floor_plain = [&](Canvas& t, int x, int y) { look.floor(t, x, y, 0); };
    // The offsets 11 and 23 give the two patches different seeds, both derived from the look's own
    // seed.
    paint_region(sheet, patch_a, look.patch_a_inset, look.seed + 11, floor_plain, look.patch_a_inside,
                 look.patch_a_border, look.patch_a_outer, look.patch_a_wobble);
    paint_region(sheet, patch_b, look.patch_b_inset, look.seed + 23, floor_plain, look.patch_b_inside,
                 look.patch_b_border, look.patch_b_outer, look.patch_b_wobble);
}

} // namespace qir_tuln::art
