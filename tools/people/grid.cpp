/*
 * Turns letter templates into palette keys on a grid, and hands finished grids to the shared text
 * image writer.
 */
#include "tools/people/grid.h"

namespace qir_tuln::people {

void stamp(Grid& g, int x0, int y0, const Rows& rows, const Look& look, bool mirror, int cell_width)
{
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        const std::string& row = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            const char c = row[static_cast<std::size_t>(x)];
            if (c == '.' || c == ' ') continue;
            // Mirrors about the cell, not the row's own length: with width 16, column 2 lands on
            // 13, so short rows still line up.
            const int tx = mirror ? cell_width - 1 - x : x;
            // '_' is tested before the look, so no colour mapping can change it.
            g.set(x0 + tx, y0 + y, c == '_' ? '.' : look.map(c));
        }
    }
}

void write_image(const std::filesystem::path& file, const Grid& g, const std::string& what,
                 const std::vector<std::string>& extra)
{
    art::write_text_image(
        file, g, {what, "Made by tools/make_people.cpp: change the generator and run it again, not this file."}, extra);
}

} // namespace qir_tuln::people
