// Two small screens of the settings hub: the language switch, which relabels what is on screen
// behind it and writes config.ini, and the touch settings (memory only).
#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"

namespace qir_tuln::game {

class obj_modal_choice;

// Type id 58. Deutsch, English or Back; either language reloads the tables, relabels the title or
// the pause menu and the world map's names, and writes config.ini. Every choice ends the screen.
class obj_menu_settings_language : public Object {
public:
    obj_modal_choice* menu = nullptr;

    obj_menu_settings_language(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override {}
    void on_create() override;
    void step() override;
    void on_destroy() override {}
};

// Every visible text in the current language, after the tables were loaded again: the title's or
// the pause's menu and the world map's level names.
void retranslate_visible_texts();

// Type id 60. The touch switch and the button size; the size takes effect as soon as it is picked.
class obj_menu_settings_touch : public Object {
public:
    obj_modal_choice* menu = nullptr;
    obj_modal_choice* size_list = nullptr; // null when closed
    std::string value_column;
    int value_x = 0; // from the list's x
    bool touch_enabled = true;
    int size_choice = -1; // 1 to 4, or -1 for auto
    int saved_button_size = -1;

    obj_menu_settings_touch(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}

private:
    void build_items();
    void take_size_answer();
    void open_size_list();
    void act_on_menu();
};

} // namespace qir_tuln::game
