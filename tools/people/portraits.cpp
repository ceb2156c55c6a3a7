#include "tools/people/portraits.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace qir_tuln::people {

namespace {

// ---- Portraits: busts of 80 x 96, painted from shapes with light from the top left, then
// outlined. Each shape has a material (a ramp from highlight to deep shade) and a sphere that
// lights it, so a face, a hood or a pair of shoulders all turn to the light the same way.

struct Ramp {
    char tone[4]; // highlight, light, shade, deep
};

const Ramp skin{{'s', 's', 'S', 't'}};
const Ramp skin_pale{{'w', 'G', 'g', 'K'}};
const Ramp hair_brown{{'n', 'B', 'b', 'k'}};
const Ramp hair_ginger{{'y', 'o', 't', 'b'}};
const Ramp hair_fair{{'Y', 'y', 'o', 't'}};
const Ramp hair_white{{'W', 'w', 'G', 'g'}};
const Ramp hair_silver{{'w', 'V', 'v', 'q'}};
const Ramp hair_black{{'g', 'K', 'k', 'k'}};
const Ramp cloth_blue{{'i', 'U', 'u', 'c'}};
const Ramp cloth_red{{'o', 'R', 'r', 'k'}};
const Ramp cloth_green{{'l', 'F', 'f', 'e'}};
const Ramp cloth_purple{{'P', 'p', 'c', 'k'}};
const Ramp cloth_dark{{'g', 'q', 'K', 'k'}};
const Ramp leather{{'n', 'B', 'b', 't'}};
const Ramp gold{{'Y', 'H', 'h', 'b'}};
const Ramp steel{{'W', 'V', 'v', 'q'}};
const Ramp mail{{'V', 'G', 'g', 'K'}};
const Ramp ermine{{'W', 'w', 'G', 'g'}};
const Ramp shadow_ramp{{'g', 'K', 'K', 'k'}};

// A bust while it is painted: each pixel's material, tone and layer, so later shapes can shade
// what they overhang; finish() turns it into a grid of keys.
struct Painting {
    int w, h;
    std::vector<const Ramp*> ramp;
    std::vector<int> tone;  // 0..3 into the ramp, or -1 for a fixed key
    std::vector<char> key;  // fixed keys (eyes, lines) and the result
    std::vector<int> layer; // later shapes are in front

    Painting(int width, int height)
        : w(width), h(height), ramp(static_cast<std::size_t>(w * h), nullptr), tone(static_cast<std::size_t>(w * h), -1),
          key(static_cast<std::size_t>(w * h), '.'), layer(static_cast<std::size_t>(w * h), -1)
    {
    }
    std::size_t at(int x, int y) const { return static_cast<std::size_t>(y * w + x); }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    bool filled(int x, int y) const { return inside(x, y) && key[at(x, y)] != '.'; }
    int next_layer = 0;
};

// The sphere that lights a shape: its centre and radii.
struct Light {
    float cx, cy, rx, ry;
    float bias = 0.0f; // brighter (>0) or darker (<0) overall
};

int tone_of(const Light& l, int x, int y)
{
    const float nx = (static_cast<float>(x) + 0.5f - l.cx) / l.rx, ny = (static_cast<float>(y) + 0.5f - l.cy) / l.ry;
    const float r2 = nx * nx + ny * ny;
    const float nz = r2 < 1.0f ? std::sqrt(1.0f - r2) : 0.0f;
    const float v = -0.55f * nx - 0.65f * ny + 0.52f * nz + l.bias;
    return v > 0.8f ? 0 : v > 0.22f ? 1 : v > -0.28f ? 2 : 3;
}

void paint_pixel(Painting& c, int x, int y, const Ramp& r, int tone, int layer)
{
    if (!c.inside(x, y)) return;
    const std::size_t i = c.at(x, y);
    c.ramp[i] = &r;
    c.tone[i] = tone;
    c.key[i] = r.tone[tone];
    c.layer[i] = layer;
}

template <typename Inside>
void paint(Painting& c, const Ramp& r, const Light& l, int x0, int y0, int x1, int y1, Inside inside)
{
    const int layer = c.next_layer++;
    for (int y = std::max(0, y0); y <= std::min(c.h - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(c.w - 1, x1); ++x)
            if (inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) paint_pixel(c, x, y, r, tone_of(l, x, y), layer);
}

void ellipse(Painting& c, const Ramp& r, float cx, float cy, float rx, float ry, float bias = 0.0f)
{
    paint(c, r, Light{cx, cy, rx, ry, bias}, static_cast<int>(cx - rx - 1), static_cast<int>(cy - ry - 1),
          static_cast<int>(cx + rx + 1), static_cast<int>(cy + ry + 1), [&](float x, float y) {
              const float nx = (x - cx) / rx, ny = (y - cy) / ry;
              return nx * nx + ny * ny <= 1.0f;
          });
}

// A polygon, lit by the given sphere.
void polygon(Painting& c, const Ramp& r, const std::vector<std::pair<float, float>>& pts, const Light& l)
{
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& [x, y] : pts) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    paint(c, r, l, static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1), [&](float x, float y) {
        bool in = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const auto [xi, yi] = pts[i];
            const auto [xj, yj] = pts[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    });
}

// Fixed keys drawn over the painting (eyes, brows, mouths), from rows with '.' for "leave".
void detail(Painting& c, int x0, int y0, const Rows& rows, bool mirror = false)
{
    const int layer = c.next_layer++;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[static_cast<std::size_t>(y)].size()); ++x) {
            const char k = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            if (k == '.' || k == ' ') continue;
            const int tx = mirror ? x0 - x : x0 + x;
            if (!c.inside(tx, y0 + y)) continue;
            const std::size_t i = c.at(tx, y0 + y);
            if (k == '-') { // one tone darker on what is there
                if (c.ramp[i] && c.tone[i] >= 0) {
                    c.tone[i] = std::min(3, c.tone[i] + 1);
                    c.key[i] = c.ramp[i]->tone[c.tone[i]];
                }
                continue;
            }
            if (k == '+') { // one tone lighter
                if (c.ramp[i] && c.tone[i] >= 0) {
                    c.tone[i] = std::max(0, c.tone[i] - 1);
                    c.key[i] = c.ramp[i]->tone[c.tone[i]];
                }
                continue;
            }
            c.ramp[i] = nullptr;
            c.tone[i] = -1;
            c.key[i] = k;
            c.layer[i] = layer;
        }
}

// Where a shape in front overhangs one behind, the one behind is in its shadow for a pixel;
// then the outline goes round the whole bust.
Grid finish(const Painting& c)
{
    Painting d = c;
    for (int y = 1; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const std::size_t i = c.at(x, y), above = c.at(x, y - 1);
            if (c.ramp[i] && c.ramp[above] && c.layer[above] > c.layer[i] && c.ramp[above] != c.ramp[i]) {
                d.tone[i] = std::min(3, c.tone[i] + 1);
                d.key[i] = c.ramp[i]->tone[d.tone[i]];
            }
        }
    Grid g(c.w, c.h);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) g.set(x, y, d.key[d.at(x, y)]);
    close_outline(g);
    return g;
}

// The parts every face shares. cx is the face's middle, ey the eye line.
const Rows eye_left = {
    ".kkkk.",
    "kwwuuk",
    ".wwukk",
};

void eyes(Painting& c, int cx, int ey, char iris = 'u', int spread = 9)
{
    Rows e = eye_left;
    for (std::string& r : e)
        for (char& k : r)
            if (k == 'u') k = iris;
    detail(c, cx - spread - 3, ey, e);
    detail(c, cx + spread + 2, ey, e, true);
}

void brows(Painting& c, int cx, int y, char k, int spread = 9, bool stern = false)
{
    detail(c, cx - spread - 3, y, {std::string(5, k)});
    detail(c, cx + spread - 1, y, {std::string(5, k)});
    if (stern) {
        detail(c, cx - spread + 2, y + 1, {std::string(1, k)});
        detail(c, cx + spread - 2, y + 1, {std::string(1, k)});
    }
}

void nose_and_mouth(Painting& c, int cx, int ny, int my, char mouth = 'S', int mouth_w = 6)
{
    detail(c, cx, ny, {"-", "-", "--"});
    detail(c, cx - mouth_w / 2, my, {std::string(static_cast<std::size_t>(mouth_w), mouth)});
    detail(c, cx - mouth_w / 2 + 1, my + 1, {std::string(static_cast<std::size_t>(mouth_w - 2), '+')});
}

// The head and neck every bust starts from; face middle at (40, cy).
void face(Painting& c, const Ramp& r, int cy = 44, float rx = 17.0f, float ry = 20.0f)
{
    polygon(c, r, {{33, 56}, {47, 56}, {46, 74}, {34, 74}}, Light{40, 52, 12, 22, -0.25f}); // neck
    ellipse(c, r, 23.5f, static_cast<float>(cy + 3), 3.5f, 5.0f, -0.1f);                   // ears
    ellipse(c, r, 56.5f, static_cast<float>(cy + 3), 3.5f, 5.0f, -0.1f);
    ellipse(c, r, 40, static_cast<float>(cy), rx, ry);
}

// Shoulders from y = top down to the bottom of the bust.
void shoulders(Painting& c, const Ramp& r, float top = 70, float half = 34)
{
    polygon(c, r, {{40 - half + 8, top}, {40 + half - 8, top}, {40 + half, top + 12}, {40 + half + 1, 96}, {40 - half - 1, 96}, {40 - half, top + 12}},
            Light{34, top + 6, half + 10, 34});
}

Grid portrait_hero()
{
    Painting c(80, 96);
    shoulders(c, cloth_blue, 72, 32);
    polygon(c, cloth_red, {{26, 70}, {54, 70}, {58, 78}, {48, 82}, {40, 80}, {32, 82}, {22, 78}}, Light{36, 72, 22, 10}); // scarf
    polygon(c, cloth_red, {{44, 80}, {50, 80}, {52, 94}, {46, 92}}, Light{46, 84, 6, 10});
    face(c, skin);
    // Hair: a thick brown mop with a fringe swept to his right.
    ellipse(c, hair_brown, 40, 31, 21, 15);
    polygon(c, hair_brown, {{19, 32}, {25, 30}, {26, 48}, {21, 44}}, Light{30, 34, 16, 14});
    polygon(c, hair_brown, {{61, 32}, {55, 30}, {54, 48}, {59, 44}}, Light{50, 34, 16, 14});
    polygon(c, hair_brown, {{22, 34}, {30, 30}, {36, 40}, {42, 32}, {48, 40}, {52, 31}, {58, 36}, {58, 26}, {22, 26}}, Light{36, 28, 22, 12});
    eyes(c, 40, 46, 'u');
    brows(c, 40, 43, 'b');
    nose_and_mouth(c, 40, 49, 56, 'S');
    return finish(c);
}

Grid portrait_king()
{
    Painting c(80, 96);
    shoulders(c, cloth_red, 70, 35);
    // White hair falling behind to the shoulders.
    polygon(c, hair_white, {{20, 30}, {60, 30}, {63, 70}, {17, 70}}, Light{32, 44, 28, 30});
    polygon(c, ermine, {{18, 72}, {62, 72}, {66, 80}, {14, 80}}, Light{34, 74, 26, 8}); // ermine collar
    detail(c, 20, 75, {"k...k...k....k...k...k...k...k...k..."});
    face(c, skin, 46);
    // A full white beard, the moustache over it.
    polygon(c, hair_white, {{24, 50}, {30, 52}, {40, 58}, {50, 52}, {56, 50}, {55, 66}, {47, 80}, {40, 84}, {33, 80}, {25, 66}}, Light{36, 60, 20, 20});
    polygon(c, skin, {{35, 58}, {45, 58}, {43, 61}, {37, 61}}, Light{40, 52, 8, 8});
    polygon(c, hair_white, {{29, 55}, {40, 54}, {51, 55}, {49, 59}, {40, 57}, {31, 59}}, Light{38, 52, 12, 6});
    detail(c, 37, 59, {"kkkkkk"});
    // Hair on the brow, and the crown on it.
    ellipse(c, hair_white, 40, 33, 18, 7);
    polygon(c, gold, {{22, 33}, {58, 33}, {58, 20}, {53, 26}, {49, 14}, {44, 25}, {40, 10}, {36, 25}, {31, 14}, {27, 26}, {22, 20}}, Light{34, 18, 24, 14});
    detail(c, 25, 28, {"..r.......R.......r.."});
    eyes(c, 40, 46, 'u', 8);
    brows(c, 40, 42, 'G', 8, true);
    detail(c, 40, 49, {"-", "-", "--"});
    return finish(c);
}

Grid portrait_evonag()
{
    Painting c(80, 96);
    shoulders(c, cloth_purple, 68, 36);
    // The hood: a tall cowl around a face kept in shadow.
    polygon(c, cloth_purple, {{40, 10}, {54, 16}, {63, 34}, {64, 74}, {52, 80}, {28, 80}, {16, 74}, {17, 34}, {26, 16}}, Light{34, 34, 30, 40});
    ellipse(c, shadow_ramp, 40, 48, 17, 22);
    ellipse(c, skin_pale, 40, 52, 13, 17, -0.2f);
    // A black pointed beard.
    polygon(c, hair_black, {{30, 58}, {35, 62}, {45, 62}, {50, 58}, {47, 70}, {40, 80}, {33, 70}}, Light{38, 64, 12, 14});
    detail(c, 35, 60, {"kk.....kk", "..kkkkk.."});
    // Eyes that glow under the cowl.
    detail(c, 29, 48, {"kYYYk", ".kyk."});
    detail(c, 43, 48, {"kYYYk", ".kyk."});
    detail(c, 28, 45, {"kkkkkk"});
    detail(c, 42, 45, {"kkkkkk"});
    detail(c, 40, 53, {"-", "-", "--"});
    // The clasp of the cloak.
    ellipse(c, gold, 40, 84, 4, 4);
    return finish(c);
}

Grid portrait_hans()
{
    Painting c(80, 96);
    shoulders(c, leather, 72, 34);
    detail(c, 37, 86, {"kHHHHk", "kHkkHk", "kHHHHk"}); // the belt buckle across his chest
    face(c, skin, 46);
    // A green hunter's hood and a brown beard.
    polygon(c, cloth_green, {{40, 14}, {52, 18}, {62, 32}, {64, 68}, {58, 76}, {22, 76}, {16, 68}, {18, 32}, {28, 18}}, Light{32, 32, 30, 36});
    ellipse(c, skin, 40, 48, 15, 18);
    polygon(c, hair_brown, {{25, 48}, {29, 54}, {40, 58}, {51, 54}, {55, 48}, {55, 60}, {48, 70}, {40, 72}, {32, 70}, {25, 60}}, Light{36, 58, 18, 16});
    polygon(c, skin, {{35, 57}, {45, 57}, {43, 61}, {37, 61}}, Light{40, 54, 8, 8});
    polygon(c, hair_brown, {{30, 54}, {40, 53}, {50, 54}, {48, 57}, {40, 56}, {32, 57}}, Light{38, 52, 12, 6}); // moustache
    detail(c, 52, 24, {".F", "Fl", "l."}); // a feather at the brim
    eyes(c, 40, 45, 'f', 8);
    brows(c, 40, 42, 'b', 8, true);
    detail(c, 40, 49, {"-", "-", "--"});
    detail(c, 37, 58, {"kkkkkk"});
    return finish(c);
}

Grid portrait_helgor()
{
    Painting c(80, 96);
    shoulders(c, cloth_green, 70, 34);
    polygon(c, gold, {{24, 72}, {28, 70}, {40, 84}, {52, 70}, {56, 72}, {40, 90}}, Light{38, 76, 18, 12}); // the chain of his office
    face(c, skin, 42, 17, 21);
    // Bald and wise: grey tufts over the ears, a long white beard.
    ellipse(c, hair_white, 23, 42, 5, 9);
    ellipse(c, hair_white, 57, 42, 5, 9);
    polygon(c, hair_white, {{24, 48}, {30, 50}, {40, 54}, {50, 50}, {56, 48}, {56, 62}, {50, 78}, {44, 90}, {40, 94}, {36, 90}, {30, 78}, {24, 62}}, Light{36, 62, 20, 26});
    polygon(c, skin, {{35, 55}, {45, 55}, {43, 59}, {37, 59}}, Light{40, 52, 8, 8});
    polygon(c, hair_white, {{29, 52}, {40, 51}, {51, 52}, {49, 56}, {40, 54}, {31, 56}}, Light{38, 50, 12, 6});
    detail(c, 32, 30, {"+..+++..+"}); // the shine on his head
    eyes(c, 40, 44, 'f', 8);
    brows(c, 40, 40, 'W', 8);
    detail(c, 40, 47, {"-", "-", "--"});
    detail(c, 37, 56, {"kkkkkk"});
    detail(c, 27, 37, {"--", ".-"});
    detail(c, 51, 37, {"--", "-."});
    return finish(c);
}

Grid portrait_guard()
{
    Painting c(80, 96);
    shoulders(c, mail, 72, 34);
    polygon(c, cloth_red, {{28, 78}, {52, 78}, {54, 96}, {26, 96}}, Light{36, 82, 16, 18}); // tabard
    detail(c, 36, 84, {"yyyyyyyy", "yyyyyyyy"});
    detail(c, 20, 78, {"k...k...", "..k...k."});
    detail(c, 54, 78, {"k...k...", "..k...k."});
    face(c, skin, 48);
    // A brimmed steel cap, cheek plates and a short brown beard.
    ellipse(c, steel, 40, 34, 21, 16);
    polygon(c, steel, {{12, 38}, {68, 38}, {64, 44}, {16, 44}}, Light{36, 36, 30, 8});
    detail(c, 16, 43, {std::string(48, 'q')});
    polygon(c, hair_brown, {{25, 56}, {30, 60}, {40, 64}, {50, 60}, {55, 56}, {52, 64}, {46, 68}, {40, 69}, {34, 68}, {28, 64}}, Light{36, 62, 16, 10});
    eyes(c, 40, 49, 'b', 8);
    brows(c, 40, 46, 'b', 8, true);
    nose_and_mouth(c, 40, 52, 59, 't', 6);
    return finish(c);
}

Grid portrait_girl()
{
    Painting c(80, 96);
    shoulders(c, cloth_red, 76, 28);
    polygon(c, ermine, {{30, 76}, {50, 76}, {46, 84}, {34, 84}}, Light{36, 78, 12, 6}); // the white collar
    // Two fair bunches behind her head.
    ellipse(c, hair_fair, 16, 50, 8, 11);
    ellipse(c, hair_fair, 64, 50, 8, 11);
    ellipse(c, cloth_red, 21, 42, 3, 3);
    ellipse(c, cloth_red, 59, 42, 3, 3);
    face(c, skin, 50, 17, 19);
    ellipse(c, hair_fair, 40, 38, 20, 15);
    polygon(c, hair_fair, {{21, 40}, {27, 38}, {27, 52}, {22, 50}}, Light{30, 40, 14, 14});
    polygon(c, hair_fair, {{59, 40}, {53, 38}, {53, 52}, {58, 50}}, Light{50, 40, 14, 14});
    polygon(c, hair_fair, {{23, 42}, {28, 37}, {34, 44}, {38, 38}, {42, 44}, {46, 38}, {52, 44}, {57, 42}, {57, 32}, {23, 32}}, Light{36, 34, 22, 12});
    eyes(c, 40, 51, 'u', 8);
    detail(c, 40 - 12, 50, {"k"});
    detail(c, 40 + 12, 50, {"k"});
    brows(c, 40, 48, 'o', 8);
    detail(c, 40, 55, {"-", "--"});
    detail(c, 38, 60, {"SrrS"});
    detail(c, 27, 56, {"R.R"});
    detail(c, 51, 56, {"R.R"});
    return finish(c);
}

Grid portrait_boy()
{
    Painting c(80, 96);
    shoulders(c, cloth_green, 76, 28);
    polygon(c, leather, {{24, 80}, {30, 78}, {44, 96}, {36, 96}}, Light{32, 84, 10, 14}); // a strap
    face(c, skin, 50, 17, 19);
    // Ginger hair sticking up.
    ellipse(c, hair_ginger, 40, 38, 20, 14);
    polygon(c, hair_ginger, {{22, 34}, {26, 22}, {32, 28}, {36, 18}, {42, 27}, {48, 18}, {52, 28}, {58, 24}, {58, 40}, {52, 44}, {46, 38}, {40, 44}, {34, 38}, {28, 44}, {22, 42}}, Light{36, 30, 22, 14});
    polygon(c, hair_ginger, {{21, 40}, {26, 38}, {26, 52}, {22, 50}}, Light{30, 42, 12, 12});
    polygon(c, hair_ginger, {{59, 40}, {54, 38}, {54, 52}, {58, 50}}, Light{50, 42, 12, 12});
    eyes(c, 40, 51, 'f', 8);
    brows(c, 40, 48, 't', 8);
    detail(c, 40, 55, {"-", "--"});
    detail(c, 36, 60, {"ktttk", ".kkk."}); // a grin
    detail(c, 27, 56, {"t.t", ".t."});
    detail(c, 50, 56, {"t.t", ".t."});
    return finish(c);
}

Grid portrait_nisemono()
{
    Painting c(80, 96);
    shoulders(c, cloth_dark, 70, 34);
    face(c, skin, 44);
    // Silver hair swept across one eye, a red scarf over mouth and chin.
    ellipse(c, hair_silver, 40, 32, 21, 14);
    polygon(c, hair_silver, {{19, 30}, {60, 26}, {62, 44}, {57, 50}, {52, 40}, {47, 46}, {42, 36}, {32, 42}, {26, 38}, {20, 46}}, Light{36, 32, 24, 16});
    polygon(c, hair_silver, {{58, 40}, {62, 40}, {62, 66}, {56, 62}}, Light{54, 48, 10, 16});
    polygon(c, cloth_red, {{20, 54}, {60, 54}, {62, 62}, {58, 76}, {66, 84}, {14, 84}, {22, 76}, {18, 62}}, Light{34, 62, 26, 20});
    detail(c, 24, 60, {"...-......-.........-..", "......-.......-...-...."});
    eyes(c, 40, 47, 'r', 8);
    detail(c, 40 - 11, 47, {"kkkkkk"});
    detail(c, 40 + 6, 47, {"kkkkkk"});
    brows(c, 40, 44, 'v', 8, true);
    detail(c, 40, 50, {"-", "-"});
    return finish(c);
}

// The unknown voice: a figure in shadow with a glint for eyes.
Grid portrait_unknown()
{
    Painting c(80, 96);
    shoulders(c, shadow_ramp, 70, 34);
    ellipse(c, shadow_ramp, 40, 42, 19, 22);
    detail(c, 31, 44, {"g.....g"});
    detail(c, 31, 44, {"g......", "", ""});
    detail(c, 49, 44, {"g"});
    detail(c, 36, 22, {".GGGG.", "GG..GG", "....GG", "...GG.", "..GG..", "......", "..GG.."});
    return finish(c);
}

} // namespace

Grid portrait_sheet()
{
    Grid sheet(320, 288);
    const Grid frames[] = {Grid(80, 96),       portrait_unknown(), portrait_king(),   portrait_hero(),
                           portrait_evonag(),  portrait_hans(),    portrait_helgor(), portrait_guard(),
                           portrait_girl(),    portrait_boy(),     portrait_nisemono()};
    for (int i = 0; i < 11; ++i) sheet.blit(frames[i], (i % 4) * 80, (i / 4) * 96);
    return sheet;
}

} // namespace qir_tuln::people
