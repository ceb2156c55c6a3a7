#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/gfx/display.h"
#include "engine/settings.h"
#include "engine/text/strings.h"
#include "tests/harness/harness.h"
#include "tests/support/scoped_value.h"
#include "tests/support/temp_folder.h"

using namespace qir_tuln;

namespace {

void write_text(const std::string& path, const std::string& text)
{
    qir_tuln::testing::write_file(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The window carries the string tables' title: from start-up, and again after every reload.
TEST(WindowTitle, FollowsTheStringTablesInUtf8)
{
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(window)), window_title()); // as start-up made it

    qir_tuln::testing::CoutCapture quiet;
    {
        const qir_tuln::testing::ScopedValue<std::string> language{current_language, "en"};
        write_text("vkm_strings_main_en.ini", "GAME_TITLE=Quill \\164\r\n"); // the Latin-9 euro sign
        write_text("vkm_strings_main_de.ini", "GAME_TITLE=Quillmarsch\r\n");
        load_string_tables();
        EXPECT_EQ(std::string(SDL_GetWindowTitle(window)), "Quill \xE2\x82\xAC");
        current_language = "de";
        load_string_tables();
        EXPECT_EQ(std::string(SDL_GetWindowTitle(window)), "Quillmarsch");
    }

    std::filesystem::remove("vkm_strings_main_en.ini");
    std::filesystem::remove("vkm_strings_main_de.ini");
    load_string_tables();
    EXPECT_EQ(std::string(SDL_GetWindowTitle(window)), window_title());
}

// A title longer than X takes in one request is cut where it is set, and cleanly: 6 million
// Latin-9 euro signs are 18 MB of UTF-8.
TEST(WindowTitle, AHugeTitleIsCutAtACharacterBoundary)
{
    ASSERT_NE(window, nullptr);
    qir_tuln::testing::CoutCapture quiet;
    const std::string language_before = current_language;
    current_language = "en";
    write_text("vkm_strings_main_en.ini", "GAME_TITLE=Qu" + std::string(6'000'000, '\xA4') + "\r\n");
    load_string_tables();
    std::string kept = "Qu";
    while (kept.size() + 3 <= max_window_title_bytes) kept += "\xE2\x82\xAC";
    EXPECT_EQ(std::string(SDL_GetWindowTitle(window)), kept);

    std::filesystem::remove("vkm_strings_main_en.ini");
    current_language = language_before;
    load_string_tables();
    EXPECT_EQ(std::string(SDL_GetWindowTitle(window)), window_title());
}

} // namespace
