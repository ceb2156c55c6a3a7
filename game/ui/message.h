// Message pages: a speaker name and a body in dialogue markup, laid out in a style's rectangle,
// with a chain of further pages for the text that does not fit.
#pragma once

#include <string>
#include <vector>

#include "engine/sprite.h"
#include "engine/text/markup.h"

namespace qir_tuln::game {

// Where a page's parts stand, in pixels of the 640 x 360 logical screen.
struct MessageStyle {
    int frame_x = 0;
    int frame_y = 0;
    int text_x = 0;
    int text_y = 0;
    int text_width = 0;
    int text_height = 0;
    int portrait_x = 0;
    int portrait_y = 0;
    int name_x = 0;
    int name_y = 0;
    int name_centring_width = 0; // 0: the name at its offset; else centred in a field this wide
    int frame_sprite_id = 0;
    int marker_sprite_id = 0;
    int marker_offset_x = 0; // relative to the frame position
    int marker_offset_y = 0;
};

extern MessageStyle default_message_style;
extern MessageStyle fullscreen_message_style;

// One page of dialogue or caption; owns its chain of next pages.
class Message {
public:
    // The layout last given. Its sprite ids are read only when a page is made (from the default
    // style); a later style leaves the frame and marker sprites as they are.
    MessageStyle style;
    std::string name;            // markup
    std::string text;            // markup
    bool fade = true;            // drawn in the message frame, fades in and out
    bool modal = true;           // freezes gameplay, waits for confirm
    char* notify_flag = nullptr; // owned by the page's owner, which must outlive the page
    int typing_sound_id = -1;
    std::vector<TextElement> runs; // name runs first, then body runs
    bool waiting = false;
    bool all_done = false;
    bool notified = false;
    Sprite frame_sprite{0};
    Sprite continue_marker{0};
    Sprite portrait{0};
    Message* next_page = nullptr;

    Message();
    // Deep copy, the whole chain of next pages included.
    Message(const Message& other);
    // Copies this one page; the chain is not copied and this page's old chain is freed.
    Message& operator=(const Message& other);
    ~Message();

    // Layout values only; the frame and marker sprites stay.
    void set_style(const MessageStyle& new_style);
    void set_portrait(const Sprite& sprite);
    // Stores both texts and rebuilds every run and the chain.
    void set_text(const std::string& new_name, const std::string& new_text);
    void set_body(const std::string& new_text);
    // Stores the name and drops the runs and the chain; nothing is parsed.
    void clear(const std::string& new_name);
    // Moves the runs that do not fit into chained next pages.
    void paginate();
    // True when every following page is done and none waits.
    bool rest_of_chain_done() const;

    // Appends the runs of a marked-up text to the page, lays them out and paginates.
    static void parse_markup(Message& page, const std::string& markup);

    TextRect text_rect() const { return {style.text_x, style.text_y, style.text_width, style.text_height}; }

private:
    void copy_page(const Message& other);
    void destroy_chain();
    void place_name_runs();
};

// The busts of the portrait sheet, by frame.
inline constexpr int portrait_sheet_sprite_id = 3;
inline constexpr int portrait_hero = 3;

// A page spoken by a character: the bust of that frame of the portrait sheet and the translated
// name; no text yet.
Message speaker_page(int portrait_frame, const std::string& name_key);

} // namespace qir_tuln::game
