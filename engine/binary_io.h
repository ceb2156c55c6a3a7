// Little-endian field writing and bounded reading for the engine's binary formats, and the
// one way files are replaced on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qir_tuln {

void put_u8(std::vector<std::uint8_t>& out, std::uint8_t v);
void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v);
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v);
void put_i16(std::vector<std::uint8_t>& out, std::int16_t v);
void put_i32(std::vector<std::uint8_t>& out, std::int32_t v);
void put_i64(std::vector<std::uint8_t>& out, std::int64_t v);

// How a NUL-terminated string read ended.
enum class StringRead { ok, truncated, too_long };

// Reads fields from a byte range. Every read checks the bytes left; once one fails, ok() is
// false for good and every later read fails too, so a loader can check once per record.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const std::vector<std::uint8_t>& bytes) : ByteReader(bytes.data(), bytes.size()) {}

    bool u8(std::uint8_t& v);
    bool u16(std::uint16_t& v);
    bool u32(std::uint32_t& v);
    bool i16(std::int16_t& v);
    bool i32(std::int32_t& v);
    // n bytes into out (resized); fails without allocating when fewer than n are left.
    bool bytes(std::size_t n, std::vector<std::uint8_t>& out);
    bool skip(std::size_t n);
    // A NUL-terminated string of at most max_length bytes before its NUL, which is consumed.
    // truncated: no NUL before the end of the data; too_long: none in the max_length + 1
    // bytes that may hold one. Either fails the reader, as any other read.
    StringRead c_string(std::string& value, std::size_t max_length);

    // True when count items of at least item_size (> 0) bytes each can still follow: a count
    // from the data is bounded by this before anything is reserved for it.
    bool fits(std::size_t count, std::size_t item_size) const { return count <= remaining() / item_size; }

    std::size_t remaining() const { return ok_ ? size_ - pos_ : 0; }
    std::size_t position() const { return pos_; }
    bool ok() const { return ok_; }
    bool at_end() const { return !ok_ || pos_ == size_; }

private:
    bool take(std::size_t n, const std::uint8_t*& p);
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// The whole regular file at path into out; false when there is none or it cannot be read.
bool read_file_bytes(const std::string& path, std::vector<std::uint8_t>& out);

// Writes bytes to path + ".tmp" in the same folder, flushed to the disk, then renames it over
// path and flushes the folder: the old file stays whole until the new one is complete, and a
// power loss leaves one or the other. False, with a reason in error, on failure (a failed flush
// among them).
[[nodiscard]] bool write_file_replacing(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                        std::string* error);

} // namespace qir_tuln
