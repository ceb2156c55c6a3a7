// The world-map tileset: path pieces 0..63 (the figure walks on them), their hidden twins
// 64..127 (clear), and the map picture from 128 on, with the changed tower at 374 and 375.
#include "tools/art/paint.h"
#include "tools/art/sheets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace qir_tuln::art {

namespace {

using Points = std::vector<std::pair<int, int>>;

// Each path piece as the line its waypoints trace, from edge to edge of the tile.
const std::map<int, Points>& path_lines()
{
    static const std::map<int, Points> lines = {
        {1, {{0, 8}, {15, 8}}},
        {2, {{8, 0}, {8, 15}}},
        {3, {{15, 8}, {9, 9}, {8, 15}}},
        {5, {{0, 8}, {7, 9}, {8, 15}}},
        {6, {{15, 10}, {13, 12}, {10, 15}}},
        {7, {{0, 10}, {3, 9}, {8, 8}, {15, 8}}},
        {8, {{0, 8}, {7, 8}, {12, 9}, {15, 10}}},
        {9, {{0, 10}, {3, 12}, {5, 15}}},
        {10, {{15, 15}, {9, 10}, {7, 6}, {7, 0}}},
        {12, {{0, 15}, {15, 0}}},
        {22, {{9, 0}, {8, 6}, {8, 15}}},
        {25, {{6, 0}, {7, 6}, {8, 15}}},
        {26, {{15, 0}, {9, 6}, {8, 9}, {8, 15}}},
        {27, {{0, 0}, {15, 15}}},
        {35, {{8, 0}, {9, 6}, {15, 7}}},
        {37, {{8, 0}, {7, 6}, {0, 7}}},
        {38, {{8, 0}, {8, 8}, {10, 15}}},
        {41, {{8, 0}, {7, 8}, {6, 15}}},
        {42, {{8, 0}, {8, 5}, {7, 8}, {0, 15}}},
        {44, {{0, 0}, {7, 7}, {8, 9}, {8, 15}}},
        {54, {{10, 0}, {13, 3}, {15, 5}}},
        {55, {{0, 5}, {5, 7}, {10, 8}, {15, 8}}},
        {56, {{0, 8}, {5, 8}, {10, 7}, {15, 5}}},
        {57, {{5, 0}, {3, 3}, {0, 5}}},
        {58, {{0, 15}, {6, 9}, {10, 8}, {15, 8}}},
        {59, {{0, 8}, {5, 8}, {9, 9}, {15, 0}}},
        {60, {{0, 0}, {7, 7}, {10, 8}, {15, 8}}},
        {61, {{0, 8}, {5, 8}, {9, 9}, {15, 15}}},
    };
    return lines;
}

// Crossroads nodes and the sides their arms reach: left, right, up, down.
struct Junction {
    int id;
    bool left, right, up, down;
};
constexpr Junction junctions[] = {
    {4, true, true, true, true},   {16, true, true, true, true},  {20, true, true, true, true},
    {29, true, true, true, true},  {19, true, false, true, true}, {21, false, true, true, true},
    {36, true, true, false, true},
};

double segment_distance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double qx = ax + t * dx - px, qy = ay + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

// Waypoints are pixel positions; an end on the tile's border is carried half a pixel past it, to
// the centre of the neighbour's first pixel, so two pieces meet without a seam.
std::pair<double, double> line_point(const std::pair<int, int>& p)
{
    auto carry = [](int v) { return v == 0 ? -0.5 : v == 15 ? 16.5 : v + 0.5; };
    return {carry(p.first), carry(p.second)};
}

double distance_to_line(double px, double py, const Points& line)
{
    double best = 1e9;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const auto a = line_point(line[i]), b = line_point(line[i + 1]);
        best = std::min(best, segment_distance(px, py, a.first, a.second, b.first, b.second));
    }
    return best;
}

// A dirt road: a light middle with a darker verge.
void paint_road(Canvas& c, int ox, int oy, const std::function<double(double, double)>& distance)
{
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double d = distance(x + 0.5, y + 0.5);
            if (d <= 1.3) c.set(ox + x, oy + y, hash01(x, y, 3) < 0.12 ? 'Y' : 'n');
            else if (d <= 2.3) c.set(ox + x, oy + y, 'B');
        }
}

void paint_level_node(Canvas& c, int ox, int oy)
{
    c.disk(ox + 8, oy + 8, 6.6, 'k');
    c.disk(ox + 8, oy + 8, 5.6, 'h');
    c.disk(ox + 7.6, oy + 7.6, 4.4, 'H');
    c.disk(ox + 8, oy + 8, 3.6, 'r');
    c.disk(ox + 8, oy + 8, 2.6, 'R');
    c.set(ox + 6, oy + 6, 'o');
    c.set(ox + 7, oy + 6, 'o');
    c.set(ox + 6, oy + 7, 'o');
}

void paint_bridge(Canvas& c, int ox, int oy, bool horizontal)
{
    for (int a = 0; a < 16; ++a)
        for (int b = 3; b <= 12; ++b) {
            // a runs along the bridge, b across it.
            char key = (a % 4 == 3) ? 'b' : (b == 4 ? 'n' : 'B');
            if (b == 3 || b == 12) key = 'k';
            if (b == 11) key = 'b';
            const int x = horizontal ? a : b, y = horizontal ? b : a;
            c.set(ox + x, oy + y, key);
        }
}

void paint_path_pieces(Canvas& c)
{
    paint_level_node(c, 0, 0);
    for (const auto& piece : path_lines()) {
        const TileOrigin o = tile_origin(piece.first);
        const auto& line = piece.second;
        paint_road(c, o.x, o.y, [&](double x, double y) { return distance_to_line(x, y, line); });
    }
    for (const Junction& j : junctions) {
        const TileOrigin o = tile_origin(j.id);
        std::vector<Points> arms;
        if (j.left) arms.push_back({{0, 8}, {8, 8}});
        if (j.right) arms.push_back({{8, 8}, {15, 8}});
        if (j.up) arms.push_back({{8, 0}, {8, 8}});
        if (j.down) arms.push_back({{8, 8}, {8, 15}});
        paint_road(c, o.x, o.y, [&](double x, double y) {
            double d = std::hypot(x - 8.5, y - 8.5) - 1.6;
            for (const Points& arm : arms) d = std::min(d, distance_to_line(x, y, arm));
            return d;
        });
        c.set(o.x + 8, o.y + 8, 'V');
        c.set(o.x + 8, o.y + 7, 'w');
    }
    // The horizontal and vertical twins cross water: bridges.
    paint_bridge(c, tile_origin(17).x, tile_origin(17).y, true);
    paint_bridge(c, tile_origin(18).x, tile_origin(18).y, false);
}

// --- The map picture ------------------------------------------------------------------------

const Ground map_grass{'F', 'f', 'l', 'f', 0.12, 0.06, 0.0};

void grass(Canvas& c, int x, int y, int seed = 1)
{
    paint_ground(c, x, y, 16, 16, map_grass, seed);
}

// Tree crowns laid out with a period of 16, so canopy tiles repeat.
void paint_canopy(Canvas& c, int ox, int oy, int seed)
{
    std::vector<Crown> crowns = {{3, 3, 4.2},      {11.5, 2, 4.5}, {7.5, 9, 4.6},
                                 {15.5, 9.5, 4.2}, {2, 14, 4.3},   {11, 15.5, 4.4}};
    for (Crown& cr : crowns) {
        cr.x += (hash01(static_cast<int>(cr.x), static_cast<int>(cr.y), seed) - 0.5) * 1.0;
    }
    std::sort(crowns.begin(), crowns.end(), [](const Crown& a, const Crown& b) { return a.y < b.y; });
    paint_crowns(c, ox, oy, crowns);
}

void paint_water(Canvas& c, int ox, int oy, int seed)
{
    c.fill(ox, oy, 16, 16, 'u');
    for (int n = 0; n < 3; ++n) {
        const int x = static_cast<int>(hash01(n, 1, seed) * 12),
                  y = 2 + n * 5 + static_cast<int>(hash01(n, 2, seed) * 2);
        for (int i = 0; i < 3; ++i) c.set(ox + (x + i) % 16, oy + y, 'U');
        c.set(ox + (x + 1) % 16, oy + y - 1, 'U');
    }
    c.set(ox + static_cast<int>(hash01(9, 9, seed) * 15), oy + static_cast<int>(hash01(8, 9, seed) * 15), 'i');
}

// A mountain on grass, drawn into a w x h block at (ox, oy).
void paint_mountain(Canvas& c, int ox, int oy, int w, int h, double peak_x, double peak_y, int seed)
{
    Canvas m(w, h);
    const double base = h - 1.5;
    fill_polygon(m, {{peak_x, peak_y}, {w - 0.5, base}, {0.5, base}}, 'v');
    // The lit western face.
    fill_polygon(m, {{peak_x, peak_y}, {peak_x + 1.5, base}, {0.5, base}}, 'V');
    // Snow on the top third.
    const double snow = peak_y + (base - peak_y) * 0.3;
    const double sl = (snow - peak_y) / (base - peak_y);
    fill_polygon(m,
                 {{peak_x, peak_y},
                  {peak_x + (w - 0.5 - peak_x) * sl, snow},
                  {peak_x + 1, snow - 1.5},
                  {peak_x - 1.5, snow + 0.5},
                  {peak_x - (peak_x - 0.5) * sl, snow}},
                 'w');
    m.set(static_cast<int>(peak_x) - 1, static_cast<int>(peak_y) + 2, 'W');
    // Ridges and shadow lines.
    for (int y = static_cast<int>(snow) + 2; y < base; y += 3) {
        const int x = static_cast<int>(peak_x + (hash01(y, 1, seed) - 0.3) * (y - peak_y) * 0.6);
        m.set(x, y, 'q');
        m.set(x + 1, y + 1, 'q');
    }
    m.outline('k');
    c.blit(m, ox, oy);
}

// The castle, three tiles by three: curtain wall with battlements, four round towers, the keep
// with its red roof, the gate at the bottom middle.
void paint_castle(Canvas& c, int ox, int oy)
{
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 3; ++tx) grass(c, ox + tx * 16, oy + ty * 16, 3);
    Canvas k(48, 48);
    k.fill(8, 24, 38, 23, 'z');
    // Curtain wall: walk (light top), front face below it.
    k.fill(5, 17, 38, 25, 'V');
    k.fill(8, 20, 32, 15, 'G'); // the courtyard floor
    k.fill(5, 37, 38, 7, 'v');
    for (int x = 6; x < 43; x += 2) k.set(x, 36, (x / 2) % 2 ? 'V' : 'w');
    for (int x = 7; x < 42; x += 4) k.fill(x, 39, 2, 1, 'q');
    // The gate with its arch.
    k.fill(20, 36, 8, 8, 'k');
    k.fill(21, 37, 6, 7, 'b');
    k.fill(22, 38, 4, 6, 'B');
    k.line(24, 38, 24, 43, 'b');
    // The keep.
    k.fill(14, 12, 20, 18, 'V');
    k.fill(14, 24, 20, 6, 'v');
    k.fill(14, 12, 3, 18, 'w');
    for (int x = 17; x < 32; x += 5) {
        k.fill(x, 25, 2, 3, 'k');
        k.set(x, 26, 'y');
    }
    fill_polygon(k, {{24, 0}, {36, 12.5}, {12, 12.5}}, 'r');
    fill_polygon(k, {{24, 0}, {25, 12.5}, {12, 12.5}}, 'R');
    fill_polygon(k, {{24, 2}, {22, 12.5}, {15, 12.5}}, 'o');
    // Four round towers with pointed roofs.
    for (const auto& [tx, ty] : std::vector<std::pair<double, double>>{{6, 15}, {42, 15}, {6, 35}, {42, 35}}) {
        k.fill(static_cast<int>(tx) - 4, static_cast<int>(ty), 9, 9, 'v');
        k.fill(static_cast<int>(tx) - 4, static_cast<int>(ty), 3, 9, 'V');
        k.set(static_cast<int>(tx), static_cast<int>(ty) + 3, 'k');
        k.set(static_cast<int>(tx), static_cast<int>(ty) + 4, 'y');
        fill_polygon(k, {{tx + 0.5, ty - 9}, {tx + 6, ty + 0.5}, {tx - 5, ty + 0.5}}, 'r');
        fill_polygon(k, {{tx + 0.5, ty - 9}, {tx + 1, ty + 0.5}, {tx - 5, ty + 0.5}}, 'R');
    }
    // A gold banner on the keep.
    k.line(24, 0, 24, -4, 'K');
    k.outline('k');
    k.fill(25, 0, 4, 2, 'y');
    k.set(25, 0, 'H');
    c.blit(k, ox, oy);
}

// The tower, two tiles wide and three high; the top row is the part the story changes.
void paint_tower(Canvas& c, int ox, int oy, bool changed)
{
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 2; ++tx) {
            if (changed && ty > 0) continue;
            grass(c, ox + tx * 16, oy + ty * 16, 5);
            // The land around the tower is withered.
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    if (hash01(ox + tx * 16 + x, oy + ty * 16 + y, 11) < 0.18 && ty > 0)
                        c.set(ox + tx * 16 + x, oy + ty * 16 + y, 'B');
        }
    Canvas t(32, 48);
    t.fill(12, 38, 16, 9, 'z');
    // The shaft, lit from the left.
    t.fill(8, 12, 16, 33, 'v');
    t.fill(8, 12, 5, 33, 'V');
    t.fill(20, 12, 4, 33, 'q');
    for (int y = 15; y < 45; y += 4)
        for (int x = 8 + (y / 4) % 2 * 2; x < 24; x += 4) t.set(x, y, 'g');
    t.fill(13, 38, 6, 7, 'k'); // door
    t.fill(14, 39, 4, 6, 'p');
    t.fill(14, 20, 3, 4, 'k'); // windows
    t.fill(15, 21, 1, 2, changed ? 'P' : 'y');
    t.fill(15, 29, 3, 4, 'k');
    t.set(16, 30, 'y');
    // Battlement ring and roof.
    t.fill(6, 9, 20, 4, 'V');
    t.fill(6, 12, 20, 1, 'q');
    for (int x = 6; x < 26; x += 4) t.fill(x, 8, 2, 1, 'V');
    fill_polygon(t, {{16, 0}, {25, 9}, {7, 9}}, 'p');
    fill_polygon(t, {{16, 0}, {16.5, 9}, {7, 9}}, 'P');
    if (changed) {
        // After the scene the sorcerer's light burns in the top.
        t.fill(8, 9, 16, 3, 'P');
        t.fill(10, 10, 12, 1, 'W');
        for (int i = 0; i < 9; ++i) {
            const int x = 4 + static_cast<int>(hash01(i, 1, 21) * 24), y = static_cast<int>(hash01(i, 2, 21) * 9);
            t.set(x, y, i % 3 == 0 ? 'W' : 'P');
        }
        t.line(16, 0, 12, 5, 'W');
    }
    t.outline('k');
    if (changed) {
        // Only the top row changes: the rest of the tower stays on the map.
        Canvas top = t.crop(0, 0, 32, 16);
        c.blit(top, ox, oy);
    } else {
        c.blit(t, ox, oy);
    }
}

// Draws a small thing over a tile that already holds its ground, outlined.
void overlay(Canvas& c, int id, const std::function<void(Canvas&)>& draw, char outline = 'k')
{
    Canvas layer(16, 16);
    draw(layer);
    layer.outline(outline);
    c.blit(layer, tile_origin(id).x, tile_origin(id).y);
}

void paint_single_tree(Canvas& c, int ox, int oy, bool pine, int seed)
{
    grass(c, ox, oy, seed);
    Canvas t(16, 16);
    t.ellipse(9, 13.5, 5, 2, 'z');
    if (pine) {
        t.fill(7, 11, 2, 3, 'b');
        fill_polygon(t, {{8, 1}, {13.5, 12}, {2.5, 12}}, 'e');
        fill_polygon(t, {{8, 2}, {12, 11}, {4, 11}}, 'f');
        fill_polygon(t, {{8, 2}, {8.5, 11}, {4, 11}}, 'F');
    } else {
        t.fill(7, 10, 2, 4, 'b');
        paint_blob(t, 8, 6.5, 5.5, 'e', 'f', 'F', 'l');
    }
    t.outline('k');
    c.blit(t, ox, oy);
}

} // namespace

void make_world_tiles(const std::string& gfx_dir)
{
    Canvas c(256, 384);
    paint_path_pieces(c);

    Legend legend = {
        "16 x 16 tiles, 16 a row. Path layer: 0 level node; 1 2 roads; 17 18 bridges (road over water);",
        "3 5 35 37 corners; 4 16 20 29 crossroads; 19 (no right) 21 (no left) 36 (no up); 12 27 diagonals;",
        "6-10 22 25 26 38 41 42 44 54-61 bends. 64-127 the same pieces, not yet revealed: clear.",
        "Map picture:",
    };
    // Row 8: open land.
    for (int i = 0; i < 4; ++i) grass(c, tile_origin(128 + i).x, tile_origin(128 + i).y, 1 + i);
    paint_flowers(c, tile_origin(131).x, tile_origin(131).y, 16, 16, "wyRY", 6, 4);
    {
        const TileOrigin o = tile_origin(132);
        grass(c, o.x, o.y, 6);
        paint_tufts(c, o.x, o.y, 16, 16, 'e', 'f', 5, 6);
    }
    {
        const TileOrigin o = tile_origin(133); // withered grass near the tower
        paint_ground(c, o.x, o.y, 16, 16, Ground{'F', 'f', 'n', 'B', 0.15, 0.12, 0.08}, 7);
        paint_tufts(c, o.x, o.y, 16, 16, 'b', 'B', 4, 7);
    }
    {
        const TileOrigin o = tile_origin(134); // sand
        paint_ground(c, o.x, o.y, 16, 16, Ground{'Y', 'n', 'W', 'n', 0.15, 0.05, 0.0}, 8);
    }
    {
        const TileOrigin o = tile_origin(135); // bare earth
        paint_ground(c, o.x, o.y, 16, 16, Ground{'n', 'B', 'Y', 'B', 0.2, 0.1, 0.0}, 9);
    }
    for (const auto& [id, keys] : {std::pair<int, const char*>{136, "efFl"}, {137, "qvVw"}}) {
        // 136 a bush, 137 a boulder
        grass(c, tile_origin(id).x, tile_origin(id).y, id - 134);
        overlay(c, id, [keys = keys](Canvas& b) {
            b.ellipse(9, 12, 6, 2.5, 'z');
            paint_blob(b, 8, 9, 5, keys[0], keys[1], keys[2], keys[3]);
        });
    }
    paint_single_tree(c, tile_origin(138).x, tile_origin(138).y, false, 1);
    paint_single_tree(c, tile_origin(139).x, tile_origin(139).y, true, 2);
    grass(c, tile_origin(140).x, tile_origin(140).y, 4);
    overlay(
        c, 140,
        [](Canvas& h) {
            h.ellipse(8, 11, 7, 4.5, 'f');
            h.ellipse(7, 10, 5, 3, 'F');
            h.ellipse(6, 9, 2.5, 1.5, 'l');
        },
        'e');
    {
        const TileOrigin o = tile_origin(141); // small peak
        grass(c, o.x, o.y, 2);
        paint_mountain(c, o.x, o.y, 16, 16, 8, 2, 3);
    }
    paint_ground(c, tile_origin(142).x, tile_origin(142).y, 16, 16, Ground{'B', 'b', 'n', 'f', 0.2, 0.1, 0.03}, 10);
    overlay(c, 142, [](Canvas& t) { // a dead tree
        t.line(8, 14, 8, 4, 'b');
        t.line(8, 8, 4, 4, 'b');
        t.line(8, 7, 12, 3, 'b');
        t.line(4, 4, 3, 2, 'b');
        t.line(12, 3, 13, 1, 'b');
        t.set(7, 13, 'b');
        t.set(9, 13, 'b');
    });
    grass(c, tile_origin(143).x, tile_origin(143).y, 5);
    overlay(c, 143, [](Canvas& h) { // a hut
        h.fill(4, 12, 11, 3, 'z');
        h.fill(3, 8, 10, 6, 'B');
        h.fill(7, 10, 3, 4, 'b');
        fill_polygon(h, {{8, 1}, {14.5, 8.5}, {1.5, 8.5}}, 'b');
        fill_polygon(h, {{8, 1}, {8.5, 8.5}, {1.5, 8.5}}, 'B');
        h.set(11, 3, 'g');
        h.set(11, 2, 'G');
    });
    legend.push_back("128-131 grass (131 with flowers), 132 tufts, 133 withered ground, 134 sand, 135 earth,");
    legend.push_back("136 bush, 137 boulder, 138 tree, 139 pine, 140 hill, 141 small peak, 142 dead tree, 143 hut.");

    // Rows 9-11: the forest and the lake as edged regions.
    const RegionSheet forest{{144, 145, 146, 160, 161, 162, 176, 177, 178, 147, 148, 163, 164}};
    paint_region(
        c, forest, 4.0, 31, [](Canvas& t, int x, int y) { grass(t, x, y, 1); },
        [](Canvas& t, int x, int y) { paint_canopy(t, x, y, 3); }, 'e', 'z');
    const RegionSheet lake{{149, 150, 151, 165, 166, 167, 181, 182, 183, 152, 153, 168, 169}};
    paint_region(
        c, lake, 4.5, 47, [](Canvas& t, int x, int y) { grass(t, x, y, 2); },
        [](Canvas& t, int x, int y) { paint_water(t, x, y, 5); }, 'U', 'Y');
    paint_water(c, tile_origin(179).x, tile_origin(179).y, 9);
    paint_canopy(c, tile_origin(180).x, tile_origin(180).y, 8);
    legend.push_back("Forest region: 144 145 146 / 160 161 162 / 176 177 178 (NW N NE / W inside E / SW S SE);");
    legend.push_back("  inner corners (grass in one corner) 147 NW, 148 NE, 163 SW, 164 SE; 180 more inside.");
    legend.push_back("Lake: 149 150 151 / 165 166 167 / 181 182 183, inner corners 152 NW 153 NE 168 SW 169 SE;");
    legend.push_back("  179 more open water.");

    // Mountains: a 2 x 2 massif at 154 155 / 170 171, a lone peak pair at 156 / 172.
    {
        const TileOrigin o = tile_origin(154);
        for (int i : {154, 155, 170, 171}) grass(c, tile_origin(i).x, tile_origin(i).y, 3);
        paint_mountain(c, o.x, o.y, 32, 32, 15, 2, 5);
        paint_mountain(c, o.x + 17, o.y + 12, 15, 20, 8, 1, 6);
    }
    {
        const TileOrigin o = tile_origin(156);
        grass(c, o.x, o.y, 4);
        grass(c, o.x, o.y + 16, 1);
        paint_mountain(c, o.x, o.y + 2, 16, 30, 8, 1, 7);
    }
    legend.push_back("154 155 / 170 171 a mountain massif (2 x 2); 156 / 172 a tall peak (1 x 2).");

    // The castle, 3 x 3 at 157..159 / 173..175 / 189..191.
    paint_castle(c, tile_origin(157).x, tile_origin(157).y);
    legend.push_back("157 158 159 / 173 174 175 / 189 190 191 the castle (3 x 3; the gate is 190).");

    // The tower, 2 x 3 at 192 193 / 208 209 / 224 225, and its changed top at 374 375.
    paint_tower(c, tile_origin(192).x, tile_origin(192).y, false);
    paint_tower(c, tile_origin(374).x, tile_origin(374).y, true);
    legend.push_back("192 193 / 208 209 / 224 225 the tower (2 x 3). Its top row 192 193 must stand at");
    legend.push_back("  (544, 48) and (560, 48) of the map: after the tower scene the map swaps them for");
    legend.push_back("  374 375, the top with the sorcerer's light.");

    write_sheet(gfx_dir + "/tiles/worldmap.txt", c, "The world map's tileset (background 1).", legend);
}

} // namespace qir_tuln::art
