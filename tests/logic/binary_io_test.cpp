#include "engine/binary_io.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace qir_tuln {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using qir_tuln::testing::read_file;
using qir_tuln::testing::write_file;

Bytes bytes_of(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The bytes of the regular file at path; none when there is no such file (a folder, a device).
std::optional<Bytes> file_at(const std::string& path)
{
    if (!fs::is_regular_file(path)) return std::nullopt;
    return read_file(path);
}

// Each case starts in an empty folder holding "old.bin" and writes over the path it names. The
// file there afterwards is the new bytes whole, or, after a failure, what was there before; the
// temporary file never stays.
TEST(WriteFileReplacing, LeavesTheNewFileWholeOrTheOldOneUntouched)
{
    const Bytes old_bytes = bytes_of("the old file, longer than the new one");
    const Bytes new_bytes = bytes_of("new");
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::string path;
        Bytes bytes;
        std::string error; // empty: the write succeeds
    } cases[] = {
        {"a new file", nullptr, "fresh.bin", new_bytes, ""},
        {"over a longer file", nullptr, "old.bin", new_bytes, ""},
        {"nothing to write", nullptr, "old.bin", {}, ""},
        {"an old temporary file in the way", [] { write_file("old.bin.tmp", bytes_of("left from a crash")); },
         "old.bin", new_bytes, ""},
        {"into a missing folder", nullptr, "missing/old.bin", new_bytes, "cannot create missing/old.bin.tmp"},
        // A device takes the bytes but cannot flush them to a disk.
        {"data that cannot be synced", [] { fs::create_symlink("/dev/null", "old.bin.tmp"); }, "old.bin", new_bytes,
         "cannot write old.bin.tmp"},
        {"over a folder", [] { fs::create_directories("folder/inside"); }, "folder", new_bytes,
         "cannot replace folder: Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qir_tuln::testing::TempFolder folder("tuln_binary_io_test_");
        ASSERT_TRUE(folder.made());
        write_file("old.bin", old_bytes);
        if (c.prepare) c.prepare();
        const std::optional<Bytes> before = file_at(c.path);

        std::string error;
        EXPECT_EQ(write_file_replacing(c.path, c.bytes, &error), c.error.empty());
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(file_at(c.path), c.error.empty() ? std::optional<Bytes>(c.bytes) : before);
        EXPECT_FALSE(fs::exists(fs::symlink_status(c.path + ".tmp")));
        EXPECT_EQ(file_at("old.bin"), c.path == "old.bin" && c.error.empty() ? c.bytes : old_bytes);
    }
    EXPECT_TRUE(fs::exists("/dev/null"));
}

} // namespace
} // namespace qir_tuln
