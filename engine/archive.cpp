#include "engine/archive.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>

#include "engine/binary_io.h"
#include "engine/log.h"

namespace qir_tuln {

std::map<std::string, Archive*> archive_registry;

namespace {

// The registry owns its archives until the process ends.
struct RegistryOwner {
    ~RegistryOwner() { reset_archive_registry(); }
} registry_owner;

constexpr std::array<unsigned char, 6> archive_magic{0x86, 'T', 'u', 'l', 'n', 'A'};
constexpr unsigned char archive_version = 1;
constexpr std::uint64_t header_size = 11;
// The smallest directory entry: an empty name's NUL and the size.
constexpr std::uint64_t min_entry_size = 5;

bool read_u32(std::istream& in, std::uint32_t& value)
{
    unsigned char bytes[4];
    if (!in.read(reinterpret_cast<char*>(bytes), 4)) return false;
    value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
            static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return true;
}

// A NUL-terminated name; false at the end of the file or past the longest allowed name.
bool read_name(std::istream& in, std::string& name)
{
    name.clear();
    for (;;) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) return false;
        if (c == 0) return true;
        if (name.size() == max_member_name_length) return false;
        name.push_back(static_cast<char>(c));
    }
}

// Reads the entry count and the directory; false when it is damaged (the caller empties it).
bool read_directory(Archive& archive)
{
    std::istream& in = archive.stream;
    if (!read_u32(in, archive.entry_count)) return false;
    // A count that cannot fit in the bytes left is damage, whatever follows.
    const std::uint64_t room = archive.file_size > header_size ? archive.file_size - header_size : 0;
    if (archive.entry_count > room / min_entry_size) return false;

    // Offsets come after the whole directory is read, in file order; a repeated name keeps
    // the first occurrence whole (entry null) but its data still take their place.
    struct Pending {
        ArchiveEntry* entry;
        std::uint32_t size;
    };
    std::vector<Pending> pending;
    std::string name;
    for (std::uint32_t i = 0; i < archive.entry_count; ++i) {
        std::uint32_t size = 0;
        if (!read_name(in, name) || !read_u32(in, size)) return false;
        auto [it, inserted] = archive.directory.try_emplace(name, ArchiveEntry{size, 0});
        pending.push_back({inserted ? &it->second : nullptr, size});
    }

    const std::streamoff data_start = in.tellg();
    if (data_start < 0) return false;
    std::uint64_t offset = static_cast<std::uint64_t>(data_start);
    for (const Pending& item : pending) {
        // Offsets are 32-bit: data starting past 4 GiB cannot be addressed.
        if (offset > UINT32_MAX) return false;
        if (item.entry) item.entry->offset = static_cast<std::uint32_t>(offset);
        offset += item.size;
    }
    return true;
}

bool within_file(const ArchiveEntry& entry, std::uint64_t file_size)
{
    return static_cast<std::uint64_t>(entry.offset) + entry.size <= file_size;
}

// Only a regular file counts: on Linux a folder opens for reading too.
bool is_loose_file(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

} // namespace

Archive::Archive(const std::string& path)
{
    log_stdout("Loading archive \"") << path << "\"...";
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) stream.open(path, std::ios::binary | std::ios::ate);
    if (!stream.is_open()) {
        log_stdout("\nThere was an error trying to access the file.\n");
        return;
    }
    const std::streamoff end = stream.tellg();
    file_size = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    stream.seekg(0);

    // A file too short for the header reads as zeros: wrong magic, or version 0.
    unsigned char header[7] = {};
    stream.read(reinterpret_cast<char*>(header), sizeof header);
    if (!std::equal(archive_magic.begin(), archive_magic.end(), header)) {
        log_stdout("\nNot a valid Tuln Resource Archive file.\n");
        return;
    }
    if (header[6] != archive_version) {
        log_stdout("\nUnsupported format version.\n");
        return;
    }
    if (!read_directory(*this)) {
        directory.clear();
        log_stdout("\nArchive directory truncated.\n");
        return;
    }
    loaded = true;
    log_stdout(" ok.\n");
}

std::uint32_t Archive::member_size(const std::string& name) const
{
    const auto it = directory.find(name);
    return it == directory.end() ? 0 : it->second.size;
}

bool Archive::member_readable(const std::string& name) const
{
    const auto it = directory.find(name);
    return it != directory.end() && within_file(it->second, file_size);
}

bool Archive::read_member(char* buffer, const std::string& name)
{
    const auto it = directory.find(name);
    if (it == directory.end() || !within_file(it->second, file_size)) return false;
    const ArchiveEntry& entry = it->second;
    if (entry.size == 0) return true;
    // One failed read must not leave the shared stream failing every later one.
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(entry.offset));
    stream.read(buffer, static_cast<std::streamsize>(entry.size));
    return stream.gcount() == static_cast<std::streamsize>(entry.size);
}

bool Archive::read_member(std::vector<std::uint8_t>& out, const std::string& name)
{
    out.clear();
    if (!member_readable(name)) return false;
    out.resize(member_size(name));
    if (!read_member(reinterpret_cast<char*>(out.data()), name)) {
        out.clear();
        return false;
    }
    return true;
}

bool register_archive(const std::string& path)
{
    // Opened even when the path is registered, so both sets of messages are printed.
    auto archive = std::make_unique<Archive>(path);
    const auto [it, inserted] = archive_registry.try_emplace(path, archive.get());
    if (inserted) archive.release();
    return it->second->loaded;
}

void reset_archive_registry()
{
    for (auto& [path, archive] : archive_registry) delete archive;
    archive_registry.clear();
}

namespace {

// The path with its "." and ".." steps taken lexically; "" for the top folder.
std::string normal_member_path(const std::string& path)
{
    std::string normal = std::filesystem::path(path).lexically_normal().generic_string();
    if (normal == ".") normal.clear();
    return normal;
}

} // namespace

ResourceLocation find_resource(const std::string& path)
{
    if (is_loose_file(path)) return {true, true, nullptr, path};
    for (const auto& [archive_path, archive] : archive_registry) {
        if (archive->directory.contains(path)) return {true, false, archive, path};
    }
    const std::string normal = normal_member_path(path);
    if (normal == path || normal.empty()) return {};
    for (const auto& [archive_path, archive] : archive_registry) {
        if (archive->directory.contains(normal)) return {true, false, archive, normal};
    }
    return {};
}

std::vector<std::string> archive_folder_entries(const std::string& folder)
{
    std::string prefix = normal_member_path(folder);
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    std::set<std::string> names;
    for (const auto& [archive_path, archive] : archive_registry) {
        for (const auto& [member, entry] : archive->directory) {
            if (!member.starts_with(prefix) || member.size() == prefix.size()) continue;
            const std::string rest = member.substr(prefix.size());
            names.insert(rest.substr(0, rest.find('/')));
        }
    }
    return {names.begin(), names.end()};
}

ResourceRead read_resource(const std::string& path, std::vector<std::uint8_t>& out)
{
    out.clear();
    const ResourceLocation location = find_resource(path);
    if (!location.found) return ResourceRead::not_found;
    if (!location.on_disk) {
        return location.archive->read_member(out, location.member) ? ResourceRead::ok : ResourceRead::archive_failed;
    }
    if (!read_file_bytes(path, out)) {
        out.clear();
        return ResourceRead::open_failed;
    }
    return ResourceRead::ok;
}

} // namespace qir_tuln
