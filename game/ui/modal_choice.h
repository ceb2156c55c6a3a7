// The list widget behind every menu: a column of items with a blinking cursor over a frame box.
// The owner fills and places it, opens the frame, then polls chosen and cursor in its own step.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/timer.h"

namespace qir_tuln::game {

class obj_message_box;

// One frame of the cursor's blink, 35..250 and back by 5; menus blink their own marks with it.
void step_blink(std::uint8_t& alpha, bool& rising);

// Type id 2.
class obj_modal_choice : public Object {
public:
    std::vector<std::string> items;
    std::vector<bool> disabled; // honoured only while it has exactly as many entries as items
    bool cancellable = false;
    int cancel_index = -1; // the cursor a cancel reports
    bool close_request = false;
    bool close_frame_on_choice = true;
    bool opened = false; // before open_frame the list neither draws nor reads input
    bool busy = false;   // set by the owner while one of its sub-menus is open
    int cursor = 0;
    bool chosen = false; // raised on confirm or cancel; the owner clears it
    std::uint8_t blink_alpha = 250;
    bool blink_rising = false;
    int width = 0; // the measured item block
    int height = 0;
    Timer repeat_timer;
    // The frame box by instance id: the box destroys itself when it has closed, so a pointer to it
    // could outlive it.
    std::optional<std::int32_t> frame_id;

    obj_modal_choice(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}

    // Replaces the items (texts already translated) and measures them.
    void set_items(const std::vector<std::string>& texts);
    // Width of the widest item line and one line height per item, in the default font.
    void measure();
    void set_disabled(const std::vector<bool>& flags);
    // Clamped into the list (0 when it is empty), then moved off a disabled item.
    void set_cursor(int index);
    // Widens the list to total_width (items with a column beside them), centres it in the view
    // and refits the frame box when there is one.
    void centre_with_width(int total_width);
    // Opens the frame box behind the list; the list must be placed first.
    void open_frame();

    // The frame box while it is alive and still this list's; null otherwise.
    obj_message_box* frame() const;
    // Sets the frame box closing and lets go of it.
    void close_frame();
    // Closes the frame and has the list go once the frame is gone; a choice not yet taken is dropped.
    void close();

private:
    bool disabled_honoured() const { return disabled.size() == items.size(); }
    bool item_disabled(int index) const;
    void skip_disabled();
    // The frame box around the list as it is placed now.
    void fit_frame(obj_message_box& box) const;
    // One step of the cursor in direction (+1 or -1), wrapping and skipping disabled items.
    void move_cursor(int direction);
};

} // namespace qir_tuln::game
