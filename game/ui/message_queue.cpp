#include "game/ui/message_queue.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/audio.h"
#include "engine/gfx/screen.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/text/font.h"
#include "engine/text/markup.h"
#include "game/progress.h"

namespace qir_tuln::game {

namespace {

constexpr int box_sprite_id = 5;
constexpr float alpha_step = 0.1f;
constexpr int closed_box_height = 8;
constexpr int frame_start_x = -179; // the frame sprite slides in from off the left edge

// Where the processing of a page goes on within one step.
enum class PageStep { arrive, wait, type, next_page, end };

bool typed_silently(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// One frame of a run's animation: its icon, and the counter its effects read.
void animate_run(TextElement& run)
{
    if (run.icon.sprite_id != 0) run.icon.animate();
    ++run.frame_counter;
}

// Pagination completes the instant runs of a page, but not one that lies just before the page's
// overflow; it would stay hidden until the typing reached it.
void show_instant_runs(Message& page)
{
    for (TextElement& run : page.runs)
        if (run.instant && !run.done) run.complete();
}

// Typing moves on by the run's speed. A speed above one character per frame types several bytes in
// one frame, and all of them are shown, in order; one letter sound is enough for them.
void advance_run(TextElement& run)
{
    run.progress.raw += run.typing_speed.raw;
    const int reached = fix16_to_int(run.progress.raw);
    const int length = static_cast<int>(run.text.size());
    const int shown = static_cast<int>(run.shown_text.size());
    if (reached >= shown && shown < length) {
        const int last = std::min(reached, length - 1);
        bool audible = false;
        for (int i = shown; i <= last; ++i) {
            const char c = run.text[static_cast<std::size_t>(i)];
            run.shown_text.push_back(c);
            if (!typed_silently(c)) audible = true;
        }
        if (audible && run.sound_id != -1) play_sound(run.sound_id);
    }
    if (reached >= length) run.done = true;
}

// A confirm press on a page that does not wait: complete its runs up to the next wait point.
PageStep hurry_page(Message& page)
{
    if (page.next_page != nullptr && page.next_page->waiting) return PageStep::type;
    if (page.runs.empty()) {
        if (page.next_page == nullptr) return PageStep::end;
        page.all_done = true;
        return PageStep::next_page;
    }
    const std::size_t last = page.runs.size() - 1;
    bool continuing = false;
    for (std::size_t i = 0; i < page.runs.size(); ++i) {
        TextElement& run = page.runs[i];
        if (run.done) continue;
        run.complete();
        if ((i == last && !continuing) || run.kind == text_kind_wait) {
            page.waiting = true;
            return page.next_page != nullptr ? PageStep::wait : PageStep::end;
        }
        if (run.kind == text_kind_continue) continuing = true;
    }
    // A page that goes on without confirmation lets the same press hurry the next one too.
    return page.next_page != nullptr ? PageStep::type : PageStep::end;
}

// A waiting page animates its marker and icons; a page that is not modal waits one frame only.
void hold_page(Message& page)
{
    if (!page.modal) page.waiting = false;
    page.continue_marker.animate();
    for (TextElement& run : page.runs) animate_run(run);
}

// Serves the runs in order while every earlier one is done: at most one run advances per frame.
PageStep type_page(Message& page)
{
    page.all_done = true;
    bool continuing = false;
    bool blocked = false;
    const std::size_t last = page.runs.empty() ? 0 : page.runs.size() - 1;
    for (std::size_t i = 0; i < page.runs.size(); ++i) {
        TextElement& run = page.runs[i];
        animate_run(run);
        if (blocked) continue;
        if (run.done) {
            if (run.kind == text_kind_continue) continuing = true;
            continue;
        }
        page.all_done = false;
        blocked = true;
        if (run.instant) run.complete();
        if (run.kind == text_kind_pause && !run.pause_timer.fired) {
            run.pause_timer.tick();
        } else if (run.kind == text_kind_sound) {
            if (run.sound_id != -1) play_sound(run.sound_id);
            run.done = true;
        } else {
            advance_run(run);
        }
        if (page.modal && i == last && run.done && !continuing) page.waiting = true;
        if (run.kind == text_kind_wait && run.done) page.waiting = true;
    }
    if (!page.all_done || page.waiting) return PageStep::end;
    return PageStep::next_page;
}

bool page_finished(const Message& page)
{
    return page.all_done && !page.waiting;
}

} // namespace

obj_message_queue::obj_message_queue(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_, box_sprite_id)
{}

obj_message_queue::~obj_message_queue()
{
    release_freeze();
}

void obj_message_queue::on_create()
{
    destroy_when_empty = true;
    alpha = 0.0f;
    fading_out = false;
    shown_without_fade = false;
}

void obj_message_queue::hold_freeze()
{
    set_freeze_bits(freeze_modal_message);
    holds_freeze_ = true;
}

void obj_message_queue::release_freeze()
{
    if (!holds_freeze_) return;
    clear_freeze_bits(freeze_modal_message);
    holds_freeze_ = false;
}

void obj_message_queue::pop_front()
{
    messages.pop_front();
    if (messages.empty() || !messages.front().modal) release_freeze();
}

void obj_message_queue::step()
{
    if (messages.empty()) {
        if (destroy_when_empty) instance_destroy_if_alive(this);
        return;
    }
    Message& front = messages.front();
    if (fading_out) {
        const float before = alpha;
        alpha -= alpha_step;
        if (before <= alpha_step) {
            pop_front();
            fading_out = false;
        }
        return;
    }
    if (alpha < 1.0f) {
        if (front.modal) hold_freeze();
        if (front.fade) {
            alpha += alpha_step;
        } else {
            shown_without_fade = true;
            alpha = 1.0f;
        }
        return;
    }
    if (front.modal) hold_freeze();
    process_pages(front);
    if (page_finished(front) && front.rest_of_chain_done()) {
        if (messages.size() == 1 && !shown_without_fade) fading_out = true;
        else pop_front();
    }
}

void obj_message_queue::process_pages(Message& front)
{
    Message* page = &front;
    PageStep at = PageStep::arrive;
    for (;;) {
        switch (at) {
        case PageStep::arrive:
            if (!page->notified && page->notify_flag != nullptr) {
                *page->notify_flag = 1;
                page->notified = true;
            }
            show_instant_runs(*page);
            if (page->modal && input_pressed(message_confirm_binding)) {
                if (page->waiting) {
                    page->waiting = false;
                    return;
                }
                at = hurry_page(*page);
            } else {
                at = page->waiting ? PageStep::wait : PageStep::type;
            }
            break;
        case PageStep::wait: hold_page(*page); return;
        case PageStep::type: at = type_page(*page); break;
        case PageStep::next_page:
            if (page->next_page == nullptr || page->rest_of_chain_done()) return;
            page = page->next_page;
            at = PageStep::arrive;
            break;
        case PageStep::end: return;
        }
    }
}

void obj_message_queue::draw()
{
    if (messages.empty()) return;
    const ScreenSpaceDrawing screen_space;
    Message& front = messages.front();
    if (alpha < 1.0f || fading_out) draw_fading(front);
    else draw_shown(front);
}

void obj_message_queue::draw_fading(Message& front)
{
    if (shown_without_fade || !front.fade) return;
    const MessageStyle& s = front.style;
    const float h = static_cast<float>(s.text_height - 8);
    const int box_y = static_cast<int>(static_cast<float>(s.text_y + 12) + h / 2.0f - alpha * h / 2.0f);
    const int box_height = static_cast<int>(alpha * h + (1.0f - alpha) * static_cast<float>(closed_box_height));
    draw_nine_slice(*sprite, s.text_x - 8, box_y, s.text_width + 18, box_height);
    const int sx =
        static_cast<int>((1.0f - alpha) * static_cast<float>(frame_start_x) + alpha * static_cast<float>(s.frame_x));
    front.frame_sprite.draw(sx, s.frame_y, 0);
    if (front.portrait.sprite_id != 0) front.portrait.draw(sx + s.portrait_x - 5, s.portrait_y, 0);
}

void obj_message_queue::draw_shown(Message& front)
{
    if (front.fade) {
        const MessageStyle& s = front.style;
        draw_nine_slice(*sprite, s.text_x - 8, s.text_y + 12, s.text_width + 18, s.text_height - 8);
    }
    // The page on screen: the first of the chain that is still typing or waiting.
    text_wave_counter = 0;
    Message* page = &front;
    while (page_finished(*page) && page->next_page != nullptr) {
        Message* after = page->next_page;
        if (!after->all_done) {
            page = after;
            text_wave_counter = 0;
            break;
        }
        if (!after->waiting && after->rest_of_chain_done()) break;
        page = after;
        text_wave_counter = 0;
    }
    const MessageStyle& s = page->style;
    if (page->fade) page->frame_sprite.draw(s.frame_x, s.frame_y, 0);
    if (page->portrait.sprite_id != 0) page->portrait.draw(s.portrait_x, s.portrait_y, 0);
    for (TextElement& run : page->runs) run.draw(0, 0);
    if (!page->waiting) return;
    if (page->fade) {
        page->continue_marker.draw(s.frame_x + s.marker_offset_x, s.frame_y + s.marker_offset_y, 0);
        return;
    }
    if (page->runs.empty()) return;
    // A caption has no frame: the marker stands where the typing stopped.
    const auto open =
        std::find_if(page->runs.begin(), page->runs.end(), [](const TextElement& run) { return !run.done; });
    const int cell = page->continue_marker.cell_height;
    if (open != page->runs.end()) {
        const int spacing = get_font(open->font_id)->letter_spacing;
        page->continue_marker.draw(open->x + spacing, open->y + open->height - cell, 0);
    } else {
        const TextElement& end = page->runs.back();
        const int spacing = get_font(end.font_id)->letter_spacing;
        page->continue_marker.draw(end.x + end.width + spacing, end.y + end.height - cell, 0);
    }
}

} // namespace qir_tuln::game
