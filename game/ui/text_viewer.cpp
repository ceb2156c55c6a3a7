#include "game/ui/text_viewer.h"

#include <algorithm>
#include <vector>

#include "engine/archive.h"
#include "engine/audio.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/int_range.h"
#include "engine/text/font.h"
#include "engine/text/strings.h"
#include "game/factory.h"
#include "game/tables.h"
#include "game/ui/message_box.h"

namespace qir_tuln::game {

namespace {

const std::string text_file = "oss_attributions.txt";

// The same repeat as the choice lists.
constexpr int first_repeat_ms = 500;
constexpr int repeat_frames = 5;

// Pressed now, or held while the repeat timer has fired.
bool direction_counts(const InputBinding& binding, bool repeat)
{
    return input_pressed(binding) || (input_held(binding) && repeat);
}

} // namespace

std::string text_lines_window(const std::string& text, int first_line, int count)
{
    std::size_t start = 0;
    for (int line = 0; line < first_line; ++line) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) return {};
        start = end + 1;
    }
    std::size_t end = start;
    for (int line = 0; line < count; ++line) {
        end = text.find('\n', end);
        if (end == std::string::npos) return text.substr(start);
        if (line + 1 < count) ++end;
    }
    return text.substr(start, end - start);
}

obj_text_file_box::obj_text_file_box(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_, 0)
{}

void obj_text_file_box::on_create()
{
    box = nullptr;
    first_line = 0;
    line_count = 0;
    window_dirty = false;
}

void obj_text_file_box::read_file()
{
    // Read whole: a stream read "until end of file" never ends on a path that fails without
    // reaching it. A folder by that name or an unreadable file reads as no file.
    std::vector<std::uint8_t> bytes;
    full_text.clear();
    line_count = 0;
    if (read_resource(text_file, bytes) != ResourceRead::ok) return;
    full_text.assign(bytes.begin(), bytes.end());
    normalize_line_endings(full_text);
    line_count = clamp_to_int32(std::count(full_text.begin(), full_text.end(), '\n') + std::int64_t{1});
}

void obj_text_file_box::open_box()
{
    box = dynamic_cast<obj_message_box*>(instance_create(0, 0, type_message_box, 0));
    if (box == nullptr) return;
    const Font* font = default_font();
    // As wide as the widest line of the whole file, so the box keeps its size while scrolling.
    box->width = clamp_to_int32(std::int64_t{font->measure_width(full_text)} + 16);
    box->height = text_viewer_page_lines * font->line_height + 11;
    box->set_x(view.width / 2 - box->width / 2);
    box->set_y(view.height / 2 - box->height / 2);
    box->depth = depth + 1; // behind the text
    draw_list_mark_dirty();
}

void obj_text_file_box::step()
{
    if (box == nullptr) {
        read_file();
        window_dirty = true;
        open_box();
        return;
    }

    const bool repeat = repeat_timer.fired;
    bool scrolled = false;
    if (direction_counts(ButtonDown, repeat)) {
        if (first_line + text_viewer_page_lines < line_count) {
            ++first_line;
            scrolled = true;
        }
    } else if (direction_counts(ButtonUp, repeat)) {
        if (first_line > 0) {
            --first_line;
            scrolled = true;
        }
    }
    if (scrolled) {
        play_sound(snd_cursor);
        window_dirty = true;
    }

    if (input_pressed(ButtonPrimary) || input_pressed(ButtonSecondary) || input_pressed(ButtonPause)) {
        play_sound(snd_cancel);
        box->closing = true;
        box = nullptr;
        instance_destroy(this);
        return;
    }

    if (scrolled && (repeat_timer.finished || repeat_timer.paused)) {
        const bool again = repeat_timer.fired;
        repeat_timer.restart();
        if (again) repeat_timer.frames = repeat_frames;
        else repeat_timer.set_ms(first_repeat_ms);
    }
    if (window_dirty) {
        window_text = text_lines_window(full_text, first_line, text_viewer_page_lines);
        window_dirty = false;
    }
    if (input_released(ButtonDown) || input_released(ButtonUp)) {
        repeat_timer.paused = false;
        repeat_timer.finished = true;
        repeat_timer.fired = false;
    }
    repeat_timer.tick();
}

void obj_text_file_box::draw()
{
    if (box == nullptr || box->closing || box->openness < 1.0f) return;
    // The box stands in screen space; the text goes with it wherever the camera is.
    const ScreenSpaceDrawing screen_space;
    default_font()->draw_text(box->x + 8, box->y + 4, window_text, 240, 250, 255, 255);
}

} // namespace qir_tuln::game
