// The save and load menu: the ten slots with what each holds, loading the chosen one or saving the
// running game into it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"

namespace qir_tuln::game {

class obj_message_box;
class obj_modal_choice;

// Type id 12. Its owner waits until no object of this type exists any more.
class obj_menu_savegame : public Object {
public:
    obj_modal_choice* menu = nullptr;      // the slot list; null until the first step
    obj_message_box* result_box = nullptr; // whether the save worked; null otherwise
    // One line per list item, beside it.
    std::string percent_column;
    std::string date_column;
    std::string location_column;
    int percent_x = 0; // offsets from the list's x
    int date_x = 0;
    int location_x = 0;
    bool load_mode = false; // set by the opener right after creating it; false saves

    obj_menu_savegame(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}

    // The items, what each slot holds, the cursor and the layout, anew from the slot files.
    void build_list();

private:
    void act_on_choice();
    void save_into(int slot, const std::string& path);
    void close_menu();
};

} // namespace qir_tuln::game
