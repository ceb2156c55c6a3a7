// Shows Message pages one after another: fades the frame in, types the text with a sound per
// letter, waits for confirm on modal pages, walks each Message's chain of pages and fades out or
// drops the Message when it is done. Destroys itself when it finds itself empty.
#pragma once

#include <cstdint>
#include <deque>

#include "engine/object.h"
#include "game/ui/message.h"

namespace qir_tuln::game {

// Type id 1. Draws in screen coordinates; its own sprite is the box.
class obj_message_queue : public Object {
public:
    std::deque<Message> messages; // the front is the Message shown; append copies at the back
    bool destroy_when_empty = true;
    float alpha = 0.0f; // fade of the front Message, 0 to 1 in steps of 0.1
    bool fading_out = false;
    bool shown_without_fade = false; // once a caption came to the front the queue never fades again

    obj_message_queue(int x, int y, int type_id, int custom_int, std::int32_t instance_id);
    // Gives back the modal freeze bit if it still holds it: a room change deletes the queue
    // without on_destroy, and the next room must not stay frozen.
    ~obj_message_queue() override;

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}

    // True while this queue has set the modal message bit of freeze_flags and not cleared it.
    bool holds_freeze() const { return holds_freeze_; }

private:
    void hold_freeze();
    void release_freeze();
    // Drops the front Message; the freeze goes unless the new front is modal too.
    void pop_front();
    void process_pages(Message& front);
    void draw_fading(Message& front);
    void draw_shown(Message& front);

    bool holds_freeze_ = false;
};

} // namespace qir_tuln::game
