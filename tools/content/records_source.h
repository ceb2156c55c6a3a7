// The database records from their JSON sources (content/sprites, content/backgrounds,
// content/locations; the fields are described in content/gfx/README.md).
#pragma once

#include "engine/database.h"
#include "tools/content/json_source.h"

#include <vector>

namespace qir_tuln::content {

// Each reads one file's array of records. Faults throw SourceError at the field's line.
std::vector<SpriteRecord> read_sprite_records(const JsonSource& source);
std::vector<BackgroundRecord> read_background_records(const JsonSource& source);
std::vector<LocationRecord> read_location_records(const JsonSource& source);

} // namespace qir_tuln::content
