// The title screen's backdrop (sprite 75) and the game's name as a logo (sprite 76, with a
// shine that sweeps over it), and the game-over picture (sprite 51).
#include "tools/art/paint.h"
#include "tools/art/sheets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace qir_tuln::art {

namespace {

// Capitals of the logo lettering, 7 x 8 (Q has a tail below).
const std::map<char, std::vector<const char*>>& logo_glyphs()
{
    static const std::map<char, std::vector<const char*>> glyphs = {
        {'Q', {".#####.", "##...##", "##...##", "##...##", "##...##", "##.#.##", "##..##.", ".####.#", "....###"}},
        {'U', {"##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", ".#####."}},
        {'I', {"######", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "######"}},
        {'L', {"##.....", "##.....", "##.....", "##.....", "##.....", "##.....", "##.....", "#######"}},
        {'M', {"##...##", "###.###", "#######", "##.#.##", "##...##", "##...##", "##...##", "##...##"}},
        {'A', {"..###..", ".##.##.", "##...##", "##...##", "#######", "##...##", "##...##", "##...##"}},
        {'R', {"######.", "##...##", "##...##", "######.", "##.##..", "##..##.", "##...##", "##...##"}},
        {'C', {".#####.", "##...##", "##.....", "##.....", "##.....", "##.....", "##...##", ".#####."}},
        {'H', {"##...##", "##...##", "##...##", "#######", "##...##", "##...##", "##...##", "##...##"}},
        {'G', {".#####.", "##...##", "##.....", "##.....", "##..###", "##...##", "##...##", ".#####."}},
        {'E', {"#######", "##.....", "##.....", "######.", "##.....", "##.....", "##.....", "#######"}},
        {'O', {".#####.", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", ".#####."}},
        {'V', {"##...##", "##...##", "##...##", "##...##", ".##.##.", ".##.##.", "..###..", "...#..."}},
    };
    return glyphs;
}

// Sets '#' in mask for the word in the glyphs above, each pixel scale x scale, starting at
// (x, y); the first letter may be drawn larger. Returns the right end.
int letter_mask(Canvas& mask, const std::string& word, int x, int y, int scale, int first_scale)
{
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] == ' ') {
            x += 4 * scale;
            continue;
        }
        const auto& rows = logo_glyphs().at(word[i]);
        const int s = i == 0 ? first_scale : scale;
        const int top = y + 8 * scale - 8 * s; // letters share the baseline
        paint_glyph(mask, rows, x, top, s, '#');
        std::size_t width = 0;
        for (const char* row : rows) width = std::max(width, std::strlen(row));
        x += (static_cast<int>(width) + 1) * s;
    }
    return x;
}

// Fills the letters of mask with a vertical ramp, a bright bevel on their top-left edges, a two
// pixel outline and a soft shadow.
void paint_lettering(Canvas& c, const Canvas& mask, int top, int height, const std::string& ramp, char bevel, char rim,
                     char outline)
{
    Canvas letters(c.width(), c.height());
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            if (mask.at(x, y) != '#') continue;
            const double t = std::clamp((y - top) / static_cast<double>(height), 0.0, 0.999);
            char key = ramp[static_cast<std::size_t>(t * static_cast<double>(ramp.size()))];
            if (mask.at(x - 1, y) != '#' || mask.at(x, y - 1) != '#') key = bevel;
            letters.set(x, y, key);
        }
    Canvas shadow = letters;
    shadow.outline(rim);
    shadow.outline(outline);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (shadow.at(x - 3, y - 3) != '.' && c.at(x, y) == '.') c.set(x, y, 'z');
    letters.outline(rim);
    letters.outline(outline);
    c.blit(letters, 0, 0);
}

// A quill lying across the end of the word, its nib down.
void paint_quill(Canvas& c, int x, int y)
{
    Canvas q(48, 48);
    for (int i = 0; i < 36; ++i) {
        // The vane widens toward the top of the feather.
        const double t = i / 36.0;
        const double half = 1.0 + 5.0 * std::sin(3.14159 * std::min(1.0, t * 1.2));
        const double cx = 6 + i * 0.95, cy = 42 - i * 1.05;
        for (double d = -half; d <= half; d += 0.5) {
            const int px = static_cast<int>(cx + d * 0.7), py = static_cast<int>(cy + d * 0.7);
            q.set(px, py, d < 0 ? 'W' : (static_cast<int>(d * 2) % 3 == 0 ? 'V' : 'w'));
        }
    }
    q.line(6, 42, 40, 5, 'G'); // the shaft
    q.line(2, 46, 6, 42, 'h'); // the nib
    q.set(2, 46, 'k');
    q.outline('k');
    c.blit(q, x, y);
}

void paint_logo_frame(Canvas& c, int oy, int shine)
{
    const int w = c.width();
    Canvas mask(w, 64);
    const int right = letter_mask(mask, "QUILLMARCH", 6, 14, 3, 4);
    // The shine: a slanted light band that crosses the letters frame by frame.
    const int band = shine < 0 ? -100 : 10 + shine * (right / 4);
    Canvas frame(w, 64);
    paint_quill(frame, right - 14, 0);
    paint_lettering(frame, mask, 2, 38, "YHHyyhho", 'W', 'b', 'k');
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < w; ++x) {
            const int d = x + y / 2 - band;
            if (d < 0 || d > 9 || mask.at(x, y) != '#') continue;
            frame.set(x, y, d < 3 || d > 6 ? 'Y' : 'W');
        }
    // An ink flourish under the word.
    for (int x = 14; x < right - 10; ++x) {
        const int y = 49 + static_cast<int>(std::round(1.5 * std::sin((x - 14) / 22.0)));
        frame.set(x, y, 'c');
        if (x < right - 40) frame.set(x, y + 1, 'c');
    }
    c.blit(frame, 0, oy);
}

// Sky, hills, the castle far to the left, the tower and its purple light to the right, a dark
// wood in front; the bottom corners stay dark for the menu and the credit line.
void paint_backdrop(Canvas& c)
{
    const int w = c.width(), h = c.height();
    static const double bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const std::string sky = "cccpppPrRoyY";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double t =
                std::pow(y / 205.0, 1.4) * static_cast<double>(sky.size() - 1) + bayer[y % 4][x % 4] / 16.0 - 0.5;
            const int i = std::clamp(static_cast<int>(std::floor(t)), 0, static_cast<int>(sky.size()) - 1);
            c.set(x, y, sky[static_cast<std::size_t>(i)]);
        }
    for (int n = 0; n < 90; ++n) {
        const int x = static_cast<int>(hash01(n, 1, 901) * w), y = static_cast<int>(hash01(n, 2, 901) * 110);
        if (c.at(x, y) == 'c' || c.at(x, y) == 'p') c.set(x, y, n % 7 == 0 ? 'W' : 'i');
    }
    // The moon above the tower.
    c.disk(520, 58, 17, 'Y');
    c.disk(514, 54, 15, 'W');
    c.disk(527, 50, 3, 'Y');
    c.disk(520, 64, 2, 'Y');
    // Far mountains, then near hills, each a silhouette line.
    auto ridge = [&](double base, double amp, double cell, int seed, char key) {
        for (int x = 0; x < w; ++x) {
            const double top =
                base - amp * value_noise(x, 0, cell, seed) - amp * 0.5 * value_noise(x, 0, cell / 3, seed + 1);
            for (int y = static_cast<int>(top); y < h; ++y) c.set(x, y, key);
        }
    };
    ridge(215, 70, 90, 911, 'p');
    ridge(250, 40, 60, 912, 'c');
    // The castle on its hill, left.
    {
        Canvas k(140, 120);
        k.ellipse(70, 118, 80, 26, 'k');
        k.fill(22, 50, 96, 50, 'k');
        for (int x = 22; x < 118; x += 8) k.fill(x, 46, 4, 4, 'k');
        for (const int tx : {14, 54, 110}) {
            k.fill(tx, 20 + (tx == 54 ? -14 : 0), 16, 90, 'k');
            fill_polygon(k,
                         {{tx + 8.0, (tx == 54 ? -14.0 : 2.0) - 2},
                          {tx + 19.0, tx == 54 ? 7.0 : 21.0},
                          {tx - 3.0, tx == 54 ? 7.0 : 21.0}},
                         'k');
        }
        for (const auto& [wx, wy] :
             std::vector<std::pair<int, int>>{{19, 40}, {59, 22}, {59, 40}, {115, 44}, {36, 66}, {86, 66}, {70, 62}})
            k.fill(wx, wy, 3, 5, 'y');
        k.line(62, -14, 62, -24, 'k');
        k.fill(63, -24, 7, 4, 'R');
        c.blit(k, 40, 168);
    }
    // The tower, right, with its light.
    {
        Canvas t(60, 200);
        t.ellipse(30, 198, 40, 14, 'k');
        t.fill(18, 40, 24, 160, 'k');
        t.fill(14, 34, 32, 8, 'k');
        for (int x = 14; x < 46; x += 6) t.fill(x, 30, 3, 4, 'k');
        fill_polygon(t, {{30, 0}, {44, 30}, {16, 30}}, 'k');
        t.fill(28, 60, 3, 6, 'P');
        t.fill(25, 100, 3, 6, 'P');
        t.fill(32, 140, 3, 5, 'P');
        c.blit(t, 490, 122);
        for (int n = 0; n < 160; ++n) {
            const double a = hash01(n, 3, 921) * 6.283, r = 14 + hash01(n, 4, 921) * 34;
            const int x = 520 + static_cast<int>(std::cos(a) * r), y = 150 + static_cast<int>(std::sin(a) * r * 0.7);
            if (c.at(x, y) != 'k' && c.at(x, y) != 'Y' && c.at(x, y) != 'W') c.set(x, y, r < 30 ? 'P' : 'p');
        }
    }
    // The wood in front: round crowns in two rows, darkest nearest.
    for (int row = 0; row < 2; ++row)
        for (int x = -10; x < w + 20; x += 18) {
            const double cx = x + hash01(x, row, 931) * 10;
            const double cy = 292 + row * 30 - hash01(x, row, 932) * 18;
            const double r = 16 + hash01(x, row, 933) * 10;
            c.disk(cx, cy, r, row == 0 ? 'e' : 'k');
            if (row == 0) {
                // Moonlight catches the top of each crown: a thin crescent.
                Canvas crown(64, 64);
                crown.disk(32, 32, r - 1, 'f');
                crown.disk(34.5, 35, r - 1.5, '.');
                for (int j = 0; j < 64; ++j)
                    for (int i = 0; i < 64; ++i)
                        if (crown.at(i, j) == 'f' &&
                            c.at(static_cast<int>(cx) - 32 + i, static_cast<int>(cy) - 32 + j) == 'e')
                            c.set(static_cast<int>(cx) - 32 + i, static_cast<int>(cy) - 32 + j, 'f');
            }
        }
    c.fill(0, 320, w, h - 320, 'k');
    // A winding path up to the castle.
    for (int y = 250; y < 300; ++y) {
        const int x = 120 + static_cast<int>(30 * std::sin(y / 14.0)) + (300 - y) / 3;
        if (c.at(x, y) == 'c') c.fill(x, y, 3, 1, 'B');
    }
}

void paint_game_over(Canvas& c)
{
    Canvas mask(c.width(), c.height());
    const int right = letter_mask(mask, "GAME OVER", 6, 8, 3, 3);
    (void)right;
    // A broken sword under the words.
    Canvas s(c.width(), c.height());
    const int sx = c.width() / 2 - 40;
    s.fill(sx, 46, 34, 3, 'V');
    s.fill(sx, 46, 34, 1, 'w');
    s.fill(sx + 44, 47, 30, 3, 'V');
    s.fill(sx + 44, 47, 30, 1, 'w');
    fill_polygon(s, {{sx + 74.0, 47}, {sx + 80.0, 48.5}, {sx + 74.0, 50}}, 'V');
    s.fill(sx - 4, 43, 3, 9, 'h');
    s.fill(sx - 16, 46, 12, 3, 'b');
    s.fill(sx - 19, 45, 3, 5, 'h');
    s.outline('k');
    c.blit(s, 0, 0);
    paint_lettering(c, mask, 8, 24, "RRRRrrp", 'o', 'k', 'k');
}

} // namespace

void make_title_art(const std::string& gfx_dir)
{
    Canvas backdrop(640, 360);
    paint_backdrop(backdrop);
    write_sheet(gfx_dir + "/ui/title_backdrop.txt", backdrop, "The title screen's backdrop (sprite 75).");

    // Six frames in a column: plain, then the shine at five places.
    Canvas logo(320, 64 * 6);
    for (int f = 0; f < 6; ++f) paint_logo_frame(logo, f * 64, f == 0 ? -1 : f - 1);
    write_sheet(gfx_dir + "/ui/title_logo.txt", logo,
                "The game's name as a logo (sprite 76): frame 0 plain, 1-5 a shine sweeping over it.");

    Canvas over(224, 64);
    paint_game_over(over);
    write_sheet(gfx_dir + "/ui/game_over.txt", over, "The game-over picture (sprite 51).");
}

} // namespace qir_tuln::art
