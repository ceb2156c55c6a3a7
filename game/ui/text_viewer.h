// The text-file viewer: "oss_attributions.txt" in a framed box, twenty lines at a time, scrolled
// line by line with Up and Down (held keys repeat) and closed with Primary, Secondary or Pause.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/timer.h"

namespace qir_tuln::game {

class obj_message_box;

// Lines shown at once.
inline constexpr int text_viewer_page_lines = 20;

// The first_line-th to (first_line + count - 1)-th lines of text (lines end at '\n'), joined by
// '\n'; fewer when the text runs out, empty past its end.
std::string text_lines_window(const std::string& text, int first_line, int count);

// Type id 61. Placed by a room; it reads the file and opens its box in its first step.
class obj_text_file_box : public Object {
public:
    obj_message_box* box = nullptr; // null before the first step and after closing
    std::string full_text;          // the whole file, lines joined by '\n'
    std::string window_text;        // the lines shown
    int first_line = 0;
    int line_count = 0; // 0 when there is no file; a final line break counts one more, empty, line
    bool window_dirty = false;
    Timer repeat_timer;

    obj_text_file_box(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}

private:
    void read_file();
    void open_box();
};

} // namespace qir_tuln::game
