// Writes the databases (.tdb) from their records: used by the content builder and by tests to
// make fixtures. What the loader reads back from these bytes equals the records given, apart from
// the fields the file does not hold (below).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/database.h"

namespace qir_tuln {

// Each fills out with the exact database bytes for records, in the order given. Blank records
// (id -1) are left out, since the loader recreates them for the gaps. Not stored: a sprite's
// columns, rows, cell u and v sizes and shared quads; a background's shared quad and the
// animated tiles' frame position, used flag and tile list; a location's index (its position).
//
// False (out empty, the reason in *error when given) when a record cannot be stored as it is:
// an id outside 0 to max_database_id, a string over 1023 bytes or holding a NUL, a value past
// its field's width, a speed or background value that no count of thousandths reads back to,
// strip fields set on a frame-list sprite, parallax without a repeat, or a background with both
// an image list and tileset data.
bool build_sprite_database(const std::vector<SpriteRecord>& records, std::vector<std::uint8_t>& out,
                           std::string* error);
bool build_background_database(const std::vector<BackgroundRecord>& records, std::vector<std::uint8_t>& out,
                               std::string* error);
bool build_location_database(const std::vector<LocationRecord>& records, std::vector<std::uint8_t>& out,
                             std::string* error);

// As above; an empty vector (never a valid database) when the records cannot be stored.
std::vector<std::uint8_t> build_sprite_database(const std::vector<SpriteRecord>& records);
std::vector<std::uint8_t> build_background_database(const std::vector<BackgroundRecord>& records);
std::vector<std::uint8_t> build_location_database(const std::vector<LocationRecord>& records);

// Builds the database and writes it to path through a temporary file in the same folder that is
// renamed over the target, so the old file stays whole until the new one is complete.
[[nodiscard]] bool write_database_file(const std::string& path, const std::vector<SpriteRecord>& records,
                                       std::string* error);
[[nodiscard]] bool write_database_file(const std::string& path, const std::vector<BackgroundRecord>& records,
                                       std::string* error);
[[nodiscard]] bool write_database_file(const std::string& path, const std::vector<LocationRecord>& records,
                                       std::string* error);

} // namespace qir_tuln
