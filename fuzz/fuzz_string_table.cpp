// Loads arbitrary bytes as a string-table file, and converts them as UTF-8 typed text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/latin9.h"
#include "engine/text/strings.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::quiet_stdout();
    static const fuzz_support::InputFile input("fuzz_string_table", ".ini");
    if (!input.write(data, size)) return 0;

    qir_tuln::reset_string_tables();
    if (!qir_tuln::load_translation_file(input.path())) __builtin_trap(); // the file is there
    std::size_t text_bytes = 0;
    for (const auto& [key, text] : qir_tuln::StringTable) {
        // Keys are whole lines without their line end; no text holds a NUL or grows its line.
        if (key.find('\n') != std::string::npos) __builtin_trap();
        if (!key.empty() && (key.front() == ';' || key.front() == '[')) __builtin_trap();
        if (text.find('\0') != std::string::npos) __builtin_trap();
        text_bytes += text.size();
    }
    // No escape lengthens its text ("\n" is two bytes for two), so the texts fit in the input.
    if (text_bytes > size) __builtin_trap();

    const char* in = reinterpret_cast<const char*>(data);
    std::vector<char> out(size + 1);
    const std::size_t length = qir_tuln::utf8_to_latin9(out.data(), in, size);
    if (length > size || out[length] != '\0') __builtin_trap();
    if (std::string_view(out.data(), length).find('\0') != std::string_view::npos) __builtin_trap();
    return 0;
}
