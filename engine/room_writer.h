// Writes room files (.trm) record by record. The tests build their rooms with it, the content
// builder the game's.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qir_tuln {

struct RoomTile {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint16_t tile = 0;
};

struct RoomLayer {
    bool own_depth = false;
    std::int32_t depth = 0; // written only with own_depth
    std::vector<RoomTile> tiles;
};

// A free shape, in pixels. Kind 0 rectangle, 1 slope, anything else circle.
struct RoomShape {
    std::uint8_t kind = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int16_t w = 0;
    std::int16_t h = 0;
};

// A grid shape, in cells.
struct RoomGridShape {
    std::uint8_t kind = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t w = 0;
    std::int16_t h = 0;
};

class RoomWriter {
public:
    explicit RoomWriter(std::uint8_t version = 2);

    RoomWriter& size(std::int32_t width, std::int32_t height);
    RoomWriter& background(std::uint16_t background_id, std::int32_t x, std::int32_t y,
                           const std::vector<RoomLayer>& layers = {});
    // Extra bytes are written as the type's declaration asks (exactly its length, or a count
    // and the bytes for length 0); an undeclared type takes none.
    RoomWriter& object(std::uint16_t type_id, std::int32_t x, std::int32_t y, std::int32_t custom_int,
                       const std::vector<std::uint8_t>& extra = {});
    RoomWriter& shapes(std::uint16_t layer, const std::vector<RoomShape>& shapes);
    RoomWriter& declare(std::uint16_t type_id, std::uint16_t length);
    RoomWriter& grid(std::uint16_t layer, std::uint16_t cell_width, std::uint16_t cell_height,
                     const std::vector<RoomGridShape>& shapes);
    // Bytes as they are, for damaged fixtures.
    RoomWriter& raw(const std::vector<std::uint8_t>& bytes);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    [[nodiscard]] bool write(const std::string& path, std::string* error) const;

private:
    std::vector<std::uint8_t> bytes_;
    std::map<std::uint16_t, std::uint16_t> declared_; // first declaration wins, as the reader does
};

} // namespace qir_tuln
