// Writes the generated art of the game as text images below content/gfx/: the tile sheets, the
// rope and fog layers, the title and game-over pictures, the message frame and the touch
// elements. Usage: make_art <content/gfx folder> [sheet ...] (all sheets when none is named).
#include "tools/art/sheets.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <string>

namespace {

struct Sheet {
    const char* name;
    void (*make)(const std::string&);
};

constexpr Sheet sheets[] = {
    {"world", qir_tuln::art::make_world_tiles},   {"castle", qir_tuln::art::make_castle_tiles},
    {"tower", qir_tuln::art::make_tower_tiles},   {"forest", qir_tuln::art::make_forest_tiles},
    {"layers", qir_tuln::art::make_layers},       {"title", qir_tuln::art::make_title_art},
    {"frame", qir_tuln::art::make_message_frame}, {"touch", qir_tuln::art::make_touch_art},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: make_art <content/gfx folder> [sheet ...]\n";
        return 2;
    }
    const std::string gfx_dir = argv[1];
    try {
        for (const Sheet& sheet : sheets) {
            bool wanted = argc == 2;
            for (int i = 2; i < argc; ++i) wanted = wanted || std::strcmp(argv[i], sheet.name) == 0;
            if (!wanted) continue;
            sheet.make(gfx_dir);
            std::cout << "made " << sheet.name << '\n';
        }
    } catch (const std::exception& e) {
        std::cerr << "make_art: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
