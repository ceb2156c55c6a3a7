// The folders under engine/ are layers: every #include "..." in engine/ and game/ must run down
// the table below, or into engine/'s root, and nothing in engine/ may include game/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_folder.h"

namespace qir_tuln {
namespace {

namespace fs = std::filesystem;

// The folders under engine/, bottom layer first. A folder may include its own files and those of
// the folders before it. The services at engine/'s root serve them all and may include any of
// them; game/ sits over everything.
constexpr std::string_view engine_layers[] = {"platform", "gfx", "text", "input", "debug"};

struct Place {
    enum Kind { elsewhere, engine_root, engine_layer, engine_unknown, game };
    Kind kind = elsewhere;
    int layer = -1;
    std::string folder; // under engine/
};

// Where a path from the source folder lies.
Place place_of(std::string_view path)
{
    if (path.starts_with("game/")) return {Place::game, -1, ""};
    if (!path.starts_with("engine/")) return {Place::elsewhere, -1, ""};
    const std::string_view rest = path.substr(std::string_view("engine/").size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return {Place::engine_root, -1, ""};
    const std::string folder(rest.substr(0, slash));
    for (int i = 0; i < static_cast<int>(std::size(engine_layers)); ++i)
        if (engine_layers[i] == folder) return {Place::engine_layer, i, folder};
    return {Place::engine_unknown, -1, folder};
}

// Why file may not include included (both paths from the source folder); empty when it may.
std::string layer_fault(std::string_view file, std::string_view included)
{
    const Place from = place_of(file);
    const Place to = place_of(included);
    if (from.kind == Place::engine_unknown) return "engine/" + from.folder + "/ is not in the layer table";
    if (from.kind != Place::engine_root && from.kind != Place::engine_layer) return "";
    if (to.kind == Place::game) return "engine/ may not include game/";
    if (to.kind == Place::engine_unknown) return "engine/" + to.folder + "/ is not in the layer table";
    if (from.kind == Place::engine_layer && to.kind == Place::engine_layer && to.layer > from.layer)
        return from.folder + "/ lies below " + to.folder + "/";
    return "";
}

struct Include {
    std::string file; // from the source folder
    int line;
    std::string included; // from the source folder
    bool operator==(const Include&) const = default;
};

// One "file:line: #include "x": why" per include against the layers.
std::vector<std::string> layer_faults(const std::vector<Include>& includes)
{
    std::vector<std::string> faults;
    for (const Include& inc : includes) {
        const std::string why = layer_fault(inc.file, inc.included);
        if (!why.empty())
            faults.push_back(inc.file + ":" + std::to_string(inc.line) + ": #include \"" + inc.included + "\": " + why);
    }
    return faults;
}

// Every #include "..." of the .h and .cpp files under root's engine/ and game/, in path order.
// A name found beside the including file means that file, as the compiler reads it.
std::vector<Include> read_includes(const fs::path& root)
{
    std::vector<fs::path> files;
    for (const char* top : {"engine", "game"}) {
        if (!fs::is_directory(root / top)) continue;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / top)) {
            const fs::path ext = e.path().extension();
            if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(e.path());
        }
    }
    std::sort(files.begin(), files.end());

    static const std::regex include_line(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> includes;
    for (const fs::path& path : files) {
        const fs::path file = path.lexically_relative(root);
        std::ifstream in(path);
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch m;
            if (!std::regex_search(text, m, include_line)) continue;
            std::string included = m[1].str();
            const fs::path beside = file.parent_path() / included;
            if (fs::is_regular_file(root / beside)) included = beside.lexically_normal().generic_string();
            includes.push_back({file.generic_string(), line, included});
        }
    }
    return includes;
}

TEST(LayerFault, IncludesDownTheLayersOrIntoTheRootAreAllowed)
{
    const struct {
        const char* file;
        const char* included;
    } cases[] = {
        {"engine/gfx/draw.cpp", "engine/gfx/screen.h"},                // same folder
        {"engine/text/font.cpp", "engine/gfx/vbo.h"},                  // one layer down
        {"engine/debug/debug_draw.cpp", "engine/platform/platform.h"}, // top to bottom
        {"engine/gfx/draw.cpp", "engine/object.h"},                    // folder to root
        {"engine/settings.cpp", "engine/input/bindings.h"},            // root to folder
        {"engine/engine.cpp", "engine/debug/debug_menu.h"},            // root to the top layer
        {"engine/log.cpp", "engine/engine.h"},                         // root to root
        {"game/ui/message.cpp", "engine/debug/debug_draw.h"},          // the game over everything
        {"game/factory.cpp", "game/ui/message.h"},
        {"engine/gfx/draw.cpp", "fuzz/fuzz_support.h"}, // outside engine/ and game/: no layer
    };
    for (const auto& c : cases) EXPECT_EQ(layer_fault(c.file, c.included), "") << c.file << " -> " << c.included;
}

TEST(LayerFault, IncludesUpTheLayersIntoTheGameOrUnknownFoldersAreFaults)
{
    const struct {
        const char* file;
        const char* included;
        const char* why;
    } cases[] = {
        {"engine/gfx/display.cpp", "engine/input/input.h", "gfx/ lies below input/"},
        {"engine/gfx/draw.cpp", "engine/text/font.h", "gfx/ lies below text/"},
        {"engine/text/strings.cpp", "engine/input/bindings.h", "text/ lies below input/"},
        {"engine/platform/platform_linux.cpp", "engine/debug/debug_menu.h", "platform/ lies below debug/"},
        {"engine/engine.cpp", "game/factory.h", "engine/ may not include game/"},
        {"engine/debug/debug_draw.cpp", "game/ui/message.h", "engine/ may not include game/"},
        {"engine/audio/mixer.cpp", "engine/log.h", "engine/audio/ is not in the layer table"},
        {"engine/gfx/draw.cpp", "engine/audio/mixer.h", "engine/audio/ is not in the layer table"},
    };
    for (const auto& c : cases) EXPECT_EQ(layer_fault(c.file, c.included), c.why) << c.file << " -> " << c.included;
}

TEST(LayerFaults, NameTheFileTheLineAndTheInclude)
{
    const std::vector<Include> includes = {
        {"engine/gfx/draw.cpp", 1, "engine/gfx/draw.h"},
        {"engine/gfx/draw.cpp", 15, "engine/text/font.h"},
        {"engine/room.cpp", 8, "engine/archive.h"},
        {"engine/room.cpp", 9, "game/factory.h"},
    };
    EXPECT_EQ(layer_faults(includes),
              (std::vector<std::string>{
                  "engine/gfx/draw.cpp:15: #include \"engine/text/font.h\": gfx/ lies below text/",
                  "engine/room.cpp:9: #include \"game/factory.h\": engine/ may not include game/",
              }));
}

void write_text(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ReadIncludes, FindsEveryQuotedIncludeOfTheEngineAndGameSources)
{
    testing::TempFolder folder("tuln_layers_test_");
    ASSERT_TRUE(folder.made());
    const fs::path root = folder.path();
    write_text(root / "engine/gfx/b.h", "#pragma once\n");
    write_text(root / "engine/gfx/a.cpp", "#include \"engine/gfx/a.h\"\n"
                                          "// #include \"engine/debug/commented_out.h\"\n"
                                          "  #  include \"engine/text/font.h\"\n"
                                          "#include <SDL.h>\n"
                                          "#include \"b.h\"\n"
                                          "#include \"../input/input.h\"\n");
    write_text(root / "game/main.cpp", "#include \"engine/engine.h\"\n");
    write_text(root / "engine/notes.txt", "#include \"game/factory.h\"\n");
    write_text(root / "tests/t.cpp", "#include \"game/factory.h\"\n");

    const std::vector<Include> includes = read_includes(root);
    EXPECT_EQ(includes, (std::vector<Include>{
                            {"engine/gfx/a.cpp", 1, "engine/gfx/a.h"},
                            {"engine/gfx/a.cpp", 3, "engine/text/font.h"},
                            {"engine/gfx/a.cpp", 5, "engine/gfx/b.h"},
                            {"engine/gfx/a.cpp", 6, "../input/input.h"}, // nothing there: as written
                            {"game/main.cpp", 1, "engine/engine.h"},
                        }));
    EXPECT_EQ(layer_faults(includes),
              std::vector<std::string>{"engine/gfx/a.cpp:3: #include \"engine/text/font.h\": gfx/ lies below text/"});

    // A sibling folder reached from beside the file counts as that folder.
    write_text(root / "engine/input/input.h", "#pragma once\n");
    EXPECT_EQ(read_includes(root)[3].included, "engine/input/input.h");
    EXPECT_EQ(layer_faults(read_includes(root)).size(), 2u);
}

TEST(Layers, NoIncludeOfTheSourcesRunsAgainstTheLayers)
{
    const std::vector<Include> includes = read_includes(QM_SOURCE_DIR);
    // The right tree was read: the loop includes its own header.
    const Include loop_header{"engine/engine.cpp", 1, "engine/engine.h"};
    ASSERT_NE(std::find(includes.begin(), includes.end(), loop_header), includes.end()) << QM_SOURCE_DIR;
    ASSERT_GT(includes.size(), 100u);
    for (const std::string& fault : layer_faults(includes)) ADD_FAILURE() << fault;
}

} // namespace
} // namespace qir_tuln
