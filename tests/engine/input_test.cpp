/*
 * Feeds made-up SDL events and virtual joysticks to the engine and checks what its input layer
 * reports after each pass. The push helpers queue events, frame() runs one pass that handles them,
 * and the binding helpers build the InputBinding values whose pressed, held and released states
 * are then read. Key, mouse and pad states are globals that carry over from one pass to the next,
 * so the order of steps within a test matters. The Input fixture resets the world around each test
 * and detaches virtual pads at the end. The later tests check the texts that describe_binding
 * gives for a binding.
 */
#include "engine/input/input.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/gfx/display.h"
#include "engine/gfx/screen.h"
#include "engine/input/bindings.h"
#include "engine/text/strings.h"
#include "tests/harness/harness.h"
#include "tests/support/scoped_value.h"
#include "tests/support/temp_folder.h"

using namespace qir_tuln;
using qir_tuln::testing::push_key_down;
using qir_tuln::testing::push_key_up;
using qir_tuln::testing::ScopedValue;

namespace {

// SDL_PushEvent copies the event, so passing a local is fine. It returns 1 only when the event was
// queued; 0 means an event filter dropped it, which also fails here. A failed ASSERT leaves only
// this helper, and the calling test runs on.
void push(SDL_Event e)
{
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// SDL's own mouse state does not see pushed events: the tests keep it beside them.
std::uint32_t fake_mouse_mask = 0;
// Stands in for SDL's button query: SetUp points mouse_button_mask at it, so the engine reads the
// mask kept by push_mouse_button.
std::uint32_t read_fake_mouse_mask()
{
    return fake_mouse_mask;
}

void push_mouse_button(int button, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // SDL_BUTTON(n) is the bit 1 << (n - 1), so left is bit 0 and button 5 is bit 4. Higher
    // numbers are sent as events only, since a shift by 254 would be undefined. The mask changes
    // at once, while the event waits for the next pass.
    if (button >= 1 && button <= 5) {
        if (down) fake_mouse_mask |= SDL_BUTTON(button);
        else fake_mouse_mask &= ~SDL_BUTTON(button);
    }
    push(e);
}

void push_wheel(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.x = x;
    e.wheel.y = y;
    push(e);
}

void push_key_repeat(int scancode)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.repeat = 1;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    push(e);
}

void push_text(const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The field holds 32 bytes and at most 31 are copied, which leaves the last one for the
    // terminator. The longest texts in these tests are exactly 31 bytes.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    push(e);
}

void push_window_event(Uint8 event)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    push(e);
}

void push_motion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
}

// A second scancode of 0 is SDL_SCANCODE_UNKNOWN and stands for no second key.
InputBinding key_binding(int scancode, int second = 0)
{
    InputBinding b;
    b.kind = binding_kind_keyboard;
    b.scancode = scancode;
    b.second_scancode = second;
    return b;
}

InputBinding mouse_binding(int button)
{
    InputBinding b;
    b.kind = binding_kind_mouse;
    b.mouse_button = static_cast<std::uint8_t>(button);
    return b;
}

InputBinding pad_button_binding(int pad, int button)
{
    InputBinding b;
    b.kind = binding_kind_pad_button;
    b.pad_index = static_cast<std::uint8_t>(pad);
    b.button = static_cast<std::uint8_t>(button);
    return b;
}

// Directions are numbers, not SDL_HAT_ masks: in these tests 0 is right and 3 is up, while 4 and
// above match nothing.
InputBinding hat_binding(int pad, int hat, int direction)
{
    InputBinding b;
    b.kind = binding_kind_pad_hat;
    b.pad_index = static_cast<std::uint8_t>(pad);
    b.hat_index = static_cast<std::uint8_t>(hat);
    b.hat_direction = static_cast<std::uint8_t>(direction);
    return b;
}

// The sign of the threshold picks the side of the axis: -29518 reacts to values at the negative
// end, 29518 to those at the positive end.
InputBinding axis_binding(int pad, int axis, int threshold)
{
    InputBinding b;
    b.kind = binding_kind_pad_axis;
    b.pad_index = static_cast<std::uint8_t>(pad);
    b.axis = static_cast<std::uint8_t>(axis);
    b.axis_threshold = static_cast<std::int16_t>(threshold);
    return b;
}

// One frame of a table: what happens before the pass, then what the binding reads after it.
struct Step {
    const char* what;
    // May be null, which gives a pass in which nothing new happens. That is how the tables check
    // that a press or release lasts one frame.
    std::function<void()> act;
    bool pressed, held, released;
};

class Input : public ::testing::Test {
protected:
    // The order matters: reset_world restores SDL's own mask reader, so the fake one is installed
    // after it. The closing pass handles whatever is still queued before the test pushes its first
    // event.
    void SetUp() override
    {
        qir_tuln::testing::reset_world();
        fake_mouse_mask = 0;
        mouse_button_mask = &read_fake_mouse_mask; // reset_world puts SDL's back
        frame();
    }

    void TearDown() override
    {
        // Detaching a device moves the later ones down an index, so the loop runs from the end and
        // skips none.
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        // The engine drops a pad only when a pass handles its removal, so the pass has to come
        // before the check that gamepads is empty.
        frame();
        EXPECT_TRUE(gamepads.empty());
        qir_tuln::testing::reset_world();
    }

    static void frame() { ASSERT_TRUE(qir_tuln::testing::run_passes(1)); }

    // Plays the steps in order without resetting anything between them, so each row depends on the
    // state the rows before it left. All three queries are read after the same pass, and a failure
    // names its step.
    static void run(const InputBinding& b, const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            if (s.act) s.act();
            frame();
            EXPECT_EQ(input_pressed(b), s.pressed) << s.what;
            EXPECT_EQ(input_held(b), s.held) << s.what;
            EXPECT_EQ(input_released(b), s.released) << s.what;
        }
    }

    // Attaches a virtual pad (2 axes, 4 buttons, 1 hat) and lets the pump open it.
    static SDL_Joystick* attach_pad()
    {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
        // EXPECT is used because ASSERT macros need a function that returns void, and this one
        // returns the joystick.
        EXPECT_GE(index, 0) << SDL_GetError();
        // The count is compared with the one before the pass, not with 1, because a test may
        // attach a second pad.
        const std::size_t before = gamepads.size();
        frame();
        EXPECT_EQ(gamepads.size(), before + 1);
        // New pads go to the back of the list. The pointer is the engine's own handle, opened
        // during the pass, so callers use it to set virtual buttons but do not close it. Null
        // means no pad was opened.
        return gamepads.empty() ? nullptr : gamepads.back()->joystick;
    }
};

TEST_F(Input, AKeyIsPressedForExactlyOneFrameThenHeldThenReleased)
{
    // Two keys share the binding, and the table shows that either one alone drives it.
    const InputBinding space = key_binding(SDL_SCANCODE_SPACE, SDL_SCANCODE_K);
    run(space, {
                   {"down", [] { push_key_down(SDL_SCANCODE_SPACE); }, true, true, false},
                   {"still down", nullptr, false, true, false},
                   {"a repeat is no new press", [] { push_key_repeat(SDL_SCANCODE_SPACE); }, false, true, false},
                   {"up", [] { push_key_up(SDL_SCANCODE_SPACE); }, false, false, true},
                   {"after", nullptr, false, false, false},
                   {"down and up in one frame",
                    [] {
                        // Both events are handled in the same pass, so the release overwrites the
                        // press. The binding reports only released, and a tap this short never
                        // shows as pressed or held.
                        push_key_down(SDL_SCANCODE_SPACE);
                        push_key_up(SDL_SCANCODE_SPACE);
                    },
                    false, false, true},
                   {"the second key", [] { push_key_down(SDL_SCANCODE_K); }, true, true, false},
                   {"the second key up", [] { push_key_up(SDL_SCANCODE_K); }, false, false, true},
               });
}

TEST_F(Input, KeyArraysAndTheLastKey)
{
    push_key_down(SDL_SCANCODE_SPACE);
    frame();
    EXPECT_EQ(keys_pressed[SDL_SCANCODE_SPACE], 1);
    EXPECT_EQ(last_key_pressed, SDL_SCANCODE_SPACE);
    EXPECT_TRUE(key_pressed(SDL_SCANCODE_SPACE));
    // A menu swallowing the press mid-frame.
    begin_input_frame();
    // In keys_pressed, 1 is a new press, 2 a key still down and 0 a key that is up.
    // begin_input_frame turns the 1 into a 2 and clears last_key_pressed, so a later query in the
    // same frame sees the key held but no longer pressed.
    EXPECT_EQ(keys_pressed[SDL_SCANCODE_SPACE], 2);
    EXPECT_EQ(last_key_pressed, 0);
    EXPECT_FALSE(input_pressed(key_binding(SDL_SCANCODE_SPACE)));
    EXPECT_TRUE(input_held(key_binding(SDL_SCANCODE_SPACE)));
    push_key_up(SDL_SCANCODE_SPACE);
    frame();
    EXPECT_EQ(keys_pressed[SDL_SCANCODE_SPACE], 0);
    EXPECT_EQ(keys_released[SDL_SCANCODE_SPACE], 1);
}

TEST_F(Input, ForcedStatesDecideAlone)
{
    push_key_down(SDL_SCANCODE_SPACE);
    frame();
    const struct {
        std::int32_t forced;
        bool pressed, held, released;
    } cases[] = {
        {forced_none, true, true, false},      {forced_held, false, true, false}, {forced_pressed, true, true, false},
        {forced_released, false, false, true}, {7, false, false, false},
    };
    for (const auto& c : cases) {
        InputBinding b = key_binding(SDL_SCANCODE_F6);
        // Only the unforced case is bound to the key that is really down. The others use F6, which
        // is up, so whatever they report comes from forced_state alone.
        if (c.forced == forced_none) b.scancode = SDL_SCANCODE_SPACE;
        b.forced_state = c.forced;
        EXPECT_EQ(input_pressed(b), c.pressed) << c.forced;
        EXPECT_EQ(input_held(b), c.held) << c.forced;
        EXPECT_EQ(input_released(b), c.released) << c.forced;
        // The physical query ignores forced_state: it is true just for the case bound to Space,
        // even though forced_pressed makes input_pressed true for F6.
        EXPECT_EQ(input_pressed_physical(b), b.scancode == SDL_SCANCODE_SPACE) << c.forced;
    }
    push_key_up(SDL_SCANCODE_SPACE);
    frame();
}

TEST_F(Input, MouseButtons)
{
    run(mouse_binding(SDL_BUTTON_LEFT),
        {
            {"down", [] { push_mouse_button(SDL_BUTTON_LEFT, true); }, true, true, false},
            {"still down", nullptr, false, true, false},
            {"up", [] { push_mouse_button(SDL_BUTTON_LEFT, false); }, false, false, true},
            {"after", nullptr, false, false, false},
        });
    push_mouse_button(SDL_BUTTON_RIGHT, true);
    frame();
    EXPECT_EQ(last_mouse_pressed, SDL_BUTTON_RIGHT);
    push_mouse_button(SDL_BUTTON_RIGHT, false);
    frame();
}

TEST_F(Input, ExtraX11ButtonsNeitherPoseAsTheWheelNorWritePastTheArrays)
{
    for (int button : {6, 7, 9, 12, 255}) {
        push_mouse_button(button, true);
        frame();
        // Every entry is checked, the wheel's included, because a button number used unchecked as
        // an index could land on a wheel entry or, like 255, far beyond the array.
        for (int i = 0; i < mouse_entry_count; ++i) EXPECT_EQ(mouse_state[i], 0) << button << " entry " << i;
        EXPECT_EQ(last_mouse_pressed, 0) << button;
        push_mouse_button(button, false);
        frame();
        for (int i = 0; i < mouse_entry_count; ++i) EXPECT_EQ(mouse_released[i], 0) << button << " entry " << i;
    }
}

TEST_F(Input, AWheelNotchIsPressedThenHeldAndReleasedThenUp)
{
    // A wheel sends no event for letting go, so the engine ends the notch itself: pressed and held
    // in the first frame, held and released in the second, up in the third.
    run(mouse_binding(mouse_wheel_up), {
                                           {"notch", [] { push_wheel(0, 1); }, true, true, false},
                                           {"next frame", nullptr, false, true, true},
                                           {"after", nullptr, false, false, false},
                                       });
    // A movement of -2 still counts as one press, and it fades just as a single notch does.
    run(mouse_binding(mouse_wheel_left), {
                                             {"notch", [] { push_wheel(-2, 0); }, true, true, false},
                                             {"next frame", nullptr, false, true, true},
                                             {"after", nullptr, false, false, false},
                                         });
    // One event can carry both axes: x 1 sets the right entry and y -1 the down entry.
    push_wheel(1, -1);
    frame();
    EXPECT_EQ(mouse_state[mouse_wheel_right], 1);
    EXPECT_EQ(mouse_state[mouse_wheel_down], 1);
    EXPECT_EQ(last_mouse_pressed, mouse_wheel_down); // the vertical entry is set last
}

TEST_F(Input, MouseMotionMapsIntoLogicalPixels)
{
    // The test overwrites these display globals, and each ScopedValue puts the old value back when
    // the test ends, even if an assertion leaves it early.
    const ScopedValue<float> keep_zoom{zoom};
    const ScopedValue<std::int8_t> keep_scale{integer_scale};
    const ScopedValue<ViewportOffset> keep_offset{viewport_offset};
    const ScopedValue<View> keep_view{view};
    // With a zoom the position is (pixel - offset) / zoom, truncated: (14 - 10) / 2.5 is 1.6, so
    // 1. With zoom 0 the integer scale divides instead: (1340 - 60) / 2 is 640. The far edge
    // itself is accepted, but 1341 gives 640.5 and is refused, so the range is tested before
    // truncation. Each axis is judged alone: pixel (9, 5) leaves x at 123 and moves y to 2.
    const struct {
        const char* what;
        float zoom;
        std::int8_t scale;
        int ox, oy;
        int px, py;
        int x, y; // after the event, starting from (123, 45)
    } cases[] = {
        {"zoom 3", 3.0f, 1, 0, 0, 300, 150, 100, 50},
        {"zoom 3, the far edge", 3.0f, 1, 0, 0, 1920, 1080, 640, 360},
        {"zoom 2.5 with an offset", 2.5f, 1, 10, 0, 1610, 900, 640, 360},
        {"zoom 2.5 truncates", 2.5f, 1, 10, 0, 14, 4, 1, 1},
        {"left of the picture", 2.5f, 1, 10, 0, 9, 5, 123, 2},
        {"integer scale 2", 0.0f, 2, 60, 40, 61, 41, 0, 0},
        {"integer scale 2, the far edge", 0.0f, 2, 60, 40, 1340, 760, 640, 360},
        {"integer scale 2, past the edge", 0.0f, 2, 60, 40, 1341, 761, 123, 45},
        {"on the letterbox border", 0.0f, 2, 60, 40, 59, 39, 123, 45},
    };
    view.width = 640;
    view.height = 360;
    view.x = 1000;
    view.y = 2000;
    for (const auto& c : cases) {
        zoom = c.zoom;
        integer_scale = c.scale;
        viewport_offset = {c.ox, c.oy};
        // Values that no accepted position in the table produces, so an axis that was left alone
        // can be told from one that was set.
        mouse_x = 123;
        mouse_y = 45;
        push_motion(c.px, c.py);
        // Pumps the events directly instead of running a whole pass, so the checks see the effect
        // of the motion event alone.
        pump_events();
        EXPECT_EQ(mouse_x, c.x) << c.what;
        EXPECT_EQ(mouse_y, c.y) << c.what;
        EXPECT_EQ(mouse_room_x, 1000 + c.x) << c.what;
        EXPECT_EQ(mouse_room_y, 2000 + c.y) << c.what;
    }
}

TEST_F(Input, TypedTextIsConvertedWholeAndBounded)
{
    text_input.clear();
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // break, the a and b would become part of \xAC.
    push_text("\xC3\xA9\xE2\x82\xAC"
              "ab\xC5\x92"); // e acute, euro sign, a, b, OE: 9 bytes
    frame();
    // Each character becomes one byte of ISO-8859-15, where the euro sign is A4 and OE is BC, so
    // the 9 bytes typed shrink to 5.
    EXPECT_EQ(text_input, "\xE9\xA4"
                          "ab\xBC");

    text_input.clear();
    const std::string full(31, 'x');
    push_text(full.c_str());
    frame();
    EXPECT_EQ(text_input, full);

    // Text typed all through the game keeps only the latest bytes.
    for (int i = 0; i < 20; ++i) {
        // Twenty texts of 31 bytes add 620 to the 31 already there, more than text_input_limit.
        // The oldest bytes are dropped, and the last text, made of the letter t, survives whole.
        push_text((std::string(30, static_cast<char>('a' + i % 26)) + "|").c_str());
        frame();
    }
    EXPECT_EQ(text_input.size(), text_input_limit);
    EXPECT_EQ(text_input.substr(text_input.size() - 31), std::string(30, 'a' + 19) + "|");

    start_text_input();
    EXPECT_TRUE(text_input_active);
    text_input = "abcd";
    push_key_down(SDL_SCANCODE_BACKSPACE);
    // Key repeats, which are no new press for a binding, do erase text: one press and two repeats
    // take three bytes off "abcd".
    push_key_repeat(SDL_SCANCODE_BACKSPACE);
    push_key_repeat(SDL_SCANCODE_BACKSPACE);
    frame();
    EXPECT_EQ(text_input, "a");
    push_key_repeat(SDL_SCANCODE_BACKSPACE);
    // One more backspace than there are characters: the second finds the text empty and must leave
    // it so.
    push_key_repeat(SDL_SCANCODE_BACKSPACE);
    frame();
    EXPECT_EQ(text_input, "");
    push_key_up(SDL_SCANCODE_BACKSPACE);
    frame();
}

TEST_F(Input, FocusLossPausesMusicAndChannelsAndGainResumesThem)
{
    ASSERT_TRUE(audio_open);
    std::vector<Uint8> silence(44100 * 4, 0);
    // SDL_mixer does not copy this buffer, so silence has to outlive the chunk. The chunk loops
    // for ever (-1), which keeps the channel playing through all the passes below.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(silence.data(), static_cast<Uint32>(silence.size()));
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    const int channel = Mix_PlayChannel(-1, chunk, -1);
    ASSERT_GE(channel, 0) << Mix_GetError();
    ASSERT_EQ(Mix_PausedMusic(), 0);

    // Twice in a row, as a minimise with a focus loss gives.
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    // The second loss finds the music already paused by the first. If that were taken for a pause
    // made by the game, the gain below would leave the music silent.
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    frame();
    EXPECT_TRUE(window_inactive);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_EQ(Mix_Paused(channel), 1);

    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    frame();
    EXPECT_FALSE(window_inactive);
    EXPECT_EQ(logic_frames, 1); // counted afresh from the gain: only the pass that saw it
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(Mix_Paused(channel), 0);

    // Music the game had paused itself stays paused.
    Mix_PauseMusic();
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    frame();
    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    frame();
    // The loss found the music already paused, so the gain leaves it alone, while the channel,
    // which had been playing, resumes.
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_EQ(Mix_Paused(channel), 0);

    Mix_ResumeMusic();
    // The channel is stopped before its chunk is freed, and both happen while the sample buffer
    // still exists.
    Mix_HaltChannel(channel);
    Mix_FreeChunk(chunk);
}

TEST_F(Input, GamepadButtonsFromAVirtualPad)
{
    qir_tuln::testing::CoutCapture out;
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    const char* sdl_name = SDL_JoystickNameForIndex(index);
    // SDL may return null for a device without a name, and building a std::string from null is
    // undefined.
    const std::string name = sdl_name != nullptr ? sdl_name : "";
    frame();
    ASSERT_EQ(gamepads.size(), 1u);
    EXPECT_EQ(out.take(), "Gamepad added: " + name + "\n");
    const Gamepad& pad = *gamepads[0];
    EXPECT_EQ(pad.name, name);
    EXPECT_EQ(pad.button_count, 4);
    // One hat takes eight entries, although the bindings in these tests use directions 0 to 3.
    EXPECT_EQ(pad.hat_entry_count, 8);
    EXPECT_EQ(pad.axis_count, 2);
    SDL_Joystick* joy = pad.joystick;
    ASSERT_NE(joy, nullptr);

    run(pad_button_binding(0, 2),
        {
            {"down", [joy] { SDL_JoystickSetVirtualButton(joy, 2, SDL_PRESSED); }, true, true, false},
            {"still down", nullptr, false, true, false},
            {"up", [joy] { SDL_JoystickSetVirtualButton(joy, 2, SDL_RELEASED); }, false, false, true},
            {"after", nullptr, false, false, false},
        });
    SDL_JoystickSetVirtualButton(joy, 3, SDL_PRESSED);
    frame();
    EXPECT_EQ(gamepads[0]->last_button, 3);
    frame();
    // 255 means that no button went down in this pass. Button 3 is still held here, so last_button
    // reports new presses and not held ones.
    EXPECT_EQ(gamepads[0]->last_button, 255);
    SDL_JoystickSetVirtualButton(joy, 3, SDL_RELEASED);
    frame();
}

TEST_F(Input, HatDirectionsAndTheLastHat)
{
    SDL_Joystick* joy = attach_pad();
    ASSERT_NE(joy, nullptr);
    const InputBinding up = hat_binding(0, 0, 3);
    const InputBinding right = hat_binding(0, 0, 0);
    // A diagonal holds two directions at once. Going from up to up-right keeps up held and newly
    // presses right, yet last_hat reads 255: it names a direction only when the hat stands in a
    // single one that was newly pressed. Right after up-right gives 255 too, as right was already
    // held.
    const struct {
        const char* what;
        Uint8 value;
        bool up_pressed, up_held, up_released;
        bool right_pressed, right_held, right_released;
        int last_hat;
    } steps[] = {
        {"up", SDL_HAT_UP, true, true, false, false, false, false, 3},
        {"up-right", SDL_HAT_RIGHTUP, false, true, false, true, true, false, 255},
        {"right", SDL_HAT_RIGHT, false, false, true, false, true, false, 255},
        {"centred", SDL_HAT_CENTERED, false, false, false, false, false, true, 255},
        {"right again", SDL_HAT_RIGHT, false, false, false, true, true, false, 0},
        {"centred again", SDL_HAT_CENTERED, false, false, false, false, false, true, 255},
    };
    for (const auto& s : steps) {
        SDL_JoystickSetVirtualHat(joy, 0, s.value);
        frame();
        EXPECT_EQ(input_pressed(up), s.up_pressed) << s.what;
        EXPECT_EQ(input_held(up), s.up_held) << s.what;
        EXPECT_EQ(input_released(up), s.up_released) << s.what;
        EXPECT_EQ(input_pressed(right), s.right_pressed) << s.what;
        EXPECT_EQ(input_held(right), s.right_held) << s.what;
        EXPECT_EQ(input_released(right), s.right_released) << s.what;
        EXPECT_EQ(gamepads[0]->last_hat, s.last_hat) << s.what;
    }
}

TEST_F(Input, AxesCrossTheirThresholdOnceEachWay)
{
    SDL_Joystick* joy = attach_pad();
    ASSERT_NE(joy, nullptr);
    // Returns an action instead of moving the axis, so that a call fits into a Step. Where the
    // axis must move at once, the result is called on the spot, as in set(0)().
    auto set = [joy](Sint16 v) { return [joy, v] { SDL_JoystickSetVirtualAxis(joy, 1, v); }; };
    set(0)();
    // Gives the engine a centred reading first, so the first step crosses the threshold from a
    // known position.
    frame();
    // Up: the default threshold negated.
    run(axis_binding(0, 1, -29518), {
                                        {"pushed up", set(-32768), true, true, false},
                                        {"kept there", nullptr, false, true, false},
                                        {"back a little", set(-10000), false, false, true},
                                        {"kept there", nullptr, false, false, false},
                                    });
    // The release was reported two passes ago, and an axis that stays inside its threshold does
    // not report it again.
    EXPECT_FALSE(gamepad_axis_released(0, 1, -29518));
    // A value equal to the threshold still counts as held: at 29518 the axis is down, and it is
    // released only at 10000.
    run(axis_binding(0, 1, 29518), {
                                       {"pushed down", set(32767), true, true, false},
                                       {"on the threshold", set(29518), false, true, false},
                                       {"back", set(10000), false, false, true},
                                   });
    set(-32768)();
    frame();
    // The axis swung from 10000 to -32768. It was not beyond the positive threshold before, so
    // that side has nothing to release; the negative side reports its own release once the axis
    // returns to 0.
    EXPECT_FALSE(gamepad_axis_released(0, 1, 29518));
    set(0)();
    frame();
    EXPECT_TRUE(gamepad_axis_released(0, 1, -29518));
}

TEST_F(Input, ASecondPadSwitchesToTheMultiFormsAndRemovalShiftsTheIndexes)
{
    StringTable["GamepadButton"] = "Button %sBUTTONID";
    StringTable["GamepadButtonMulti"] = "Pad %sGAMEPADID button %sBUTTONID";
    ASSERT_NE(attach_pad(), nullptr);
    const InputBinding second_pad_button = pad_button_binding(1, 1);
    // The number of connected pads chooses the wording, not the pad the binding names: this
    // binding is for pad 1, yet with one pad attached it gets the short form.
    EXPECT_EQ(describe_binding(second_pad_button), "Button 1");
    SDL_Joystick* second = attach_pad();
    ASSERT_NE(second, nullptr);
    // The instance id stays with a device for as long as it is attached, while its place in
    // gamepads can change. That makes it the way to recognise the second pad after the first has
    // gone.
    const SDL_JoystickID second_id = gamepads[1]->instance_id;
    EXPECT_EQ(describe_binding(second_pad_button), "Pad 1 button 1");

    SDL_JoystickSetVirtualButton(second, 1, SDL_PRESSED);
    frame();
    EXPECT_TRUE(input_pressed(second_pad_button));
    EXPECT_FALSE(input_pressed(pad_button_binding(0, 1)));

    // Detach the first pad: the second becomes pad 0.
    int first_index = -1;
    // SDL detaches by device index, which need not equal the place in gamepads, so the index is
    // looked up through the instance id.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == gamepads[0]->instance_id) first_index = i;
    ASSERT_GE(first_index, 0);
    qir_tuln::testing::CoutCapture out;
    ASSERT_EQ(SDL_JoystickDetachVirtual(first_index), 0) << SDL_GetError();
    frame();
    EXPECT_EQ(out.take(), "Gamepad removed: ID 0\n");
    ASSERT_EQ(gamepads.size(), 1u);
    EXPECT_EQ(gamepads[0]->instance_id, second_id);
    // Bindings store a pad's place, not the device. The button is still down, but the binding for
    // pad 1 now points past the list and the one for pad 0 reads it.
    EXPECT_FALSE(input_held(second_pad_button));
    EXPECT_TRUE(input_held(pad_button_binding(0, 1)));
    EXPECT_EQ(describe_binding(second_pad_button), "Button 1");
    SDL_JoystickSetVirtualButton(second, 1, SDL_RELEASED);
    frame();
    // StringTable is shared by all the tests, so the two texts are taken out again.
    StringTable.erase("GamepadButton");
    StringTable.erase("GamepadButtonMulti");
}

TEST_F(Input, NumbersBeyondTheArraysReadAsNothing)
{
    SDL_Joystick* joy = attach_pad();
    ASSERT_NE(joy, nullptr);
    // Everything that exists is down, so a stray read would show up as true.
    push_key_down(SDL_SCANCODE_SPACE);
    push_mouse_button(SDL_BUTTON_LEFT, true);
    for (int b = 0; b < 4; ++b) SDL_JoystickSetVirtualButton(joy, b, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(joy, 0, SDL_HAT_RIGHTUP);
    SDL_JoystickSetVirtualAxis(joy, 0, 32767);
    SDL_JoystickSetVirtualAxis(joy, 1, -32768);
    push_mouse_button(12, true);
    frame();

    // Many rows sit just past an edge of the attached pad: button 4 of four, axis 2 of two, hat 1
    // of one. Others are far out or negative, where an unchecked index would read foreign memory.
    std::vector<InputBinding> bad = {
        key_binding(-1),        key_binding(100000),      key_binding(0, -5),       mouse_binding(0),
        mouse_binding(200),     pad_button_binding(7, 0), pad_button_binding(0, 4), pad_button_binding(0, 255),
        hat_binding(0, 0, 200), hat_binding(0, 0, 4),     hat_binding(0, 255, 0),   hat_binding(0, 1, 0),
        hat_binding(9, 0, 0),   axis_binding(0, 254, 10), axis_binding(0, 2, 10),   axis_binding(3, 0, 10)};
    // The scancode belongs to a key that is down, so only the unknown kind can make this binding
    // read false.
    InputBinding odd_kind = key_binding(SDL_SCANCODE_SPACE);
    odd_kind.kind = 99;
    bad.push_back(odd_kind);
    // A binding of kind "any" looks at several fields, so each is given a bad number. Button 0
    // does exist and is down, but on pad 0 and not on pad 7.
    InputBinding any_bad = key_binding(-7, 100000);
    any_bad.kind = binding_kind_any;
    any_bad.mouse_button = 250;
    any_bad.pad_index = 7;
    any_bad.button = 0;
    bad.push_back(any_bad);
    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(input_pressed(bad[i])) << i;
        EXPECT_FALSE(input_held(bad[i])) << i;
        EXPECT_FALSE(input_released(bad[i])) << i;
        (void)describe_binding(bad[i]); // must not read past anything either
    }
    EXPECT_FALSE(key_pressed(-1));
    EXPECT_FALSE(key_pressed(key_count));
    EXPECT_FALSE(gamepad_hat_held(0, 0, 9));
    EXPECT_FALSE(gamepad_axis_released(5, 0, 10));
    // Sanity: the same inputs in range do read.
    EXPECT_TRUE(input_pressed(key_binding(SDL_SCANCODE_SPACE)));
    EXPECT_TRUE(input_held(pad_button_binding(0, 3)));
    EXPECT_TRUE(input_held(hat_binding(0, 0, 0)));
    EXPECT_TRUE(input_held(axis_binding(0, 0, 10)));

    push_key_up(SDL_SCANCODE_SPACE);
    push_mouse_button(SDL_BUTTON_LEFT, false);
    frame();
}

// The texts the description tests use; the table leaves the keys it set.
class BindingTexts {
public:
    BindingTexts()
    {
        // Members are initialised before the constructor body runs, so texts_ is already filled
        // here.
        for (const auto& [key, text] : texts_) StringTable[key] = text;
    }
    ~BindingTexts()
    {
        // Erases the keys and does not bring back earlier values, so a key that was already in the
        // table would be lost.
        for (const auto& [key, text] : texts_) StringTable.erase(key);
    }
    // A copy would erase the keys in its destructor while the first object still needed them.
    BindingTexts(const BindingTexts&) = delete;
    BindingTexts& operator=(const BindingTexts&) = delete;

private:
    const std::vector<std::pair<std::string, std::string>> texts_ = {
        {"InputNone", "None"},
        {"KeyEscape", "Esc"},
        {"MouseB3", "Right button"},
        {"GamepadButton", "Button %sBUTTONID"},
        {"GamepadHat", "Hat %sHATID %sHATDIR"},
        {"GamepadHatDir0", "right"},
        {"GamepadHatDir3", "up"},
        {"GamepadAxis", "Axis %sAXISID"},
    };
};

TEST_F(Input, DescriptionsComeFromTheStringTable)
{
    const BindingTexts texts;
    // Return has no entry in the table, so its text falls back to SDL's own key name, while Escape
    // uses the translation. The sign after an axis number comes from the threshold: -29518 gives
    // "Axis 1-".
    const struct {
        const char* what;
        InputBinding binding;
        std::string text;
    } cases[] = {
        {"key without a translation", key_binding(SDL_SCANCODE_RETURN), "Return"},
        {"key with one", key_binding(SDL_SCANCODE_ESCAPE), "Esc"},
        {"mouse", mouse_binding(3), "Right button"},
        {"pad button", pad_button_binding(0, 2), "Button 2"},
        {"hat", hat_binding(0, 0, 3), "Hat 0 up"},
        {"axis, negative side", axis_binding(0, 1, -29518), "Axis 1-"},
        {"axis, positive side", axis_binding(0, 1, 29518), "Axis 1+"},
        {"nothing", InputBinding{}, "None"},
        {"a scancode beyond SDL's", key_binding(100000), "None"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe_binding(c.binding), c.text) << c.what;
}

// ButtonPrimary as the player bound it, once ensure_enter_confirms has added Return to it.
InputBinding primary_with_return(const InputBinding& bound)
{
    // ButtonPrimary holds the player's binding only inside this function. The result is copied out
    // by the return before the ScopedValue restores the global.
    const ScopedValue primary(ButtonPrimary, bound);
    ensure_enter_confirms();
    EXPECT_EQ(ButtonPrimary.kind, binding_kind_any);
    EXPECT_EQ(ButtonPrimary.second_scancode, SDL_SCANCODE_RETURN);
    return ButtonPrimary;
}

// Changes only the kind and adds no Return, so the second scancode stays as it was given, 0 in the
// cases below.
InputBinding any_binding(InputBinding b)
{
    b.kind = binding_kind_any;
    return b;
}

// A binding of kind "any" reads as what the player bound; the Return added beside it is never
// shown, so the settings menu and the texts that name the confirm key agree.
TEST_F(Input, AKeyAndPadBindingDescribesWhatThePlayerBound)
{
    const BindingTexts texts;
    // Sets both a button and a hat in one binding, to show which of them is named. The order is
    // key, then button, then hat.
    InputBinding button_and_hat = hat_binding(0, 1, 3);
    button_and_hat.button = 2;
    InputBinding key_and_button = key_binding(SDL_SCANCODE_Z);
    key_and_button.button = 1;
    // The hat index alone does not make a binding: without a direction the text is "None". Number
    // 0, on the other hand, is a real choice, so button 0, hat 0 and direction 0 are all
    // described.
    const InputBinding hat_without_direction = hat_binding(0, 2, binding_no_hat_direction);
    const InputBinding mouse_out_of_range = mouse_binding(250);
    const struct {
        const char* what;
        InputBinding binding;
        std::string text;
    } cases[] = {
        {"a key", primary_with_return(key_binding(SDL_SCANCODE_Z)), "Z"},
        {"nothing bound", primary_with_return(InputBinding{}), "None"},
        {"hat 1", primary_with_return(hat_binding(0, 1, 3)), "Hat 1 up"},
        {"hat 0", primary_with_return(hat_binding(0, 0, 0)), "Hat 0 right"},
        {"a mouse button", primary_with_return(mouse_binding(3)), "Right button"},
        {"a pad button", primary_with_return(pad_button_binding(0, 1)), "Button 1"},
        {"pad button 0", primary_with_return(pad_button_binding(0, 0)), "Button 0"},
        {"an axis", primary_with_return(axis_binding(0, 1, -29518)), "Axis 1-"},
        {"a button and a hat: the button", primary_with_return(button_and_hat), "Button 2"},
        {"a key and a button: the key", primary_with_return(key_and_button), "Z"},
        {"a hat index without a direction", primary_with_return(hat_without_direction), "None"},
        {"a mouse button beyond the table", primary_with_return(mouse_out_of_range), "None"},
        {"a scancode beyond SDL's", primary_with_return(key_binding(100000)), "None"},
        // What is left of Primary once another action has taken Return.
        {"the key alone", any_binding(key_binding(SDL_SCANCODE_Z)), "Z"},
        {"a hat alone", any_binding(hat_binding(0, 0, 3)), "Hat 0 up"},
        {"nothing at all", any_binding(InputBinding{}), "None"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe_binding(c.binding), c.text) << c.what;
}

TEST_F(Input, SystemWindowEventsLeaveTabletModeOffOnLinux)
{
    SDL_Event e{};
    e.type = SDL_SYSWMEVENT;
    // Handed straight to handle_event, so the result needs neither the queue nor a pass.
    handle_event(e);
    EXPECT_FALSE(tablet_mode);
}

} // namespace
