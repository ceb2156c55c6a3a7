// Runs the game executable as a player starts it, in an empty folder, and reads what it prints.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

namespace {

struct GameRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string read_file(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// env and args are fixed strings of this file or room names of the game's own content, never
// outside input. With a game folder, the run starts in a copy of it.
GameRun run_game(const std::string& env, const std::string& args, const std::string& game_folder = "")
{
    char tmpl[] = "/tmp/quillmarch-run-XXXXXX";
    const char* made = mkdtemp(tmpl);
    EXPECT_NE(made, nullptr);
    const std::filesystem::path dir = made;
    if (!game_folder.empty()) {
        std::error_code copied;
        std::filesystem::copy(game_folder, dir, std::filesystem::copy_options::recursive, copied);
        EXPECT_FALSE(copied) << copied.message();
    }
    const std::string cmd = "cd '" + dir.string() + "' && env SDL_AUDIODRIVER=dummy TULN_HEADLESS=1 " + env + " '" +
                            QUILLMARCH_EXE + "' " + args + " >out.txt 2>err.txt </dev/null";
    GameRun r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = read_file(dir / "out.txt");
    r.err = read_file(dir / "err.txt");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return r;
}

} // namespace

TEST(Executable, StartsInAnEmptyFolderRunsAndExitsCleanly)
{
    const GameRun r = run_game("TULN_QUIT_AFTER_PASSES=30", "");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("Quillmarch Version 1.0.1623.9064 Release, Build 1769.\nBuilt on ", 0), 0u) << r.out;
    for (const char* line : {"\nRunning with Tuln 0.1 PreAlpha\nStarted on ",
                             "Loading archive \"data.tra\"...\nThere was an error trying to access the file.\n",
                             "Attempting to load room \"startup.trm\"...\nThe room does not exist.\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n--- output:\n" << r.out;
    EXPECT_NE(r.err.find("SDL init successful"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Textures freed"), std::string::npos) << r.err;
}

TEST(Executable, TestPlayLoadsItsRoomAfterTheStartUpRoom)
{
    const GameRun r = run_game("TULN_QUIT_AFTER_PASSES=2", "-TestPlay rooms/castle/break_room.trm");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::size_t first = r.out.find("Attempting to load room \"startup.trm\"...");
    const std::size_t second = r.out.find("Attempting to load room \"rooms/castle/break_room.trm\"...");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
}

TEST(Executable, AFatalErrorExitsWithItsCodeAndNoBox)
{
    // A video driver that does not exist makes SDL's start fail: the first fatal error.
    const GameRun r = run_game("SDL_VIDEODRIVER=no_such_driver", "");
    EXPECT_EQ(r.status, 229) << r.out << r.err;
    EXPECT_NE(r.err.find("Couldn't init SDL: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Textures freed"), std::string::npos) << r.err;
}

// Every room the content makes, started on its own as a developer tries one: it loads, its objects
// are all known, nothing fails to load, and it runs for two seconds and ends cleanly.
TEST(Executable, EveryRoomOfTheGameRunsOnItsOwnInTestPlay)
{
    const std::filesystem::path rooms = std::filesystem::path(QM_CONTENT_DIR) / "rooms";
    std::vector<std::string> names;
    // A source names its room's path in the game folder, or the path follows its own.
    const std::regex named_file(R"re("file"\s*:\s*"([^"]+)")re");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(rooms)) {
        if (entry.path().extension() != ".json") continue;
        const std::string source = read_file(entry.path());
        std::smatch file;
        names.push_back(
            std::regex_search(source, file, named_file)
                ? file[1].str()
                : std::filesystem::relative(entry.path(), QM_CONTENT_DIR).replace_extension(".trm").string());
    }
    std::sort(names.begin(), names.end());
    for (const char* needed : {"startup.trm", "rooms/title.trm", "rooms/castle/break_room.trm",
                               "rooms/castle/throne_room.trm", "rooms/ending.trm"})
        ASSERT_TRUE(std::binary_search(names.begin(), names.end(), std::string(needed))) << needed;
    for (const std::string& name : names) {
        const GameRun r = run_game("TULN_QUIT_AFTER_PASSES=120", "-TestPlay " + name, QM_GAME_DIR);
        EXPECT_EQ(r.status, 0) << name << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find("Attempting to load room \"" + name + "\"...\nRead File Header\nFile Header is valid"),
                  std::string::npos)
            << name << "\n"
            << r.out;
        for (const char* fault :
             {"Couldn't load", "does not exist", "error occured", "Creation of unknown object", "not cleaned up"}) {
            EXPECT_EQ(r.out.find(fault), std::string::npos) << name << ": " << fault << "\n" << r.out;
            EXPECT_EQ(r.err.find(fault), std::string::npos) << name << ": " << fault << "\n" << r.err;
        }
    }
}
