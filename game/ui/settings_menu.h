// The settings hub: Graphics, Audio, Input, Language and Back. Each choice puts the chosen screen
// in place of the hub's list; the list comes back, on the same item, once that screen has gone.
#pragma once

#include <cstdint>

#include "engine/object.h"

namespace qir_tuln::game {

class obj_modal_choice;

// Type id 16. Its owners (the title, the pause) wait until no object of this type exists.
class obj_menu_settings_main : public Object {
public:
    obj_modal_choice* menu = nullptr; // null while a settings screen is open
    Object* graphics_menu = nullptr;  // the open screens, null when none
    Object* audio_menu = nullptr;
    Object* input_menu = nullptr;
    Object* language_menu = nullptr;
    Object* touch_menu = nullptr;
    int last_cursor = 0;

    obj_menu_settings_main(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override {} // the list and the screens draw themselves
    void on_create() override;
    void step() override;
    void on_destroy() override {}

private:
    // True while a screen is open; clears its pointer in the step it has gone.
    bool waiting_for_screen();
    void open_list();
    void act_on_list();
};

} // namespace qir_tuln::game
