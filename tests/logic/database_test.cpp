// The three databases: exact bytes from the writer, round trips through a loose file and an
// archive, the loaders' messages for broken and hostile files, and the storing rules.
#include "engine/database.h"
#include "engine/database_writer.h"

#include "engine/archive.h"
#include "engine/archive_writer.h"
#include "engine/fix16.h"

#include <gtest/gtest.h>

#include "tests/support/engine_state.h"
#include "tests/support/temp_folder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace qir_tuln {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using qir_tuln::testing::read_file;
using qir_tuln::testing::write_file;

// Joins the parts in the order given. A Raw chain converts to Bytes on its own, so headers, whole
// records and loose fields can stand side by side in one call.
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Empties the working folder between the cases of one test.
void clear_folder()
{
    // The entries are listed in full before the first removal, because it is unspecified whether a
    // directory iterator notices changes made to the folder while it is running.
    const std::vector<fs::path> entries(fs::directory_iterator("."), fs::directory_iterator{});
    for (const fs::path& entry : entries) fs::remove_all(entry);
}

// Keeps the first length bytes. The length must not exceed the size of the input, since the end
// iterator is formed without a check.
Bytes cut(const Bytes& bytes, std::size_t length)
{
    return Bytes(bytes.begin(), bytes.begin() + length);
}

// Little-endian fields written by hand, for bytes the writer would refuse to make.
struct Raw {
    // Grows with each call. Every writer method returns the same object, so a chain reads in file
    // order.
    Bytes bytes;
    Raw& u8(std::uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    // Low byte first: 0x0107 becomes 07 01. The u32 writer builds on this with the low half first,
    // and the casts simply drop the bits that the other calls write.
    Raw& u16(std::uint16_t v) { return u8(static_cast<std::uint8_t>(v)).u8(static_cast<std::uint8_t>(v >> 8)); }
    Raw& u32(std::uint32_t v) { return u16(static_cast<std::uint16_t>(v)).u16(static_cast<std::uint16_t>(v >> 16)); }
    // A string is stored as its bytes plus one closing NUL, with no length in front. An empty
    // string is therefore a single zero byte.
    Raw& str(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return u8(0);
    }
    // Implicit on purpose of use: it lets a chain be returned as Bytes or placed in a cat list. It
    // copies, so the result outlives the temporary Raw that the chain started from.
    operator Bytes() const { return bytes; }
};

// Nine bytes in all: seven fixed ones, then the version and the kind. The size checks against 9
// further down mean "more than a bare header".
Bytes header(std::uint8_t version, std::uint8_t kind)
{
    return {0x86, 'T', 'u', 'l', 'n', 'D', 'B', version, kind};
}
// Locations are version 1 and kind 0, while backgrounds and sprites share version 3 and differ
// only in the kind byte. A mix-up between those two can thus be told only from the kind.
const Bytes location_header = header(1, 0);
const Bytes background_header = header(3, 1);
const Bytes sprite_header = header(3, 2);

// A complete sprite record in strip form. The u16 after the loop byte is the frame count, and its
// zero is what selects the strip tail: row, first frame, last frame 3, speed 1000 and four 32-bit
// hit box edges.
Bytes raw_strip_sprite(std::uint32_t id, const std::string& name)
{
    return Raw{}
        .u32(id)
        .str(name)
        .str("gfx/s.png")
        .u8(1)
        .u16(0)
        .u16(0)
        .u16(8)
        .u16(8)
        .u8(1)
        .u16(0)
        .u16(0)
        .u16(0)
        .u16(3)
        .u16(1000)
        .u32(0)
        .u32(0)
        .u32(8)
        .u32(8);
}

// A frame-list sprite up to its frame count; the frames follow.
Bytes raw_frame_list_sprite(std::uint32_t id, std::uint16_t frame_count)
{
    // With a frame count above zero no strip tail is written, so the bytes after this must be
    // frames. Passing a larger count than the frames supplied makes a record that ends too early.
    return Raw{}.u32(id).str("").str("").u8(0).u16(0).u16(0).u16(8).u16(8).u8(0).u16(frame_count);
}

// One frame up to its hit boxes: row, column, two draw offsets and speed as 16-bit fields, then
// the box count. Each box adds four 32-bit values, which the caller appends.
Bytes raw_frame(std::uint8_t box_count)
{
    return Raw{}.u16(0).u16(0).u16(0).u16(0).u16(0).u8(box_count);
}

// A background up to its kind's tail.
Bytes raw_background(std::uint32_t id, std::uint8_t kind, std::uint8_t tiling)
{
    // After the name and image come the colour key, kind, tiling, 32-bit depth, two parallax
    // values, two scroll speeds and the scroll mode. Kind 0 is complete here; kind 1 still needs
    // an image count and speed, and kind 2 needs a tile size and animated tiles.
    return Raw{}.u32(id).str("b").str("b.png").u8(0).u8(kind).u8(tiling).u32(0).u16(0).u16(0).u16(0).u16(0).u8(0);
}

// A location record carries no id or index, as its place in the file decides its number.
Bytes raw_location(const std::string& name, const std::string& room, std::uint32_t x, std::uint32_t y)
{
    return Raw{}.str(name).str(room).u32(x).u32(y);
}

// Takes a 32-bit argument so that it can also make values outside the stored 16-bit range, such as
// bg(32768) in the refusal cases.
std::int32_t bg(std::int32_t thousandths)
{
    return background_value_from_thousandths(thousandths);
}
// Sprite speeds and animated tile speeds use this conversion, which can differ by one unit from
// bg: 2597 gives 170196 here and 170197 there.
std::int32_t speed(std::uint16_t thousandths)
{
    return speed_from_thousandths(thousandths);
}

// Chooses the loader and, later, the table whose size is checked. It is independent of the kind
// byte in the file, so the two can be made to disagree.
enum class Kind { location, background, sprite };

bool load(Kind kind, const std::string& path)
{
    switch (kind) {
    case Kind::location: return load_location_database(path);
    case Kind::background: return load_background_database(path);
    case Kind::sprite: return load_sprite_database(path);
    }
    // Reached only for a value that is none of the enumerators; without it the function could end
    // without returning.
    return false;
}

// The first line a loader prints, expected even when the file turns out not to exist.
std::string opening(const std::string& path)
{
    return "Attempting to load TDB \"" + path + "\"...\n";
}

// Expected once the magic bytes and the header length are accepted. The version is the one found
// in the file, so these lines also come before the message for an incompatible version.
std::string header_lines(int version)
{
    return "Read File Header\nFile Header is valid. Version of the file is " + std::to_string(version) + "\n";
}

// Sprites 5 and 0, written out of order: a frame list and a strip.
std::vector<SpriteRecord> sample_sprites()
{
    // Sits at the edges of the stored ranges: 65535 for unsigned 16-bit fields, -32768 and 32767
    // for draw offsets, and the 32-bit limits for hit boxes. The strip fields stay at their
    // defaults, because a record with frames has nowhere to store them.
    SpriteRecord frames;
    frames.id = 5;
    frames.name = "sword_right";
    frames.texture_file = "gfx/hero_sword.png";
    frames.origin_x = 65535;
    frames.origin_y = 7;
    frames.cell_width = 32;
    frames.cell_height = 65535;
    frames.frames = {
        {65535, 2, -3, 32767, speed(500), {}},
        {0, 1, -32768, 0, speed(2597), {{1, 2, 3, 4}, {INT32_MIN, -1, INT32_MAX, 0}}},
    };

    // Its frames stay empty, which makes the writer store a frame count of zero and the strip
    // tail.
    SpriteRecord strip;
    strip.id = 0;
    strip.name = "hero_walk";
    strip.texture_file = "gfx/hero.png";
    strip.colour_key = true;
    strip.origin_x = 16;
    strip.origin_y = 32;
    strip.row = 2;
    strip.first_frame = 1;
    strip.last_frame = 65535;
    strip.speed = speed(65535);
    strip.loop = true;
    strip.hit_box_left = -6;
    strip.hit_box_top = -12;
    strip.hit_box_right = 6;
    strip.hit_box_bottom = INT32_MAX;
    strip.cell_width = 16;
    strip.cell_height = 24;
    return {frames, strip};
}

// Backgrounds 3, 1 and 0: a single image, an image list and a tileset.
std::vector<BackgroundRecord> sample_backgrounds()
{
    BackgroundRecord single;
    single.id = 3;
    single.name = "sky";
    single.image_file = "gfx/sky.png";
    single.repeat_x = true;
    single.parallax = true;
    single.depth = -100;
    // Fixed-point values go through bg or speed so that they are exactly what the loader computes.
    // A value that no thousandths produce would be refused by the writer.
    single.parallax_x = bg(500);
    single.parallax_y = bg(-1000);
    single.scroll_speed_x = bg(2597);
    single.scroll_speed_y = bg(-32768);
    single.scroll_mode = 1;

    BackgroundRecord list;
    list.id = 1;
    list.name = "water";
    list.image_file = "gfx/w0.png";
    list.colour_key = true;
    list.repeat_y = true;
    list.depth = INT32_MIN;
    list.image_speed = bg(65535);
    // A non-empty list makes this the image list kind. The empty last name checks that a lone NUL
    // counts as an entry and is not taken for the end of the list.
    list.images = {"gfx/w0.png", "gfx/w1.png", ""};
    list.scroll_mode = 3;

    BackgroundRecord tiles;
    tiles.id = 0;
    tiles.name = "world";
    tiles.image_file = "gfx/world_tiles.png";
    // Repeating both ways with parallax is stored as tiling mode 6. The single image above uses
    // mode 4 and the image list mode 2.
    tiles.repeat_x = tiles.repeat_y = tiles.parallax = true;
    tiles.tile_width = 16;
    tiles.tile_height = 8;
    tiles.depth = 1000;
    // Only the tile number, the speed and the frame list are stored. The last three members have
    // no bytes in the file, so they must hold their defaults for the round trip to compare equal.
    // The second tile has no frames at all.
    tiles.animated_tiles = {{5, {5, 6, 65535}, speed(125), 0, false, {}}, {9, {}, 0, 0, false, {}}};
    tiles.parallax_x = tiles.parallax_y = bg(32767);
    return {single, list, tiles};
}

// The indexes run 0, 1, 2 because the loader numbers locations by position; other values would not
// survive a round trip into an empty table.
std::vector<LocationRecord> sample_locations()
{
    return {
        {0, "title", "rooms/title.trm", 160, 90},
        {1, "", "", INT32_MIN, INT32_MAX},
        {2, "throne", "rooms/castle/throne_room.trm", -5, 7},
    };
}

// Each test runs in its own empty folder with empty tables and registry and captured standard output.
class DatabaseTest : public ::testing::Test {
protected:
    // The tables and the archive registry are global, so they are reset both before and after each
    // test.
    void SetUp() override
    {
        qir_tuln::testing::reset_engine_state();
        // A fatal failure here keeps the test body from running. That matters because the tests
        // write to relative paths and clear_folder deletes whatever is in the working folder.
        ASSERT_TRUE(folder_.made());
    }

    void TearDown() override { qir_tuln::testing::reset_engine_state(); }

    // Returns what was captured since the last call and starts afresh. Tests also call it just to
    // drop what their preparation printed.
    std::string take_output() { return output_.take(); }

private:
    testing::TempFolder folder_{"tuln_database_test_"};
    testing::CoutCapture output_;
};

TEST_F(DatabaseTest, WriterLaysOutTheExactBytes)
{
    // Neighbouring fields hold different values, so two fields written in the wrong order change
    // the bytes. The last frame 0x0107 also shows the byte order, as 07 01.
    SpriteRecord strip;
    strip.id = 7;
    strip.texture_file = "t";
    strip.colour_key = true;
    strip.origin_x = 1;
    strip.origin_y = 2;
    strip.cell_width = 3;
    strip.cell_height = 4;
    strip.row = 5;
    strip.first_frame = 6;
    strip.last_frame = 0x0107;
    // Fixed point goes back to thousandths on writing: one half is 500, or 0x01F4, stored as F4
    // 01.
    strip.speed = fix16_one_half;
    strip.hit_box_left = -1;
    strip.hit_box_top = 2;
    strip.hit_box_right = 3;
    strip.hit_box_bottom = 4;

    SpriteRecord frames;
    frames.id = 0x0201;
    frames.name = "f";
    frames.loop = true;
    // A zero cell size is a value the writer accepts.
    frames.cell_width = frames.cell_height = 0;
    frames.frames = {{1, 2, -3, 4, fix16_one, {{-2, 0, 0, 0}}}};

    BackgroundRecord tiles;
    tiles.id = 2;
    tiles.name = "b";
    tiles.image_file = "i";
    tiles.repeat_x = tiles.parallax = true;
    tiles.depth = -5;
    tiles.parallax_x = fix16_one;
    // Signed thousandths are stored in two's complement: -1000 is 0xFC18, written as 18 FC.
    tiles.parallax_y = -fix16_one;
    // Written as 2597, which is 0x0A25, so the writer must undo the background conversion and not
    // the sprite one.
    tiles.scroll_speed_x = 170197; // 2597 thousandths through the float constant
    tiles.scroll_mode = 3;
    tiles.tile_width = 16;
    tiles.tile_height = 0x0120;
    tiles.animated_tiles = {{9, {10, 0x0B0C}, speed(250), 0, false, {}}};

    BackgroundRecord list;
    list.id = 4;
    list.colour_key = true;
    list.repeat_y = true;
    list.image_speed = 4294901; // 65535 thousandths
    list.images = {"a", ""};

    struct Case {
        const char* label;
        Bytes built;
        Bytes expected;
    };
    // Built bytes and expected bytes side by side. The location index is not stored, so both
    // locations may say 0. Default records have id -1 and are left out, which reduces the last
    // file to its header.
    const Case cases[] = {
        {"strip sprite",
         build_sprite_database({strip}),
         {0x86, 'T',  'u',  'l',  'n', 'D', 'B',  3,    2,                               // header
          7,    0,    0,    0,    0,   't', 0,    1,    1, 0, 2, 0, 3, 0, 4, 0, 0, 0, 0, // id .. frame count
          5,    0,    6,    0,    7,   1,   0xF4, 0x01,                                  // row, first, last, speed 500
          0xFF, 0xFF, 0xFF, 0xFF, 2,   0,   0,    0,    3, 0, 0, 0, 4, 0, 0, 0}},
        {"frame-list sprite",
         build_sprite_database({frames}),
         {0x86, 'T',  'u',  'l',  'n',  'D',  'B', 3, 2,    1,    2, 0, 0, 'f', 0, 0,
          0,    0,    0,    0,    0,    0,    0,   0, 0,    1,    1, 0, // id .. loop, 1 frame
          1,    0,    2,    0,    0xFD, 0xFF, 4,   0, 0xE8, 0x03, 1,    // row, column, offsets, speed, 1 box
          0xFE, 0xFF, 0xFF, 0xFF, 0,    0,    0,   0, 0,    0,    0, 0, 0, 0,   0, 0}},
        {"tileset",
         build_background_database({tiles}),
         {0x86, 'T',  'u',  'l',  'n',  'D',  'B',  3,    1,    2,
          0,    0,    0,    'b',  0,    'i',  0,    0,    2,    4, // id .. colour key, kind 2, tiling 4
          0xFB, 0xFF, 0xFF, 0xFF, 0xE8, 0x03, 0x18, 0xFC, 0x25, 0x0A,
          0,    0,    3,    16,   0,    0x20, 0x01, 1,    0, // tile size, one animated tile
          9,    0,    0xFA, 0,    2,    0,    10,   0,    0x0C, 0x0B}},
        {"image list",
         build_background_database({list}),
         {0x86, 'T', 'u',  'l',  'n', 'D', 'B', 3, 1, 4, 0, 0, 0, 0, 0, 1,
          1,    2,   0,    0,    0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0, // kind 1, tiling 2
          2,    0,   0xFF, 0xFF, 'a', 0,   0}},
        {"locations",
         build_location_database({{0, "a", "r", 1, -2}, {0, "", "", 0, 0}}),
         {0x86, 'T',  'u',  'l',  'n',  'D', 'B', 1, 0, 'a', 0, 'r', 0, 1, 0, 0,
          0,    0xFE, 0xFF, 0xFF, 0xFF, 0,   0,   0, 0, 0,   0, 0,   0, 0, 0}},
        {"blank records left out", build_sprite_database({SpriteRecord{}, SpriteRecord{}}), sprite_header},
    };
    // Every case is compared even when an earlier one differs, since EXPECT does not stop the
    // test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.built, c.expected);
    }
}

TEST_F(DatabaseTest, RoundTripsThroughALooseFileAndAnArchive)
{
    // What the loaders give back: ids as table indexes, blanks in the gaps, locations numbered.
    std::vector<SpriteRecord> sprites(6);
    // The table has six slots because the highest sprite id is 5. The samples come in the order 5,
    // 0, so they are placed by id and not by position.
    sprites[5] = sample_sprites()[0];
    sprites[0] = sample_sprites()[1];
    std::vector<BackgroundRecord> backgrounds(4);
    for (const BackgroundRecord& record : sample_backgrounds()) backgrounds[record.id] = record;

    // Both rounds expect the same output and the same tables, so a caller cannot tell a loose file
    // from an archive member.
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "archive" : "loose file");
        // Needed between the rounds: locations are appended on each load, and a loose file from
        // the first round must not be able to stand in for the archive member in the second.
        reset_databases();
        reset_archive_registry();
        clear_folder();
        const ArchiveMembers members = {
            {"sprites.tdb", build_sprite_database(sample_sprites())},
            {"backgrounds.tdb", build_background_database(sample_backgrounds())},
            {"locations.tdb", build_location_database(sample_locations())},
        };
        // A refused build returns empty bytes, which would otherwise be packed quietly. This also
        // rules out files that hold only the nine header bytes.
        for (const auto& [name, bytes] : members) ASSERT_GT(bytes.size(), 9u) << name;
        std::string error;
        if (packed) {
            ASSERT_TRUE(write_archive_file("data.tra", members, &error)) << error;
            ASSERT_TRUE(register_archive("data.tra"));
        } else {
            ASSERT_TRUE(write_database_file("sprites.tdb", sample_sprites(), &error)) << error;
            ASSERT_TRUE(write_database_file("backgrounds.tdb", sample_backgrounds(), &error)) << error;
            ASSERT_TRUE(write_database_file("locations.tdb", sample_locations(), &error)) << error;
        }
        // Drops anything printed while writing and registering, so that the comparison below sees
        // the loaders' lines alone.
        take_output();

        EXPECT_TRUE(load_background_database("backgrounds.tdb"));
        EXPECT_TRUE(load_sprite_database("sprites.tdb"));
        EXPECT_TRUE(load_location_database("locations.tdb"));
        EXPECT_EQ(take_output(), opening("backgrounds.tdb") + header_lines(3) + opening("sprites.tdb") +
                                     header_lines(3) + opening("locations.tdb") + header_lines(1));
        EXPECT_EQ(sprite_database, sprites);
        EXPECT_EQ(background_database, backgrounds);
        EXPECT_EQ(location_database, sample_locations());
    }

    // A blank is id -1 with a 1 x 1 cell of full texture size and nothing else.
    for (int id = 1; id <= 4; ++id) {
        const SpriteRecord& blank = sprite_database.at(id);
        EXPECT_EQ(blank.id, -1);
        EXPECT_EQ(blank.cell_width, 1);
        EXPECT_EQ(blank.cell_height, 1);
        EXPECT_EQ(blank.cell_u, 1.0f);
        EXPECT_EQ(blank.cell_v, 1.0f);
        EXPECT_EQ(blank.speed, 0);
        EXPECT_TRUE(blank.name.empty() && blank.frames.empty() && blank.shared_quads.empty());
    }
    EXPECT_EQ(background_database.at(2).id, -1);
    EXPECT_EQ(background_database.at(2).shared_quad, nullptr);
}

// Both conversions scale by 65.536 and drop the fraction toward zero. The sprite one divides
// exactly, so 2597 gives 170196.992 and then 170196. The background one multiplies by a constant
// that is slightly too large, so it gets about 170197.00008 and then 170197.
TEST_F(DatabaseTest, ThousandthsConversions)
{
    struct Case {
        std::int32_t thousandths;
        std::int32_t sprite;     // fix16_div by 1000; 0 where the value is not a sprite speed
        std::int32_t background; // times the single-precision 65.536
    };
    const Case cases[] = {
        {0, 0, 0},
        {1, 65, 65},
        {500, fix16_one_half, fix16_one_half},
        {1000, fix16_one, fix16_one},
        {2597, 170196, 170197}, // the float constant's extra 3e-6 crosses a whole unit here
        {32767, 2147418, 2147418},
        {65535, 4294901, 4294901},
        {-1, 0, -65},
        {-1000, 0, -fix16_one},
        {-2597, 0, -170197},
        {-32768, 0, -2147483},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thousandths);
        // Sprite speeds are unsigned 16-bit, so a negative input would wrap in the cast. The
        // sprite column is ignored for those rows.
        if (c.thousandths >= 0) {
            EXPECT_EQ(speed_from_thousandths(static_cast<std::uint16_t>(c.thousandths)), c.sprite);
        }
        // The row for 65535 also fixes the precision of the product. It is about 4294901.96, and
        // rounding it to single precision, with steps of 0.5 at that size, would give 4294902
        // instead of 4294901.
        EXPECT_EQ(background_value_from_thousandths(c.thousandths), c.background);
    }
}

TEST_F(DatabaseTest, HandWrittenRecordsReadAsSpecified)
{
    // Flag bytes other than 1 are off; each conversion is used where it belongs.
    write_file("s.tdb", cat({sprite_header, Raw{}
                                                .u32(0)
                                                .str("")
                                                .str("")
                                                .u8(2)
                                                .u16(0)
                                                .u16(0)
                                                .u16(8)
                                                .u16(8)
                                                .u8(2)
                                                .u16(1)
                                                .u16(0)
                                                .u16(0)
                                                .u16(0)
                                                .u16(0)
                                                .u16(2597)
                                                .u8(0)}));
    // A kind byte above 2 has no tail: the next record follows at once.
    write_file(
        "b.tdb",
        cat({background_header,
             Raw{}.u32(0).str("").str("").u8(2).u8(3).u8(0).u32(0xFFFFFFFF).u16(0).u16(0).u16(0).u16(0).u8(0),
             Raw{}.u32(1).str("").str("").u8(1).u8(1).u8(0).u32(0).u16(2597).u16(0).u16(0).u16(0).u8(0).u16(0).u16(
                 2597)}));
    // The sprite file holds one frame with speed 2597 and no hit boxes. The background file holds
    // a kind 3 record followed directly by an image list with no images and an image speed of
    // 2597.
    ASSERT_TRUE(load_sprite_database("s.tdb"));
    ASSERT_TRUE(load_background_database("b.tdb"));

    const SpriteRecord& sprite = sprite_database.at(0);
    EXPECT_FALSE(sprite.colour_key);
    EXPECT_FALSE(sprite.loop);
    EXPECT_EQ(sprite.frames.at(0).speed, 170196);
    // Two entries prove that the reader stayed aligned after the kind 3 record. Had it expected a
    // tail there, it would have eaten the start of the record with id 1.
    ASSERT_EQ(background_database.size(), 2u);
    EXPECT_FALSE(background_database[0].colour_key);
    // Depth is read as a signed 32-bit value, so FFFFFFFF is -1.
    EXPECT_EQ(background_database[0].depth, -1);
    EXPECT_TRUE(background_database[1].colour_key);
    // Parallax and image speed both give 170197, the background result, while the same 2597 in the
    // sprite frame above gives 170196.
    EXPECT_EQ(background_database[1].parallax_x, 170197);
    EXPECT_EQ(background_database[1].image_speed, 170197);
}

// Modes 1 to 3 are the repeats alone and 4 to 6 are the same repeats with parallax. Other values
// still load, with all three flags off.
TEST_F(DatabaseTest, TilingModesSetTheirFlags)
{
    struct Case {
        std::uint8_t mode;
        bool repeat_x, repeat_y, parallax;
    };
    const Case cases[] = {
        {0, false, false, false}, {1, true, false, false},  {2, false, true, false},
        {3, true, true, false},   {4, true, false, true},   {5, false, true, true},
        {6, true, true, true},    {7, false, false, false}, {255, false, false, false},
    };
    Bytes file = background_header;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The loop index becomes the record id, so entry i of the table answers to case i. Kind 0
        // has no tail, which lets the records follow one another directly.
        file = cat({file, raw_background(static_cast<std::uint32_t>(i), 0, cases[i].mode)});
    }
    write_file("backgrounds.tdb", file);
    ASSERT_TRUE(load_background_database("backgrounds.tdb"));
    ASSERT_EQ(background_database.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(static_cast<int>(cases[i].mode));
        const BackgroundRecord& record = background_database[i];
        EXPECT_EQ(record.repeat_x, cases[i].repeat_x);
        EXPECT_EQ(record.repeat_y, cases[i].repeat_y);
        EXPECT_EQ(record.parallax, cases[i].parallax);
    }
}

TEST_F(DatabaseTest, BrokenAndHostileFiles)
{
    // Says where broken.tdb comes from: nowhere, a loose file, or an archive that lacks its last
    // byte.
    enum class Disk { absent, file, cut_archive };
    struct Case {
        const char* label;
        Kind kind;
        Disk disk;
        Bytes bytes;
        std::string output; // after the opening line
        bool result;
        std::size_t size_after; // of the kind's table when the load succeeds
    };
    const std::string truncated = "Record truncated.\n";
    const std::string corrupt = "Record corrupt.\n";
    const std::string not_tuln = "Read File Header\nNot a Tuln database or file corrupt.\n";
    // Has the same id as the old sprite stored before each load. If a loader kept the good records
    // that precede a broken one, "old" would become "new" and the table comparison would fail.
    const Bytes new_sprite = raw_strip_sprite(1, "new");
    // The checks show an order: magic and length, then version, then kind, then records. A version
    // 1 sprite file with the location kind thus reports only the version. In "record cut short",
    // 20 bytes cover the id (4), name (4), texture (10), colour key (1) and half of the first
    // origin field. An id beyond the cap costs only that record, while truncated or corrupt data
    // rejects the whole file.
    const Case cases[] = {
        {"missing", Kind::sprite, Disk::absent, {}, "TDB does not exist.\n", false, 0},
        {"archive member past the end", Kind::sprite, Disk::cut_archive, cat({sprite_header, new_sprite}),
         "An error occured trying to load the TDB from a TRA.\n", false, 0},
        {"empty file", Kind::location, Disk::file, {}, not_tuln, false, 0},
        {"header without kind", Kind::location, Disk::file, cut(location_header, 8), not_tuln, false, 0},
        {"wrong magic", Kind::sprite, Disk::file, cat({Bytes{0x86, 'T', 'u', 'l', 'n', 'D', 'b', 3, 2}, new_sprite}),
         not_tuln, false, 0},
        {"locations with version 3", Kind::location, Disk::file, header(3, 0),
         header_lines(3) + "Incompatible file version.\n", false, 0},
        {"sprites with version 1 and the location kind", Kind::sprite, Disk::file, header(1, 0),
         header_lines(1) + "Incompatible file version.\n", false, 0},
        {"sprite file with the background kind", Kind::sprite, Disk::file, cat({background_header, new_sprite}),
         header_lines(3) + "Not a Sprite database.\n", false, 0},
        {"background file with the sprite kind", Kind::background, Disk::file, sprite_header,
         header_lines(3) + "Not a Background database.\n", false, 0},
        {"location file with the background kind", Kind::location, Disk::file, header(1, 1),
         header_lines(1) + "Not a Location database.\n", false, 0},
        {"empty body", Kind::sprite, Disk::file, sprite_header, header_lines(3), true, 2},
        {"record cut short", Kind::sprite, Disk::file,
         cat({sprite_header, new_sprite, cut(raw_strip_sprite(2, "cut"), 20)}), header_lines(3) + truncated, false, 0},
        {"stray byte after the last record", Kind::sprite, Disk::file, cat({sprite_header, new_sprite, {0}}),
         header_lines(3) + truncated, false, 0},
        {"65535 frames announced, none present", Kind::sprite, Disk::file,
         cat({sprite_header, new_sprite, raw_frame_list_sprite(2, 65535)}), header_lines(3) + truncated, false, 0},
        {"255 hit boxes announced, one present", Kind::sprite, Disk::file,
         cat({sprite_header, raw_frame_list_sprite(2, 1), raw_frame(255), Raw{}.u32(0).u32(0).u32(0).u32(0)}),
         header_lines(3) + truncated, false, 0},
        {"name without its NUL", Kind::sprite, Disk::file, cat({sprite_header, Raw{}.u32(2).u8('a').u8('b')}),
         header_lines(3) + truncated, false, 0},
        {"1024-byte name", Kind::sprite, Disk::file, cat({sprite_header, raw_strip_sprite(2, std::string(1024, 'n'))}),
         header_lines(3) + corrupt, false, 0},
        {"1023-byte name", Kind::sprite, Disk::file, cat({sprite_header, raw_strip_sprite(2, std::string(1023, 'n'))}),
         header_lines(3), true, 3},
        {"id 0x7FFFFFFF skipped, the next record kept", Kind::sprite, Disk::file,
         cat({sprite_header, raw_strip_sprite(0x7FFFFFFF, "huge"), raw_strip_sprite(2, "next")}),
         header_lines(3) + "Record id 2147483647 out of range, skipped.\n", true, 3},
        {"id 0xFFFFFFFF is not the blank marker", Kind::sprite, Disk::file,
         cat({sprite_header, raw_strip_sprite(0xFFFFFFFF, "neg")}),
         header_lines(3) + "Record id 4294967295 out of range, skipped.\n", true, 2},
        {"background id one past the cap", Kind::background, Disk::file,
         cat({background_header, raw_background(max_database_id + 1, 0, 0)}),
         header_lines(3) + "Record id 65536 out of range, skipped.\n", true, 2},
        {"background id at the cap", Kind::background, Disk::file,
         cat({background_header, raw_background(max_database_id, 0, 0)}), header_lines(3), true, max_database_id + 1},
        {"65535 images announced", Kind::background, Disk::file,
         cat({background_header, raw_background(1, 1, 0), Raw{}.u16(65535).u16(0).str("a")}),
         header_lines(3) + truncated, false, 0},
        {"65535 animated tiles announced", Kind::background, Disk::file,
         cat({background_header, raw_background(1, 2, 0), Raw{}.u16(16).u16(16).u16(65535)}),
         header_lines(3) + truncated, false, 0},
        {"65535 tile frames announced", Kind::background, Disk::file,
         cat({background_header, raw_background(1, 2, 0), Raw{}.u16(16).u16(16).u16(1).u16(0).u16(0).u16(65535)}),
         header_lines(3) + truncated, false, 0},
        {"location cut in its position", Kind::location, Disk::file,
         cat({location_header, raw_location("a", "r", 1, 2), cut(raw_location("b", "r", 1, 2), 7)}),
         header_lines(1) + truncated, false, 0},
        {"location room path over 1023 bytes", Kind::location, Disk::file,
         cat({location_header, raw_location("a", std::string(5000, 'r'), 1, 2)}), header_lines(1) + corrupt, false, 0},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts with nothing left over, so a broken.tdb or data.tra from an earlier
        // case cannot answer this load.
        reset_databases();
        reset_archive_registry();
        clear_folder();

        // What the failed load must leave alone: one record of each kind, sprite and background id 1.
        SpriteRecord old_sprite;
        old_sprite.id = 1;
        old_sprite.name = "old";
        BackgroundRecord old_background;
        old_background.id = 1;
        old_background.name = "old";
        std::string error;
        ASSERT_TRUE(write_database_file("s.tdb", std::vector<SpriteRecord>{old_sprite}, &error)) << error;
        ASSERT_TRUE(write_database_file("b.tdb", std::vector<BackgroundRecord>{old_background}, &error)) << error;
        ASSERT_TRUE(write_database_file("l.tdb", std::vector<LocationRecord>{{0, "old", "r", 0, 0}}, &error)) << error;
        ASSERT_TRUE(load_sprite_database("s.tdb"));
        ASSERT_TRUE(load_background_database("b.tdb"));
        ASSERT_TRUE(load_location_database("l.tdb"));
        // These are copies, since the loader changes the global tables in place.
        const auto sprites = sprite_database;
        const auto backgrounds = background_database;
        const auto locations = location_database;

        if (c.disk == Disk::file) write_file("broken.tdb", c.bytes);
        if (c.disk == Disk::cut_archive) {
            const Bytes archive = build_archive({{"broken.tdb", c.bytes}});
            // One missing byte still lets the archive register; the failure appears only when the
            // member is loaded.
            write_file("data.tra", cut(archive, archive.size() - 1));
            ASSERT_TRUE(register_archive("data.tra"));
        }
        take_output();

        EXPECT_EQ(load(c.kind, "broken.tdb"), c.result);
        EXPECT_EQ(take_output(), opening("broken.tdb") + c.output);
        // A failed load must leave all three tables as they were, not just the one it was meant to
        // fill.
        if (!c.result) {
            EXPECT_EQ(sprite_database, sprites);
            EXPECT_EQ(background_database, backgrounds);
            EXPECT_EQ(location_database, locations);
            continue;
        }
        const std::size_t size = c.kind == Kind::sprite       ? sprite_database.size()
                                 : c.kind == Kind::background ? background_database.size()
                                                              : location_database.size();
        // The old sprite and background have id 1, so their tables start with two entries. Loading
        // id 2 makes three, and loading the highest allowed id makes max_database_id + 1.
        EXPECT_EQ(size, c.size_after);
        if (c.kind == Kind::sprite) {
            // None of the files that load contains id 1, so the old record must still be there
            // unchanged.
            EXPECT_EQ(sprite_database.at(1), sprites.at(1));
        }
        if (c.kind == Kind::background) {
            EXPECT_EQ(background_database.at(1), backgrounds.at(1));
        }
    }
}

TEST_F(DatabaseTest, LaterRecordWithTheSameIdReplacesTheWholeEntry)
{
    std::vector<SpriteRecord> first = sample_sprites(); // 5 as a frame list, 0 as a strip
    std::string error;
    ASSERT_TRUE(write_database_file("first.tdb", first, &error)) << error;
    ASSERT_TRUE(load_sprite_database("first.tdb"));
    // Puts run-time data into the entry that no database file holds. Merging the new record field
    // by field would leave it behind.
    sprite_database.at(5).shared_quads = {nullptr}; // as the sprite code leaves it
    sprite_database.at(5).columns = 4;

    SpriteRecord strip = first[1];
    strip.id = 5;
    strip.name = "replaced";
    // Two records with id 5 in one file: the later one wins, just as a later file wins over an
    // earlier one.
    SpriteRecord twice = strip;
    twice.name = "replaced twice";
    ASSERT_TRUE(write_database_file("second.tdb", std::vector<SpriteRecord>{strip, twice}, &error)) << error;
    ASSERT_TRUE(load_sprite_database("second.tdb"));

    // The size stays at 6, because id 5 already had a slot.
    ASSERT_EQ(sprite_database.size(), 6u);
    EXPECT_EQ(sprite_database[5], twice); // no frames, no quads, no columns left from before
    EXPECT_EQ(sprite_database[0], first[1]);
}

TEST_F(DatabaseTest, FindSpriteRecordMatchesNamesExactlyAndNeverABlank)
{
    auto named = [](std::int32_t id, const std::string& name) {
        SpriteRecord record;
        record.id = id;
        record.name = name;
        return record;
    };
    std::string error;
    // Names may repeat, and an empty name is valid for a stored record. Ids 0 and 2 are not given,
    // so they become blanks.
    ASSERT_TRUE(write_database_file(
        "sprites.tdb", std::vector<SpriteRecord>{named(4, "hero"), named(1, "hero"), named(3, "Hero"), named(5, "")},
        &error))
        << error;
    ASSERT_TRUE(load_sprite_database("sprites.tdb"));

    // The result points into the table itself. A later load that makes the table grow may move its
    // entries, so such a pointer should not be kept across loads.
    EXPECT_EQ(find_sprite_record("hero"), &sprite_database[1]); // id order, not file order
    EXPECT_EQ(find_sprite_record("Hero"), &sprite_database[3]);
    // The empty name finds nothing, although the record with id 5 has exactly that name.
    for (const char* missing : {"", "her", "hero ", "HERO"}) EXPECT_EQ(find_sprite_record(missing), nullptr) << missing;
    // Slot 0 still has id -1, and that decides the matter: giving a blank a name does not make it
    // a record.
    sprite_database[0].name = "ghost"; // a blank, whatever its name
    EXPECT_EQ(find_sprite_record("ghost"), nullptr);
}

TEST_F(DatabaseTest, LocationsAreNumberedByPositionAcrossLoads)
{
    std::string error;
    ASSERT_TRUE(write_database_file("locations.tdb", sample_locations(), &error)) << error;
    ASSERT_TRUE(load_location_database("locations.tdb"));
    // Loading the same file again appends its three locations instead of replacing them, so the
    // numbering goes on at 3.
    ASSERT_TRUE(load_location_database("locations.tdb"));

    ASSERT_EQ(location_database.size(), 6u);
    for (std::int32_t i = 0; i < 6; ++i) {
        const LocationRecord* location = get_location(i);
        ASSERT_NE(location, nullptr);
        EXPECT_EQ(location->index, i);
        // The second copy repeats the first, hence the remainder by 3.
        EXPECT_EQ(location->room_path, sample_locations()[i % 3].room_path);
    }
    // Negative numbers and numbers from the table size upward give null, including both ends of
    // the 32-bit range.
    for (const std::int32_t outside : {-1, 6, INT32_MIN, INT32_MAX}) EXPECT_EQ(get_location(outside), nullptr);
}

TEST_F(DatabaseTest, WriterRefusesRecordsItCannotStore)
{
    // Changes one thing in an otherwise default record. The id must be set first, because a record
    // with id -1 is left out without an error and the case would then prove nothing.
    auto sprite = [](const std::function<void(SpriteRecord&)>& change) {
        SpriteRecord record;
        record.id = 1;
        change(record);
        return std::vector<SpriteRecord>{record};
    };
    auto background = [](const std::function<void(BackgroundRecord&)>& change) {
        BackgroundRecord record;
        record.id = 1;
        change(record);
        return std::vector<BackgroundRecord>{record};
    };
    const SpriteFrame frame{0, 0, 0, 0, 0, {}};
    struct Case {
        const char* label;
        std::function<bool(Bytes&, std::string*)> build;
    };
    const Case cases[] = {
        {"sprite id -2",
         [&](Bytes& out, std::string* e) {
             // Only -1 marks a blank; any other negative id is an error.
             return build_sprite_database(sprite([](SpriteRecord& r) { r.id = -2; }), out, e);
         }},
        {"sprite id past the cap",
         [&](Bytes& out, std::string* e) {
             return build_sprite_database(sprite([](SpriteRecord& r) { r.id = max_database_id + 1; }), out, e);
         }},
        {"1024-byte name",
         [&](Bytes& out, std::string* e) {
             // Same limit as in the loader: 1023 bytes pass and 1024 do not, so the writer makes
             // no name that the loader would call corrupt.
             return build_sprite_database(sprite([](SpriteRecord& r) { r.name.assign(1024, 'n'); }), out, e);
         }},
        {"NUL in a texture name",
         [&](Bytes& out, std::string* e) {
             // The explicit length 3 keeps the inner NUL in the string. Stored as it is, the name
             // would end after "a" and the "b" would be read as the next field.
             return build_sprite_database(sprite([](SpriteRecord& r) { r.texture_file = std::string("a\0b", 3); }), out,
                                          e);
         }},
        {"cell width past 16 bits",
         [&](Bytes& out, std::string* e) {
             return build_sprite_database(sprite([](SpriteRecord& r) { r.cell_width = 65536; }), out, e);
         }},
        {"speed no thousandths give",
         [&](Bytes& out, std::string* e) {
             // Speeds are stored as whole thousandths, and these begin 0, 65, so a value of 1
             // could not be read back unchanged.
             return build_sprite_database(sprite([](SpriteRecord& r) { r.speed = 1; }), out, e);
         }},
        {"negative speed",
         [&](Bytes& out, std::string* e) {
             return build_sprite_database(sprite([](SpriteRecord& r) { r.speed = -fix16_one; }), out, e);
         }},
        {"strip field with a frame list",
         [&](Bytes& out, std::string* e) {
             // A record with frames is stored without the strip tail, so this hit box edge would
             // be lost.
             return build_sprite_database(sprite([&](SpriteRecord& r) {
                                              r.frames = {frame};
                                              r.hit_box_top = 1;
                                          }),
                                          out, e);
         }},
        {"negative frame row",
         [&](Bytes& out, std::string* e) {
             return build_sprite_database(sprite([&](SpriteRecord& r) {
                                              r.frames = {frame};
                                              r.frames[0].row = -1;
                                          }),
                                          out, e);
         }},
        {"draw offset past 16 bits",
         [&](Bytes& out, std::string* e) {
             // Draw offsets are signed 16-bit, so 32767 is the largest that fits.
             return build_sprite_database(sprite([&](SpriteRecord& r) {
                                              r.frames = {frame};
                                              r.frames[0].offset_y = 32768;
                                          }),
                                          out, e);
         }},
        {"256 hit boxes",
         [&](Bytes& out, std::string* e) {
             // The box count is a single byte, so a frame can have 255 at most.
             return build_sprite_database(sprite([&](SpriteRecord& r) {
                                              r.frames = {frame};
                                              r.frames[0].hit_boxes.resize(256);
                                          }),
                                          out, e);
         }},
        {"parallax without a repeat",
         [&](Bytes& out, std::string* e) {
             // The three tiling modes with parallax all repeat in some direction, so no mode byte
             // can express this combination.
             return build_background_database(background([](BackgroundRecord& r) { r.parallax = true; }), out, e);
         }},
        {"image list and tileset",
         [&](Bytes& out, std::string* e) {
             // The kind byte names one tail, either the images or the tiles, so a record cannot
             // have both.
             return build_background_database(background([](BackgroundRecord& r) {
                                                  r.images = {"a"};
                                                  r.tile_width = 16;
                                              }),
                                              out, e);
         }},
        {"parallax no thousandths give",
         [&](Bytes& out, std::string* e) {
             return build_background_database(background([](BackgroundRecord& r) { r.parallax_x = 1; }), out, e);
         }},
        {"scroll speed past 16 bits",
         [&](Bytes& out, std::string* e) {
             // A value that whole thousandths do give, but 32768 is one more than a signed 16-bit
             // field holds.
             return build_background_database(background([](BackgroundRecord& r) { r.scroll_speed_y = bg(32768); }),
                                              out, e);
         }},
        {"negative image speed",
         [&](Bytes& out, std::string* e) {
             // This is what -1 thousandths convert to, so only the sign is at issue: image speed
             // is stored unsigned, up to 65535.
             return build_background_database(background([](BackgroundRecord& r) { r.image_speed = -65; }), out, e);
         }},
        {"scroll mode past a byte",
         [&](Bytes& out, std::string* e) {
             return build_background_database(background([](BackgroundRecord& r) { r.scroll_mode = 256; }), out, e);
         }},
        {"location room path over 1023 bytes",
         [](Bytes& out, std::string* e) {
             return build_location_database({{0, "a", std::string(1024, 'r'), 0, 0}}, out, e);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts with one byte in it, so the last check shows that a refused build clears the
        // buffer and does not just leave it alone.
        Bytes out{1};
        std::string error;
        EXPECT_FALSE(c.build(out, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(out.empty());
    }
    // The counterpart to the refusals: the same helper with an acceptable change yields a record
    // after the nine header bytes.
    EXPECT_TRUE(build_sprite_database(sprite([](SpriteRecord& r) { r.cell_width = 0; })).size() > 9);
    // The error pointer may be null. The empty folder afterwards shows that a refused write leaves
    // neither the target nor a temporary file.
    EXPECT_FALSE(write_database_file("refused.tdb", sprite([](SpriteRecord& r) { r.id = -2; }), nullptr));
    EXPECT_TRUE(fs::is_empty("."));
}

TEST_F(DatabaseTest, WriteDatabaseFileReplacesTheOldFile)
{
    std::string error;
    ASSERT_TRUE(write_database_file("locations.tdb", sample_locations(), &error)) << error;
    // Shorter than the first set, so if the old content were merely overwritten from the start,
    // its tail would remain and the byte comparison would fail.
    const std::vector<LocationRecord> second = {{0, "only", "rooms/a.trm", 1, 2}};
    ASSERT_TRUE(write_database_file("locations.tdb", second, &error)) << error;
    EXPECT_EQ(read_file("locations.tdb"), build_location_database(second));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1); // no temporary left

    // Missing folders are not created; the write fails with a message.
    EXPECT_FALSE(write_database_file("no/such/folder/locations.tdb", second, &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace qir_tuln
