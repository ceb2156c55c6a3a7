// Writes resource archives (.tra): used by the content builder and by tests to make fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qir_tuln {

// Members in directory order: (name, data). Names are the resource paths, "/" as separator.
using ArchiveMembers = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// Fills out with the exact archive bytes for members. False (out empty, the reason in *error
// when given) for a name over 1023 bytes or holding a NUL, a name given twice (the reader
// would only ever see the first), or a member the 32-bit sizes and offsets cannot address.
bool build_archive(const ArchiveMembers& members, std::vector<std::uint8_t>& out, std::string* error);

// As above; an empty vector (never a valid archive) when the members cannot be stored.
std::vector<std::uint8_t> build_archive(const ArchiveMembers& members);

// Builds the archive and writes it to path through a temporary file in the same folder that is
// renamed over the target, so the old file stays whole until the new one is complete.
[[nodiscard]] bool write_archive_file(const std::string& path, const ArchiveMembers& members, std::string* error);

} // namespace qir_tuln
