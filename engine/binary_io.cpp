/*
 * Converts integers to and from little-endian bytes, and reads or replaces whole files. The put
 * functions append to the end of the caller's vector. ByteReader's field reads go through take,
 * which checks the bytes left and moves the position; c_string does both itself, since its length
 * is unknown until the NUL is found. A failed read clears ok_, and nothing here sets it again.
 * Replacing a file runs in a fixed order: write and sync a temporary, rename it, sync the folder.
 */
#include "engine/binary_io.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/platform/platform.h"

namespace qir_tuln {

void put_u8(std::vector<std::uint8_t>& out, std::uint8_t v)
{
    out.push_back(v);
}

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    // Low byte first: 0x11223344 is appended as 44 33 22 11.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put_i16(std::vector<std::uint8_t>& out, std::int16_t v)
{
    put_u16(out, static_cast<std::uint16_t>(v));
}

void put_i32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    put_u32(out, static_cast<std::uint32_t>(v));
}

void put_i64(std::vector<std::uint8_t>& out, std::int64_t v)
{
    const auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

bool ByteReader::take(std::size_t n, const std::uint8_t*& p)
{
    // pos_ never passes size_, so the subtraction cannot wrap, whereas pos_ + n could for a huge n
    // read from the data. A failed read leaves pos_ and p as they were.
    if (!ok_ || size_ - pos_ < n) {
        ok_ = false;
        return false;
    }
    p = data_ + pos_;
    pos_ += n;
    return true;
}

bool ByteReader::u8(std::uint8_t& v)
{
    const std::uint8_t* p = nullptr;
    if (!take(1, p)) return false;
    v = p[0];
    return true;
}

bool ByteReader::u16(std::uint16_t& v)
{
    const std::uint8_t* p = nullptr;
    if (!take(2, p)) return false;
    v = static_cast<std::uint16_t>(p[0] | p[1] << 8);
    return true;
}

bool ByteReader::u32(std::uint32_t& v)
{
    const std::uint8_t* p = nullptr;
    if (!take(4, p)) return false;
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more shifted by
    // 24 would reach the sign bit.
    v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    return true;
}

bool ByteReader::i16(std::int16_t& v)
{
    // Read into a local, so v keeps its old value when the read fails.
    std::uint16_t u = 0;
    if (!u16(u)) return false;
    v = static_cast<std::int16_t>(u);
    return true;
}

bool ByteReader::i32(std::int32_t& v)
{
    std::uint32_t u = 0;
    if (!u32(u)) return false;
    v = static_cast<std::int32_t>(u);
    return true;
}

bool ByteReader::bytes(std::size_t n, std::vector<std::uint8_t>& out)
{
    const std::uint8_t* p = nullptr;
    if (!take(n, p)) return false;
    out.assign(p, p + n);
    return true;
}

bool ByteReader::skip(std::size_t n)
{
    const std::uint8_t* p = nullptr;
    return take(n, p);
}

StringRead ByteReader::c_string(std::string& value, std::size_t max_length)
{
    value.clear();
    if (!ok_) return StringRead::truncated;
    const std::uint8_t* begin = data_ + pos_;
    const std::uint8_t* end = data_ + size_;
    // The NUL may stand just past the longest string.
    const std::uint8_t* limit = begin + (max_length < remaining() ? max_length + 1 : remaining());
    // With max_length 3 and 10 bytes left, four bytes are searched: "abc" and its NUL pass, "abcd"
    // is too_long. With exactly four left, the same "abcd" is truncated, because the limit is then
    // also the end of the data.
    const std::uint8_t* nul = std::find(begin, limit, std::uint8_t{0});
    if (nul == limit) {
        ok_ = false;
        return limit == end ? StringRead::truncated : StringRead::too_long;
    }
    value.assign(begin, nul);
    pos_ += value.size() + 1;
    return StringRead::ok;
}

bool read_file_bytes(const std::string& path, std::vector<std::uint8_t>& out)
{
    // On Linux a folder opens for reading too, and its size is no file's.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    // Opened at the end, so tellg gives the size.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return false;
    const std::streamoff size = file.tellg();
    if (size < 0 || !file.seekg(0)) return false;
    // From here on out is changed even if the read then fails.
    out.resize(static_cast<std::size_t>(size));
    if (size == 0) return true;
    file.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    // A file that shrank after it was measured gives a short count, hence false.
    return file.gcount() == static_cast<std::streamsize>(size);
}

bool write_file_replacing(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error)
{
    const auto fail = [error](const std::string& why) {
        if (error != nullptr) *error = why;
        return false;
    };
    const std::string temporary = path + ".tmp";
    // Synced before the rename: otherwise a power loss could keep the rename but not the data,
    // and leave neither the old file nor the new one.
    switch (platform::write_file_synced(temporary, bytes)) {
    case platform::FileWrite::done: break;
    case platform::FileWrite::cannot_create: return fail("cannot create " + temporary);
    case platform::FileWrite::cannot_write: {
        // A failed removal is ignored, so the caller hears of the write error instead.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return fail("cannot write " + temporary);
    }
    }
    std::error_code rename_error;
    std::filesystem::rename(temporary, path, rename_error);
    if (rename_error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return fail("cannot replace " + path + ": " + rename_error.message());
    }
    // The new file is in place; until its folder is synced a power loss may still bring back the old.
    const std::error_code sync_error = platform::sync_folder(std::filesystem::path(path).parent_path().string());
    // False here does not mean the old content is still at path: the rename has already happened.
    if (sync_error) return fail("cannot sync the folder of " + path + ": " + sync_error.message());
    return true;
}

} // namespace qir_tuln
