// Two small screens of the settings hub: the language switch, which relabels what is on screen
// behind it and writes config.ini, and the touch settings (memory only).
#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"
#include "game/ui/settings_screen.h"

namespace qir_tuln::game {

class obj_modal_choice;

// Type id 58. Deutsch, English or Back; either language reloads the tables, relabels the title or
// the pause menu and the world map's names, and writes config.ini. Every choice ends the screen.
class obj_menu_settings_language : public SettingsScreen {
public:
    obj_menu_settings_language(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void on_create() override;
    void step() override;
};

// Every visible text in the current language, after the tables were loaded again: the title's or
// the pause's menu and the world map's level names.
void retranslate_visible_texts();

// Type id 60. The touch switch and the button size; the size takes effect as soon as it is picked.
class obj_menu_settings_touch : public SettingsScreen {
public:
    obj_modal_choice* size_list = nullptr; // null when closed
    bool touch_enabled = true;
    int size_choice = -1; // 1 to 4, or -1 for auto
    int saved_button_size = -1;

    obj_menu_settings_touch(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void on_create() override;
    void step() override;
    // Taken away by its owner: the size list goes with the list.
    void on_destroy() override;

private:
    void build_items();
    void take_size_answer();
    void open_size_list();
    void act_on_menu();
};

} // namespace qir_tuln::game
