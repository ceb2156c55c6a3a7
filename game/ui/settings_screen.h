// What the screens of the settings hub share: one choice list in front of the screen, with a
// column of values beside its items.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"

namespace qir_tuln::game {

class obj_modal_choice;

class SettingsScreen : public Object {
public:
    obj_modal_choice* menu = nullptr; // null before the first step and once the screen closed it
    std::string value_column;         // the values beside the items, one line each
    int value_x = 0;                  // of the value column, from the list's x

    // The value column, once the list's frame has opened.
    void draw() override;
    // Taken away by its owner (the pause giving way): the list goes with it.
    void on_destroy() override;

protected:
    SettingsScreen(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    // The list, in front of the screen; false, and the screen gone, when none can be made, since
    // nothing else would ever end the screen and its owner would wait for ever.
    bool make_menu();
    // Closes the list and removes the screen; its owner takes its own list back.
    void close();
};

} // namespace qir_tuln::game
