// Reads arbitrary bytes as a settings file: whatever the bytes, every setting and binding number
// ends up in its range, Return still confirms, and writing the result and reading it back is
// stable.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include <SDL_scancode.h>

#include "engine/input/bindings.h"
#include "engine/settings.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace qir_tuln;

bool in_range(int v, int low, int high)
{
    return v >= low && v <= high;
}

// A trap kills the process, which is how the fuzzer learns that the current input broke a rule.
void check_binding(const InputBinding& b)
{
    if (!in_range(b.kind, binding_kind_none, binding_kind_any)) __builtin_trap();
    // SDL numbers its scancodes below 512, so a value in this range can index its keyboard state
    // array.
    if (!in_range(b.scancode, 0, 511) || !in_range(b.second_scancode, 0, 511)) __builtin_trap();
    if (b.mouse_button > 9) __builtin_trap();
    if (b.hat_direction > 3 && b.hat_direction != binding_no_hat_direction) __builtin_trap();
    if (b.forced_state != forced_none) __builtin_trap(); // never read from a file
}

// Checks the globals as the last load left them, so call it only after load_config has succeeded.
void check_settings()
{
    if (!in_range(setting_fullscreen, 0, 2)) __builtin_trap();
    // -1 is the one value below 1 that passes; 0 and -2 both trap.
    if (setting_scale != -1 && setting_scale < 1) __builtin_trap();
    if (setting_window_width < 1 || setting_window_height < 1) __builtin_trap();
    if (setting_screen_width < 1 || setting_screen_height < 1) __builtin_trap();
    if (setting_bit_depth < 1 || setting_bit_depth > 32) __builtin_trap();
    if (!in_range(setting_volume_music, 0, 128) || !in_range(setting_volume_sound, 0, 128)) __builtin_trap();
    if (current_language == "auto") __builtin_trap();
    bool return_confirms = false;
    for (const InputBinding* b :
         {&ButtonPrimary, &ButtonSecondary, &ButtonUp, &ButtonDown, &ButtonLeft, &ButtonRight, &ButtonPause}) {
        check_binding(*b);
        if (b->kind == binding_kind_keyboard && b->scancode == SDL_SCANCODE_RETURN) return_confirms = true;
    }
    // A second scancode counts for ButtonPrimary alone, while a keyboard binding to Return counts
    // on whichever of the seven buttons holds it.
    if (ButtonPrimary.kind == binding_kind_any && ButtonPrimary.second_scancode == SDL_SCANCODE_RETURN)
        return_confirms = true;
    if (!return_confirms) __builtin_trap();
}

// Binary mode keeps line ends as they are, so the comparison is byte for byte. A file that cannot
// be opened gives an empty string.
std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::quiet_stdout();
    static const fuzz_support::InputFile input("fuzz_config", ".ini");
    static const fuzz_support::InputFile first("fuzz_config_first", ".ini");
    static const fuzz_support::InputFile second("fuzz_config_second", ".ini");
    if (!input.write(data, size)) return 0;

    // Settings are globals that outlive one input; without the reset, a failure could depend on
    // earlier inputs and not repeat from its own bytes.
    reset_settings();
    if (!load_config(input.path())) return 0;
    check_settings();

    // What the game writes reads back to itself.
    if (!save_config_to(first.path())) return 0;
    // Clears what the first load left in memory, so the second load's values must come from the
    // saved file.
    reset_settings();
    if (!load_config(first.path())) __builtin_trap();
    check_settings();
    if (!save_config_to(second.path())) return 0;
    // Compares the two saves, not the input, whose text may differ from what a save writes for the
    // same settings.
    if (file_text(first.path()) != file_text(second.path())) __builtin_trap();
    return 0;
}
