// Watched variables: typed handles on program variables that the debug menu shows as text, sets
// from typed text and negates; the list the Watched Variables screen shows, and that screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/fix16.h"

namespace qir_tuln {

// The types a handle knows. The two "long" tags are 32-bit, whatever long is on this platform.
enum class WatchedType {
    int32,
    uint32,
    int16,
    uint16,
    character,
    unsigned_character,
    long32,
    ulong32,
    float32,
    float64,
    long_double,
    int64,
    uint64,
    boolean,
    string,
    fix16,
    unknown, // shown as "?", never changed
};

struct WatchedVariable {
    std::string name;
    void* value = nullptr;
    WatchedType type = WatchedType::unknown;
    std::int32_t owner_id = 0;
    bool owner_bound = false; // lives only as long as a live object with owner_id

    // The value as text: integers in decimal, a char as its one character, floating types as a
    // stream writes them, bools "True" / "False", Fix16 with five decimals, else "?".
    std::string to_string() const;
    // Integers read like atoi (the narrow ones keep their low bits), floating types like atof,
    // bools "True" / "False" (any other text flips it), Fix16 by fix16_from_string.
    void set_from_string(const std::string& text);
    // Two's complement in the variable's own width, a bool flipped, Fix16 times -1.0.
    void negate();
};

// The handles for each supported type; a 64-bit long has no tag and so no handle.
WatchedVariable watched(const std::string& name, std::int32_t* value);
WatchedVariable watched(const std::string& name, std::uint32_t* value);
WatchedVariable watched(const std::string& name, std::int16_t* value);
WatchedVariable watched(const std::string& name, std::uint16_t* value);
WatchedVariable watched(const std::string& name, char* value);
WatchedVariable watched(const std::string& name, unsigned char* value);
WatchedVariable watched(const std::string& name, float* value);
WatchedVariable watched(const std::string& name, double* value);
WatchedVariable watched(const std::string& name, long double* value);
WatchedVariable watched(const std::string& name, long long* value);
WatchedVariable watched(const std::string& name, unsigned long long* value);
WatchedVariable watched(const std::string& name, bool* value);
WatchedVariable watched(const std::string& name, std::string* value);
WatchedVariable watched(const std::string& name, Fix16* value);
WatchedVariable watched(const std::string& name, long* value) = delete;
WatchedVariable watched(const std::string& name, unsigned long* value) = delete;

// What the Watched Variables screen lists, in order. Empty at start.
extern std::vector<WatchedVariable> watched_variables;

// Appends a handle to the list.
void watch_variable(const WatchedVariable& variable);
// The same, bound to the object with owner_id: the entry goes when that object does.
void watch_variable_of(const WatchedVariable& variable, std::int32_t owner_id);
// Empties the list and the edit state (tests; a fresh start).
void reset_watched_variables();

// Set while the typed text ends in a decimal point, or in 0 after one: it is not parsed then, so
// that a number can be typed on past "1." or "0.10".
extern bool decimal_typing;

// How a screen edits the handle under its cursor with the typed text.
enum class DebugEditStyle {
    watched_list, // a negating key negates instead of parsing; the text stays as typed
    settings,     // the text is parsed first and shown normalised, then a negating key negates
};

// One pass of editing variable: "NaN" in text_input loads the value's text; text input runs; the
// text is parsed into the variable unless decimal_typing; '-', '+', keypad - / + and Return
// negate. text_input goes back to "NaN" after a negation and when the menu closed in this pass.
void debug_edit_variable(WatchedVariable& variable, DebugEditStyle style);

struct DebugPage;

// The keys of a page of handles, after drawing: Down / Up and Right / Left as on every list, each
// dropping the typed text ("NaN"); paging ends there; Escape goes back to main_item; otherwise the
// handle under the cursor is edited in style. True when it was.
bool debug_variable_list_keys(const DebugPage& page, std::vector<WatchedVariable>& list, int main_item,
                              DebugEditStyle style);

// The page's handles in two columns: name_header at (0.1 W, 0.1 H) over the names from 0.15 H;
// "Value" over the values, left-aligned in a column whose widest line ends at 0.95 W; ">" on the
// cursor row. The cursor row shows the typed text and "_" while decimal_typing, and on a Fix16
// row always when fix16_shows_typing.
void debug_draw_variables(const std::string& name_header, const std::vector<WatchedVariable>& list,
                          const DebugPage& page, bool fix16_shows_typing);

// Screen 3: the list's current page, the cursor row's value edited by typing.
void debug_menu_watched_variables(int saved_view_x, int saved_view_y);

} // namespace qir_tuln
