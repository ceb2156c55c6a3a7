// The engine knows no game: nothing under engine/ spells out the game's own tables (its title and
// version, its sound and music names and files, the namespace of its classes). The game installs
// them at start-up; an engine source that names one has grown a dependency on this game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/game_tables.h"
#include "game/tables.h"
#include "tests/support/temp_folder.h"

namespace qir_tuln {
namespace {

namespace fs = std::filesystem;

// The words of the game's tables that no engine source may hold.
std::vector<std::string> game_words(const GameTables& tables)
{
    std::vector<std::string> words = {tables.banner.name, tables.banner.version, tables.class_namespace};
    for (const SoundTableEntry& e : tables.sound_table) {
        words.push_back(e.name);
        words.push_back(e.file);
    }
    for (const MusicTableEntry& e : tables.music_table) {
        words.push_back(e.name);
        words.push_back(e.file);
    }
    std::erase(words, "");
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

// "file:line: names the game's "word"" for every line of the .h and .cpp files under root/engine
// that holds one of the words, in path order.
std::vector<std::string> engine_lines_naming(const fs::path& root, const std::vector<std::string>& words)
{
    std::vector<fs::path> files;
    if (fs::is_directory(root / "engine"))
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / "engine")) {
            const fs::path ext = e.path().extension();
            if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(e.path());
        }
    std::sort(files.begin(), files.end());

    std::vector<std::string> faults;
    for (const fs::path& path : files) {
        std::ifstream in(path);
        std::string text;
        for (int line = 1; std::getline(in, text); ++line)
            for (const std::string& word : words)
                if (text.find(word) != std::string::npos)
                    faults.push_back(path.lexically_relative(root).generic_string() + ":" + std::to_string(line) +
                                     ": names the game's \"" + word + "\"");
    }
    return faults;
}

void write_text(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(EngineKnowsNoGame, FindsTheGamesWordsInEngineSourcesOnly)
{
    testing::TempFolder folder("tuln_game_data_test_");
    ASSERT_TRUE(folder.made());
    const fs::path root = folder.path();
    write_text(root / "engine/audio.cpp", "// plays what it is given\nplay(\"sfx/swing.wav\");\n");
    write_text(root / "engine/gfx/screen.h", "#pragma once\n// Built for Sample Quest.\n");
    write_text(root / "engine/notes.txt", "sfx/swing.wav\n");
    write_text(root / "game/tables.cpp", "{8, \"SND_swing\", \"sfx/swing.wav\"}\n");

    GameTables tables;
    const SoundTableEntry sounds[] = {{0, "SND_swing", "sfx/swing.wav"}};
    tables.sound_table = sounds;
    tables.banner.name = "Sample Quest";
    EXPECT_EQ(engine_lines_naming(root, game_words(tables)),
              (std::vector<std::string>{
                  "engine/audio.cpp:2: names the game's \"sfx/swing.wav\"",
                  "engine/gfx/screen.h:2: names the game's \"Sample Quest\"",
              }));
}

TEST(EngineKnowsNoGame, NoEngineSourceNamesTheGamesTables)
{
    const std::vector<std::string> words = game_words(game::game_tables());
    // The right tables were read: the title and every sound and track with its file.
    ASSERT_NE(std::find(words.begin(), words.end(), "Quillmarch"), words.end());
    ASSERT_GT(words.size(), 40u);
    ASSERT_TRUE(fs::is_regular_file(fs::path(QM_SOURCE_DIR) / "engine/engine.cpp")) << QM_SOURCE_DIR;
    for (const std::string& fault : engine_lines_naming(QM_SOURCE_DIR, words)) ADD_FAILURE() << fault;
}

} // namespace
} // namespace qir_tuln
