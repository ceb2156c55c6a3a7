/*
 * Checks the archive code from both ends: bytes made by build_archive or by hand are written to
 * disk, registered, then looked up through find_resource, read_resource and the Archive itself. An
 * archive is an 11-byte header (magic, version byte at 6, little-endian entry count at 7), a
 * directory of NUL-terminated names with 32-bit sizes, and the data in directory order. Offsets
 * are not stored; they follow from the sizes that come before. The tests share the global
 * archive_registry and use relative paths, so the fixture resets the engine state around each one.
 */
#include "engine/archive.h"
#include "engine/archive_writer.h"

#include <gtest/gtest.h>

#include "tests/support/engine_state.h"
#include "tests/support/temp_folder.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qir_tuln {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Takes one byte per char and adds no terminator, so the text's length is exactly the member's
// size.
Bytes bytes_of(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

using qir_tuln::testing::read_file;
using qir_tuln::testing::write_file;

// Changes its own copy, so one good archive can be damaged in many ways. The lowest byte goes
// first, as the format stores it: 0xFFFFFFF0 at 33 puts F0 FF FF FF in bytes 33 to 36. The field
// must already exist, because at() throws past the end rather than growing the vector.
Bytes patched_u32(Bytes bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

Bytes patched_byte(Bytes bytes, std::size_t at, std::uint8_t value)
{
    bytes.at(at) = value;
    return bytes;
}

// The length must not exceed the size, since the iterator arithmetic is unchecked.
Bytes cut(const Bytes& bytes, std::size_t length)
{
    return Bytes(bytes.begin(), bytes.begin() + length);
}

// Header, count and directory written by hand, for damage the writer refuses to make.
Bytes raw_archive(std::uint32_t count, const std::vector<std::pair<std::string, std::uint32_t>>& entries,
                  const std::string& data)
{
    // The four zero bytes at 7 to 10 hold the place of the count, which is stored as given and
    // never compared with the entries.
    Bytes bytes = patched_u32(Bytes{0x86, 'T', 'u', 'l', 'n', 'A', 1, 0, 0, 0, 0}, 7, count);
    for (const auto& [name, size] : entries) {
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
        const std::size_t size_at = bytes.size(); // before the move: argument order is unspecified
        // Makes room for the size field first, as patched_u32 can only overwrite bytes that are
        // there.
        bytes.resize(size_at + 4);
        bytes = patched_u32(std::move(bytes), size_at, size);
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// Each test runs in its own empty folder with a fresh registry and captured standard output.
class ArchiveTest : public ::testing::Test {
protected:
    // The reset comes first so that archives left in the registry cannot answer this test's
    // lookups. A failed assertion here makes GoogleTest skip the test body, so nothing is written
    // outside the temporary folder.
    void SetUp() override
    {
        qir_tuln::testing::reset_engine_state();
        ASSERT_TRUE(folder_.made());
    }

    // Runs before the members are destroyed, so the registry is emptied while the temporary folder
    // still exists.
    void TearDown() override { qir_tuln::testing::reset_engine_state(); }

    // Each call returns only what was printed since the previous one, which lets a test check one
    // registration at a time.
    std::string take_output() { return output_.take(); }

private:
    testing::TempFolder folder_{"tuln_archive_test_"};
    testing::CoutCapture output_;
};

// The 26 bytes are the 11-byte header, 6 for "a" (name, NUL, size 2), 7 for "bc" (name, NUL, size
// 0) and the data 7, 8. The empty member has a directory entry but adds no data.
TEST_F(ArchiveTest, WriterLaysOutTheExactBytes)
{
    const Bytes expected = {0x86, 'T', 'u', 'l', 'n', 'A', 1, 2, 0, 0, 0, 'a', 0,
                            2,    0,   0,   0,   'b', 'c', 0, 0, 0, 0, 0, 7,   8};
    EXPECT_EQ(build_archive({{"a", {7, 8}}, {"bc", {}}}), expected);
}

TEST_F(ArchiveTest, WriterRejectsUnstorableNames)
{
    // A name may have at most 1023 bytes, so 1024 is the first length refused. The explicit length
    // 8 keeps the NUL inside the second name; without it the string would end at "bad".
    const ArchiveMembers cases[] = {
        {{std::string(1024, 'n'), {}}},
        {{std::string("bad\0name", 8), {}}},
        {{"twice", {1}}, {"twice", {2}}},
    };
    for (const ArchiveMembers& members : cases) {
        // Starts with a byte in it, so the check below proves that a refusal clears the output
        // rather than leaving it untouched.
        Bytes out{1};
        std::string error;
        EXPECT_FALSE(build_archive(members, out, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(build_archive(members).empty());
        EXPECT_FALSE(write_archive_file("rejected.tra", members, &error));
    }
    // A refused write must leave neither the target nor a partial file behind.
    EXPECT_TRUE(fs::is_empty("."));
}

TEST_F(ArchiveTest, WriteArchiveFileReplacesTheOldFile)
{
    std::string error;
    ASSERT_TRUE(write_archive_file("game.tra", {{"one", bytes_of("1")}}, &error)) << error;
    ASSERT_TRUE(write_archive_file("game.tra", {{"two", bytes_of("22")}}, &error)) << error;
    EXPECT_EQ(read_file("game.tra"), build_archive({{"two", bytes_of("22")}}));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1); // no temporary left

    // The writer does not create missing parent folders; it fails and sets the error.
    EXPECT_FALSE(write_archive_file("no/such/folder/game.tra", {{"one", bytes_of("1")}}, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(ArchiveTest, PackedMembersReadBackByteForByte)
{
    // 300 bytes stepping by 7 take on all 256 values, because 7 is odd, so a read that altered
    // NULs or line ends would show.
    Bytes pattern(300);
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i * 7);
    const ArchiveMembers members = {
        {"sprites.tdb", pattern},
        {"empty.bin", {}},
        {"a/b.txt", bytes_of("hello")},
        {std::string(1023, 'n'), bytes_of("longest name")},
    };
    write_file("pack.tra", build_archive(members));
    ASSERT_TRUE(register_archive("pack.tra"));
    EXPECT_EQ(take_output(), "Loading archive \"pack.tra\"... ok.\n");

    Archive& archive = *archive_registry.at("pack.tra");
    EXPECT_EQ(archive.entry_count, 4u);
    // Works out the offsets independently of the reader. The names with their 5 bytes of NUL and
    // size take 16 + 14 + 12 + 1028 = 1070 bytes, so the data start at 1081. The members then
    // begin at 1081, 1381, 1381 and 1386, the empty one sharing its offset with the next, and the
    // file ends at 1398.
    std::uint64_t offset = 11;
    for (const auto& [name, data] : members) offset += name.size() + 1 + 4;
    for (const auto& [name, data] : members) {
        SCOPED_TRACE(name.substr(0, 16));
        const ArchiveEntry& entry = archive.directory.at(name);
        EXPECT_EQ(entry.offset, offset);
        EXPECT_EQ(entry.size, data.size());
        offset += data.size();

        Bytes out;
        EXPECT_TRUE(archive.read_member(out, name));
        EXPECT_EQ(out, data);
        // The raw-pointer overload gets no length, so the caller must size the buffer with
        // member_size first. For the empty member data() may be null, and the read must still
        // succeed.
        std::vector<char> buffer(archive.member_size(name));
        EXPECT_TRUE(archive.read_member(buffer.data(), name));
        EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), data);
    }
    EXPECT_EQ(offset, archive.file_size);
}

TEST_F(ArchiveTest, LooseFileBeatsArchiveMemberEvenWhenEmpty)
{
    write_file("data.tra", build_archive({{"sprites.tdb", bytes_of("packed")}}));
    // Presence alone decides, not size: an empty loose file still hides the packed member, and
    // reading it is a success that empties the output.
    write_file("sprites.tdb", {});
    register_archive("data.tra");

    const ResourceLocation loose = find_resource("sprites.tdb");
    EXPECT_TRUE(loose.found);
    EXPECT_TRUE(loose.on_disk);
    EXPECT_EQ(loose.archive, nullptr);
    Bytes out{1};
    EXPECT_EQ(read_resource("sprites.tdb", out), ResourceRead::ok);
    EXPECT_TRUE(out.empty());

    // The same lookup now reaches the archive without registering again, so the disk has to be
    // checked on every call.
    fs::remove("sprites.tdb");
    const ResourceLocation packed = find_resource("sprites.tdb");
    EXPECT_TRUE(packed.found);
    EXPECT_FALSE(packed.on_disk);
    EXPECT_EQ(packed.archive, archive_registry.at("data.tra"));
    EXPECT_EQ(read_resource("sprites.tdb", out), ResourceRead::ok);
    EXPECT_EQ(out, bytes_of("packed"));
}

TEST_F(ArchiveTest, ArchivesAreSearchedByPathNotRegistrationOrder)
{
    write_file("gfx.tra", build_archive({{"gfx/font.png", bytes_of("from gfx")}}));
    write_file("audio.tra", build_archive({{"gfx/font.png", bytes_of("from audio")}}));
    // "audio.tra" sorts before "gfx.tra", so it must win in both orders.
    const std::vector<std::vector<std::string>> orders = {{"gfx.tra", "audio.tra"}, {"audio.tra", "gfx.tra"}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order.front());
        // Registering a path again keeps its first archive, so without this reset the second order
        // would not be tested.
        reset_archive_registry();
        for (const std::string& path : order) register_archive(path);
        EXPECT_EQ(find_resource("gfx/font.png").archive, archive_registry.at("audio.tra"));
        Bytes out;
        EXPECT_EQ(read_resource("gfx/font.png", out), ResourceRead::ok);
        EXPECT_EQ(out, bytes_of("from audio"));
    }
}

TEST_F(ArchiveTest, MemberNamesMatchExactly)
{
    write_file("audio.tra", build_archive({{"sfx/type.wav", bytes_of("wav")}}));
    register_archive("audio.tra");
    EXPECT_TRUE(find_resource("sfx/type.wav").found);
    // Different case, a backslash, a bare folder name and a leading slash must all miss; names are
    // compared byte for byte.
    for (const char* near_miss : {"Sfx/Type.wav", "sfx\\type.wav", "sfx", "/sfx/type.wav"}) {
        EXPECT_FALSE(find_resource(near_miss).found) << near_miss;
        Bytes out;
        EXPECT_EQ(read_resource(near_miss, out), ResourceRead::not_found) << near_miss;
    }
}

TEST_F(ArchiveTest, BrowsedPathsFindTheirMembersAndFoldersListTheirEntries)
{
    write_file("data.tra", build_archive({{"rooms/a.trm", bytes_of("a")},
                                          {"rooms/castle/hall.trm", bytes_of("hall")},
                                          {"rooms/castle/yard.trm", bytes_of("yard")},
                                          {"startup.trm", bytes_of("s")}}));
    register_archive("data.tra");
    // Paths as a folder browser builds them: "." first, steps joined by slashes.
    const struct {
        const char* path;
        const char* member; // null: not found
    } cases[] = {
        {"./rooms/a.trm", "rooms/a.trm"},
        {"./rooms/castle/../a.trm", "rooms/a.trm"},
        {"./rooms//castle/hall.trm", "rooms/castle/hall.trm"},
        {"./../rooms/a.trm", nullptr},
        {"./rooms", nullptr},
        {".", nullptr},
    };
    for (const auto& c : cases) {
        const ResourceLocation where = find_resource(c.path);
        EXPECT_EQ(where.found, c.member != nullptr) << c.path;
        Bytes out;
        EXPECT_EQ(read_resource(c.path, out), c.member ? ResourceRead::ok : ResourceRead::not_found) << c.path;
        if (c.member) {
            EXPECT_EQ(where.member, c.member) << c.path;
        }
    }

    // Sorting keeps the checks independent of the order in which entries are returned.
    const auto sorted = [](std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    };
    // Only direct children are listed, each once: three members lie under rooms, yet it appears as
    // one entry.
    EXPECT_EQ(sorted(archive_folder_entries(".")), (std::vector<std::string>{"rooms", "startup.trm"}));
    EXPECT_EQ(sorted(archive_folder_entries("./rooms")), (std::vector<std::string>{"a.trm", "castle"}));
    EXPECT_EQ(sorted(archive_folder_entries("./rooms/castle/")), (std::vector<std::string>{"hall.trm", "yard.trm"}));
    EXPECT_TRUE(archive_folder_entries("./rooms/castle/..").size() == 2);
    EXPECT_TRUE(archive_folder_entries("./nowhere").empty());
}

TEST_F(ArchiveTest, FolderNamedLikeTheResourceIsNotALooseFile)
{
    // A directory at the resource's path must count neither as a loose file nor as something that
    // hides the packed member.
    fs::create_directories("sfx/type.wav");
    EXPECT_FALSE(find_resource("sfx/type.wav").found);

    write_file("audio.tra", build_archive({{"sfx/type.wav", bytes_of("wav")}}));
    register_archive("audio.tra");
    const ResourceLocation location = find_resource("sfx/type.wav");
    EXPECT_TRUE(location.found);
    EXPECT_FALSE(location.on_disk);
    EXPECT_EQ(location.archive, archive_registry.at("audio.tra"));
}

// Runs each kind of damage through registration and reading. Damage to the header or directory
// refuses the whole archive; damage that only affects a member's data still loads, and just that
// member is unreadable.
TEST_F(ArchiveTest, BrokenArchives)
{
    // good.txt's data start at 37; last.bin's size field sits at 33.
    const Bytes good = build_archive({{"good.txt", bytes_of("good")}, {"last.bin", bytes_of("0123456789")}});
    // Guards the hand-computed offsets in the cases: 11 header bytes, two 13-byte entries and 14
    // data bytes.
    ASSERT_EQ(good.size(), 51u);
    enum class Disk { absent, folder, file };
    struct Case {
        const char* label;
        Disk disk;
        Bytes bytes;
        const char* message; // after the opening line
        bool loaded;
        std::vector<std::pair<std::string, std::optional<std::string>>> reads; // no value: unreadable
    };
    const char* const truncated = "\nArchive directory truncated.\n";
    const char* const not_valid = "\nNot a valid Tuln Resource Archive file.\n";
    // Patching good.txt's size at 20 pushes the start of last.bin past 4 GiB, so the directory is
    // refused. The same value at 33 moves no later member, so the archive loads; but 41 +
    // 0xFFFFFFF0 wraps to 25 in 32 bits, so the bounds check must add in a wider type. With
    // duplicates the first entry wins, yet the second's 3 bytes still count, which puts x at "C".
    const Case cases[] = {
        {"missing file", Disk::absent, {}, "\nThere was an error trying to access the file.\n", false, {}},
        {"folder", Disk::folder, {}, "\nThere was an error trying to access the file.\n", false, {}},
        {"empty file", Disk::file, {}, not_valid, false, {}},
        {"wrong magic", Disk::file, patched_byte(good, 1, 't'), not_valid, false, {}},
        {"version 2", Disk::file, patched_byte(good, 6, 2), "\nUnsupported format version.\n", false, {}},
        {"no entry count", Disk::file, cut(good, 7), truncated, false, {}},
        {"directory cut in a name", Disk::file, cut(good, 30), truncated, false, {}},
        {"count one past the entries", Disk::file, patched_u32(good, 7, 3), truncated, false, {}},
        {"count 0xFFFFFFFF", Disk::file, patched_u32(good, 7, 0xFFFFFFFFu), truncated, false, {}},
        {"2000-byte name", Disk::file, raw_archive(1, {{std::string(2000, 'n'), 1}}, "x"), truncated, false, {}},
        {"data past 4 GiB", Disk::file, patched_u32(good, 20, 0xFFFFFFF0u), truncated, false, {}},
        {"truncated data member",
         Disk::file,
         cut(good, 48),
         " ok.\n",
         true,
         {{"last.bin", std::nullopt}, {"good.txt", "good"}}},
        {"member size 0xFFFFFFF0",
         Disk::file,
         patched_u32(good, 33, 0xFFFFFFF0u),
         " ok.\n",
         true,
         {{"last.bin", std::nullopt}, {"good.txt", "good"}}},
        {"duplicate names",
         Disk::file,
         raw_archive(3, {{"dup", 2}, {"dup", 3}, {"x", 1}}, "AABBBC"),
         " ok.\n",
         true,
         {{"dup", "AA"}, {"x", "C"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Needed because a path keeps its first archive: otherwise later cases would inspect the
        // one from "missing file".
        reset_archive_registry();
        fs::remove_all("broken.tra");
        if (c.disk == Disk::folder) fs::create_directory("broken.tra");
        if (c.disk == Disk::file) write_file("broken.tra", c.bytes);
        take_output();

        EXPECT_EQ(register_archive("broken.tra"), c.loaded);
        EXPECT_EQ(take_output(), std::string("Loading archive \"broken.tra\"...") + c.message);
        ASSERT_EQ(archive_registry.count("broken.tra"), 1u); // a failed archive stays registered
        Archive& archive = *archive_registry.at("broken.tra");
        EXPECT_EQ(archive.loaded, c.loaded);
        if (!c.loaded) {
            // Entries parsed before the fault must be dropped too: with the count patched to 3,
            // both real entries are read before the third fails.
            EXPECT_TRUE(archive.directory.empty());
            EXPECT_FALSE(find_resource("good.txt").found);
        }
        for (const auto& [name, expected] : c.reads) {
            SCOPED_TRACE(name);
            EXPECT_EQ(archive.member_readable(name), expected.has_value());
            Bytes out;
            EXPECT_EQ(archive.read_member(out, name), expected.has_value());
            if (expected) {
                EXPECT_EQ(out, bytes_of(*expected));
                EXPECT_EQ(archive.member_size(name), expected->size());
            } else {
                EXPECT_EQ(out.capacity(), 0u); // refused before allocating
            }
        }
    }
}

TEST_F(ArchiveTest, ShortReadFailsWithoutSpoilingLaterReads)
{
    write_file("data.tra", build_archive({{"good.txt", bytes_of("good")}, {"last.bin", bytes_of("0123456789")}}));
    ASSERT_TRUE(register_archive("data.tra"));
    // last.bin occupies bytes 41 to 50, so only 4 of its 10 remain, while good.txt at 37 to 40 is
    // whole.
    fs::resize_file("data.tra", 45); // shrinks under the open archive: last.bin still looks in bounds

    Archive& archive = *archive_registry.at("data.tra");
    std::vector<char> buffer(archive.member_size("last.bin"));
    EXPECT_FALSE(archive.read_member(buffer.data(), "last.bin"));
    Bytes out;
    EXPECT_EQ(read_resource("last.bin", out), ResourceRead::archive_failed);
    // A failed read hands back no partial bytes, and the next read shows that the failure does not
    // stick to the archive.
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(read_resource("good.txt", out), ResourceRead::ok);
    EXPECT_EQ(out, bytes_of("good"));
}

TEST_F(ArchiveTest, RegisteringAPathTwiceReadsItTwiceAndKeepsTheFirst)
{
    write_file("data.tra", build_archive({{"a.txt", bytes_of("a")}}));
    ASSERT_TRUE(register_archive("data.tra"));
    Archive* first = archive_registry.at("data.tra");

    write_file("data.tra", patched_byte(read_file("data.tra"), 1, 't'));
    // The damaged file is read and its error printed, yet the call returns true, with the first,
    // loaded archive still under the path.
    EXPECT_TRUE(register_archive("data.tra"));
    EXPECT_EQ(take_output(), "Loading archive \"data.tra\"... ok.\n"
                             "Loading archive \"data.tra\"...\nNot a valid Tuln Resource Archive file.\n");
    EXPECT_EQ(archive_registry.size(), 1u);
    EXPECT_EQ(archive_registry.at("data.tra"), first);
    EXPECT_TRUE(find_resource("a.txt").found);
}

} // namespace
} // namespace qir_tuln
