// The two menus that interrupt play: the pause menu (Continue, Save, Settings, Quit with a
// confirmation) over a dimmed screen, and the game-over menu over its fading picture.
#pragma once

#include <cstdint>

#include "engine/object.h"

namespace qir_tuln::game {

class obj_message_box;
class obj_modal_choice;

// Type id 15. Holds the pause bit of freeze_flags from its first step until it lets go of it;
// then the dim fades out and the object goes, so a new pause opens only after that.
class obj_pause : public Object {
public:
    obj_modal_choice* menu = nullptr; // null after Continue
    Object* save_menu = nullptr;      // the children opened from the menu, null when none
    Object* settings_menu = nullptr;
    obj_modal_choice* confirm_list = nullptr; // Yes / No of the quit question, null when none
    obj_message_box* confirm_box = nullptr;   // the quit question
    std::uint8_t dim_alpha = 255;             // black over the view; 255 until the menu has opened

    obj_pause(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}

private:
    // The first step: false when another freeze bit already holds the game and the pause stays shut.
    bool open_menu();
    void act_on_menu();
    void open_child(Object*& child, int type_id);
    void open_quit_confirmation();
    void close_quit_confirmation();
    // Another freeze took over, or the pause bit went: closes what is still open and lets go of the bit.
    void give_way();
};

// Type id 37. Its sprite is the game-over picture, drawn in screen coordinates.
class obj_menu_game_over : public Object {
public:
    obj_modal_choice* menu = nullptr;
    Object* load_menu = nullptr; // null when none
    int alpha = 0;               // the picture's fade-in, 0..255

    obj_menu_game_over(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}
};

} // namespace qir_tuln::game
