// Save files without a window: the exact bytes of a save, records written and read back, damaged
// and odd files refused or read as designed, the header the save menu reads, and a save that
// fails or dies half-way leaving the old file whole.
#include "game/savegame.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/random.h"
#include "tests/game/progress_match.h"
#include "tests/support/scoped_value.h"
#include "tests/support/temp_folder.h"

using namespace qir_tuln::game;
using qir_tuln::testing::CoutCapture;
using qir_tuln::testing::expect_same_progress;
using qir_tuln::testing::read_file;
using qir_tuln::testing::TempFolder;
using qir_tuln::testing::write_file;

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The bare characters, with no terminator and no length; the length has to stand in the field
// start before them.
Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// The record of the golden file.
GameProgress castle_record()
{
    // save_path and save_slot keep their new-game values, since the file has no field for either.
    GameProgress p;
    p.header_value = 0x10203; // only its low 16 bits are kept
    // Needs 33 bits, so a save time cut down to 32 bits would show in the bytes of H1.
    p.saved_at = 0x123456789;
    p.location_name = "Castle";
    p.completion_percent = 42;
    p.respawn_room = "rooms/castle/throne_room.trm";
    p.respawn_x = 200;
    p.respawn_y = -16;
    p.saved_value = 7;
    p.level_states = {{1, 1}, {1, 0}};
    p.story_stage = 3;
    p.tower_progress = 5;
    p.story_flags[0] = p.story_flags[1] = p.story_flags[2] = p.story_flags[17] = 1;
    p.health = 80;
    p.shuriken_count = 12;
    p.exit_a_pending = true;
    return p;
}

// The castle record's file, field by field from the format: 7 + 6 + 12 + (4 + 6) + 5 header bytes,
// then 12 + 28 + 8 + 2 * 8 + 12 + 22 + 5 + 5 + 6 data bytes.
const Bytes castle_file = join({
    {0x02, 'V', 'K', 'M', 'S', 0x01, 0x04},                                         // magic, version 1, 4 header fields
    {0x00, 0x00, 0x02, 0x00, 0x03, 0x02},                                           // H0: 0x0203
    {0x01, 0x00, 0x08, 0x00, 0x89, 0x67, 0x45, 0x23, 0x01, 0x00, 0x00, 0x00},       // H1: 0x123456789
    {0x02, 0x00, 0x06, 0x00},                                                       // H2: 6 bytes
    text("Castle"),                                                                 //
    {0x03, 0x00, 0x01, 0x00, 42},                                                   // H3: 42 %
    {0x00, 0x00, 0x24, 0x00, 0xC8, 0x00, 0x00, 0x00, 0xF0, 0xFF, 0xFF, 0xFF},       // D0: 8 + 28 bytes, 200, -16
    text("rooms/castle/throne_room.trm"),                                           //
    {0x01, 0x00, 0x04, 0x00, 0x07, 0x00, 0x00, 0x00},                               // D1: 7
    {0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x01},                               // D2: level 0 unlocked, cleared
    {0x02, 0x00, 0x04, 0x00, 0x01, 0x00, 0x01, 0x00},                               // D2: level 1 unlocked
    {0x03, 0x00, 0x08, 0x00, 0x03, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00},       // D3: stage 3, tower 5
    {0x04, 0x00, 0x12, 0x00, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, // D4: flags 0, 1, 2, 17
    {0x05, 0x00, 0x01, 0x00, 80},                                                   // D5: health
    {0x06, 0x00, 0x01, 0x00, 12},                                                   // D6: shuriken
    {0x07, 0x00, 0x02, 0x00, 0x01, 0x00},                                           // D7: left by the first way
});
// 7 + 6 + 12 + 10 + 5, the offset of the first data field. From this size on a cut file still
// gives its header, and the header and data parts used below are split here.
constexpr std::size_t castle_header_end = 40;

// A record unlike a new game in every field, to show what a refused read leaves alone.
GameProgress unlike_any_file()
{
    // The path, the slot and the header values are filled in as well, because a refused read must
    // leave those alone too.
    GameProgress p;
    p.level_states = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    p.save_path = "saves/save_9.sav";
    p.header_value = 99;
    p.saved_at = 11;
    p.location_name = "Nowhere";
    p.save_slot = 9;
    p.completion_percent = 77;
    p.respawn_room = "rooms/elsewhere.trm";
    p.respawn_x = -1;
    p.respawn_y = -2;
    p.saved_value = -3;
    p.exit_a_pending = p.exit_b_pending = true;
    p.health = 0;
    p.shuriken_count = 250;
    p.story_stage = 6;
    p.tower_progress = 7;
    p.story_flags.fill(9);
    return p;
}

// What a load starts from: a new game with the header values of the record it comes from.
GameProgress new_game_with_header_of(const GameProgress& p)
{
    // read_savegame_bytes does not put the header fields into the record: the castle's
    // header_value comes back as 0x10203 although its file holds 0x0203. The caller has to set
    // these values beforehand, and this stands in for that step.
    GameProgress start;
    start.save_path = p.save_path;
    start.header_value = p.header_value;
    start.saved_at = p.saved_at;
    start.location_name = p.location_name;
    start.save_slot = p.save_slot;
    start.completion_percent = p.completion_percent;
    return start;
}

Bytes image_of(const GameProgress& p)
{
    Bytes out;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(write_savegame_bytes(p, out));
    return out;
}

TEST(SaveFile, TheCastleRecordGivesItsBytesExactly)
{
    // 40 header bytes and 114 data bytes. Checked first, so that a slip in the table above is told
    // apart from a change in the writer.
    ASSERT_EQ(castle_file.size(), 154u);
    EXPECT_EQ(image_of(castle_record()), castle_file);
}

TEST(SaveFile, RecordsReadBackEqual)
{
    GameProgress sparse = castle_record();
    // Levels that are neither unlocked nor cleared are written as well, 8 bytes for each, so 301
    // levels take 2408 bytes and the list comes back at its full length.
    sparse.level_states.assign(301, LevelState{});
    sparse.level_states[5] = {1, 0};
    sparse.level_states[300] = {1, 1};

    GameProgress negative = castle_record();
    negative.respawn_x = -5000;
    negative.respawn_y = INT_MIN;
    negative.saved_value = INT_MAX;
    negative.story_stage = -1;
    negative.header_value = 0xFFFF;

    // The longest names the length fields hold.
    GameProgress long_names = castle_record();
    // 65535 is the largest length 16 bits can hold. The room shares its field with two coordinates
    // of 4 bytes, which leaves 65535 - 8 = 65527 for its name.
    long_names.location_name = std::string(65535, 'L');
    long_names.respawn_room = std::string(65527, 'r');

    GameProgress everything = castle_record();
    everything.story_flags.fill(1);
    // A flag is a whole byte and comes back with its value, not turned into 1.
    everything.story_flags[4] = 0xFF;
    everything.exit_a_pending = everything.exit_b_pending = true;
    everything.health = 0;
    everything.shuriken_count = 255;
    everything.tower_progress = 7;
    everything.completion_percent = 100;

    GameProgress after_2038 = castle_record();
    after_2038.saved_at = (std::int64_t{1} << 31) + 12345;

    GameProgress no_levels = castle_record();
    no_levels.level_states.clear();

    const struct {
        const char* what;
        GameProgress record;
    } cases[] = {
        {"a new game with a room",
         [] {
             GameProgress p;
             p.respawn_room = "r";
             return p;
         }()},
        {"the castle", castle_record()},
        {"levels up to index 300, few of them set", sparse},
        {"no levels", no_levels},
        {"negative and extreme numbers", negative},
        {"long names", long_names},
        {"every flag and bit set", everything},
        {"a save time past 2^31", after_2038},
    };
    CoutCapture quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes image = image_of(c.record);
        // 104 is what remains of the castle's 154 bytes without its 6 name characters, 28 room
        // characters and two levels of 8 bytes. Everything else in the file has a fixed size.
        EXPECT_EQ(image.size(), 104 + c.record.location_name.size() + c.record.respawn_room.size() +
                                    8 * c.record.level_states.size());
        // Starts without levels, flags or a room, so these can match the record only if they came
        // from the file.
        GameProgress read = new_game_with_header_of(c.record);
        ASSERT_TRUE(read_savegame_bytes(image, read));
        expect_same_progress(read, c.record);

        SaveSlotInfo info;
        // The header holds neither a path nor a slot, so the values the caller set must outlast
        // the read.
        info.path = "kept";
        info.save_slot = 4;
        ASSERT_TRUE(read_save_header_bytes(image, info));
        EXPECT_EQ(info.path, "kept");
        EXPECT_EQ(info.save_slot, 4);
        // Two bytes are stored, so 0x10203 comes back as 0x0203.
        EXPECT_EQ(info.header_value, c.record.header_value & 0xFFFF);
        EXPECT_EQ(info.saved_at, c.record.saved_at);
        EXPECT_EQ(info.location_name, c.record.location_name);
        EXPECT_EQ(info.completion_percent, c.record.completion_percent);
    }
}

TEST(SaveFile, ShurikenPastAByteSaveAsManyAsItHolds)
{
    CoutCapture quiet;
    // Past 255 the writer stops at 255 and does not wrap: 256 would otherwise come back as 0 and
    // 300 as 44.
    for (const auto& [count, kept] : {std::pair{254, 254}, {255, 255}, {256, 255}, {300, 255}}) {
        GameProgress p = castle_record();
        p.shuriken_count = count;
        GameProgress read;
        ASSERT_TRUE(read_savegame_bytes(image_of(p), read));
        EXPECT_EQ(read.shuriken_count, kept) << count;
    }
}

TEST(SaveFile, NamesTooLongForTheirLengthFieldAreNotWritten)
{
    // One character more than each length field can describe: 65536 for the location, and 65528 +
    // 8 = 65536 for the room with its coordinates.
    for (const auto& [location, room] : {std::pair{65536, 0}, {0, 65528}}) {
        GameProgress p = castle_record();
        p.location_name = std::string(static_cast<std::size_t>(location), 'L');
        p.respawn_room = std::string(static_cast<std::size_t>(room), 'r');
        // Filled beforehand to show that a refused write leaves the buffer as it was, with no
        // half-made image in it.
        Bytes out{1, 2, 3};
        EXPECT_FALSE(write_savegame_bytes(p, out)) << location << " " << room;
        EXPECT_EQ(out, (Bytes{1, 2, 3}));
    }
}

// A file cut anywhere before its end is refused whole; its header alone reads once the cut is
// past it.
TEST(SaveFile, AFileCutShortAtAnyOffsetIsRefusedAndChangesNothing)
{
    CoutCapture quiet;
    // Runs from an empty file to 153 bytes, one short of the whole, so a cut falls inside each
    // field start and each payload.
    for (std::size_t size = 0; size < castle_file.size(); ++size) {
        SCOPED_TRACE(size);
        const Bytes cut(castle_file.begin(), castle_file.begin() + static_cast<std::ptrdiff_t>(size));
        // None of the castle's values are in this record, so a field stored before the cut was
        // noticed would show.
        GameProgress p = unlike_any_file();
        EXPECT_FALSE(read_savegame_bytes(cut, p));
        expect_same_progress(p, unlike_any_file());

        SaveSlotInfo info;
        info.location_name = "before";
        EXPECT_EQ(read_save_header_bytes(cut, info), size >= castle_header_end);
        // The name field ends at byte 35, so with 35 to 39 bytes the whole of "Castle" is there
        // and still must not be stored. The header values are handed over together or not at all.
        EXPECT_EQ(info.location_name, size >= castle_header_end ? "Castle" : "before");
    }
}

// A field as a file holds it; length, when given, is what the field claims.
Bytes field(std::uint16_t id, const Bytes& payload, int length = -1)
{
    // Id and length are two bytes each, low byte first. field(9, {1, 2}, 3) gives 09 00 03 00 01
    // 02, which claims one byte more than it has.
    const auto n = static_cast<std::uint16_t>(length < 0 ? static_cast<int>(payload.size()) : length);
    return join({{static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(n),
                  static_cast<std::uint8_t>(n >> 8)},
                 payload});
}

// Has to stand below castle_file: objects in one source file are initialised in the order they are
// written, and this copies from that vector.
const Bytes castle_header(castle_file.begin(), castle_file.begin() + castle_header_end);
const Bytes castle_data(castle_file.begin() + castle_header_end, castle_file.end());

// Low byte first: 0x01020304 becomes 04 03 02 01.
Bytes le32(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

TEST(SaveFile, OddFilesAreReadAsDesignedOrRefused)
{
    // x 1, y 2 and an 11-character name, 19 bytes in all. Cut below 8 bytes, it no longer holds
    // both coordinates.
    const Bytes respawn = join({le32(1), le32(2), text("rooms/b.trm")});
    // The castle's file with more fields after its own.
    const auto castle_then = [&](std::initializer_list<Bytes> after) { return join({castle_file, join(after)}); };
    // Expected records are written as the castle plus the change the odd field makes, so
    // everything else is checked to be untouched.
    const auto castle_with = [](const std::function<void(GameProgress&)>& change) {
        GameProgress p = castle_record();
        change(p);
        return p;
    };
    // Two more than the 18 flags a record has.
    const Bytes all_flags(20, 1);

    // The expected record counts only when the file is read; for a refused file the record is
    // compared with what it was before. The version line is the default for printed because it
    // comes out even when a later field gets the file refused.
    struct Case {
        std::string what;
        Bytes file;
        bool read;
        GameProgress expected; // when read
        std::string printed = "File Header is valid. Version of the file is 1\n";
    };
    // A wrong magic is refused without a word, while a wrong version is printed first and refused
    // after that. With the magic alone there is no version byte to read and 0 is printed. Unknown
    // ids are stepped over by their length, in the header as well as in the data.
    std::vector<Case> cases = {
        {"the castle", castle_file, true, castle_record()},
        {"bad magic",
         join({{0x02, 'V', 'K', 'M', 'T'}, Bytes(castle_file.begin() + 5, castle_file.end())}),
         false,
         {},
         ""},
        {"version 2",
         join({{0x02, 'V', 'K', 'M', 'S', 0x02}, Bytes(castle_file.begin() + 6, castle_file.end())}),
         false,
         {},
         "File Header is valid. Version of the file is 2\n"},
        {"the magic alone",
         Bytes(castle_file.begin(), castle_file.begin() + 5),
         false,
         {},
         "File Header is valid. Version of the file is 0\n"},
        {"unknown header and data fields skipped",
         join({{0x02, 'V', 'K', 'M', 'S', 0x01, 0x05},
               field(9, {1, 2, 3}),
               Bytes(castle_header.begin() + 7, castle_header.end()),
               field(8, {4, 5, 6, 7, 8}),
               field(0xFFFF, {}),
               castle_data,
               field(200, Bytes(300, 0xEE))}),
         true, castle_record()},
        {"no header fields", join({{0x02, 'V', 'K', 'M', 'S', 0x01, 0x00}, castle_data}), true, castle_record()},
        {"a later field of an id wins", castle_then({field(5, {33}), field(0, respawn)}), true,
         castle_with([](GameProgress& p) {
             // Health goes from 80 to 33 and the throne room is replaced, while fields that are
             // not repeated keep the castle's values.
             p.health = 33;
             p.respawn_room = "rooms/b.trm";
             p.respawn_x = 1;
             p.respawn_y = 2;
         })},
        {"a level given twice", castle_then({field(2, {1, 0, 0, 1})}), true, castle_with([](GameProgress& p) {
             // The field reads as level 1, unlocked 0, cleared 1. It replaces the castle's {1, 0}
             // at that index and adds no third entry.
             p.level_states[1] = {0, 1};
         })},
        {"story flags of 10 bytes set 0..9 only", castle_then({field(4, Bytes(10, 7))}), true,
         castle_with([](GameProgress& p) { std::fill(p.story_flags.begin(), p.story_flags.begin() + 10, 7); })},
        {"story flags of 20 bytes: 18 read, the next field right after",
         castle_then({field(4, all_flags), field(5, {9})}), true, castle_with([](GameProgress& p) {
             // The reader takes 18 bytes but steps over all 20. If it went on after the 18th, the
             // two bytes left would be taken for the start of a field and the health of 9 would be
             // lost.
             p.story_flags.fill(1);
             p.health = 9;
         })},
        // The counters overlay: 6 bytes fill the stage and the low half of the tower progress.
        {"counters of 6 bytes",
         castle_then(
             {field(3, join({le32(0x11223344), le32(0x55667788)})), field(3, {0x01, 0x00, 0x00, 0x00, 0xAA, 0xBB})}),
         true, castle_with([](GameProgress& p) {
             // The first field sets the stage to 0x11223344 and the tower to 0x55667788. The
             // second brings 01 00 00 00 for the stage and AA BB for the low half of the tower,
             // whose high half 0x5566 stays.
             p.story_stage = 1;
             p.tower_progress = 0x5566BBAA;
         })},
        {"a saved value of 2 bytes, one of 6",
         castle_then({field(1, le32(0x01020304)), field(1, {0xFF, 0xEE}), field(1, join({le32(5), {0xCC, 0xDD}})),
                      field(6, {1})}),
         true, castle_with([](GameProgress& p) {
             // The value goes from 0x01020304 to 0x0102EEFF with the two-byte field, then to 5
             // with the long one. The extra CC DD is stepped over, which the shuriken count read
             // right after it proves.
             p.saved_value = 5;
             p.shuriken_count = 1;
         })},
        {"the short saved value keeps the high bytes",
         castle_then({field(1, le32(0x01020304)), field(1, {0xFF, 0xEE})}), true,
         castle_with([](GameProgress& p) { p.saved_value = 0x0102EEFF; })},
        {"a level field of 6 bytes, one of 3", castle_then({field(2, {4, 0, 1, 1, 0xAA, 0xBB}), field(2, {9, 0, 1})}),
         true, castle_with([](GameProgress& p) {
             // The first field names level 4, so the list grows from 2 to 5 entries with zeros at
             // 2 and 3, and its last two bytes are ignored. The second is too short to hold both
             // states and is dropped whole: level 9 does not make the list grow to 10.
             p.level_states = {{1, 1}, {1, 0}, {0, 0}, {0, 0}, {1, 1}};
         })},
        {"empty byte fields change nothing", castle_then({field(5, {}), field(6, {}), field(7, {})}), true,
         castle_record()},
        {"exits of 1 byte set the first only", castle_then({field(7, {0, 1}), field(7, {1})}), true,
         castle_with([](GameProgress& p) {
             // The first field clears exit a and sets exit b. The second holds one byte, so it
             // sets a again and leaves b as it was.
             p.exit_a_pending = true;
             p.exit_b_pending = true;
         })},
        {"a field running past the end", castle_then({field(9, {1, 2}, 3)}), false, {}},
        {"a field start cut short", castle_then({{0x09, 0x00, 0x01}}), false, {}},
        {"a header field running into the data",
         join({Bytes(castle_header.begin(), castle_header.end() - 5), field(3, {}, 200), castle_data}),
         false,
         {}},
        {"no exits field", join({castle_header, Bytes(castle_data.begin(), castle_data.end() - 6)}), false, {}},
        {"no data at all", castle_header, false, {}},
    };
    // Lengths 0 to 7 are all too short for the two coordinates. Such a room field is passed over
    // without an error, so a whole one after it still counts.
    for (int length = 0; length < 8; ++length) {
        const Bytes short_respawn(respawn.begin(), respawn.begin() + length);
        cases.push_back({"a room field of " + std::to_string(length) + " bytes, then a whole one",
                         castle_then({field(0, short_respawn), field(0, respawn)}), true,
                         castle_with([](GameProgress& p) {
                             p.respawn_room = "rooms/b.trm";
                             p.respawn_x = 1;
                             p.respawn_y = 2;
                         })});
        // The castle's data without its room field, which is its first field.
        const Bytes no_room(castle_data.begin() + 40, castle_data.end());
        // All other data fields are present here, the exits included, so it is the missing room
        // that gets the file refused. A room field too short to use counts as none.
        cases.push_back({"only a room field of " + std::to_string(length) + " bytes",
                         join({castle_header, field(0, short_respawn), no_room}),
                         false,
                         {}});
    }

    CoutCapture out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameProgress p = unlike_any_file();
        // A file that is read only changes the fields it holds, so the start has to be a new game
        // for the result to be predictable. Refused files keep the odd record, where any change
        // would stand out.
        if (c.read) p = new_game_with_header_of(castle_record());
        const GameProgress before = p;
        EXPECT_EQ(read_savegame_bytes(c.file, p), c.read);
        expect_same_progress(p, c.read ? c.expected : before);
        // Taken once per case, so the output of one file is not mixed with that of the next.
        EXPECT_EQ(out.take(), c.printed);
    }
}

TEST(SaveFile, TheHeaderReadsWhatTheSaveMenuShows)
{
    TempFolder folder("qm_savegame_test_");
    ASSERT_TRUE(folder.made());
    write_file("castle.sav", castle_file);
    // The whole header and 20 bytes of data. A load refuses this file, but the menu needs the
    // header alone and can still list it.
    write_file("data_cut.sav", Bytes(castle_file.begin(), castle_file.begin() + 60));
    write_file("version_2.sav",
               join({{0x02, 'V', 'K', 'M', 'S', 0x02}, Bytes(castle_file.begin() + 6, castle_file.end())}));
    // The version line is printed before the version is judged, so version 2 prints it and is
    // refused. A missing file and a folder fail before that and print nothing, not even the first
    // line.
    const struct {
        const char* file;
        bool read;
        std::string printed;
    } cases[] = {
        {"castle.sav", true, "Read File Header\nFile Header is valid. Version of the file is 1\n"},
        {"data_cut.sav", true, "Read File Header\nFile Header is valid. Version of the file is 1\n"},
        {"version_2.sav", false, "Read File Header\nFile Header is valid. Version of the file is 2\n"},
        {"missing.sav", false, ""},
        {".", false, ""},
    };
    CoutCapture out;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SaveSlotInfo info;
        info.save_slot = 3;
        EXPECT_EQ(info.read(c.file), c.read);
        EXPECT_EQ(out.take(), c.printed);
        // The path is set whether or not the read works, and the slot is left alone. The header
        // values below change only when the read succeeds and stay at zero or empty otherwise.
        EXPECT_EQ(info.path, c.file);
        EXPECT_EQ(info.save_slot, 3);
        EXPECT_EQ(info.header_value, c.read ? 0x0203 : 0);
        EXPECT_EQ(info.saved_at, c.read ? 0x123456789 : 0);
        EXPECT_EQ(info.location_name, c.read ? "Castle" : "");
        EXPECT_EQ(info.completion_percent, c.read ? 42 : 0);
    }
}

TEST(SaveFile, SlotsAreNumberedFilesInTheSaveFolder)
{
    EXPECT_EQ(save_slot_count, 10);
    // Slots count from 1, and the number is not padded.
    EXPECT_EQ(save_slot_path(1), "saves/save_1.sav");
    EXPECT_EQ(save_slot_path(10), "saves/save_10.sav");
}

// Each case saves the castle over "saves/save_1.sav" after its preparation. A save that works is
// stamped with the clock and is the castle's file; one that fails leaves whatever was there.
TEST(SaveFile, ASaveReplacesTheOldFileWholeOrNotAtAll)
{
    const qir_tuln::testing::ScopedValue<GameProgress> game(game_progress);
    const Bytes old_file = text("the old save, whatever it holds");
    const auto old_save = [&] {
        fs::create_directory("saves");
        write_file("saves/save_1.sav", old_file);
    };
    // The missing folder must be created by the save itself. The other ways to fail hit different
    // steps: writing the bytes, making the folder, and building the image before any file is
    // needed.
    const struct {
        const char* what;
        std::function<void()> prepare;
        bool saved;
    } cases[] = {
        {"into a missing folder", [] {}, true},
        {"over an old save", old_save, true},
        {"onto a full disk",
         [&] {
             old_save();
             // The save writes to this name first. The link sends those bytes to /dev/full, where
             // Linux fails each write as if the disk had no room left.
             fs::create_symlink("/dev/full", "saves/save_1.sav.tmp");
         },
         false},
        {"with a file where the folder should be", [&] { write_file("saves", old_file); }, false},
        {"with a name too long to save",
         [&] {
             old_save();
             // More than the 65535 a length field holds, so write_savegame_bytes refuses the
             // record.
             game_progress.location_name.assign(70000, 'L');
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder("qm_savegame_test_");
        ASSERT_TRUE(folder.made());
        // Must come before prepare, because the last case changes the name inside game_progress
        // and would lose that change here.
        set_game_progress(castle_record());
        c.prepare();
        // Read after prepare, so it holds what the save finds on disk.
        const Bytes before = read_file("saves/save_1.sav");
        // A fixed clock makes the stamp predictable, so the saved file can be compared byte for
        // byte with castle_file, whose H1 holds this time.
        qir_tuln::set_wall_clock(0x123456789);
        EXPECT_EQ(save_game_to("saves/save_1.sav"), c.saved);
        qir_tuln::set_wall_clock(0);
        // The record takes the new path even when the save fails.
        EXPECT_EQ(game_progress.save_path, "saves/save_1.sav");
        EXPECT_EQ(game_progress.saved_at, 0x123456789) << "stamped either way";
        EXPECT_EQ(read_file("saves/save_1.sav"), c.saved ? castle_file : before);
        std::error_code ignored;
        // symlink_status looks at the link and not at its target, so a link left over from the
        // full-disk case would be found. The error_code overload does not throw when "saves" is a
        // plain file.
        EXPECT_FALSE(fs::exists(fs::symlink_status("saves/save_1.sav.tmp", ignored)));
    }
}

// The child's temporary file is a pipe that this test drains only a little: the child is for
// certain half-way through its bytes when it is killed.
TEST(SaveFile, ASaveKilledWhileWritingLeavesTheOldFileWhole)
{
    TempFolder folder("qm_savegame_test_");
    ASSERT_TRUE(folder.made());
    fs::create_directory("saves");
    write_file("saves/save_1.sav", castle_file);
    // The save opens this name for its temporary file, and opening a pipe for writing waits until
    // someone has it open for reading. The child therefore cannot run ahead of the parent.
    ASSERT_EQ(mkfifo("saves/save_1.sav.tmp", 0600), 0) << errno;

    const pid_t child = fork();
    ASSERT_GE(child, 0) << errno;
    if (child == 0) {
        // Twice what a pipe holds: the write waits for a reader that never takes it all.
        GameProgress big = castle_record();
        // The image comes to 104 + 65535 + 65527 + 16 = 131182 bytes. The parent takes at most
        // 4095 + 512 = 4607 of them, so with a pipe of 65536 bytes the child is left waiting with
        // much still to write.
        big.location_name.assign(65535, 'L');
        big.respawn_room.assign(65527, 'r');
        set_game_progress(big);
        // _exit ends the child without running destructors or gtest's own ending, so it neither
        // removes the folder the parent is using nor reports results a second time.
        _exit(save_game_to("saves/save_1.sav") ? 0 : 1);
    }
    // Without O_NONBLOCK this would wait for a writer, for ever if the child failed before it
    // opened the pipe.
    const int pipe_end = open("saves/save_1.sav.tmp", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    Bytes received;
    while (pipe_end >= 0 && received.size() < 4096) {
        pollfd wait_for{pipe_end, POLLIN, 0};
        // A read from a pipe that has no writer yet returns 0, which looks like the end of the
        // data, so the loop waits for bytes first. The limit of ten seconds keeps a stuck child
        // from hanging the test.
        if (poll(&wait_for, 1, 10000) <= 0) break;
        std::uint8_t chunk[512];
        const ssize_t n = read(pipe_end, chunk, sizeof chunk);
        if (n <= 0) break;
        received.insert(received.end(), chunk, chunk + n);
    }
    // Sent before the pipe is closed. With no reader left, the child's write would fail with a
    // broken pipe, and it could end by itself rather than be killed in the middle.
    kill(child, SIGKILL);
    int status = 0;
    // No ASSERT stands between the fork's own check and this call, so the child is killed and
    // collected even when the pipe gave nothing.
    EXPECT_EQ(waitpid(child, &status, 0), child);
    if (pipe_end >= 0) close(pipe_end);

    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child had finished its save";
    // Asserted, because the next line reads the first seven bytes. It also shows that the child
    // had really begun to write its file.
    ASSERT_GE(received.size(), 4096u);
    // Magic, version and number of header fields do not depend on the record, so the big one
    // starts with the same 7 bytes as the castle.
    EXPECT_EQ(Bytes(received.begin(), received.begin() + 7), Bytes(castle_file.begin(), castle_file.begin() + 7));
    // The bytes went to the temporary name, and the old file is replaced only once they are all
    // written, a step the child never reached.
    EXPECT_EQ(read_file("saves/save_1.sav"), castle_file);
}

} // namespace
