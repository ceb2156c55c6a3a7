// The input settings screen of the settings hub: each of the seven bindings rebound to whatever
// the player presses next (key, mouse button, pad button, hat direction or stick direction).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/input/bindings.h"
#include "engine/object.h"
#include "game/ui/settings_screen.h"

namespace qir_tuln::game {

class obj_message_box;
class obj_modal_choice;

// The first input that went down this frame, in the order key, mouse button, then per pad its
// button, its hat and its axes (a stick counts as it crosses the threshold); none when nothing did.
// A stick logs what it crossed on standard output.
std::optional<InputBinding> capture_binding();

// Type id 19. A new binding takes effect at once, so the menu itself follows it; Apply writes the
// settings file, Cancel puts back the bindings of the screen's opening.
class obj_menu_settings_input : public SettingsScreen {
public:
    obj_message_box* wait_box = nullptr; // up while a binding is captured
    BindingSet saved_bindings;           // when the screen opened

    obj_menu_settings_input(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void on_create() override;
    void step() override;
    // Taken away by its owner: the capture's box goes with the list.
    void on_destroy() override;

private:
    void build_list();
    void capture();
    void act_on_menu();
    void open_wait_box();
    // Closes the list and goes, with the input of this frame spent.
    void close();
};

} // namespace qir_tuln::game
