// Runs the game executable as a player starts it, in an empty folder, and reads what it prints.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

// env and args are fixed strings of this file, never outside input.
GameRun run_game(const std::string& env, const std::string& args)
{
    char tmpl[] = "/tmp/quillmarch-run-XXXXXX";
    const char* made = mkdtemp(tmpl);
    EXPECT_NE(made, nullptr);
    const std::filesystem::path dir = made;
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
