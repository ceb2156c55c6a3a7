// The input settings screen through whole frames: bindings captured from a key, a virtual pad's
// button, hat and stick (with the capture lines on standard output), one input never on two
// actions, Defaults, Cancel and Apply, and a dialogue confirmed with the new Primary.
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <SDL.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/settings.h"
#include "engine/text/font.h"
#include "engine/text/strings.h"
#include "game/progress.h"
#include "game/ui/input_menu.h"
#include "game/ui/message.h"
#include "game/ui/message_box.h"
#include "game/ui/message_queue.h"
#include "game/ui/modal_choice.h"
#include "tests/game/loop/play_fixture.h"
#include "tests/support/temp_folder.h"

using namespace qir_tuln;
using qir_tuln::game::obj_menu_settings_input;
using qir_tuln::testing::push_key_down;
using qir_tuln::testing::push_key_up;
using qir_tuln::testing::run_passes;

namespace {

// Drives the input settings screen through whole passes and reads the outcome from the global
// bindings, the screen's fields and config.ini. open_screen creates the screen and lets its list
// open, choose walks the cursor to a row and confirms it, and for a binding row the key or pad
// input of a following pass is what the wait box captures. Bindings, virtual pads and the settings
// files outlast a screen, so tests with several cases reset them in between and TearDown removes
// the pads and files.
constexpr int frame_opening = 10;
// These are rows of the list. Rows 0 to 6 are also indexes into current_bindings(), so reordering
// either one breaks the tests; row 7 is the disabled blank row, which is why Defaults is 8.
constexpr int item_primary = 0;
constexpr int item_secondary = 1;
constexpr int item_down = 3;
constexpr int item_left = 4;
constexpr int item_right = 5;
constexpr int item_defaults = 8;
constexpr int item_apply = 9;

InputBinding key(int scancode)
{
    InputBinding b;
    b.kind = binding_kind_keyboard;
    b.scancode = scancode;
    return b;
}

InputBinding pad_button(int button)
{
    InputBinding b;
    b.kind = binding_kind_pad_button;
    b.button = static_cast<std::uint8_t>(button);
    return b;
}

InputBinding pad_hat(int hat, int direction)
{
    InputBinding b;
    b.kind = binding_kind_pad_hat;
    b.hat_index = static_cast<std::uint8_t>(hat);
    b.hat_direction = static_cast<std::uint8_t>(direction);
    return b;
}

// The sign of the threshold carries the direction: 29518 is a push to the right on axis 0 and
// -29518 one to the left.
InputBinding pad_axis(int axis, int threshold)
{
    InputBinding b;
    b.kind = binding_kind_pad_axis;
    b.axis = static_cast<std::uint8_t>(axis);
    b.axis_threshold = static_cast<std::int16_t>(threshold);
    return b;
}

// Primary as ensure_enter_confirms leaves it when nothing else is on Return.
InputBinding with_return(InputBinding b)
{
    // The kind becomes "any" because the binding now answers to its own input and to Return, which
    // sits in second_scancode and leaves the first input untouched.
    b.kind = binding_kind_any;
    b.second_scancode = SDL_SCANCODE_RETURN;
    return b;
}

// The kind is compared on its own as well, so bindings that equals accepts still differ here when
// their kinds do.
bool same(const BindingSet& a, const BindingSet& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!a[i].equals(b[i]) || a[i].kind != b[i].kind) return false;
    return true;
}

struct InputMenu : qir_tuln::testing::PlayTest {
    void SetUp() override
    {
        PlayTest::SetUp();
        load_string_tables();
    }
    void TearDown() override
    {
        // Walks down from the highest index, since detaching a device shifts the indexes above it:
        // with pads 0 and 1, removing 1 first leaves 0 valid.
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        // Lets the engine take in the removal of the pads before the base fixture is torn down.
        run_passes(1);
        // With an error code, remove does not throw when it fails, and a file that was never
        // written is no error.
        std::error_code ignored;
        for (const char* file : {"config.ini", "config_default.ini"}) std::filesystem::remove(file, ignored);
        PlayTest::TearDown();
    }

    // The screen past its first step with its list open and taking input.
    obj_menu_settings_input* open_screen()
    {
        auto* screen = create<obj_menu_settings_input>(0, 0, game::type_menu_settings_input);
        if (screen == nullptr) return nullptr;
        EXPECT_TRUE(run_passes(frame_opening));
        EXPECT_NE(screen->menu, nullptr);
        // Empties the record of sounds, so that a later call returns only what was played after
        // the opening.
        sounds();
        return screen;
    }

    // A virtual pad (2 axes, 4 buttons, 1 hat), opened by the next pump.
    static SDL_Joystick* attach_pad()
    {
        EXPECT_GE(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1), 0) << SDL_GetError();
        // The new device is opened when a pass pumps its event, so gamepads can be checked only
        // after this. Exactly one entry also shows that no pad is left from an earlier test.
        EXPECT_TRUE(run_passes(1));
        EXPECT_EQ(gamepads.size(), 1u);
        return gamepads.empty() ? nullptr : gamepads.back()->joystick;
    }

    // Forces the binding itself and not a key, so the menu can still be steered after a test has
    // rebound the button.
    static void press(InputBinding& binding) { pass_with(binding, forced_pressed); }

    // The cursor to item index, and the item chosen: a binding's wait box opens.
    static void choose(obj_menu_settings_input* screen, int index)
    {
        // The cursor is moved only with ButtonDown, so callers pick a row at or below it. The
        // break ends the loop when a press no longer moves the cursor, so a stuck menu cannot hang
        // the test.
        while (screen->menu->cursor != index) {
            const int before = screen->menu->cursor;
            press(ButtonDown);
            if (screen->menu->cursor == before) break;
        }
        press(ButtonPrimary);
    }

    // One pass with a real key down in it; it goes up in the next pass.
    static void pass_with_key(int scancode)
    {
        // The release is queued but not pumped here. Two calls in a row therefore bring the first
        // key's release and the second key's press into the same pass.
        push_key_down(scancode);
        run_passes(1);
        push_key_up(scancode);
    }

    static std::string file_text(const char* path)
    {
        const std::vector<std::uint8_t> bytes = qir_tuln::testing::read_file(path);
        return std::string(bytes.begin(), bytes.end());
    }

    // A modal dialogue that has typed its page and waits for confirm.
    static game::obj_message_queue* waiting_dialogue()
    {
        auto* queue = dynamic_cast<game::obj_message_queue*>(instance_create(0, 0, game::type_message_queue, 0));
        EXPECT_NE(queue, nullptr);
        if (queue == nullptr) return nullptr;
        game::Message page;
        page.modal = true;
        page.set_text("", "Hi");
        queue->messages.push_back(page);
        // The page is typed over several passes; the limit of 200 turns a page that never finishes
        // into a failed check and not an endless loop.
        for (int n = 0; n < 200 && !queue->messages.front().waiting; ++n) run_passes(1);
        EXPECT_TRUE(queue->messages.front().waiting);
        return queue;
    }
};

} // namespace

TEST_F(InputMenu, TheListShowsEveryBindingBesideItsItem)
{
    obj_menu_settings_input* screen = open_screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->depth, -10004);
    game::obj_modal_choice* menu = screen->menu;
    EXPECT_EQ(menu->depth, -10003);
    EXPECT_EQ(menu->items,
              (std::vector<std::string>{"Confirm / Attack", "Cancel / Throw", "Up", "Down", "Left", "Right",
                                        "Pause / Menu", "", "Restore Defaults", "Apply", "Cancel"}));
    EXPECT_EQ(menu->disabled,
              (std::vector<bool>{false, false, false, false, false, false, false, true, false, false, false}));
    EXPECT_EQ(menu->cancel_index, 10);
    std::string column;
    // One line for each binding in list order, each closed by a newline, so the text lines up with
    // the first seven rows.
    for (const InputBinding& b : current_bindings()) column += describe_binding(b) + "\n";
    EXPECT_EQ(screen->value_column, column);
    const int total = screen->value_x + default_font()->measure_width(column);
    EXPECT_EQ(menu->width, total);
    // Centred on a screen 640 wide: a total of 300 gives x = 320 - 150 = 170.
    EXPECT_EQ(menu->x, 320 - total / 2);
}

TEST_F(InputMenu, PrimaryReboundToAnotherKeyConfirmsTheMenuAndADialogue)
{
    obj_menu_settings_input* screen = open_screen();
    ASSERT_NE(screen, nullptr);
    choose(screen, item_primary);
    ASSERT_NE(screen->wait_box, nullptr);
    EXPECT_EQ(screen->wait_box->depth, -10005);
    EXPECT_TRUE(screen->menu->busy);
    sounds();
    // The press that chose the row must not be captured itself, so the box has to outlast idle
    // passes.
    ASSERT_TRUE(run_passes(3));
    EXPECT_NE(screen->wait_box, nullptr) << "nothing pressed, still waiting";

    pass_with_key(SDL_SCANCODE_K);
    EXPECT_EQ(screen->wait_box, nullptr);
    EXPECT_FALSE(screen->menu->busy);
    EXPECT_TRUE(ButtonPrimary.equals(with_return(key(SDL_SCANCODE_K))));
    EXPECT_EQ(ButtonPrimary.kind, binding_kind_any);
    EXPECT_EQ(screen->value_column.substr(0, screen->value_column.find('\n')), describe_binding(ButtonPrimary));
    EXPECT_EQ(sounds(), std::vector<std::string>{"sfx/confirm.wav"});
    EXPECT_FALSE(screen->menu->chosen) << "the captured press does not choose as well";

    // The menu now answers to K: Apply.
    while (screen->menu->cursor != item_apply) press(ButtonDown);
    pass_with_key(SDL_SCANCODE_Z);
    EXPECT_FALSE(screen->menu->chosen) << "Z no longer confirms";
    pass_with_key(SDL_SCANCODE_K);
    EXPECT_FALSE(instance_exists(game::type_menu_settings_input));
    // Device 6 is the kind "any", scancode 14 is K and 40 is Return, so both of Primary's keys
    // reach the file. The lines end in CRLF, and file_text leaves the bytes as they are.
    EXPECT_NE(file_text("config.ini")
                  .find("ButtonPrimaryDevice=6\r\nButtonPrimaryKeyboardScancode=14\r\n"
                        "ButtonPrimaryKeyboardScancode2=40\r\n"),
              std::string::npos);
    // K's release is still queued from pass_with_key and is pumped here, before the dialogue needs
    // a new press of the same key.
    ASSERT_TRUE(run_passes(12));

    game::obj_message_queue* dialogue = waiting_dialogue();
    ASSERT_NE(dialogue, nullptr);
    pass_with_key(SDL_SCANCODE_Z);
    EXPECT_TRUE(dialogue->messages.front().waiting) << "the old key";
    pass_with_key(SDL_SCANCODE_K);
    EXPECT_FALSE(dialogue->messages.front().waiting) << "the new key";
}

TEST_F(InputMenu, PrimaryReboundToAPadButtonConfirmsTheMenuAndADialogue)
{
    SDL_Joystick* joy = attach_pad();
    ASSERT_NE(joy, nullptr);
    obj_menu_settings_input* screen = open_screen();
    ASSERT_NE(screen, nullptr);
    choose(screen, item_primary);
    ASSERT_NE(screen->wait_box, nullptr);

    // Press and release get a pass each, so the next tap of the same button counts as a new press.
    auto tap = [joy](int button) {
        SDL_JoystickSetVirtualButton(joy, button, SDL_PRESSED);
        run_passes(1);
        SDL_JoystickSetVirtualButton(joy, button, SDL_RELEASED);
        run_passes(1);
    };
    tap(2);
    EXPECT_EQ(screen->wait_box, nullptr);
    EXPECT_TRUE(ButtonPrimary.equals(with_return(pad_button(2))));

    while (screen->menu->cursor != item_apply) press(ButtonDown);
    tap(2);
    EXPECT_FALSE(instance_exists(game::type_menu_settings_input));
    EXPECT_NE(file_text("config.ini").find("ButtonPrimaryGamepadButton=2\r\nButtonPrimaryGamepadPadID=0\r\n"),
              std::string::npos);
    ASSERT_TRUE(run_passes(12));

    game::obj_message_queue* dialogue = waiting_dialogue();
    ASSERT_NE(dialogue, nullptr);
    tap(1);
    EXPECT_TRUE(dialogue->messages.front().waiting) << "another button";
    // Pressed without tap, whose second pass would run before the check: the page is read after
    // exactly one pass.
    SDL_JoystickSetVirtualButton(joy, 2, SDL_PRESSED);
    run_passes(1);
    EXPECT_FALSE(dialogue->messages.front().waiting);
    SDL_JoystickSetVirtualButton(joy, 2, SDL_RELEASED);
}

TEST_F(InputMenu, HatsAndSticksAreCapturedAsTheyCrossAndSayWhatTheyCrossedOnStandardOutput)
{
    SDL_Joystick* joy = attach_pad();
    ASSERT_NE(joy, nullptr);
    // hat and axis return closures, so a case can store its moves and the loop can run them at the
    // right moment.
    auto hat = [joy](Uint8 value) { return [joy, value] { SDL_JoystickSetVirtualHat(joy, 0, value); }; };
    auto axis = [joy](int index, Sint16 value) {
        return [joy, index, value] { SDL_JoystickSetVirtualAxis(joy, index, value); };
    };
    // The binding holds the threshold and not the reading: 32000 on the stick is bound as 29518
    // and -30000 as -29518. An empty held_before skips the steps for an input that is already
    // held, as in the hat case.
    const struct {
        const char* what;
        int item;
        std::function<void()> held_before; // already there when the capture starts: not taken
        std::function<void()> act;
        std::function<void()> back;
        InputBinding expected;
        std::string output;
    } cases[] = {
        {"hat down", item_down, nullptr, hat(SDL_HAT_DOWN), hat(SDL_HAT_CENTERED), pad_hat(0, 1), ""},
        {"stick right", item_right, axis(0, 32767), axis(0, 32000), axis(0, 0), pad_axis(0, 29518),
         "Registered+: 32000 Last: 0\nThreshold: 29518\n"},
        {"stick left", item_left, axis(0, -32768), axis(0, -30000), axis(0, 0), pad_axis(0, -29518),
         "Registered-: -30000 Last: 0\n"},
    };
    for (const auto& c : cases) {
        obj_menu_settings_input* screen = open_screen();
        ASSERT_NE(screen, nullptr);
        if (c.held_before) {
            c.held_before();
            run_passes(1);
        }
        choose(screen, c.item);
        ASSERT_NE(screen->wait_box, nullptr) << c.what;
        // Starts after the box has opened and lives for one case, so the compared text holds only
        // what the capture printed.
        qir_tuln::testing::CoutCapture out;
        if (c.held_before) {
            run_passes(2);
            EXPECT_NE(screen->wait_box, nullptr) << c.what << ": held over before the capture";
            // The stick has to come back to the middle before a push counts. That return must not
            // be captured either, and it is why the expected lines say "Last: 0".
            axis(0, 0)();
            run_passes(1);
            EXPECT_NE(screen->wait_box, nullptr) << c.what << ": back to the middle";
        }
        c.act();
        run_passes(1);
        EXPECT_EQ(screen->wait_box, nullptr) << c.what;
        EXPECT_EQ(out.take(), c.output) << c.what;
        const InputBinding bound = current_bindings()[static_cast<std::size_t>(c.item)];
        EXPECT_TRUE(bound.equals(c.expected)) << c.what;
        EXPECT_EQ(bound.kind, c.expected.kind) << c.what;
        c.back();
        run_passes(1);
        // Secondary leaves the screen as Cancel. The stick or hat is centred a pass earlier, so
        // that it is not still held when the next case opens its screen.
        press(ButtonSecondary);
        ASSERT_TRUE(run_passes(12));
        reset_bindings();
    }
}

TEST_F(InputMenu, AKeyTakenFromPrimaryLeavesPrimaryOnReturn)
{
    obj_menu_settings_input* screen = open_screen();
    ASSERT_NE(screen, nullptr);
    choose(screen, item_secondary);
    pass_with_key(SDL_SCANCODE_Z); // Primary's key
    EXPECT_TRUE(ButtonSecondary.equals(key(SDL_SCANCODE_Z)));
    EXPECT_EQ(ButtonPrimary.kind, binding_kind_any);
    // Only the first key is cleared. Return stays in second_scancode, so Primary can still confirm
    // although its own key now belongs to Secondary.
    EXPECT_EQ(ButtonPrimary.scancode, 0);
    EXPECT_EQ(ButtonPrimary.second_scancode, SDL_SCANCODE_RETURN);

    // And a binding on Return itself takes it off Primary.
    choose(screen, item_down);
    pass_with_key(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(ButtonDown.equals(key(SDL_SCANCODE_RETURN)));
    EXPECT_EQ(ButtonPrimary.second_scancode, 0);
}

TEST_F(InputMenu, CancelDefaultsAndApplyOverTheBindingsOfTheOpening)
{
    // The settings file holds Pause on P; the shipped defaults have Escape.
    const std::string shipped = file_text((std::string(QM_GAME_DIR) + "/config_default.ini").c_str());
    ASSERT_FALSE(shipped.empty());
    // Works on a copy in the working folder, which TearDown deletes, so the shipped file is only
    // read.
    qir_tuln::testing::write_file("config_default.ini", std::vector<std::uint8_t>(shipped.begin(), shipped.end()));
    // Scancode 29 is Z and 19 is P. The other five actions are left out, so the opening set also
    // holds empty bindings that Cancel has to bring back.
    const std::string own = "[Input]\nButtonPrimaryDevice=1\nButtonPrimaryKeyboardScancode=29\n"
                            "ButtonPauseDevice=1\nButtonPauseKeyboardScancode=19\n";
    qir_tuln::testing::write_file("config.ini", std::vector<std::uint8_t>(own.begin(), own.end()));
    ASSERT_TRUE(load_bindings("config.ini"));
    const BindingSet opening = current_bindings();
    ASSERT_TRUE(ButtonPause.equals(key(SDL_SCANCODE_P)));
    ASSERT_TRUE(ButtonUp.equals(InputBinding{})) << "the file has no Up";

    // Several captures, then Cancel: all seven as they were.
    obj_menu_settings_input* screen = open_screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(same(screen->saved_bindings, opening));
    choose(screen, item_secondary);
    pass_with_key(SDL_SCANCODE_Z);
    choose(screen, item_down);
    pass_with_key(SDL_SCANCODE_Q);
    // Makes sure the captures changed something; otherwise the comparison after Cancel would pass
    // with nothing to undo.
    EXPECT_FALSE(same(current_bindings(), opening));
    press(ButtonSecondary);
    EXPECT_FALSE(instance_exists(game::type_menu_settings_input));
    EXPECT_TRUE(same(current_bindings(), opening));
    ASSERT_TRUE(run_passes(12));

    // Defaults, then Cancel.
    reset_bindings();
    const BindingSet defaults = current_bindings(); // the shipped file gives the first-run bindings
    // Puts the opening bindings back after the defaults were read, so that choosing Defaults has a
    // change to make and Cancel has something to restore.
    set_bindings(opening);
    screen = open_screen();
    ASSERT_NE(screen, nullptr);
    choose(screen, item_defaults);
    EXPECT_TRUE(same(current_bindings(), defaults));
    EXPECT_EQ(file_text("config.ini"), own) << "nothing written yet";
    press(ButtonPause);
    EXPECT_TRUE(same(current_bindings(), opening));
    ASSERT_TRUE(run_passes(12));

    // Defaults, then Apply writes them.
    screen = open_screen();
    ASSERT_NE(screen, nullptr);
    choose(screen, item_defaults);
    choose(screen, item_apply);
    EXPECT_FALSE(instance_exists(game::type_menu_settings_input));
    // Overwrites the bindings in memory first, so a match with the defaults can come only from
    // what Apply wrote to the file.
    set_bindings(opening);
    ASSERT_TRUE(load_bindings("config.ini"));
    EXPECT_TRUE(same(current_bindings(), defaults));
}

TEST_F(InputMenu, ApplySetsAnAnalogueAxisOnlyForAPairOnOnePadAxis)
{
    SDL_Joystick* joy = attach_pad();
    ASSERT_NE(joy, nullptr);
    const struct {
        const char* what;
        bool right_on_the_stick;
        std::uint8_t horizontal;
    } cases[] = {
        {"Left and Right on axis 0", true, 0},
        {"Left on the stick, Right on its key", false, binding_no_axis},
    };
    for (const auto& c : cases) {
        reset_bindings();
        std::filesystem::remove("config.ini"); // the screen would read the last case's bindings
        obj_menu_settings_input* screen = open_screen();
        ASSERT_NE(screen, nullptr);
        choose(screen, item_left);
        SDL_JoystickSetVirtualAxis(joy, 0, -32768);
        run_passes(1);
        SDL_JoystickSetVirtualAxis(joy, 0, 0);
        // In the second case Right keeps its key, so Left alone is on axis 0 and no analogue axis
        // may be set. Up and Down are not touched in either case, so the vertical axis stays
        // unset.
        if (c.right_on_the_stick) {
            choose(screen, item_right);
            SDL_JoystickSetVirtualAxis(joy, 0, 32767);
            run_passes(1);
            SDL_JoystickSetVirtualAxis(joy, 0, 0);
        }
        // Takes in the centred stick before Apply is chosen, so a held direction does not move the
        // cursor.
        run_passes(1);
        choose(screen, item_apply);
        EXPECT_FALSE(instance_exists(game::type_menu_settings_input)) << c.what;
        EXPECT_EQ(analog_axis_horizontal, c.horizontal) << c.what;
        EXPECT_EQ(analog_axis_vertical, binding_no_axis) << c.what;
        ASSERT_TRUE(run_passes(12));
    }
}
