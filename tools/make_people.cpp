// Draws the sheets of the story's people (content/gfx/people/*.txt): the talking characters' walk
// sheets, the finale's and credits' poses, the sign board and the portrait sheet. Every walk sheet
// is the same few bodies in other clothes, hair and headgear, so the bodies are drawn once
// (tools/people/) and each person is a list of colours and overlays. The hero's pose is drawn on
// his own walk sheet, read from hero/walk.txt beside the output folder.
// Usage: make_people <content/gfx/people>
#include "tools/people/cast.h"
#include "tools/people/figures.h"
#include "tools/people/portraits.h"
#include "tools/people/poses.h"

#include <exception>
#include <filesystem>
#include <iostream>

using namespace qir_tuln::people;

namespace {

void make_sheets(const std::filesystem::path& dir)
{
    const char* walking = "4 frames of 16 x 32 in rows up, right, down, left";
    write_image(dir / "boy_walk.txt", walk_sheet(boy()), std::string("the boy walking: ") + walking);
    write_image(dir / "girl_walk.txt", walk_sheet(girl()), std::string("the girl walking: ") + walking);
    write_image(dir / "helgor_walk.txt", walk_sheet(helgor()), std::string("Helgor walking: ") + walking);
    write_image(dir / "king_walk.txt", walk_sheet(king()), std::string("the king walking: ") + walking);
    write_image(dir / "guard_walk.txt", walk_sheet(guard()), std::string("a guard walking: ") + walking);
    write_image(dir / "nisemono_walk.txt", walk_sheet(nisemono()), std::string("Nisemono walking: ") + walking);
    write_image(dir / "evonag_walk.txt", walk_sheet(evonag()), std::string("Evonag walking: ") + walking);
    write_image(dir / "ghost_walk.txt", walk_sheet(ghost()), std::string("a spirit drifting: ") + walking,
                ghost_colours);

    write_image(dir / "guard_asleep.txt", sleeping_guard(), "a guard asleep on his feet: 4 frames of 32 x 32");
    write_image(dir / "maid_sweeping.txt", sweeping_maid(), "a maid sweeping: 4 frames of 32 x 32");
    const Grid hero_walk = qir_tuln::art::read_text_image(dir / ".." / "hero" / "walk.txt");
    write_image(dir / "hero_on_guard.txt", hero_on_guard(hero_walk),
                "the hero draws his sword, facing right (finale): 3 frames of 32 x 32, from hero/walk.txt");
    write_image(dir / "evonag_speak.txt", evonag_speak_sheet(), "Evonag speaking (finale): 2 frames of 32 x 32");
    write_image(dir / "evonag_flame.txt", evonag_flame_sheet(),
                "Evonag with a flame in his raised hand (finale): 2 frames of 32 x 32");
    write_image(dir / "evonag_shaken.txt", evonag_shaken_sheet(),
                "Evonag shaken, hands at his hood (finale): 2 frames of 32 x 32");
    write_image(dir / "evonag_cast.txt", evonag_cast_sheet(),
                "Evonag casting, arms wide (finale): 4 frames of 32 x 32");
    write_image(dir / "evonag_fall.txt", evonag_fall_sheet(),
                "Evonag struck, sinking to his knees, facing left (finale): 3 frames of 32 x 32");

    write_image(dir / "portraits.txt", portrait_sheet(),
                "portraits, 80 x 96 each, four to a row: 0 none, 1 unknown, 2 king, 3 hero, 4 Evonag, 5 Hans, "
                "6 Helgor, 7 guard, 8 girl, 9 boy, 10 Nisemono");
    write_image(dir / "credits_sign.txt", sign_board(), "the credits' sign board, 192 x 104");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_people <content/gfx/people>\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    try {
        std::filesystem::create_directories(dir);
        make_sheets(dir);
    } catch (const std::exception& e) {
        std::cerr << "make_people: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
