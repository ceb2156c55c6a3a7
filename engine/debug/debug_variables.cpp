/*
 * Keeps a list of typed pointers to live variables and lets a debug menu screen show and edit them
 * as text. A pass of the screen first drops entries whose owning instance is gone, then picks the
 * page, draws it, and last reads the keys, so an edit shows on the next pass. Editing runs through
 * the shared text_input: the marker text makes it reload from the variable, and other text is
 * parsed back into the variable. The pointers are followed without a check, so a variable must
 * outlive its entry or be bound to an owner.
 */
#include "engine/debug/debug_variables.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/debug/debug_screen.h"
#include "engine/input/input.h"
#include "engine/object.h"

namespace qir_tuln {

std::vector<WatchedVariable> watched_variables;
// True while the typed text is an unfinished decimal. It outlasts the pass: debug_edit_variable
// sets it after drawing, and the next draw reads it to show the raw text on the cursor's row.
bool decimal_typing = false;

namespace {

// The main screen's item that leads here.
constexpr int watched_variables_item = 2;

// Marker in text_input meaning that no edit is under way; the next edit pass replaces it with the
// variable's current value.
const std::string nothing_typed = "NaN";

// Nothing checks the cast: the type tag kept beside the pointer must name the real type. The
// watched overloads keep the two in step.
template <typename T>
T& as(void* value)
{
    return *static_cast<T*>(value);
}

// Default stream formatting: six significant digits without trailing zeros, so 2.5 gives "2.5".
// The "2.500000" of std::to_string would end in a 0 after the point and be taken by
// typing_decimals for an unfinished number.
template <typename T>
std::string streamed(T value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// atoi as the C library does it: strtol's value cut to 32 bits.
std::int32_t leading_integer(const std::string& text)
{
    return static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// Negation through the unsigned type of the same width, so the most negative value stays itself.
template <typename Signed, typename Unsigned>
void negate_signed(void* value)
{
    Signed& v = as<Signed>(value);
    // For an int16 of -5: 65531 unsigned, subtracted from 0 and cut to 16 bits, gives 5.
    v = static_cast<Signed>(static_cast<Unsigned>(0u - static_cast<Unsigned>(v)));
}

// Wraps modulo the type's range: a 16-bit 5 becomes 65531, a second call brings back 5, and 0
// stays 0.
template <typename Unsigned>
void negate_unsigned(void* value)
{
    Unsigned& v = as<Unsigned>(value);
    v = static_cast<Unsigned>(0u - v);
}

WatchedVariable make(const std::string& name, void* value, WatchedType type)
{
    WatchedVariable v;
    v.name = name;
    v.value = value;
    v.type = type;
    return v;
}

// A number ending in '.' or in a 0 after the point is still being typed.
bool typing_decimals(const std::string& text)
{
    // An empty text counts as finished, and back() must not be called on it. "1." and "1.0" are
    // held back while "1.05" and "100" are not, the last having no point.
    if (text.empty()) return false;
    return text.back() == '.' || (text.back() == '0' && text.find('.') != std::string::npos);
}

bool negating_key_pressed()
{
    for (SDL_Keycode key : {SDLK_MINUS, SDLK_PLUS}) {
        // The scancode depends on the keyboard layout. A layout without a key of its own for the
        // sign gives SDL_SCANCODE_UNKNOWN, which is skipped.
        const SDL_Scancode scancode = SDL_GetScancodeFromKey(key);
        if (scancode != SDL_SCANCODE_UNKNOWN && key_pressed(scancode)) return true;
    }
    // Return counts as a sign change too, which also makes it the key that flips a boolean.
    return key_pressed(SDL_SCANCODE_KP_MINUS) || key_pressed(SDL_SCANCODE_KP_PLUS) || key_pressed(SDL_SCANCODE_RETURN);
}

// An entry added without an owner is never gone, whatever its owner_id holds.
bool owner_gone(const WatchedVariable& v)
{
    return v.owner_bound && instance_find_by_id(v.owner_id) == nullptr;
}

// Entries of the current page whose owner is gone leave the list, each time the first entry on
// the same variable; the page is looked at again from its start after every removal.
void prune_current_page()
{
    // Must run before the page is drawn or edited, since both follow the pointers and an owner's
    // variable may have gone with it. With 27 rows a page, page 2 starts at entry 27.
    const DebugLayout layout = debug_layout();
    const long long first =
        static_cast<long long>(debug_rows_per_page(layout.height, layout.line)) * (debug_menu.page - 1);
    if (first < 0) return;
    bool removed = true;
    while (removed) {
        removed = false;
        // Worked out again after each removal because the list has shrunk. Each round with a hit
        // erases one entry, as the entry found matches its own pointer, so the loop ends.
        const long long end = std::min<long long>(first + debug_rows_per_page(layout.height, layout.line),
                                                  static_cast<long long>(watched_variables.size()));
        for (long long i = first; i < end; ++i) {
            if (!owner_gone(watched_variables[static_cast<std::size_t>(i)])) continue;
            const void* value = watched_variables[static_cast<std::size_t>(i)].value;
            for (auto it = watched_variables.begin(); it != watched_variables.end(); ++it) {
                if (it->value != value) continue;
                watched_variables.erase(it);
                break;
            }
            removed = true;
            break;
        }
    }
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string block;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != 0) block += '\n';
        block += lines[i];
    }
    return block;
}

} // namespace

std::string WatchedVariable::to_string() const
{
    switch (type) {
    case WatchedType::int32:
    case WatchedType::long32: return std::to_string(as<std::int32_t>(value));
    case WatchedType::uint32:
    case WatchedType::ulong32: return std::to_string(as<std::uint32_t>(value));
    case WatchedType::int16: return std::to_string(as<std::int16_t>(value));
    case WatchedType::uint16: return std::to_string(as<std::uint16_t>(value));
    case WatchedType::character: return std::string(1, as<char>(value));
    case WatchedType::unsigned_character: return std::string(1, static_cast<char>(as<unsigned char>(value)));
    case WatchedType::float32: return streamed(as<float>(value));
    case WatchedType::float64: return streamed(as<double>(value));
    case WatchedType::long_double: return streamed(as<long double>(value));
    case WatchedType::int64: return std::to_string(as<long long>(value));
    case WatchedType::uint64: return std::to_string(as<unsigned long long>(value));
    case WatchedType::boolean: return as<bool>(value) ? "True" : "False";
    case WatchedType::string: return as<std::string>(value);
    case WatchedType::fix16: return fix16_to_string(as<Fix16>(value).raw);
    case WatchedType::unknown: break;
    }
    return "?";
}

void WatchedVariable::set_from_string(const std::string& text)
{
    // Used by the integer cases only. Parsing stops at the first character that doesn't fit, so
    // "12abc" gives 12 and a text without leading digits gives 0. Narrower types keep the low
    // bits: "70000" put into an int16 becomes 4464.
    const std::int32_t number = leading_integer(text);
    switch (type) {
    case WatchedType::int32:
    case WatchedType::long32: as<std::int32_t>(value) = number; break;
    case WatchedType::uint32:
    case WatchedType::ulong32: as<std::uint32_t>(value) = static_cast<std::uint32_t>(number); break;
    case WatchedType::int16: as<std::int16_t>(value) = static_cast<std::int16_t>(number); break;
    case WatchedType::uint16: as<std::uint16_t>(value) = static_cast<std::uint16_t>(number); break;
    case WatchedType::character: as<char>(value) = static_cast<char>(number); break;
    case WatchedType::unsigned_character: as<unsigned char>(value) = static_cast<unsigned char>(number); break;
    case WatchedType::float32: as<float>(value) = static_cast<float>(std::atof(text.c_str())); break;
    case WatchedType::float64: as<double>(value) = std::atof(text.c_str()); break;
    case WatchedType::long_double: as<long double>(value) = std::atof(text.c_str()); break;
    case WatchedType::int64: as<long long>(value) = number; break;
    case WatchedType::uint64: as<unsigned long long>(value) = static_cast<unsigned long long>(number); break;
    case WatchedType::boolean:
        // Text that is neither word flips the value. In the settings style, one key typed after
        // "True" gives such a text; the value turns false and the text is rewritten as "False",
        // which the next pass reads without flipping again.
        if (text == "True") as<bool>(value) = true;
        else if (text == "False") as<bool>(value) = false;
        else as<bool>(value) = !as<bool>(value);
        break;
    case WatchedType::string: as<std::string>(value) = text; break;
    case WatchedType::fix16: as<Fix16>(value).raw = fix16_from_string(text); break;
    case WatchedType::unknown: break;
    }
}

// Integers wrap within their own width and a boolean flips; a string or an unknown type is left as
// it is.
void WatchedVariable::negate()
{
    switch (type) {
    case WatchedType::int32:
    case WatchedType::long32: negate_signed<std::int32_t, std::uint32_t>(value); break;
    case WatchedType::uint32:
    case WatchedType::ulong32: negate_unsigned<std::uint32_t>(value); break;
    case WatchedType::int16: negate_signed<std::int16_t, std::uint16_t>(value); break;
    case WatchedType::uint16: negate_unsigned<std::uint16_t>(value); break;
    case WatchedType::character: negate_signed<char, unsigned char>(value); break;
    case WatchedType::unsigned_character: negate_unsigned<unsigned char>(value); break;
    case WatchedType::float32: as<float>(value) = -as<float>(value); break;
    case WatchedType::float64: as<double>(value) = -as<double>(value); break;
    case WatchedType::long_double: as<long double>(value) = -as<long double>(value); break;
    case WatchedType::int64: negate_signed<long long, unsigned long long>(value); break;
    case WatchedType::uint64: negate_unsigned<unsigned long long>(value); break;
    case WatchedType::boolean: as<bool>(value) = !as<bool>(value); break;
    case WatchedType::fix16: as<Fix16>(value).raw = fix16_mul(as<Fix16>(value).raw, -fix16_one); break;
    case WatchedType::string:
    case WatchedType::unknown: break;
    }
}

// The overloads pick the type tag from the pointer's static type, so a caller can't pair a pointer
// with the wrong tag. Only the address is stored, and later reads see the variable's value at that
// time.
WatchedVariable watched(const std::string& name, std::int32_t* value)
{
    return make(name, value, WatchedType::int32);
}

WatchedVariable watched(const std::string& name, std::uint32_t* value)
{
    return make(name, value, WatchedType::uint32);
}

WatchedVariable watched(const std::string& name, std::int16_t* value)
{
    return make(name, value, WatchedType::int16);
}

WatchedVariable watched(const std::string& name, std::uint16_t* value)
{
    return make(name, value, WatchedType::uint16);
}

WatchedVariable watched(const std::string& name, char* value)
{
    return make(name, value, WatchedType::character);
}

WatchedVariable watched(const std::string& name, unsigned char* value)
{
    return make(name, value, WatchedType::unsigned_character);
}

WatchedVariable watched(const std::string& name, float* value)
{
    return make(name, value, WatchedType::float32);
}

WatchedVariable watched(const std::string& name, double* value)
{
    return make(name, value, WatchedType::float64);
}

WatchedVariable watched(const std::string& name, long double* value)
{
    return make(name, value, WatchedType::long_double);
}

WatchedVariable watched(const std::string& name, long long* value)
{
    return make(name, value, WatchedType::int64);
}

WatchedVariable watched(const std::string& name, unsigned long long* value)
{
    return make(name, value, WatchedType::uint64);
}

WatchedVariable watched(const std::string& name, bool* value)
{
    return make(name, value, WatchedType::boolean);
}

WatchedVariable watched(const std::string& name, std::string* value)
{
    return make(name, value, WatchedType::string);
}

WatchedVariable watched(const std::string& name, Fix16* value)
{
    return make(name, value, WatchedType::fix16);
}

// Adds without looking for duplicates. With no owner bound, the entry stays until the list is
// reset, or until pruning removes it as the first entry on the same address.
void watch_variable(const WatchedVariable& variable)
{
    watched_variables.push_back(variable);
}

// Binds a copy, leaving the caller's entry unchanged. Once instance_find_by_id no longer finds the
// owner, the entry is dropped when its page is next shown.
void watch_variable_of(const WatchedVariable& variable, std::int32_t owner_id)
{
    WatchedVariable bound = variable;
    bound.owner_id = owner_id;
    bound.owner_bound = true;
    watched_variables.push_back(bound);
}

void reset_watched_variables()
{
    watched_variables.clear();
    decimal_typing = false;
}

// One editing pass on the variable under the cursor. The text is parsed and stored on every pass,
// not on a confirming key, so text_input must belong to this variable; callers put the marker back
// whenever the cursor moves to another.
void debug_edit_variable(WatchedVariable& variable, DebugEditStyle style)
{
    if (text_input == nothing_typed) {
        decimal_typing = false;
        set_text_input(variable.to_string());
    }
    const bool negating = negating_key_pressed();
    if (style == DebugEditStyle::watched_list && negating) {
        variable.negate();
        // Forces a reload on the next pass. Otherwise the old text would be parsed again and undo
        // the negation.
        set_text_input(nothing_typed);
    } else {
        start_text_input();
        // An unfinished decimal isn't stored, as writing it back as text would lose its end: "1."
        // would return as "1" and the point could never be typed. For "1.05" the variable is
        // written once the 5 arrives.
        if (typing_decimals(text_input)) {
            decimal_typing = true;
        } else {
            decimal_typing = false;
            variable.set_from_string(text_input);
            // The settings style shows the value as stored, so an emptied integer field becomes
            // "0", and typing 5 after it gives "05", then "5".
            if (style == DebugEditStyle::settings) set_text_input(variable.to_string());
        }
        // Here the text is stored first and the result negated: a typed "5" ends as -5. The list
        // style negates instead of reading the text.
        if (style == DebugEditStyle::settings && negating) {
            variable.negate();
            set_text_input(nothing_typed);
        }
    }
    // With the menu closed the text is dropped, so the next edit starts from the variable's own
    // value.
    if (!debug_menu.open) set_text_input(nothing_typed);
}

// The page must come from this same list at its present size, since its rows index the list
// directly. On the cursor's row the typed text with a "_" replaces the value while a decimal is
// unfinished, or at all times for a Fix16 when fix16_shows_typing is set.
void debug_draw_variables(const std::string& name_header, const std::vector<WatchedVariable>& list,
                          const DebugPage& page, bool fix16_shows_typing)
{
    std::vector<std::string> names;
    std::vector<std::string> values;
    for (int row = 0; row < page.rows; ++row) {
        const WatchedVariable& v = list[static_cast<std::size_t>(page.first + row)];
        names.push_back(v.name);
        const bool typing =
            row == debug_menu.cursor && (decimal_typing || (fix16_shows_typing && v.type == WatchedType::fix16));
        values.push_back(typing ? text_input + "_" : v.to_string());
    }
    DebugCanvas& canvas = debug_canvas();
    const DebugLayout layout = debug_layout();
    const std::string value_block = joined(values);
    // The values share one left edge, placed so that the widest ends at 0.95 W; the column
    // therefore shifts as values grow or shrink.
    const int value_x = layout.x(0.95f) - canvas.text_width(value_block);
    const int rows_top = layout.y(0.15f);
    canvas.text(layout.x(0.1f), layout.list_top(), name_header, debug_white);
    canvas.text(value_x, layout.list_top(), "Value", debug_white);
    canvas.text(layout.x(0.1f), rows_top, joined(names), debug_white);
    canvas.text(value_x, rows_top, value_block, debug_white);
    debug_draw_cursor(rows_top - 1, debug_menu.cursor);
}

// Returns true only when a variable went through an editing pass. The chosen item of the list keys
// is not used, because Return acts as a sign change in the edit.
bool debug_variable_list_keys(const DebugPage& page, std::vector<WatchedVariable>& list, int main_item,
                              DebugEditStyle style)
{
    const bool moved = key_pressed(SDL_SCANCODE_DOWN) || key_pressed(SDL_SCANCODE_UP);
    const bool paged = key_pressed(SDL_SCANCODE_RIGHT) || key_pressed(SDL_SCANCODE_LEFT);
    const DebugListKeys keys = debug_menu_list_keys(page);
    // Drops the text typed for the old row; without this the edit below would store it in the
    // variable the cursor has moved to.
    if (moved || paged) set_text_input(nothing_typed);
    // The new page has been neither pruned nor drawn yet, so its variables aren't touched until
    // the next pass.
    if (paged) return false;
    if (keys.escape) {
        debug_menu_back_to_main(main_item);
        return false;
    }
    // Computed after the keys have moved the cursor. With 27 rows a page, row 3 of page 2 is item
    // 30. The range check also covers a list that pruning has just emptied.
    const long long item = static_cast<long long>(page.rows_per_page) * (debug_menu.page - 1) + debug_menu.cursor;
    if (item < 0 || item >= static_cast<long long>(list.size())) return false;
    debug_edit_variable(list[static_cast<std::size_t>(item)], style);
    return true;
}

void debug_menu_watched_variables(int, int)
{
    debug_draw_title("Watched Variables");
    if (watched_variables.empty()) {
        debug_draw_nothing_to_display();
        if (key_pressed(SDL_SCANCODE_ESCAPE)) debug_menu_back_to_main(watched_variables_item);
        return;
    }
    prune_current_page();
    // Taken after pruning, so that the count and the rows match the shortened list.
    const DebugPage page = debug_menu_page(static_cast<int>(watched_variables.size()));
    debug_draw_variables("Variable Name", watched_variables, page, true);
    debug_draw_total(page.count);
    debug_draw_page_line(debug_menu.page, page.page_count);

    debug_variable_list_keys(page, watched_variables, watched_variables_item, DebugEditStyle::watched_list);
}

} // namespace qir_tuln
