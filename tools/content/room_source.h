// Rooms from their JSON sources (content/rooms/<path>.json becomes rooms/<path>.trm, or the file
// its "file" field names). Tile layers and collision grids are ASCII grids with a legend, so a
// room can be read and edited as the picture it is; content/rooms/README.md describes the fields.
#pragma once

#include "tools/content/json_source.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qir_tuln::content {

struct RoomSource {
    std::string file;                // the room's path in the game folder
    std::vector<std::uint8_t> bytes; // the room file
};

// tile_sizes: each tileset's tile width and height by background id, for the layer grids.
// default_file: the output name when the source gives none. Faults throw SourceError.
RoomSource read_room(const JsonSource& source, const std::map<std::int32_t, std::pair<int, int>>& tile_sizes,
                     const std::string& default_file);

} // namespace qir_tuln::content
