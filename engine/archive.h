// Resource archives (.tra) and the lookup every loader goes through: a loose file wins,
// otherwise the first registered archive (by ascending path) that holds the member.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace qir_tuln {

// Longest member name a directory may hold (bytes before the NUL).
constexpr std::size_t max_member_name_length = 1023;

// One directory entry: the member's size and where its data starts in the archive file.
struct ArchiveEntry {
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

// An opened archive. The file stays open; members are read on demand by seeking.
class Archive {
public:
    // Opens the archive and reads its directory, printing "Loading archive ..." and the outcome.
    // A damaged directory leaves the archive not loaded with an empty directory.
    explicit Archive(const std::string& path);
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Size of the named member, 0 when the directory does not hold it.
    std::uint32_t member_size(const std::string& name) const;

    // True when the member exists and lies wholly inside the file; check before allocating.
    bool member_readable(const std::string& name) const;

    // Reads the whole member into buffer, which must hold member_size(name) bytes.
    // False for a missing or out-of-bounds member, or a short read.
    bool read_member(char* buffer, const std::string& name);

    // As above, into out (resized only after the bounds check); out is empty on false.
    bool read_member(std::vector<std::uint8_t>& out, const std::string& name);

    std::ifstream stream;
    std::map<std::string, ArchiveEntry> directory;
    std::uint64_t file_size = 0;
    std::uint32_t entry_count = 0; // as read from the file, even when the directory was damaged
    bool loaded = false;
};

// Every registered archive by its path; owns them. Ordered by path, which is the search order.
extern std::map<std::string, Archive*> archive_registry;

// Opens the archive and registers it under path unless the path is registered already (then the
// new one is dropped). Returns the loaded flag of the archive registered under path.
// A failed archive stays registered and answers no lookups.
bool register_archive(const std::string& path);

// Deletes every registered archive and empties the registry. For tests only: the game keeps its
// archives until the process ends.
void reset_archive_registry();

struct ResourceLocation {
    bool found = false;
    bool on_disk = false;       // use the loose file under the path
    Archive* archive = nullptr; // holds the member when found and not on disk
    std::string member;         // the member's name in that archive
};

// Resolves a resource path: a loose regular file that opens for reading, else the first archive
// in registry order whose directory holds the path exactly (case and separator matter), else
// one that holds the path with its "." and ".." steps taken ("./rooms/a.trm" is "rooms/a.trm"),
// as a path built by browsing folders comes.
ResourceLocation find_resource(const std::string& path);

// The names directly inside a folder of the archives ("." is the top): the members there and
// the folders their longer names pass through, each once, in no particular order.
std::vector<std::string> archive_folder_entries(const std::string& folder);

// Outcome of read_resource, so each loader can print its own message.
enum class ResourceRead {
    ok,
    not_found,      // neither a loose file nor an archive member
    open_failed,    // the loose file could not be opened or read whole
    archive_failed, // the archive member is out of bounds or read short
};

// The common road: finds the resource and reads it whole into out (empty unless ok).
ResourceRead read_resource(const std::string& path, std::vector<std::uint8_t>& out);

} // namespace qir_tuln
