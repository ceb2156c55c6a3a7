// Two single-image backgrounds: the rope that the hunter lets down (background 6) and the fog
// that drifts over the tower (background 8).
#include "tools/art/paint.h"
#include "tools/art/sheets.h"

#include <cmath>

namespace qir_tuln::art {

void make_layers(const std::string& gfx_dir)
{
    // The rope: 4 pixels wide, a twist every 4 pixels, repeating downward.
    Canvas rope(4, 16);
    for (int y = 0; y < 16; ++y) {
        rope.set(0, y, 'b');
        rope.set(3, y, 'b');
        for (int x = 1; x < 3; ++x) rope.set(x, y, (x + y) % 4 < 2 ? 'n' : 'B');
        if (y % 4 == 0) rope.set(1, y, 'Y');
    }
    write_sheet(gfx_dir + "/tiles/rope.txt", rope, "The rope (background 6): repeats downward.");

    // The fog: soft light clouds in five steps of transparency, repeating every 256 pixels.
    Canvas fog(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double n = 0.55 * value_noise(x, y, 64, 801, 256) + 0.3 * value_noise(x, y, 32, 802, 256) +
                             0.15 * value_noise(x, y, 16, 803, 256);
            // Ordered dithering between the steps keeps the edges soft at 1x.
            static const double bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
            const double level = (n - 0.38) * 9.0 + (bayer[y % 4][x % 4] / 16.0 - 0.5);
            const int step = static_cast<int>(std::floor(level));
            fog.set(x, y, step <= 0 ? '.' : static_cast<char>('0' + std::min(step, 5)));
        }
    write_sheet(gfx_dir + "/tiles/fog.txt", fog, "The fog (background 8): light clouds, repeating both ways.", {},
                {"1 232 232 240 28", "2 232 232 240 56", "3 236 236 244 84", "4 240 240 248 112", "5 244 244 250 140"});
}

} // namespace qir_tuln::art
