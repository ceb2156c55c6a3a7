/*
 * Builds a resource archive in memory and writes it to disk in the layout that Archive reads. All
 * limits are checked in a first walk over the members, before any byte is put out, so a refused
 * archive leaves the output empty and the file untouched. Header, directory and data then follow
 * in member order.
 */
#include "engine/archive_writer.h"

#include <cstdint>
#include <set>

#include "engine/archive.h"
#include "engine/binary_io.h"

namespace qir_tuln {

namespace {

bool fail(std::string* error, const std::string& reason)
{
    if (error) *error = reason;
    return false;
}

} // namespace

bool build_archive(const ArchiveMembers& members, std::vector<std::uint8_t>& out, std::string* error)
{
    out.clear();
    std::set<std::string> names;
    std::uint64_t directory_size = 0;
    std::uint64_t data_size = 0;
    for (const auto& [name, data] : members) {
        if (name.size() > max_member_name_length) return fail(error, "member name longer than 1023 bytes");
        if (name.find('\0') != std::string::npos) return fail(error, "member name holds a NUL byte: " + name);
        // The reader keeps only the first entry of a repeated name, so a second one could not be
        // reached.
        if (!names.insert(name).second) return fail(error, "member named twice: " + name);
        if (data.size() > UINT32_MAX) return fail(error, "member larger than 4 GiB: " + name);
        directory_size += name.size() + 1 + 4;
        data_size += data.size();
    }
    if (members.size() > UINT32_MAX) return fail(error, "too many members");

    // Every member's data must start at an offset the 32-bit directory can address.
    std::uint64_t offset = 11 + directory_size;
    for (const auto& [name, data] : members) {
        if (offset > UINT32_MAX) return fail(error, "archive data past 4 GiB at member " + name);
        offset += data.size();
    }

    // The 11 bytes are the six magic bytes, the version and the 32-bit count. One member "a" of 3
    // bytes has a 6-byte directory, data at offset 17 and 20 bytes in all.
    out.reserve(static_cast<std::size_t>(11 + directory_size + data_size));
    out.insert(out.end(), {0x86, 'T', 'u', 'l', 'n', 'A', 1});
    put_u32(out, static_cast<std::uint32_t>(members.size()));
    for (const auto& [name, data] : members) {
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
        put_u32(out, static_cast<std::uint32_t>(data.size()));
    }
    // The directory stores no offsets; the reader adds up the sizes, so data must keep the
    // directory's order.
    for (const auto& [name, data] : members) out.insert(out.end(), data.begin(), data.end());
    return true;
}

// An empty result means failure, since even an archive without members has 11 bytes.
std::vector<std::uint8_t> build_archive(const ArchiveMembers& members)
{
    std::vector<std::uint8_t> out;
    build_archive(members, out, nullptr);
    return out;
}

bool write_archive_file(const std::string& path, const ArchiveMembers& members, std::string* error)
{
    std::vector<std::uint8_t> bytes;
    if (!build_archive(members, bytes, error)) return false;

    return write_file_replacing(path, bytes, error);
}

} // namespace qir_tuln
