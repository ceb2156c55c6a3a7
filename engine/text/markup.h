// Dialogue markup: backslash codes inside a text turn it into styled runs (TextElement) laid out
// in a text rectangle with line breaks and word wrap, typed out and drawn with their effects.
// The engine side works on plain run lists; the game's message pages own the lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/fix16.h"
#include "engine/sprite.h"
#include "engine/timer.h"

namespace qir_tuln {

struct TextColour {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    // One of the dialogue colour names ("white", "red", ..., "default"); others change nothing.
    void set_by_name(const std::string& name);

    friend bool operator==(const TextColour&, const TextColour&) = default;
};

extern TextColour default_text_colour; // 240, 250, 255, 255
extern Fix16 default_typing_speed;     // raw 22937, about 0.35 characters per frame
// Glyph counter of the wave effect: reset before a page is drawn, one more per wave glyph or icon.
extern int text_wave_counter;

inline constexpr int text_kind_text = 0;
inline constexpr int text_kind_pause = 1;
inline constexpr int text_kind_continue = 2; // go on without confirmation
inline constexpr int text_kind_wait = 3;     // wait for confirmation
inline constexpr int text_kind_sound = 4;

inline constexpr int text_effect_none = 0;
inline constexpr int text_effect_shake = 1;
inline constexpr int text_effect_wave = 2;

// The highest sound id a sound run may play (0 is the typing sound); 0, so none, until the game
// installs its own.
extern int markup_last_sound_id;
void set_markup_last_sound_id(int id);

// One styled run of a message page.
struct TextElement {
    int x = 0;
    int y = 0;
    int offset_x = 0; // moved only where it is drawn (speaker names)
    int offset_y = 0;
    std::string text;       // ISO-8859-15
    std::string shown_text; // typed so far
    TextColour colour = default_text_colour;
    Fix16 typing_speed = default_typing_speed; // characters per frame
    int effect = text_effect_none;
    int font_id = 0;
    int sound_id = -1; // per typed character, or the sound of a sound run; -1 silent
    Sprite icon{0};    // id 0: no icon
    int kind = text_kind_text;
    int pause_units = 0; // of 250 ms
    bool instant = false;
    bool done = false;
    Fix16 progress{-65536};
    int width = 0;
    int extra_height = 0;
    int height = 0;
    Timer pause_timer;
    int frame_counter = 0;

    // Width, height and extra height from the font and icon; a pause run also restarts its timer.
    void measure();
    // Draws the run relative to the origin with its effect; a pause run only once its timer fired.
    void draw(int origin_x, int origin_y);
    // Shows the whole run at once (an instant run passed by pagination).
    void complete();
};

void copy_text_elements(const std::vector<TextElement>& from, std::vector<TextElement>& to);

// The rectangle runs are laid out in, screen pixels.
struct TextRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The argument of a code: cursor stands at the code letter; everything up to and including the
// next ']' is consumed. Without a ']' the rest of the text is consumed and the argument is empty.
std::string read_bracket_tag(const char*& cursor, const char* end);

// Appends the runs of a marked-up text to runs and lays the whole list out (no pagination).
// typing_sound_id is the page's typing sound. An empty text adds nothing.
void parse_markup_runs(std::vector<TextElement>& runs, const std::string& text, const TextRect& rect,
                       int typing_sound_id);

// Line breaks and word wrap of every run inside rect. False when the step guard stopped it
// (the layout is then left as far as it got).
bool layout_text_elements(std::vector<TextElement>& runs, const TextRect& rect);

// The index of the first run (never the first one) whose line reaches the rect's bottom, or
// runs.size() when all fit. Instant runs before it are completed on the way. Runs up to
// keep_from, and later ones on keep_from's line, always fit, so a page keeps at least that line.
std::size_t find_page_overflow(std::vector<TextElement>& runs, const TextRect& rect,
                               std::size_t keep_from = static_cast<std::size_t>(-1));

struct TextOffset {
    int x = 0;
    int y = 0;
    friend bool operator==(const TextOffset&, const TextOffset&) = default;
};

// A fresh shake offset (each component 0 or -1), from random_int.
TextOffset shake_offset();
// The wave offset of glyph k (text_wave_counter) at the frame counter.
TextOffset wave_offset(int frame_counter, int k);

// A stretchable box from a nine-frame sprite (corners, edges, centre in frames 0 to 8).
void draw_nine_slice(Sprite& sprite, int x, int y, int width, int height);

} // namespace qir_tuln
