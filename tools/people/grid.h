// The pictures the people's generator draws: grids of palette keys (the shared canvas of the art
// generators), the templates stamped onto them, and the text images they are written as.
#pragma once

#include "tools/art/canvas.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qir_tuln::people {

// A picture in palette keys; '.' is transparent.
using Grid = art::Canvas;

using Rows = std::vector<std::string>;

// Template letters name materials; a person's Look maps them to palette keys. Letters a Look
// does not map stand for themselves, except the outline 'o' and the eyes 'e', dark by default.
struct Look {
    std::map<char, char> colours;
    char map(char c) const
    {
        const auto found = colours.find(c);
        if (found != colours.end()) return found->second;
        return c == 'o' || c == 'e' ? 'k' : c;
    }
};

// Copies rows onto the grid at (x0, y0); '.' and ' ' leave the grid alone, '_' clears. Mirrored
// within a cell of cell_width.
void stamp(Grid& g, int x0, int y0, const Rows& rows, const Look& look, bool mirror = false, int cell_width = 16);

// A transparent pixel beside a coloured one becomes outline, so no overlay leaves a figure open.
// Black and the ground shadow 'z' need none.
inline void close_outline(Grid& g, char outline = 'k')
{
    g.outline(outline, "kz");
}

// Writes a text image on the shared palette; extra holds colour lines ("K r g b a") for what it
// lacks. Throws std::runtime_error when the file cannot be written.
void write_image(const std::filesystem::path& file, const Grid& g, const std::string& what,
                 const std::vector<std::string>& extra = {});

} // namespace qir_tuln::people
