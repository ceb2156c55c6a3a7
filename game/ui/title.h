// The title screen: a new game state on every visit, the title picture and logo, and the menu
// that starts, loads, sets up or quits the game.
#pragma once

#include <cstdint>

#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/text/font.h"

namespace qir_tuln::game {

class obj_modal_choice;

// The room the title's New Game leads to.
inline constexpr const char* new_game_room = "rooms/castle/break_room.trm";

// Type id 13, the title room's object; its own sprite is the backdrop. Drawn in room coordinates,
// so the title room's view stays at the origin.
class obj_title : public Object {
public:
    obj_modal_choice* menu = nullptr;
    Object* load_menu = nullptr; // the menus opened from it, null when none
    Object* settings_menu = nullptr;
    TextMesh credit_text; // font 0; keeps the language it was made in
    Sprite picture{0};    // the animated title picture
    Sprite logo{0};       // the current language's

    obj_title(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}

    // After a language switch: the items translated anew, the list placed and framed again with its
    // cursor and busy flag kept, and the logo swapped.
    void rebuild_menu();

private:
    void act_on_menu();
    void place_menu();
};

} // namespace qir_tuln::game
