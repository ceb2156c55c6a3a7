// The tower's tileset (background 4): cold blue-grey stone, moss and cobwebs, purple rune
// slabs, pits, ghost-blue torches; withered grass and gravel for the ground outside.
#include "tools/art/area_tiles.h"
#include "tools/art/sheets.h"

namespace qir_tuln::art {

namespace {

// Paints a 256 x 256 sheet of 16 x 16 tiles and writes it out as text with a legend. Small
// painters draw one tile or wall feature each at a given canvas position. make_tower_tiles hands
// several of them to the shared area layout as callbacks in an AreaLook, then paints the features
// over the finished walls, so the layout has to run first. The ground outside and a second wall
// set follow on other tile ids, the wall reusing a modified copy of the same look. Colours are
// single-character palette keys, and variant numbers feed the noise seeds, so repeated runs give
// the same art.
const BrickStyle tower_slab{'g', 'K', 'G', 'q', 'q'};
const BrickStyle tower_brick{'v', 'K', 'G', 'q', 'g'};
const BrickStyle rune_slab{'p', 'k', 'P', 'c', 'c'};

void tower_floor(Canvas& c, int x, int y, int variant)
{
    paint_slabs(c, x, y, 16, 16, tower_slab, 8, 140 + variant);
    if (variant == 1) {
        c.line(x + 9, y + 2, x + 12, y + 5, 'K');
        c.line(x + 12, y + 5, x + 11, y + 9, 'K');
    }
    if (variant == 3) {
        // A bone and a skull left on the floor.
        c.line(x + 3, y + 11, x + 8, y + 9, 'w');
        c.set(x + 2, y + 11, 'W');
        c.set(x + 9, y + 9, 'W');
        c.disk(x + 11.5, y + 5.5, 2.2, 'w');
        c.set(x + 10, y + 5, 'k');
        c.set(x + 12, y + 5, 'k');
        c.fill(x + 10, y + 7, 3, 1, 'V');
    }
}

void tower_moss_floor(Canvas& c, int x, int y, int variant)
{
    paint_slabs(c, x, y, 16, 16, tower_slab, 8, 150 + variant);
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            // The noise is sampled at i, j rather than at sheet positions, so a variant's moss
            // looks the same wherever the tile is placed. A value of 0.5 leaves the slab bare, 0.7
            // gives 'e' and 0.8 gives 'f'.
            const double m = value_noise(i, j, 4, 160 + variant, 16);
            if (m > 0.62) c.set(x + i, y + j, m > 0.75 ? 'f' : 'e');
        }
    if (variant == 3) {
        c.fill(x + 6, y + 6, 4, 1, 'P');
        c.fill(x + 7, y + 5, 2, 3, 'P');
    }
}

void tower_top(Canvas& c, int x, int y)
{
    paint_speckle(c, x, y, 16, 16, 'K', 'q', 0.1, 171);
}

void tower_face(Canvas& c, int x, int y, int row, int variant)
{
    // The row offset of 16 for the lower tile lets the brick courses carry on from the upper tile
    // instead of starting again at the seam.
    paint_bricks(c, x, y, 16, 16, tower_brick, 4, 8, 180 + variant, row * 16);
    // Row 0 is the upper half of the wall and gets only a dark top line; everything after the
    // return belongs to the foot of the wall.
    if (row == 0) {
        c.fill(x, y, 16, 1, 'q');
        return;
    }
    // A dark plinth with moss creeping up from the floor.
    c.fill(x, y + 13, 16, 3, 'q');
    c.fill(x, y + 15, 16, 1, 'k');
    for (int i = 0; i < 16; ++i) {
        // One hash per column decides the moss height: 0.1 passes both tests and grows two pixels,
        // 0.3 only the one resting on the plinth, 0.6 none.
        const double m = hash01(i, 3, 190 + variant);
        if (m < 0.45) c.set(x + i, y + 12, 'e');
        if (m < 0.2) c.set(x + i, y + 11, 'f');
    }
}

void rune_slabs(Canvas& c, int x, int y)
{
    paint_slabs(c, x, y, 16, 16, rune_slab, 8, 200);
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            // Taken from the canvas position, so the runes keep their 16-pixel rhythm across
            // neighbouring tiles; at a tile-aligned origin u and v equal i and j.
            const int u = (x + i) % 16, v = (y + j) % 16;
            // A rune on every slab.
            const int su = u % 8, sv = v % 8;
            // Every 8 x 8 slab gets the upright stroke, but the crossbar appears only where slab
            // column plus slab row is even. Pixel (12, 11) lies in slab (1, 1) and is set; (12, 3)
            // lies in slab (1, 0) and is not.
            if ((su == 3 && sv >= 2 && sv <= 5) || (sv == 3 && su >= 2 && su <= 5 && (u / 8 + v / 8) % 2 == 0))
                c.set(x + i, y + j, 'P');
        }
}

void pit(Canvas& c, int x, int y)
{
    c.fill(x, y, 16, 16, 'k');
}

void withered_grass(Canvas& c, int x, int y, int variant)
{
    paint_ground(c, x, y, 16, 16, Ground{'f', 'e', 'F', 'B', 0.2, 0.1, 0.05}, 210 + variant);
    if (variant == 3) paint_tufts(c, x, y, 16, 16, 'b', 'B', 4, 215);
}

void gravel(Canvas& c, int x, int y)
{
    paint_ground(c, x, y, 16, 16, Ground{'v', 'g', 'V', 'q', 0.25, 0.15, 0.05}, 220);
}

// A slit window with the sorcerer's light behind it.
void paint_slit(Canvas& sheet, int x, int y)
{
    // Two tiles high, so a single blit covers the upper and lower wall face; pixels left clear
    // keep the bricks showing.
    Canvas w(16, 32);
    w.fill(5, 6, 6, 20, 'k');
    w.fill(6, 7, 4, 18, 'p');
    w.fill(7, 9, 2, 14, 'P');
    w.ellipse(8, 7, 3, 2, 'k');
    w.fill(4, 26, 8, 2, 'g');
    sheet.blit(w, x, y);
}

void paint_chains(Canvas& sheet, int x, int y)
{
    Canvas ch(16, 32);
    // Links are three pixels high and three apart, so they touch. The second chain hangs one pixel
    // lower, and so does its weight, which is drawn afterwards over the end of the last link.
    for (int j = 2; j < 28; j += 3) {
        ch.frame(4, j, 2, 3, 'g');
        ch.frame(10, j + 1, 2, 3, 'g');
    }
    ch.fill(3, 28, 4, 2, 'v');
    ch.fill(9, 29, 4, 2, 'v');
    ch.fill(3, 1, 10, 1, 'K');
    sheet.blit(ch, x, y);
}

void paint_ghost_torch(Canvas& sheet, int x, int y, int frame)
{
    paint_sconce(sheet, x, y, frame, 'k', 'u', 'U', 'i');
}

void paint_skull_niche(Canvas& sheet, int x, int y)
{
    Canvas n(16, 32);
    n.fill(3, 8, 10, 12, 'k');
    n.ellipse(8, 8, 5, 3, 'k');
    n.disk(8, 14, 3, 'w');
    n.fill(6, 16, 5, 2, 'w');
    n.set(7, 14, 'k');
    n.set(9, 14, 'k');
    n.set(8, 16, 'k');
    n.set(7, 13, 'V');
    n.fill(2, 20, 12, 2, 'g');
    sheet.blit(n, x, y);
}

void paint_cobweb(Canvas& sheet, int x, int y)
{
    for (int i = 0; i < 12; ++i) {
        sheet.set(x + i, y, 'V');
        sheet.set(x, y + i, 'V');
    }
    for (int i = 0; i < 9; ++i) sheet.set(x + i, y + i, 'w');
    // Each strand runs where i + j equals r, joining the top and side threads; drawn last, it
    // covers the diagonal at (2, 2) and (4, 4).
    for (int r : {4, 8})
        for (int i = 0; i <= r; ++i) sheet.set(x + i, y + r - i, 'V');
}

void paint_crack(Canvas& sheet, int x, int y)
{
    // Drawn straight onto the sheet from y + 2 to y + 26, so it crosses the seam between the two
    // face tiles and needs the bricks already there.
    sheet.line(x + 8, y + 2, x + 6, y + 9, 'k');
    sheet.line(x + 6, y + 9, x + 9, y + 16, 'k');
    sheet.line(x + 9, y + 16, x + 7, y + 26, 'k');
    sheet.line(x + 6, y + 9, x + 3, y + 12, 'k');
}

} // namespace

void make_tower_tiles(const std::string& gfx_dir)
{
    Canvas sheet(256, 256);
    AreaLook look;
    look.name = "tower";
    look.seed = 4;
    look.floor = tower_floor;
    look.alt_floor = tower_moss_floor;
    look.top_fill = tower_top;
    look.top_rim = 'v';
    look.top_outline = 'k';
    look.face = tower_face;
    look.patch_a_inside = rune_slabs;
    look.patch_a_inset = 2;
    look.patch_a_border = 'P';
    look.patch_a_outer = 'k';
    look.patch_a_wobble = 0;
    look.patch_b_inside = pit;
    look.patch_b_inset = 3;
    look.patch_b_border = 'k';
    look.patch_b_outer = 'q';
    look.opening = 'k';

    Legend legend;
    paint_area_layout(sheet, look, legend);
    // The legend's numbers are typed by hand and must be changed together with the ids painted
    // below. A pair such as 74/90 differs by 16, one row of the sheet.
    legend.push_back("  68/84 a slit window, 69/85 chains, 70/86 a ghost torch (70 burns: frames 70 76 77),");
    legend.push_back("  74/90 a cracked wall, 75/91 a skull niche, 78/94 cobwebs.");
    legend.push_back("Patch A is purple rune slabs, B a pit.");

    using namespace area;
    auto at = [](int id) { return tile_origin(id); };
    paint_slit(sheet, at(face_upper + face_feature).x, at(face_upper + face_feature).y);
    paint_chains(sheet, at(face_upper + face_hanging).x, at(face_upper + face_hanging).y);
    paint_torch_frames(sheet, look, paint_ghost_torch);
    paint_crack(sheet, at(face_upper + 10).x, at(face_upper + 10).y);
    paint_skull_niche(sheet, at(face_upper + 11).x, at(face_upper + 11).y);
    paint_cobweb(sheet, at(face_upper + 14).x, at(face_upper + 14).y);
    // Repaints the tile under the cobweb as a plain wall foot, replacing whatever the layout put
    // there.
    tower_face(sheet, at(face_lower + 14).x, at(face_lower + 14).y, 1, 1);

    // Outside the tower: withered grass, gravel and a gravel path patch.
    for (int v = 0; v < 4; ++v) withered_grass(sheet, at(96 + v).x, at(96 + v).y, v);
    gravel(sheet, at(100).x, at(100).y);
    // Nine edge and middle tiles row by row, then the inner corners NW, NE, SW, SE. The last row
    // ends at 146, clear of the outer wall, which starts at 160.
    const RegionSheet path{{112, 113, 114, 128, 129, 130, 144, 145, 146, 115, 116, 131, 132}};
    paint_region(
        sheet, path, 3.5, 230, [](Canvas& t, int x, int y) { withered_grass(t, x, y, 0); },
        [](Canvas& t, int x, int y) { gravel(t, x, y); }, 'q', 'e');
    // The tower's outer wall: a second wall set in darker stone, rows 10 to 14.
    AreaLook outer = look;
    // Runs after tower_face on purpose: the moss line replaces the 'k' line that function leaves
    // on the bottom pixel row, so the outer wall meets the grass in green.
    outer.face = [](Canvas& c, int x, int y, int row, int variant) {
        tower_face(c, x, y, row, variant);
        if (row == 1)
            for (int i = 0; i < 16; ++i) c.set(x + i, y + 15, 'e');
    };
    outer.top_fill = [](Canvas& c, int x, int y) {
        paint_slabs(c, x, y, 16, 16, BrickStyle{'q', 'k', 'v', 'K', 'K'}, 8, 240);
    };
    outer.top_rim = 'V';
    paint_wall_set(sheet, outer, 144);
    legend.push_back("Outside: 96-99 withered grass (99 with tufts), 100 gravel; a gravel path on grass:");
    legend.push_back("  112 113 114 / 128 129 130 / 144 145 146, inner corners 115 NW 116 NE 131 SW 132 SE.");
    legend.push_back("The tower's outer wall, the same arrangement 144 tiles on: tops 160-162 / 176-178 /");
    legend.push_back("  192-194, inner corners 163 164 179 180, thin 195 196, post 175; face 208-223 over");
    legend.push_back("  224-239 (plain 208/224, ends 210/226 211/227, the tower door 215 216 / 231 232).");

    write_sheet(gfx_dir + "/tiles/tower.txt", sheet, "The tower's tileset (background 4).", legend);
}

} // namespace qir_tuln::art
