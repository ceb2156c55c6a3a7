#include "engine/text/markup.h"

#include <cstdlib>

#include "engine/audio.h"
#include "engine/database.h"
#include "engine/gfx/screen.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/text/font.h"

namespace qir_tuln {

TextColour default_text_colour{240, 250, 255, 255};
Fix16 default_typing_speed{22937};
int text_wave_counter = 0;
int markup_last_sound_id = 0;

void set_markup_last_sound_id(int id)
{
    markup_last_sound_id = id;
}

namespace {

struct NamedColour {
    const char* name;
    TextColour colour;
};

constexpr NamedColour named_colours[] = {
    {"white", {240, 250, 255, 255}}, {"black", {50, 45, 50, 255}},    {"gray", {185, 180, 185, 255}},
    {"red", {255, 30, 70, 255}},     {"green", {156, 255, 10, 255}},  {"blue", {73, 154, 250, 255}},
    {"yellow", {255, 240, 5, 255}},  {"cyan", {74, 249, 249, 255}},   {"magenta", {215, 85, 205, 255}},
    {"violet", {110, 95, 130, 255}}, {"orange", {255, 180, 70, 255}}, {"purple", {145, 85, 214, 255}},
};

// Speed code digit 1 to 9 as a factor of the default speed: an eighth to twice it.
constexpr std::int32_t speed_factors[9] = {fix16_one / 8,     fix16_one / 4,     fix16_one_half,
                                           fix16_one * 3 / 4, fix16_one,         fix16_one * 5 / 4,
                                           fix16_one * 3 / 2, fix16_one * 7 / 4, 2 * fix16_one};

// A shaking glyph moves less than a pixel (0.9) each way, so its offset is 0 or -1.
constexpr std::int32_t shake_reach = fix16_one * 9 / 10;
// The wave moves on a quarter radian per frame and rises and falls three pixels.
constexpr std::int32_t wave_step = fix16_one / 4;
constexpr std::int32_t wave_height = 3 * fix16_one;

int line_height_of(int font_id)
{
    return get_font(font_id)->line_height;
}

std::uint8_t hex_byte(const std::string& digits)
{
    return static_cast<std::uint8_t>(std::strtol(digits.c_str(), nullptr, 16) & 0xFF);
}

void apply_colour(TextColour& colour, const std::string& arg)
{
    if (arg.empty()) return;
    if (arg[0] != '#') {
        colour.set_by_name(arg);
        return;
    }
    if (arg.size() == 9 || arg.size() == 7) {
        colour.r = hex_byte(arg.substr(1, 2));
        colour.g = hex_byte(arg.substr(3, 2));
        colour.b = hex_byte(arg.substr(5, 2));
        if (arg.size() == 9) colour.a = hex_byte(arg.substr(7, 2));
    } else if (arg.size() == 4) {
        colour.r = static_cast<std::uint8_t>(hex_byte(arg.substr(1, 1)) * 17);
        colour.g = static_cast<std::uint8_t>(hex_byte(arg.substr(2, 1)) * 17);
        colour.b = static_cast<std::uint8_t>(hex_byte(arg.substr(3, 1)) * 17);
    }
}

bool starts_with_digit(const std::string& s)
{
    return !s.empty() && s[0] >= '0' && s[0] <= '9';
}

int decimal_value(const std::string& s)
{
    const long v = std::strtol(s.c_str(), nullptr, 10);
    if (v > 1000000 || v < -1000000) return -1; // far outside every id
    return static_cast<int>(v);
}

// A run carrying the style of another, with its own text; typing state fresh.
TextElement split_off(const TextElement& from, std::string text)
{
    TextElement run = from;
    run.text = std::move(text);
    run.shown_text.clear();
    return run;
}

} // namespace

void TextColour::set_by_name(const std::string& name)
{
    if (name == "default") {
        *this = default_text_colour;
        return;
    }
    for (const NamedColour& c : named_colours)
        if (name == c.name) {
            *this = c.colour;
            return;
        }
}

void copy_text_elements(const std::vector<TextElement>& from, std::vector<TextElement>& to)
{
    to = from;
}

void TextElement::measure()
{
    const Font* font = get_font(font_id);
    width = icon.sprite_id != 0 ? icon.cell_width : 0;
    if (!text.empty()) {
        width += font->measure_width(text) + font->letter_spacing;
        int lines = 1;
        for (const char c : text)
            if (c == '\n') ++lines;
        height = lines * font->line_height;
        extra_height = height - font->line_height;
    } else {
        height = font->line_height;
        extra_height = 0;
    }
    if (kind == text_kind_pause) {
        pause_timer.restart();
        pause_timer.set_ms(pause_units * 250);
    }
}

void TextElement::complete()
{
    if (kind == text_kind_pause) {
        pause_timer.finished = true;
        pause_timer.paused = true;
        pause_timer.fired = false;
    }
    progress = Fix16(int_to_fix16(static_cast<std::int32_t>(text.size()) + 1));
    shown_text = text;
    done = true;
}

std::string read_bracket_tag(const char*& cursor, const char* end)
{
    const char* p = cursor;
    while (p < end && *p != ']') ++p;
    if (p == end) {
        cursor = end;
        return {};
    }
    std::string arg;
    bool open = false;
    for (const char* q = cursor; q < p; ++q) {
        if (*q == '[') {
            open = true; // later '[' are dropped too
            continue;
        }
        if (open) arg.push_back(*q);
    }
    cursor = p + 1;
    return arg;
}

namespace {

// A blank before every CR LF and at the end: wrapping is checked at blanks, so the last word of a
// line is checked too.
std::string with_break_blanks(const std::string& text)
{
    std::string copy;
    copy.reserve(text.size() + text.size() / 8 + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            copy += " \r\n";
            ++i;
        } else {
            copy.push_back(text[i]);
        }
    }
    if (copy.back() != '\n') copy.push_back(' ');
    return copy;
}

// One parse of a marked-up text: the style the next run takes, the pen where it goes and the text
// gathered for it. Every code ends the run gathered so far; its handler then changes the style or
// adds a run of its own.
class MarkupParser {
public:
    MarkupParser(std::vector<TextElement>& runs, const TextRect& rect, int typing_sound_id);

    // Appends the runs of a text prepared by with_break_blanks, the last one included.
    void parse(const std::string& text);

private:
    // Ends the gathered text as a run in the current style, even when nothing was gathered.
    void flush();
    // A run of its own kind (a pause, a wait...) between two text runs.
    void add_special_run(int kind, int pause_units);

    void handle_wait();                         // \! waits for confirmation
    void handle_pause(int units);               // \. and \| pause one or two units
    void handle_continue();                     // \^ goes on without confirmation
    void handle_instant(bool instant);          // \> and \< start and end instant text
    void handle_effect(const std::string& arg); // \a[shake], \a[wave], anything else none
    void handle_colour(const std::string& arg); // \c[name] or \c[#rgb], [#rrggbb], [#rrggbbaa]
    void handle_font(const std::string& arg);   // \f[id or name]
    void handle_icon(const std::string& arg);   // \g[sprite name]
    void handle_sound(const std::string& arg);  // \p[id or name]
    void handle_speed(const std::string& arg);  // \s[1 to 9]

    std::vector<TextElement>& runs_;
    int typing_sound_id_;
    TextElement style_;
    int cur_x_;
    int cur_y_;
    std::string gathered_;
};

MarkupParser::MarkupParser(std::vector<TextElement>& runs, const TextRect& rect, int typing_sound_id)
    : runs_(runs), typing_sound_id_(typing_sound_id), cur_x_(rect.x), cur_y_(rect.y)
{
    style_.colour = default_text_colour;
    style_.typing_speed = default_typing_speed;
    style_.sound_id = typing_sound_id;
    // Runs already there on one line (a speaker name): go on after the last one.
    if (!runs_.empty() && runs_.back().extra_height == 0) {
        cur_x_ = runs_.back().x + runs_.back().width;
        cur_y_ = runs_.back().y;
    }
}

void MarkupParser::parse(const std::string& text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        if (*p != '\\') {
            gathered_.push_back(*p++);
            continue;
        }
        ++p;
        if (p == end) break; // a lone backslash at the end is dropped
        const char code = *p;
        switch (code) {
        case '!':
            ++p;
            handle_wait();
            break;
        case '.':
            ++p;
            handle_pause(1);
            break;
        case '|':
            ++p;
            handle_pause(2);
            break;
        case '^':
            ++p;
            handle_continue();
            break;
        case '>':
            ++p;
            handle_instant(true);
            break;
        case '<':
            ++p;
            handle_instant(false);
            break;
        case 'a': handle_effect(read_bracket_tag(p, end)); break;
        case 'c': handle_colour(read_bracket_tag(p, end)); break;
        case 'f': handle_font(read_bracket_tag(p, end)); break;
        case 'g': handle_icon(read_bracket_tag(p, end)); break;
        case 'p': handle_sound(read_bracket_tag(p, end)); break;
        case 's': handle_speed(read_bracket_tag(p, end)); break;
        default:
            gathered_.push_back(code); // unknown code: the letter stays as text
            ++p;
            break;
        }
    }
    flush();
}

void MarkupParser::flush()
{
    TextElement run = style_;
    run.text = std::move(gathered_);
    gathered_.clear();
    run.x = cur_x_;
    run.y = cur_y_;
    run.measure();
    cur_x_ += run.width;
    runs_.push_back(std::move(run));
}

void MarkupParser::add_special_run(int kind, int pause_units)
{
    flush();
    style_.kind = kind;
    style_.pause_units = pause_units;
    flush();
    style_.kind = text_kind_text;
    style_.pause_units = 0;
}

void MarkupParser::handle_wait()
{
    add_special_run(text_kind_wait, 0);
}

void MarkupParser::handle_pause(int units)
{
    add_special_run(text_kind_pause, units);
}

void MarkupParser::handle_continue()
{
    add_special_run(text_kind_continue, 0);
}

void MarkupParser::handle_instant(bool instant)
{
    flush();
    style_.instant = instant;
}

void MarkupParser::handle_effect(const std::string& arg)
{
    flush();
    style_.effect = arg == "shake" ? text_effect_shake : arg == "wave" ? text_effect_wave : text_effect_none;
}

void MarkupParser::handle_colour(const std::string& arg)
{
    flush();
    apply_colour(style_.colour, arg);
}

// The new font's lines end on the old one's bottom, so a line mixing fonts shares one baseline.
void MarkupParser::handle_font(const std::string& arg)
{
    flush();
    if (arg.empty()) return;
    const int id = starts_with_digit(arg) ? decimal_value(arg) : font_id_from_name(arg);
    // A font that failed to load has no lines; it would stack every line on one row.
    if (id == -1 || line_height_of(id) <= 0) return;
    cur_y_ += line_height_of(style_.font_id) - line_height_of(id);
    style_.font_id = id;
}

// The icon is a run of its own; an unknown sprite leaves that run empty.
void MarkupParser::handle_icon(const std::string& arg)
{
    flush();
    const SpriteRecord* rec = arg.empty() ? nullptr : find_sprite_record(arg);
    if (rec != nullptr) style_.icon = Sprite(rec->id);
    flush();
    style_.icon = Sprite(0);
}

// A run of its own carries the sound; an id out of range leaves it the typing sound.
void MarkupParser::handle_sound(const std::string& arg)
{
    flush();
    const int id = starts_with_digit(arg) ? decimal_value(arg) : sound_id_from_name(arg);
    style_.kind = text_kind_sound;
    if (id >= 1 && id <= markup_last_sound_id) style_.sound_id = id;
    flush();
    style_.kind = text_kind_text;
    style_.sound_id = typing_sound_id_;
}

void MarkupParser::handle_speed(const std::string& arg)
{
    flush();
    if (!starts_with_digit(arg)) return;
    const int digit = decimal_value(arg);
    if (digit >= 1 && digit <= 9)
        style_.typing_speed = Fix16(fix16_mul(default_typing_speed.raw, speed_factors[digit - 1]));
}

} // namespace

void parse_markup_runs(std::vector<TextElement>& runs, const std::string& text, const TextRect& rect,
                       int typing_sound_id)
{
    if (text.empty()) return;
    MarkupParser parser(runs, rect, typing_sound_id);
    parser.parse(with_break_blanks(text));
    layout_text_elements(runs, rect);
}

namespace {

// Text width of a run's first `length` bytes, as measure would give it for that text alone.
int prefix_width(const TextElement& run, std::size_t length)
{
    const Font* font = get_font(run.font_id);
    int w = run.icon.sprite_id != 0 ? run.icon.cell_width : 0;
    if (length > 0) w += font->measure_width(run.text.substr(0, length)) + font->letter_spacing;
    return w;
}

void reflow(const TextElement& a, TextElement& n)
{
    if (n.y >= a.y) return;
    n.x = a.x + a.width;
    n.y = a.y + (line_height_of(a.font_id) - line_height_of(n.font_id));
}

enum class Step { next_byte, restart, finished };

// Breaks the line in run b at blank position p; the blank is dropped.
void break_at(std::vector<TextElement>& runs, std::size_t b, std::size_t p, const TextRect& rect)
{
    TextElement& run = runs[b];
    std::string rest = run.text.substr(p + 1);
    run.text.erase(p);
    run.measure();
    if (!rest.empty()) {
        TextElement next = split_off(run, std::move(rest));
        next.measure();
        next.x = rect.x;
        next.y = run.y + run.height;
        runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(next));
        return;
    }
    const int drop = run.height;
    if (b + 1 >= runs.size()) return;
    TextElement& after = runs[b + 1];
    if (after.text == " ") {
        after.text.clear();
        after.measure();
        if (b + 2 < runs.size()) runs[b + 2].y += drop;
    } else {
        after.x = rect.x;
        after.y += drop;
    }
}

// Scans run i byte by byte; on a change the scan must restart.
Step scan_run(std::vector<TextElement>& runs, std::size_t i, const TextRect& rect)
{
    for (std::size_t j = 0; j < runs[i].text.size(); ++j) {
        TextElement& run = runs[i];
        const char c = run.text[j];
        if (c == '\n') {
            if (run.text.size() == 1) {
                if (i + 1 == runs.size()) return Step::finished;
                const int extra = run.extra_height;
                runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i));
                runs[i].y += extra;
                return Step::restart;
            }
            std::size_t after = j + 1;
            if (after < run.text.size() && run.text[after] == '\v') ++after;
            TextElement next = split_off(run, run.text.substr(after));
            run.text.erase(j);
            run.measure();
            next.measure();
            next.x = rect.x;
            next.y = run.y + run.height;
            if (run.text.empty()) next.y += line_height_of(run.font_id);
            runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(next));
            return Step::restart;
        }
        if (c != ' ') continue;
        if (!(rect.x + rect.width < run.x + prefix_width(run, j))) continue;
        // Past the right edge: break at the last earlier blank of this line.
        if (j > 0) {
            const std::size_t p = run.text.rfind(' ', j - 1);
            if (p != std::string::npos) {
                break_at(runs, i, p, rect);
                return Step::restart;
            }
        }
        for (std::size_t k = i; k-- > 0;) {
            if (runs[k].y < runs[i].y) break;
            const std::size_t p = runs[k].text.rfind(' ');
            if (p != std::string::npos) {
                break_at(runs, k, p, rect);
                return Step::restart;
            }
        }
        // A word with no blank before it on its line stays and passes the edge.
    }
    return Step::next_byte;
}

} // namespace

bool layout_text_elements(std::vector<TextElement>& runs, const TextRect& rect)
{
    if (runs.empty()) return true;
    // Every restart uses up a blank, a line feed or a run, so this many restarts means a cycle.
    std::size_t budget = runs.size() + 16;
    for (const TextElement& r : runs) budget += r.text.size();
    budget *= 2;

    std::size_t i = 0;
    while (i < runs.size()) {
        if (i > 0) reflow(runs[i - 1], runs[i]);
        const Step step = scan_run(runs, i, rect);
        if (step == Step::finished) return true;
        if (step == Step::restart) {
            if (budget-- == 0) {
                log_message("Text layout stopped: too many line breaks");
                return false;
            }
            i = 1;
            continue;
        }
        ++i;
    }
    return true;
}

std::size_t find_page_overflow(std::vector<TextElement>& runs, const TextRect& rect, std::size_t keep_from)
{
    const int bottom = rect.y + rect.height;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (i + 1 < runs.size()) {
            const TextElement& n = runs[i + 1];
            const bool kept_line = keep_from < runs.size() && (i + 1 <= keep_from || n.y <= runs[keep_from].y);
            if (!kept_line && n.y + line_height_of(n.font_id) >= bottom) return i + 1;
        }
        TextElement& p = runs[i];
        if (p.instant && !p.done) p.complete();
    }
    return runs.size();
}

TextOffset shake_offset()
{
    const int a = random_int() % 360;
    const std::int32_t s = fix16_sin(int_to_fix16(a));
    const std::int32_t c = fix16_sin(int_to_fix16(a) + fix16_pi_half);
    if (s == 0 && c == 0) return {};
    const int a2 = a + 150 + random_int() % 60;
    const std::int32_t s2 = fix16_sin(int_to_fix16(a2));
    const std::int32_t c2 = fix16_sin(int_to_fix16(a2) + fix16_pi_half);
    return {fix16_to_int(fix16_mul(s2, shake_reach)), fix16_to_int(fix16_mul(c2, shake_reach))};
}

TextOffset wave_offset(int frame_counter, int k)
{
    const std::int32_t angle = fix16_mul(int_to_fix16(frame_counter), wave_step) + int_to_fix16(k);
    return {0, fix16_to_int(fix16_mul(fix16_sin(angle), wave_height))};
}

namespace {

TextOffset effect_offset(int effect, int frame_counter)
{
    if (effect == text_effect_shake) return shake_offset();
    if (effect == text_effect_wave) return wave_offset(frame_counter, text_wave_counter++);
    return {};
}

} // namespace

void TextElement::draw(int origin_x, int origin_y)
{
    if (kind == text_kind_pause && !pause_timer.fired) return;
    const int bx = origin_x + offset_x + x;
    const int by = origin_y + offset_y + y;
    int icon_width = 0;
    if (icon.sprite_id != 0) {
        icon_width = icon.cell_width;
        if (progress.raw > -fix16_one) {
            const TextOffset off = effect_offset(effect, frame_counter);
            icon.draw(bx + off.x, by + extra_height + off.y, 0);
        }
    }
    Font* font = get_font(font_id);
    if (effect == text_effect_none) {
        font->draw_text(bx + icon_width, by, shown_text, colour.r, colour.g, colour.b, colour.a);
        return;
    }
    std::vector<int> xs;
    std::vector<int> ys;
    xs.reserve(shown_text.size());
    ys.reserve(shown_text.size());
    int pen = bx + icon_width;
    for (const char c : shown_text) {
        const TextOffset off = effect_offset(effect, frame_counter);
        xs.push_back(pen + off.x);
        ys.push_back(by + off.y);
        pen += font->measure_width(std::string(1, c)) + font->letter_spacing;
    }
    font->draw_text_at(xs, ys, shown_text, colour.r, colour.g, colour.b, colour.a);
}

void draw_nine_slice(Sprite& sprite, int x, int y, int width, int height)
{
    // Without a texture or nine cells there is nothing safe to draw.
    if (sprite.sprite_id == 0 || sprite.texture == nullptr || sprite.quad_count() < 9) return;
    const int cw = sprite.cell_width;
    const int ch = sprite.cell_height;
    if (cw <= 0 || ch <= 0) return;
    const int iw = width - 2 * cw;
    const int ih = height - 2 * ch;
    const float sx = static_cast<float>(iw) / static_cast<float>(cw);
    const float sy = static_cast<float>(ih) / static_cast<float>(ch);
    auto corner_visible = [&](int cx, int cy) {
        return cx + cw >= view.x && cx < view.x + view.width && cy + ch >= view.y && cy < view.y + view.height;
    };

    sprite.set_frame_index(0);
    sprite.draw(x, y, 0);
    sprite.set_frame_index(1);
    sprite.draw_transformed(x + cw, y, 0, 0, sx, 1.0f, 0.0f);
    sprite.set_frame_index(2);
    if (corner_visible(x + cw + iw, y)) sprite.draw_unculled(x + cw + iw, y, 0, 0);
    sprite.set_frame_index(3);
    sprite.draw_transformed(x, y + ch, 0, 0, 1.0f, sy, 0.0f);
    sprite.set_frame_index(4);
    sprite.draw_transformed(x + cw, y + ch, 0, 0, sx, sy, 0.0f);
    sprite.set_frame_index(5);
    sprite.draw_transformed(x + cw + iw, y + ch, 0, 0, 1.0f, sy, 0.0f);
    sprite.set_frame_index(6);
    sprite.draw(x, y + ch + ih, 0);
    sprite.set_frame_index(7);
    sprite.draw_transformed(x + cw, y + ch + ih, 0, 0, sx, 1.0f, 0.0f);
    sprite.set_frame_index(8);
    if (corner_visible(x + cw + iw, y + ch + ih)) sprite.draw_unculled(x + cw + iw, y + ch + ih, 0, 0);
}

} // namespace qir_tuln
