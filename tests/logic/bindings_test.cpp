/*
 * Checks how input bindings go to and from the [Input] section of an ini file, how two bindings
 * compare, and how a whole set is saved and put back. The ini cases need no file on disk: they
 * parse text and read it into one binding, or write one binding and look at the keys that result.
 * The last case works on the shared global bindings, so it resets them before its checks and again
 * after them.
 */
#include "engine/input/bindings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <SDL_scancode.h>

#include "engine/ini_file.h"

namespace qir_tuln {
namespace {

// Starts from a default binding, so the mouse, pad and forced-state fields keep their unset
// values. A second scancode of 0 means there is no second key.
InputBinding keyboard(int scancode, int second_scancode)
{
    InputBinding b;
    b.kind = binding_kind_keyboard;
    b.scancode = scancode;
    b.second_scancode = second_scancode;
    return b;
}

// ButtonUp as a first run has it.
const InputBinding arrow_up = keyboard(SDL_SCANCODE_UP, SDL_SCANCODE_W);

// Every line carries one bad number and no other key, so one expected result fits them all: a
// binding equal to a fresh one. Some values lie just past a kept edge: scancode 512 reads as none
// while 511 is kept, and hat direction 4 while 3 is kept.
TEST(BindingRead, NumbersOutsideTheirRangeReadAsNone)
{
    const char* const lines[] = {
        "ButtonUpKeyboardScancode=-1",
        "ButtonUpKeyboardScancode=100000",
        "ButtonUpKeyboardScancode=512",
        "ButtonUpKeyboardScancode2=-40",
        "ButtonUpMouseButton=200",
        "ButtonUpMouseButton=10",
        "ButtonUpGamepadButton=300",
        "ButtonUpGamepadButton=-1",
        "ButtonUpGamepadAxisID=256",
        "ButtonUpGamepadHatDir=200",
        "ButtonUpGamepadHatDir=4",
        "ButtonUpGamepadPadID=999",
        "ButtonUpGamepadHatID=-2",
        "ButtonUpGamepadAxisThreshold=40000",
        "ButtonUpGamepadAxisThreshold=-40000",
        "ButtonUpDevice=9",
        "ButtonUpDevice=-1",
    };
    for (const char* line : lines) {
        IniFile ini;
        ini.parse(std::string("[Input]\n") + line + "\n");
        InputBinding up = arrow_up; // every field must be read, not only the ones in the file
        read_binding(ini, up, "ButtonUp");
        EXPECT_TRUE(up.equals(InputBinding{})) << line;
        // The kind needs its own check, because equals can accept two different kinds, as the any
        // kind shows further down.
        EXPECT_EQ(up.kind, binding_kind_none) << line;
    }

    // The edges of each range are kept.
    IniFile ini;
    ini.parse("[Input]\nButtonUpDevice=6\nButtonUpKeyboardScancode=511\nButtonUpKeyboardScancode2=1\n"
              "ButtonUpMouseButton=9\nButtonUpGamepadPadID=255\nButtonUpGamepadButton=0\nButtonUpGamepadHatID=255\n"
              "ButtonUpGamepadAxisID=0\nButtonUpGamepadHatDir=3\nButtonUpGamepadAxisThreshold=-32768\n");
    InputBinding up = arrow_up;
    read_binding(ini, up, "ButtonUp");
    EXPECT_EQ(up.kind, binding_kind_any);
    EXPECT_EQ(up.scancode, 511);
    EXPECT_EQ(up.second_scancode, 1);
    EXPECT_EQ(up.mouse_button, 9);
    EXPECT_EQ(up.pad_index, 255);
    EXPECT_EQ(up.button, 0);
    EXPECT_EQ(up.hat_index, 255);
    EXPECT_EQ(up.axis, 0);
    EXPECT_EQ(up.hat_direction, 3);
    EXPECT_EQ(up.axis_threshold, -32768);
}

TEST(BindingWrite, WritesOnlyTheKeysABindingUses)
{
    InputBinding axis;
    axis.kind = binding_kind_pad_axis;
    axis.axis = 1;
    IniFile ini;
    write_binding(ini, axis, "ButtonDown");
    // Joining key and value into a set makes the check independent of storage order, while an
    // extra or missing key still fails it. Pad 0 and threshold 29518 were not set above: they are
    // defaults, written because an axis binding uses them.
    std::set<std::string> keys;
    for (const auto& [key, value] : ini.sections["Input"]) keys.insert(key + "=" + value);
    EXPECT_EQ(keys, (std::set<std::string>{"ButtonDownDevice=5", "ButtonDownGamepadPadID=0",
                                           "ButtonDownGamepadAxisID=1", "ButtonDownGamepadAxisThreshold=29518"}));

    IniFile cleared;
    // A binding of kind none still writes its device line, so a cleared button differs from one
    // the file does not mention.
    write_binding(cleared, InputBinding{}, "ButtonPause");
    EXPECT_EQ(cleared.text(), "[Input]\r\nButtonPauseDevice=0\r\n");
}

TEST(InputBindingTest, ClearAndEquals)
{
    InputBinding b;
    b.kind = binding_kind_keyboard;
    b.scancode = 40;
    b.forced_state = forced_pressed;
    b.clear();
    EXPECT_EQ(b.kind, binding_kind_none);
    EXPECT_EQ(b.scancode, 0);
    // 0 is a real pad button and a real axis, so their unset value is 255 instead.
    EXPECT_EQ(b.button, 255);
    EXPECT_EQ(b.axis, 255);
    EXPECT_EQ(b.hat_direction, 5);
    EXPECT_EQ(b.axis_threshold, 29518);
    EXPECT_EQ(b.forced_state, forced_none);

    InputBinding key;
    key.kind = binding_kind_keyboard;
    key.scancode = 29;
    InputBinding any = key;
    any.kind = binding_kind_any;
    InputBinding mouse = key;
    mouse.kind = binding_kind_mouse;
    EXPECT_TRUE(key.equals(any));
    EXPECT_TRUE(any.equals(key));
    EXPECT_FALSE(key.equals(mouse));
    InputBinding other_key = key;
    other_key.second_scancode = 40;
    EXPECT_FALSE(key.equals(other_key));
    InputBinding forced = key;
    forced.forced_state = forced_held;
    EXPECT_FALSE(key.equals(forced));
}

TEST(BindingSetTest, SettingBindingsBackKeepsTheForcedStatesOfTheMoment)
{
    reset_bindings();
    ButtonPrimary.forced_state = forced_pressed;
    const BindingSet saved = current_bindings(); // taken while Primary was forced
    ButtonPrimary.forced_state = forced_none;
    ButtonPause = keyboard(SDL_SCANCODE_P, 0);
    ButtonUp.forced_state = forced_held;

    // The saved set holds forced_pressed for ButtonPrimary, yet the forced_none set since then
    // must survive. The keys do come back: ButtonPause goes from P to Escape again.
    set_bindings(saved);
    EXPECT_EQ(ButtonPrimary.forced_state, forced_none);
    EXPECT_EQ(ButtonUp.forced_state, forced_held);
    EXPECT_EQ(ButtonPause.scancode, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(ButtonPrimary.second_scancode, SDL_SCANCODE_RETURN);
    reset_bindings();
}

} // namespace
} // namespace qir_tuln
