// The game's own tables, installed as main installs them.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "game/tables.h"

namespace qir_tuln {
namespace {

class GameTablesInstalled : public ::testing::Test {
protected:
    void SetUp() override { set_game_tables(game::game_tables()); }
    void TearDown() override { set_game_tables({}); }
};

TEST_F(GameTablesInstalled, SoundIdsAreIndexesAndNamesAreUnique)
{
    ASSERT_FALSE(sound_table.empty());
    std::set<std::string> names;
    for (std::size_t i = 0; i < sound_table.size(); ++i) {
        EXPECT_EQ(sound_table[i].id, static_cast<int>(i));
        EXPECT_TRUE(names.insert(sound_table[i].name).second) << sound_table[i].name;
        EXPECT_EQ(sound_id_from_name(sound_table[i].name), static_cast<int>(i));
    }
    // Only the tick reuses a file: the typing sound's.
    std::set<std::string> files;
    for (const SoundTableEntry& entry : sound_table) files.insert(entry.file);
    EXPECT_EQ(files.size(), sound_table.size() - 1);
    EXPECT_STREQ(sound_table[12].file, sound_table[0].file);
    EXPECT_STREQ(sound_table[12].name, "SND_tick");
}

TEST_F(GameTablesInstalled, EachTrackIsAModuleUnderBgmInItsFormat)
{
    const char* const formats[] = {
        ".xm", ".it", ".xm", ".it", ".it", ".mod", ".it", ".it", ".it", ".it", ".s3m", ".it",
    };
    ASSERT_EQ(std::size(formats), music_table.size());
    std::set<std::string> files;
    for (std::size_t i = 0; i < music_table.size(); ++i) {
        const std::string file = music_table[i].file;
        EXPECT_EQ(music_table[i].id, static_cast<int>(i));
        EXPECT_EQ(file.rfind("bgm/", 0), 0u) << file;
        EXPECT_TRUE(file.ends_with(formats[i])) << file;
        EXPECT_TRUE(files.insert(file).second) << file;
    }
}

} // namespace
} // namespace qir_tuln
