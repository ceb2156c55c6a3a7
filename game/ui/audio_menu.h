// The audio settings screen of the settings hub: music and sound volumes edited as percentages
// with the mixer following every step, and the typing sound of messages.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/timer.h"
#include "game/ui/settings_screen.h"

namespace qir_tuln::game {

class obj_modal_choice;

// The mixer volume (0..128) of a percentage, rounded up: 1 % is still audible.
int volume_for_percent(int percent);
// The percentage shown for a mixer volume, rounded down.
int percent_for_volume(int volume);

// Type id 18. The hub waits for it to go; the settings change only on Apply.
class obj_menu_settings_audio : public SettingsScreen {
public:
    int music_percent = 100; // the working copy, 0..100
    int sound_percent = 100;
    bool typing_sfx = true;
    int saved_music_percent = 100; // when the edit of a volume began, for its cancel
    int saved_sound_percent = 100;
    bool editing = false; // Left and Right change the volume under the cursor; the list is busy
    int left_arrow_x = 0;
    int right_arrow_x = 0;
    std::uint8_t arrow_blink = 250;
    bool arrow_blink_rising = false;
    Timer repeat_timer; // a held Left or Right

    obj_menu_settings_audio(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;

private:
    void build_list();
    void edit_volume();
    void act_on_menu();
    // The percentage the cursor edits: music on item 0, sound on item 1.
    int& edited_percent();
    void set_live_volume();
    // Closes the list and goes, with the input of this frame spent.
    void close();
};

} // namespace qir_tuln::game
