// The game's own tables, installed as main installs them.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/collision.h"
#include "engine/object.h"
#include "engine/text/markup.h"
#include "game/tables.h"

namespace qir_tuln::game {
// A class of the game's namespace, as the factory makes them.
struct obj_tables_test_probe : ObjectNoop {
    using ObjectNoop::ObjectNoop;
};
} // namespace qir_tuln::game

namespace qir_tuln {
namespace {

class GameTablesInstalled : public ::testing::Test {
protected:
    // Installed again before each test, so no test depends on what another one left in the tables.
    void SetUp() override { set_game_tables(game::game_tables()); }
    void TearDown() override { set_game_tables({}); }
};

TEST_F(GameTablesInstalled, SoundIdsAreIndexesAndNamesAreUnique)
{
    // An empty table would let the loop check nothing and make size() - 1 below wrap round.
    ASSERT_FALSE(sound_table.empty());
    std::set<std::string> names;
    for (std::size_t i = 0; i < sound_table.size(); ++i) {
        EXPECT_EQ(sound_table[i].id, static_cast<int>(i));
        EXPECT_TRUE(names.insert(sound_table[i].name).second) << sound_table[i].name;
        // The lookup by name has to lead back to the same index, which only works while names are
        // unique.
        EXPECT_EQ(sound_id_from_name(sound_table[i].name), static_cast<int>(i));
    }
    // Only the tick reuses a file: the typing sound's.
    std::set<std::string> files;
    for (const SoundTableEntry& entry : sound_table) files.insert(entry.file);
    // The set drops repeats, so one file shared by two entries leaves exactly one fewer file than
    // sounds.
    EXPECT_EQ(files.size(), sound_table.size() - 1);
    EXPECT_STREQ(sound_table[12].file, sound_table[0].file);
    EXPECT_STREQ(sound_table[12].name, "SND_tick");
}

TEST_F(GameTablesInstalled, EachTrackIsAModuleUnderBgmInItsFormat)
{
    const char* const formats[] = {
        ".xm", ".it", ".xm", ".it", ".it", ".mod", ".it", ".it", ".it", ".it", ".s3m", ".it",
    };
    // Fatal on a mismatch, because the loop indexes formats by the table's size.
    ASSERT_EQ(std::size(formats), music_table.size());
    std::set<std::string> files;
    for (std::size_t i = 0; i < music_table.size(); ++i) {
        const std::string file = music_table[i].file;
        EXPECT_EQ(music_table[i].id, static_cast<int>(i));
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test: "bgm/a.it" gives 0, "x/bgm/a.it" gives npos.
        EXPECT_EQ(file.rfind("bgm/", 0), 0u) << file;
        EXPECT_TRUE(file.ends_with(formats[i])) << file;
        EXPECT_TRUE(files.insert(file).second) << file;
    }
}

TEST_F(GameTablesInstalled, MarkupMayPlayEverySoundButTheTypingSound)
{
    ASSERT_FALSE(sound_table.empty());
    // Ids equal indexes, so the last entry has the highest id; a sound appended to the table needs
    // this limit raised with it.
    EXPECT_EQ(markup_last_sound_id, sound_table.back().id);
}

// A type listed twice in a group would be found, and collected as hittable, twice.
TEST_F(GameTablesInstalled, GroupsListEachTypeOnceAndTheHittableGroupExists)
{
    for (const auto& [group, types] : collision_groups) {
        // A fresh set for each group, so one type may still belong to several groups.
        std::set<int> seen;
        for (int type_id : types) EXPECT_TRUE(seen.insert(type_id).second) << "group " << group << ", type " << type_id;
    }
    const GameTables& tables = game::game_tables();
    // Must stop here when empty, since the next check dereferences the optional.
    ASSERT_TRUE(tables.hittable_group.has_value());
    EXPECT_TRUE(collision_groups.contains(*tables.hittable_group));
    EXPECT_TRUE(tables.player_type_id.has_value());
}

TEST_F(GameTablesInstalled, TypeNamesDropTheGamesNamespace)
{
    game::obj_tables_test_probe in_game(0, 0, 0, 0, 0);
    EXPECT_EQ(object_type_name(in_game), "obj_tables_test_probe");
    ObjectNoop engine_side(0, 0, 0, 0, 0);
    // The name does not begin with qir_tuln::game::, so it keeps its full qualification.
    EXPECT_EQ(object_type_name(engine_side), "qir_tuln::ObjectNoop");
}

} // namespace
} // namespace qir_tuln
