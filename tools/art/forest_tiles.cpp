// The forest's tileset: grass and earth, dirt paths and a pond; three wall sets: the edge of
// the wood (crowns over trunks), a rock cliff, and the hunter's palisade of stakes.
#include "tools/art/area_tiles.h"
#include "tools/art/sheets.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qir_tuln::art {

namespace {

const Ground forest_grass{'F', 'f', 'l', 'e', 0.14, 0.07, 0.01};
const Ground forest_earth{'n', 'B', 'Y', 'b', 0.16, 0.04, 0.02};

void forest_floor(Canvas& c, int x, int y, int variant)
{
    paint_ground(c, x, y, 16, 16, forest_grass, 300 + variant);
    if (variant == 1) paint_tufts(c, x, y, 16, 16, 'f', 'l', 3, 301);
    if (variant == 3) paint_flowers(c, x, y, 16, 16, "wyPW", 5, 303);
}

void forest_earth_floor(Canvas& c, int x, int y, int variant)
{
    paint_ground(c, x, y, 16, 16, forest_earth, 310 + variant);
    if (variant == 3) {
        c.set(x + 4, y + 9, 'g');
        c.set(x + 5, y + 9, 'v');
        c.set(x + 11, y + 4, 'g');
    }
}

// Tree crowns with a period of 16, lit from the top left.
void canopy(Canvas& c, int x, int y)
{
    paint_crowns(c, x, y, {{3, 3, 5}, {12, 2, 5.5}, {8, 10, 5.5}, {0, 12, 5}, {16, 12, 5}});
}

// The edge of the wood seen from the side: crowns hanging over trunks, roots in the grass.
void wood_face(Canvas& c, int x, int y, int row, int variant)
{
    if (row == 0) {
        canopy(c, x, y);
        // Shadowed underside of the crowns, with trunks starting below.
        for (int i = 0; i < 16; ++i)
            for (int j = 10; j < 16; ++j)
                if (c.at(x + i, y + j) == 'e' || j >= 13) c.set(x + i, y + j, j >= 13 ? 'k' : 'e');
        for (int tx : {3, 11}) {
            const int t = (tx + variant * 4) % 16;
            c.fill(x + t, y + 12, 3, 4, 'b');
            c.set(x + t, y + 12, 'B');
        }
        return;
    }
    paint_speckle(c, x, y, 16, 16, 'k', 'e', 0.25, 320);
    for (int tx : {3, 11}) {
        const int t = (tx + variant * 4) % 16;
        c.fill(x + t, y, 3, 14, 'b');
        c.fill(x + t, y, 1, 14, 'B');
        c.set(x + t - 1, y + 13, 'b');
        c.set(x + t + 3, y + 13, 'b');
    }
    // Grass growing against the foot of the wood.
    for (int i = 0; i < 16; ++i) {
        c.set(x + i, y + 15, 'f');
        if (hash01(i, 1, 321) < 0.5) c.set(x + i, y + 14, 'f');
        if (hash01(i, 2, 321) < 0.2) c.set(x + i, y + 13, 'F');
    }
}

void dirt_path(Canvas& c, int x, int y)
{
    paint_ground(c, x, y, 16, 16, forest_earth, 330);
}

void pond(Canvas& c, int x, int y)
{
    c.fill(x, y, 16, 16, 'u');
    for (int n = 0; n < 3; ++n) {
        const int wx = static_cast<int>(hash01(n, 1, 340) * 12), wy = 3 + n * 5;
        c.fill(x + wx, y + wy, 4, 1, 'U');
    }
    c.set(x + 12, y + 12, 'i');
}

// The rock cliff: its top is grass with a rocky rim, its face grey stone in strata.
void cliff_top(Canvas& c, int x, int y)
{
    paint_ground(c, x, y, 16, 16, forest_grass, 350);
}

void cliff_face(Canvas& c, int x, int y, int row, int variant)
{
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            const int v = row * 16 + j;
            // Boulders and cracks from the contours of periodic noise; lit toward the top.
            const double n = value_noise(i, v, 8, 360 + variant, 16);
            const double m = value_noise(i + 3, v + 5, 4, 370, 16);
            char key = n > 0.62 ? 'g' : (m < 0.28 ? 'V' : 'v');
            if (std::abs(n - 0.5) < 0.045 || std::abs(m - 0.55) < 0.03) key = 'q';
            c.set(x + i, y + j, key);
        }
    if (row == 0)
        for (int i = 0; i < 16; ++i) {
            c.set(x + i, y, 'F');
            if (hash01(i, 0, 361) < 0.5) c.set(x + i, y + 1, 'f');
            if (hash01(i, 1, 361) < 0.2) c.set(x + i, y + 2, 'e');
        }
    if (row == 1) {
        c.fill(x, y + 14, 16, 1, 'g');
        c.fill(x, y + 15, 16, 1, 'q');
    }
}

// The palisade: pointed stakes, light wood lit from the left, a rail across.
void stake_top(Canvas& c, int x, int y)
{
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) c.set(x + i, y + j, (i % 4 == 3) ? 'b' : (i % 4 == 0 ? 'n' : 'B'));
}

void palisade_face(Canvas& c, int x, int y, int row, int variant)
{
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            const int s = i % 4;
            char key = s == 3 ? 'b' : (s == 0 ? 'n' : 'B');
            if (row == 0 && j < 3) {
                // The stake's point.
                if ((s == 0 && j < 2) || (s == 3 && j < 2) || (j == 0 && s != 1 && s != 2)) key = '.';
            }
            c.set(x + i, y + j, key);
        }
    const int rail = row == 0 ? 9 : 6;
    c.fill(x, y + rail, 16, 2, 'b');
    c.fill(x, y + rail, 16, 1, 'n');
    if (variant == 1) c.set(x + 6, y + rail + 4, 't');
    if (row == 1) {
        c.fill(x, y + 14, 16, 2, 't');
        c.fill(x, y + 15, 16, 1, 'f');
    }
}

} // namespace

void make_forest_tiles(const std::string& gfx_dir)
{
    Canvas sheet(256, 384);
    AreaLook look;
    look.name = "forest";
    look.seed = 5;
    look.floor = forest_floor;
    look.alt_floor = forest_earth_floor;
    look.top_fill = canopy;
    look.top_rim = 'F';
    look.top_outline = 'e';
    look.face = wood_face;
    look.patch_a_inside = dirt_path;
    look.patch_a_inset = 3;
    look.patch_a_border = 'B';
    look.patch_a_outer = 'f';
    look.patch_b_inside = pond;
    look.patch_b_inset = 4;
    look.patch_b_border = 'U';
    look.patch_b_outer = 'n';
    look.opening = 'k';

    Legend legend;
    paint_area_layout(sheet, look, legend);
    legend.push_back("  Here the wall is the edge of the wood: tops are crowns, the face shows trunks.");
    legend.push_back("Patch A is a dirt path, B a pond.");

    // The other wall sets keep the grounds and patches and change the wall.
    auto wall_look = [&](std::function<void(Canvas&, int, int)> top, char rim, char outline,
                         std::function<void(Canvas&, int, int, int, int)> face) {
        AreaLook l = look;
        l.top_fill = std::move(top);
        l.top_rim = rim;
        l.top_outline = outline;
        l.face = std::move(face);
        return l;
    };
    const AreaLook cliff = wall_look(cliff_top, 'V', 'q', cliff_face);
    paint_wall_set(sheet, cliff, 96);
    legend.push_back("The cliff, 96 on: tops 112-114 / 128-130 / 144-146, inner corners 115 116 131 132,");
    legend.push_back("  thin 147 148, post 127; face 160-175 over 176-191 (plain 160/176, ends 162/178");
    legend.push_back("  163/179, a cave 167 168 / 183 184, a narrow cleft 169/185).");

    const AreaLook fence = wall_look(stake_top, 'n', 'k', palisade_face);
    paint_wall_set(sheet, fence, 192);
    legend.push_back("The palisade, 192 on: tops 208-210 / 224-226 / 240-242, inner corners 211 212 227 228,");
    legend.push_back("  thin 243 244, post 223; face 256-271 over 272-287 (plain 256/272, ends 258/274");
    legend.push_back("  259/275, the gate for a door 263 264 / 279 280).");

    // Row 6: stumps of the wood edge's ends and flowers.
    for (int v = 0; v < 4; ++v) forest_floor(sheet, tile_origin(96 + v).x, tile_origin(96 + v).y, v % 2 ? 1 : 0);
    paint_flowers(sheet, tile_origin(96).x, tile_origin(96).y, 16, 16, "yw", 7, 371);
    paint_flowers(sheet, tile_origin(97).x, tile_origin(97).y, 16, 16, "RP", 7, 372);
    {
        const TileOrigin o = tile_origin(98); // fallen leaves
        paint_flowers(sheet, o.x, o.y, 16, 16, "oBn", 12, 373);
    }
    {
        const TileOrigin o = tile_origin(99); // mushrooms
        for (const auto& [mx, my] : std::vector<std::pair<int, int>>{{4, 8}, {10, 5}, {11, 11}}) {
            sheet.fill(o.x + mx, o.y + my + 1, 1, 2, 'w');
            sheet.fill(o.x + mx - 1, o.y + my, 3, 1, 'R');
            sheet.set(o.x + mx, o.y + my - 1, 'R');
            sheet.set(o.x + mx, o.y + my, 'W');
        }
    }
    legend.push_back("96 97 grass with flowers, 98 fallen leaves, 99 mushrooms.");

    write_sheet(gfx_dir + "/tiles/forest.txt", sheet, "The forest's tileset (background 5).", legend);
}

} // namespace qir_tuln::art
