// The content builder: faults reported where they stand, and a small content folder built into a
// game folder and read back through the engine's own loaders.
#include "tools/content/builder.h"
#include "tools/content/json_source.h"
#include "tools/content/records_source.h"
#include "tools/content/sfx_source.h"
#include "tools/content/source_error.h"

#include "engine/archive.h"
#include "engine/database.h"
#include "engine/room_writer.h"
#include "engine/text/strings.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

using namespace qir_tuln;
using namespace qir_tuln::content;
namespace fs = std::filesystem;

namespace {

// Takes the text as bytes, so line ends and UTF-8 reach the disk as written in the test. The
// folders of the path are made first; relative paths count from the current directory.
void put_text(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    qir_tuln::testing::write_file(path.string(), std::vector<std::uint8_t>(text.begin(), text.end()));
}

// A w x h text image of one colour, 'x' (opaque red unless given).
std::string solid_image(int w, int h, const std::string& rgba = "200 60 40 255")
{
    // For w 2 and h 1 this gives "image 2 1 rgba", "colour x 200 60 40 255", "grid" and "xx", each
    // on its own line.
    std::string text = "image " + std::to_string(w) + " " + std::to_string(h) + " rgba\ncolour x " + rgba + "\ngrid\n";
    for (int y = 0; y < h; ++y) text += std::string(static_cast<std::size_t>(w), 'x') + "\n";
    return text;
}

// One broken source and the fault it must raise. The line counts from 1 within json, and message
// is only a fragment of the full text, so wording around it may change.
struct Fault {
    const char* what;
    std::function<void(const JsonSource&)> read;
    const char* json;
    int line;
    const char* message;
};

void read_sprites(const JsonSource& s)
{
    // The records are dropped: these wrappers give the three readers one signature for the table,
    // and only the thrown fault matters.
    read_sprite_records(s);
}
void read_backgrounds(const JsonSource& s)
{
    read_background_records(s);
}
void read_sfx(const JsonSource& s)
{
    read_effect(s);
}

} // namespace

// Runs each broken text through its reader and checks the file, line and message of the
// SourceError that comes out.
TEST(ContentSources, FaultsNameTheirLine)
{
    const Fault faults[] = {
        {"syntax", read_sprites, "[\n {\"id\": 1,,\n}]", 2, "not valid JSON"},
        {"type", read_sprites, "[\n {\"id\": 2,\n  \"name\": 5}]", 3, "\"name\": expected a string"},
        {"unknown field", read_sprites, "[{\"id\": 3,\n \"nmae\": \"x\"}]", 2, "unknown field \"nmae\""},
        {"id 0", read_sprites, "[\n\n{\"id\": 0, \"name\": \"a\"}]", 3, "\"id\": expected a whole number from 1"},
        {"missing cell", read_sprites,
         "[\n{\"id\": 4, \"name\": \"a\", \"image\": \"gfx/a.png\",\n\"frames\": [0, 1]}]", 2, "\"cell\" is missing"},
        {"strip field on a frame list", read_sprites,
         "[{\"id\": 5, \"name\": \"a\", \"image\": \"i\", \"cell\": [8, 8],\n \"row\": 1,\n \"frame_list\": [{}]}]", 2,
         "per frame"},
        {"frames backwards", read_sprites,
         "[{\"id\": 6, \"name\": \"a\", \"image\": \"i\", \"cell\": [8, 8],\n\n \"frames\": [3, 1]}]", 3,
         "last frame comes before"},
        {"bad frame box", read_sprites,
         "[{\"id\": 7, \"name\": \"a\", \"image\": \"i\", \"cell\": [8, 8], \"frame_list\": [\n {\"boxes\": [\n [4, 0, "
         "2, 8]]}]}]",
         3, "right must not be left"},
        {"comment lines count", read_sprites, "// sprites\n/* two\n lines */ [\n {\"id\": \"8\"}]", 4,
         "\"id\": expected a whole number"},
        {"parallax tiling without repeat", read_backgrounds,
         "[{\"id\": 1, \"name\": \"b\", \"image\": \"i\",\n \"parallax_tiling\": true}]", 2, "needs a repeat"},
        {"scroll mode", read_backgrounds, "[{\"id\": 1, \"name\": \"b\", \"image\": \"i\",\n\n \"scroll\": [5, 0, 0]}]",
         3, "mode is 0, 1, 2 or 3"},
        {"not an array", read_backgrounds, "\n{\"id\": 1}", 2, "expected an array of records"},
        {"waveform", read_sfx, "{\"voices\": [\n {\"wave\": \"buzz\"}]}", 2, "no waveform"},
        {"silent effect", read_sfx, "{\n\"voices\": []}", 2, "at least one voice"},
    };
    for (const Fault& f : faults) {
        // Adds the row's name to each failure below, which otherwise would show only the shared
        // source line.
        SCOPED_TRACE(f.what);
        try {
            // Constructed inside the try, so a fault counts whether it comes from parsing the text
            // or from reading the records.
            const JsonSource source(f.json, "x.json");
            f.read(source);
            // Does not end the test, so the remaining rows still run.
            ADD_FAILURE() << "no fault reported";
        } catch (const SourceError& e) {
            EXPECT_EQ(e.file(), "x.json");
            EXPECT_EQ(e.line(), f.line) << e.what();
            EXPECT_NE(std::string(e.what()).find(f.message), std::string::npos) << e.what();
        }
    }
}

// These faults need more than one source to show, so each case builds a whole content folder
// instead of calling a reader.
TEST(ContentBuilder, RecordsThatDoNotFitTheirImagesAreFaults)
{
    struct Case {
        const char* what;
        // Relative to content/, both when it is written and when the reported file is compared.
        const char* file;
        const char* json;
        int line;
        const char* message;
    };
    // The numbers rest on gfx/a.png being 32 x 16. Cells of 8 x 8 make 4 columns and 2 rows
    // counted from 0, so column 4 and row 2 are the first ones past the end; an origin of 30 plus
    // a cell of 8 reaches 38, beyond 32; and a tile height of 6 does not divide 16. The legend
    // fault counts from 1 instead: its 'x' is the second character of the second grid row.
    const Case cases[] = {
        {"missing image", "sprites/a.json",
         "[{\"id\": 1, \"name\": \"a\",\n \"image\": \"gfx/none.png\", \"cell\": [8, 8], \"frames\": [0, 0]}]", 2,
         "\"gfx/none.png\" is no image"},
        {"frame past the columns", "sprites/a.json",
         "[{\"id\": 1, \"name\": \"a\", \"image\": \"gfx/a.png\", \"cell\": [8, 8],\n \"frames\": [0, 4]}]", 2,
         "past the image's 4 columns"},
        {"cell outside", "sprites/a.json",
         "[{\"id\": 1, \"name\": \"a\", \"image\": \"gfx/a.png\",\n \"origin\": [30, 0], \"cell\": [8, 8], \"frames\": "
         "[0, 0]}]",
         2, "outside the 32 x 16 image"},
        {"frame-list row", "sprites/a.json",
         "[{\"id\": 1, \"name\": \"a\", \"image\": \"gfx/a.png\", \"cell\": [8, 8], \"frame_list\": [{},\n {\"row\": "
         "2}]}]",
         2, "row 2 is past the image's 2 rows"},
        {"transparent without the colour key", "sprites/a.json",
         "[{\"id\": 1, \"name\": \"a\",\n \"image\": \"gfx/clear.png\", \"cell\": [8, 8], \"frames\": [0, 0]}]", 2,
         "draw opaque unless \"colour_key\" is true"},
        {"room legend", "rooms/r.json",
         "{\"size\": [32, 32], \"collision\": [{\"layer\": 0, \"cell\": [16, 16],\n \"grid\": [\"##\",\n \"#x\"]}]}", 3,
         "row 2, column 2: 'x' is not in the legend"},
        {"room grid on a picture", "rooms/r.json",
         "{\"size\": [32, 32], \"backgrounds\": [{\"id\": 5, \"layers\": [\n {\"legend\": {\"#\": 1}, \"grid\": "
         "[\"#\"]}]}]}",
         2, "background 5 is no tileset"},
        {"room extra undeclared", "rooms/r.json",
         "{\"size\": [32, 32], \"objects\": [\n{\"type\": 4, \"x\": 0, \"y\": 0,\n \"extra\": [1]}]}", 3,
         "takes no extra bytes unless"},
        {"room file name", "rooms/r.json", "{\"size\": [32, 32],\n \"file\": \"../escape.trm\"}", 2,
         "relative path ending in .trm"},
        {"location without its room", "locations.json",
         "[{\"name\": \"a\",\n \"room\": \"rooms/none.trm\", \"x\": 0, \"y\": 0}]", 2,
         "\"rooms/none.trm\" is no room the content makes"},
        {"tiles", "backgrounds/b.json", "[{\"id\": 1, \"name\": \"b\", \"image\": \"gfx/a.png\",\n \"tile\": [16, 6]}]",
         2, "no whole number of tiles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so the source of one case cannot cause the fault expected of
        // the next.
        qir_tuln::testing::TempFolder folder("qm_builder_");
        // Ends the whole test on failure, since the relative paths below would otherwise be
        // written wherever the process happens to run.
        ASSERT_TRUE(folder.made());
        // The builder turns gfx/a.txt into gfx/a.png, the name the records use. Both images are
        // there in each case, which leaves the JSON under test as the only thing wrong.
        put_text("content/gfx/a.txt", solid_image(32, 16));
        put_text("content/gfx/clear.txt", solid_image(8, 8, "0 0 0 0"));
        put_text(std::string("content/") + c.file, c.json);
        try {
            build_content("content");
            ADD_FAILURE() << "no fault reported";
        } catch (const SourceError& e) {
            EXPECT_EQ(e.file(), std::string("content/") + c.file);
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// The second record to claim an id is the one at fault, and its message points back to the first.
TEST(ContentBuilder, AnIdTakenTwiceNamesBothPlaces)
{
    qir_tuln::testing::TempFolder folder("qm_builder_");
    ASSERT_TRUE(folder.made());
    put_text("content/gfx/a.txt", solid_image(8, 8));
    const std::string record =
        "{\"id\": 9, \"name\": \"a\", \"image\": \"gfx/a.png\", \"cell\": [8, 8], \"frames\": [0, 0]}";
    put_text("content/sprites/a.json", "[\n" + record + "]");
    put_text("content/sprites/b.json", "[\n\n" + record + "]");
    try {
        build_content("content");
        ADD_FAILURE() << "no fault reported";
    } catch (const SourceError& e) {
        EXPECT_EQ(e.file(), "content/sprites/b.json");
        EXPECT_EQ(e.line(), 3);
        EXPECT_NE(std::string(e.what()).find("taken already, at content/sprites/a.json:2"), std::string::npos)
            << e.what();
    }
}

// Covers the whole trip: sources to outputs, outputs to a game folder, and that folder through the
// engine's loaders, followed by a rebuild with one source gone.
TEST(ContentBuilder, BuiltFolderReadsBackThroughTheEngine)
{
    qir_tuln::testing::TempFolder folder("qm_builder_");
    ASSERT_TRUE(folder.made());
    // 64 x 32 holds four 16 x 32 cells for sprite 6 and four columns by two rows of 16 x 16 for
    // sprite 7. The 32 x 32 ground gives tiles 0 to 3, which covers the ids used by the animation
    // and the room.
    put_text("content/gfx/hero.txt", solid_image(64, 32));
    put_text("content/gfx/tiles/ground.txt", solid_image(32, 32));
    // Kept in a variable because the same text is parsed again below to get the expected records.
    const std::string sprites = R"([
      {"id": 6, "name": "SPR_walk", "image": "gfx/hero.png", "colour_key": true, "origin": [0, 0],
       "cell": [16, 32], "row": 0, "frames": [0, 3], "speed": 0.125, "loop": true, "box": [2, 20, 14, 32]},
      {"id": 7, "name": "SPR_swing", "image": "gfx/hero.png", "cell": [16, 16],
       "frame_list": [{"row": 1, "column": 2, "offset": [-4, 3], "speed": 0.25, "boxes": [[2, 20, 14, 32], [0, 0, 8, 8]]},
                      {"column": 3}]}
    ])";
    put_text("content/sprites/hero.json", sprites);
    const std::string backgrounds = R"([
      {"id": 3, "name": "BG_ground", "image": "gfx/tiles/ground.png", "colour_key": true, "tile": [16, 16],
       "parallax": [1.0, 1.0], "animated_tiles": [{"tile": 1, "frames": [1, 2, 3], "speed": 0.1}]},
      {"id": 8, "name": "BG_fog", "image": "gfx/hero.png", "repeat": [true, true], "parallax": [0.5, 0.75],
       "parallax_tiling": true, "scroll": [3, 0.25, -0.125], "images": ["gfx/hero.png"], "image_speed": 0.05}
    ])";
    put_text("content/backgrounds/all.json", backgrounds);
    // Types 7 and 9 are declared because their objects carry extra bytes, which is a fault
    // otherwise; type 3 has none and needs no entry.
    put_text("content/rooms/a.json", R"({
      "size": [64, 48],
      "declare": [[7, 0], [9, 4]],
      "backgrounds": [{"id": 3, "x": 0, "y": 0, "layers": [
        {"depth": 1000, "origin": [0, 16], "legend": {"#": 2, "o": 1}, "grid": ["#o", " #"]},
        {"tiles": [[48, 0, 3]]}]}],
      "collision": [{"layer": 0, "cell": [16, 16], "grid": ["####", "#  #", "#  #"]},
                    {"layer": 4, "shapes": [{"kind": 1, "x": 8, "y": 8, "w": -4, "h": 4}]}],
      "objects": [{"type": 3, "x": 24, "y": 24},
                  {"type": 7, "x": 1, "y": 2, "custom": -5, "extra": ["Hi", 255]},
                  {"type": 9, "x": 0, "y": 0, "extra": [1, 2]}]
    })");
    // "file" overrides the name taken from the source path: a.json becomes rooms/a.trm, while this
    // room lands at the top as startup.trm.
    put_text("content/rooms/start.json", R"({"file": "startup.trm", "size": [640, 360]})");
    // Locations carry no id; their place in the array is their index. The second has no room,
    // which is allowed, unlike naming a room that is not made.
    put_text("content/locations.json", R"([{"name": "start", "room": "rooms/a.trm", "x": 16, "y": 32},
                                            {"name": "warp", "x": -8, "y": 0}])");
    put_text("content/text/words_de.ini", "; comment\nGREETING=Grüße, 5 €\n");
    // The carriage return shows that loose files are copied byte for byte, with no line-end
    // conversion.
    put_text("content/loose/readme.txt", "as it is\r\n");
    put_text("content/sfx/blip.json", R"({"voices": [{"wave": "square", "start_hz": 880, "duty": 0.25,
        "envelope": {"attack_ms": 1, "sustain_ms": 30, "release_ms": 20}}]})");

    const auto outputs = build_content("content");
    const FolderReport first = write_game_folder(outputs, "game");
    EXPECT_EQ(first.written, 4); // three archives and the loose file
    EXPECT_TRUE(fs::exists("game/data.tra") && fs::exists("game/gfx.tra") && fs::exists("game/audio.tra"));
    EXPECT_EQ(qir_tuln::testing::read_file("game/readme.txt"),
              qir_tuln::testing::read_file("content/loose/readme.txt"));

    // The same sources again: nothing is rewritten.
    const FolderReport again = write_game_folder(build_content("content"), "game");
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.unchanged, 4);

    // Parsed straight from the JSON, so the comparisons below test the way through archives and
    // database files and back. The second argument only names the source in errors.
    const auto expected_sprites = read_sprite_records(JsonSource(sprites, "s"));
    const auto expected_backgrounds = read_background_records(JsonSource(backgrounds, "b"));
    {
        qir_tuln::testing::TempFolder run("qm_builder_run_");
        // The archives are registered by bare name, so the current directory has to be the built
        // game folder from here until it is set back at the end of the block.
        fs::current_path(folder.path() / "game");
        // Registry and databases are shared by the whole process; whatever an earlier test loaded
        // would otherwise mix with this folder's data.
        reset_archive_registry();
        reset_databases();
        for (const char* archive : {"data.tra", "gfx.tra", "audio.tra"}) ASSERT_TRUE(register_archive(archive));
        qir_tuln::testing::CoutCapture quiet;
        ASSERT_TRUE(load_sprite_database("sprites.tdb"));
        ASSERT_TRUE(load_background_database("backgrounds.tdb"));
        ASSERT_TRUE(load_location_database("locations.tdb"));
        // The id is the index, so reading entry 7 needs at least 8 entries. It is an ASSERT
        // because the lines below index the vector. Ids without a record leave gaps marked with id
        // -1.
        ASSERT_GE(sprite_database.size(), 8u);
        EXPECT_EQ(sprite_database[6], expected_sprites[0]);
        EXPECT_EQ(sprite_database[7], expected_sprites[1]);
        EXPECT_EQ(sprite_database[0].id, -1); // no record 0
        ASSERT_GE(background_database.size(), 9u);
        EXPECT_EQ(background_database[3], expected_backgrounds[0]);
        EXPECT_EQ(background_database[8], expected_backgrounds[1]);
        ASSERT_EQ(location_database.size(), 2u);
        EXPECT_EQ(location_database[1].name, "warp");
        EXPECT_EQ(location_database[0].room_path, "rooms/a.trm");

        std::map<std::string, std::string> table;
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(read_resource("words_de.ini", bytes), ResourceRead::ok);
        // The source file is UTF-8, but the built table holds one byte per character: ü is FC, ß
        // is DF and € is A4, as in ISO 8859-15.
        read_translation_text(std::string(bytes.begin(), bytes.end()), table);
        // The literal is split because a hex escape takes every hex digit that follows: "\xDFe"
        // would be read as one oversized character.
        EXPECT_EQ(table["GREETING"], "Gr\xFC\xDF"
                                     "e, 5 \xA4");

        // The room as the engine's own writer makes it from the same records, in source order.
        RoomWriter room;
        room.size(64, 48).declare(7, 0).declare(9, 4);
        // The tiles are x, y and tile id. From origin (0, 16) with 16-pixel tiles, "#o" gives 2 at
        // (0, 16) and 1 at (16, 16); in " #" the space places nothing and the '#' gives 2 at (16,
        // 32). The second layer states no depth, hence false and 0.
        room.background(
            3, 0, 0,
            {RoomLayer{true, 1000, {{0, 16, 2}, {16, 16, 1}, {16, 32, 2}}}, RoomLayer{false, 0, {{48, 0, 3}}}});
        // Row runs, then equal runs stacked: the top wall, the two side columns.
        room.grid(0, 16, 16, {{0, 0, 0, 4, 1}, {0, 0, 1, 1, 2}, {0, 3, 1, 1, 2}});
        // The negative width is kept as given, not turned into a positive one with a shifted x.
        room.shapes(4, {{1, 8, 8, -4, 4}});
        // A string in "extra" becomes its characters and a closing 0, a number one byte. Objects
        // without "custom" get 0.
        room.object(3, 24, 24, 0).object(7, 1, 2, -5, {'H', 'i', 0, 255}).object(9, 0, 0, 0, {1, 2});
        ASSERT_EQ(read_resource("rooms/a.trm", bytes), ResourceRead::ok);
        // Compares every byte, so the order of records and the merging of grid cells count, not
        // just the meaning of the room.
        EXPECT_EQ(bytes, room.bytes());
        ASSERT_EQ(read_resource("startup.trm", bytes), ResourceRead::ok);

        ASSERT_EQ(read_resource("sfx/blip.wav", bytes), ResourceRead::ok);
        // A plain WAV header takes 44 bytes, so anything longer has sample data after it.
        ASSERT_GT(bytes.size(), 44u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
        ASSERT_EQ(read_resource("gfx/tiles/ground.png", bytes), ResourceRead::ok);
        // Leaves nothing of this folder loaded for later tests.
        reset_archive_registry();
        reset_databases();
        // The paths to content/ and game/ below are relative to this folder again.
        fs::current_path(folder.path());
    }

    // A source taken away takes its output with it, while what the builder never made stays.
    put_text("game/config.ini", "[General]\n");
    fs::remove("content/loose/readme.txt");
    const FolderReport after = write_game_folder(build_content("content"), "game");
    // Just the loose file: the three archives still have their sources.
    EXPECT_EQ(after.removed, 1);
    EXPECT_FALSE(fs::exists("game/readme.txt"));
    EXPECT_TRUE(fs::exists("game/config.ini"));
}

TEST(ContentBuilder, TwoSourcesMakingOneFileAreAFault)
{
    // A loose file would hide the archive member of the same name, so that is a fault too.
    qir_tuln::testing::TempFolder folder("qm_builder_");
    ASSERT_TRUE(folder.made());
    put_text("content/gfx/a.txt", solid_image(8, 8));
    // The bytes need not be a PNG, since the clash is over the output name: a.txt makes gfx/a.png
    // as well.
    put_text("content/loose/gfx/a.png", "not really");
    try {
        build_content("content");
        ADD_FAILURE() << "no fault reported";
    } catch (const SourceError& e) {
        // The fragment stops after "content/", so the test does not fix which of the two sources
        // is named first.
        EXPECT_NE(std::string(e.what()).find("makes \"gfx/a.png\", which content/"), std::string::npos) << e.what();
    }
}
