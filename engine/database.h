// The sprite, background and location databases (.tdb): read once at start-up into three tables
// that stay for the whole run. Sprites and backgrounds are built from these records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qir_tuln::gfx {
class VBO_Quad;
}

namespace qir_tuln {

struct TileRect;

// The largest sprite or background id a database may store. A larger id (or one that would turn
// negative as int32) is reported and its record skipped, so a damaged file cannot grow a table
// past max_database_id + 1 entries.
constexpr std::uint32_t max_database_id = 65535;

// The .tdb container, shared by the loaders and the writers: magic, then version and kind bytes.
inline constexpr std::uint8_t database_magic[7] = {0x86, 'T', 'u', 'l', 'n', 'D', 'B'};
inline constexpr std::size_t database_max_string_length = 1023;
inline constexpr std::uint8_t location_database_version = 1, location_database_kind = 0;
inline constexpr std::uint8_t background_database_version = 3, background_database_kind = 1;
inline constexpr std::uint8_t sprite_database_version = 3, sprite_database_kind = 2;

// A box relative to the object's position.
struct HitBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const HitBox&, const HitBox&) = default;
};

// One frame of a frame-list sprite.
struct SpriteFrame {
    std::int32_t row = 0; // added to the sprite's current row
    std::int32_t column = 0;
    std::int32_t offset_x = 0; // draw offset, signed
    std::int32_t offset_y = 0;
    std::int32_t speed = 0; // Fix16 frames per step while on this frame
    std::vector<HitBox> hit_boxes;

    friend bool operator==(const SpriteFrame&, const SpriteFrame&) = default;
};

// A sprite as stored in "sprites.tdb". A default-constructed record is the blank one (id -1) that
// fills gaps between ids. Strip mode when frames is empty, frame-list mode otherwise.
struct SpriteRecord {
    std::int32_t id = -1;
    std::string name;
    std::string texture_file;
    bool colour_key = false;
    std::uint16_t origin_x = 0; // top-left pixel of the first cell
    std::uint16_t origin_y = 0;
    std::uint16_t columns = 0; // filled by the first Sprite of the record, from the texture
    std::uint16_t rows = 0;
    std::uint16_t row = 0; // strip mode only, like the four below and the hit box
    std::uint16_t first_frame = 0;
    std::uint16_t last_frame = 0;
    std::int32_t speed = 0; // Fix16 frames per step
    bool loop = false;
    std::int32_t hit_box_left = 0;
    std::int32_t hit_box_top = 0;
    std::int32_t hit_box_right = 0;
    std::int32_t hit_box_bottom = 0;
    std::int32_t cell_width = 1;
    float cell_u = 1.0f; // cell size in texture coordinates, set by the first Sprite
    std::int32_t cell_height = 1;
    float cell_v = 1.0f;
    std::vector<SpriteFrame> frames;
    // The per-cell quads, built and owned by the sprite code; never freed here.
    std::vector<gfx::VBO_Quad*> shared_quads;

    friend bool operator==(const SpriteRecord&, const SpriteRecord&) = default;
};

// One animated tile of a tileset. The last three fields belong to the background code.
struct AnimatedTile {
    std::uint16_t tile_id = 0;
    std::vector<std::uint16_t> frames; // tile ids shown in turn
    std::int32_t speed = 0;            // Fix16 frames per step
    std::int32_t frame_position = 0;   // Fix16
    bool used = false;
    std::vector<std::uint16_t> tiles; // indexes of the layer's tiles that show this one

    friend bool operator==(const AnimatedTile&, const AnimatedTile&) = default;
};

// A background as stored in "backgrounds.tdb"; default-constructed is the blank one (id -1).
// A non-zero tile size makes it a tileset; the file's kind byte is not kept.
struct BackgroundRecord {
    std::int32_t id = -1;
    std::string name;
    std::string image_file;
    bool colour_key = false;
    bool repeat_x = false;
    bool repeat_y = false;
    bool parallax = false;
    std::uint16_t tile_width = 0;
    std::uint16_t tile_height = 0;
    std::int32_t depth = 0;
    std::int32_t image_speed = 0; // Fix16 images per step (image lists)
    std::vector<std::string> images;
    std::vector<AnimatedTile> animated_tiles;
    std::int32_t parallax_x = 0; // Fix16, like the three below
    std::int32_t parallax_y = 0;
    std::int32_t scroll_speed_x = 0;
    std::int32_t scroll_speed_y = 0;
    std::int32_t scroll_mode = 0; // 0 none, 1 horizontal, 2 vertical, 3 both
    // Built and owned by the background code; never freed here.
    gfx::VBO_Quad* shared_quad = nullptr;
    // The tile rectangles its backgrounds share, cut by the first of them; goes with the record.
    std::shared_ptr<const std::vector<TileRect>> tile_rects;

    friend bool operator==(const BackgroundRecord&, const BackgroundRecord&) = default;
};

// A named place: a room file and a position in it.
struct LocationRecord {
    std::int32_t index = 0; // position in the table
    std::string name;
    std::string room_path;
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const LocationRecord&, const LocationRecord&) = default;
};

// Indexed by id; gaps hold blank records (id -1).
extern std::vector<SpriteRecord> sprite_database;
extern std::vector<BackgroundRecord> background_database;
// Indexed by position in the file.
extern std::vector<LocationRecord> location_database;

// Each reads one database file through the resource lookup (a loose file wins over an archive
// member) and prints its progress to standard output. True when the whole file was read; its
// records then overwrite the ids they name (sprites, backgrounds) or are appended (locations).
// On false nothing was stored: a bad header and a truncated or corrupt record both refuse the
// whole file. A record whose id passes max_database_id is skipped with a message.
bool load_location_database(const std::string& path);
bool load_background_database(const std::string& path);
bool load_sprite_database(const std::string& path);

// The location at index; null when index is negative or past the table.
const LocationRecord* get_location(std::int32_t index);

// The first record in id order whose name equals name byte for byte; null for an empty name or
// when none does. Blank records never match.
SpriteRecord* find_sprite_record(const std::string& name);

// Sprite, frame and animated-tile speeds: thousandths to 16.16, truncated.
std::int32_t speed_from_thousandths(std::uint16_t value);

// Background parallax and scroll values (signed) and the image speed (unsigned): thousandths
// times the single-precision 65.536, truncated toward zero. May differ from the speeds above by
// one unit.
std::int32_t background_value_from_thousandths(std::int32_t value);

// Empties the three tables. For tests: the quads the records point to are not freed.
void reset_databases();

} // namespace qir_tuln
