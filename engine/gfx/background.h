// Backgrounds and tile layers: single images (repeated, in parallax, auto-scrolled or cycling
// through an image list) and tile layers built into one chunked mesh, all drawn from the draw list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/database.h"
#include "engine/gfx/drawable.h"

namespace qir_tuln {

struct Texture;
namespace gfx {
class VBO_Quad;
class VBO_Tileset;
} // namespace gfx

// One placed tile, relative to the background's position.
struct BackgroundTile {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint16_t tile_index = 0;
};

// Where a tile index lies in the tile sheet, in texture coordinates.
struct TileRect {
    float left_u = 0.0f;
    float top_v = 0.0f;
    float right_u = 0.0f;
    float bottom_v = 0.0f;
};

// 16-bit vertex indices reach 16384 quads; drawable tiles past that are left out (logged).
constexpr std::uint32_t max_background_tiles = 16384;
// What the backgrounds of one room may hold together, so that a small file of many records cannot
// take gigabytes. The tiles are those the file places and those emulated repeats lay out: 1 Mi is
// 64 backgrounds drawing their most, several times a room a few thousand pixels a side in a
// handful of full layers of 16-pixel tiles, which has far fewer than 1024 backgrounds too.
constexpr std::uint32_t max_room_backgrounds = 1024;
constexpr std::int64_t max_room_tiles = std::int64_t{1} << 20;
// Tiles must lie strictly within this distance of the background's position to be drawn; damaged
// room files cannot then overflow the bounds or blow up the chunk tables.
constexpr std::int32_t tile_coordinate_limit = 1 << 20;
// A layer never has more chunks than this: the chunk size doubles until it fits.
constexpr std::uint32_t max_tile_chunks = 4096;
// The column-start tables of one layer stay below this many entries; past it every chunk is
// drawn whole (one column).
constexpr std::uint32_t max_column_entries = 1u << 21;
// tile_at's answer when no tile is there.
constexpr std::uint16_t no_tile = 0xffff;

class Background : public gfx::Drawable {
public:
    int index = 0; // place in background_list order; -1 when an object owns the background
    int x = 0;
    int y = 0;
    bool repeat_x = false;
    bool repeat_y = false;
    bool parallax = false;
    std::uint32_t span_width = 0; // repeat period in pixels
    std::uint32_t span_height = 0;
    std::uint32_t background_id = 0;
    std::string image_file;
    Texture* image = nullptr;          // drawn now; null only for an empty background
    gfx::VBO_Quad* quad = nullptr;     // the record's shared quad, never deleted here
    std::vector<BackgroundTile> tiles; // sorted by column (row) key once the mesh is built
    // Per tile index of the sheet, never null; the backgrounds of a record share their record's.
    std::shared_ptr<const std::vector<TileRect>> tile_rects;
    std::vector<std::vector<int>> column_starts; // per chunk: index-list start of each column, then the end
    int first_line = 0;                          // x (column mode) or y (row mode) of the first drawn tile
    gfx::VBO_Tileset* mesh = nullptr;            // owned
    std::uint32_t tile_width = 0;
    std::uint32_t tile_height = 0;
    bool tileset_mode = false;
    bool column_mode = true; // columns sorted by x, chunked in horizontal bands
    int bounds_x = 0;        // extent of the drawable tiles
    int bounds_y = 0;
    std::uint32_t bounds_width = 0;
    std::uint32_t bounds_height = 0;
    std::uint32_t lines_per_view = 0;
    std::uint32_t chunk_size = 0;    // band height (column mode) or width (row mode) in pixels
    bool animated = false;           // tileset: has animated tiles; single image: has an image list
    std::int32_t image_speed = 0;    // Fix16 images per step
    std::int32_t image_position = 0; // Fix16
    std::vector<Texture*> images;
    std::vector<AnimatedTile> animated_tiles; // own copy; its quad lists name mesh quads
    std::int32_t parallax_x = 0;              // Fix16 factor on the camera position (1.0 moves with the room)
    std::int32_t parallax_y = 0;
    std::int32_t scroll_speed_x = 0; // Fix16 pixels per step taken off the scroll offset
    std::int32_t scroll_speed_y = 0;
    int scroll_mode = 0;              // 0 none, 1 x, 2 y, 3 both
    std::int32_t scroll_offset_x = 0; // Fix16
    std::int32_t scroll_offset_y = 0;

    // An id beyond the database or of a blank record gives an empty background that draws and
    // steps nothing. Objects owning a background pass index -1.
    Background(std::uint32_t background_id, int index, int x, int y);
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    ~Background() override;

    // Appends a tile (drawn after the next build_tile_mesh) and marks its animated tile used.
    void add_tile(int x, int y, std::uint16_t tile_index);
    // Sorts the tiles and rebuilds the chunked mesh; nothing while there are no tiles.
    void build_tile_mesh();
    // The sheet's rectangle of every tile index, from the image and the tile size, as a table of
    // this background's own.
    void build_tile_uv_table();
    // Position in tiles of the tile whose column (row) holds x (y) and whose other coordinate
    // equals y (x) exactly; no_tile when there is none.
    std::uint16_t tile_at(int x, int y) const;

    // Per-frame motion: animated tiles, the image list, auto-scrolling.
    void step();
    void draw() override;
    // A single image (or its emulated repeat) at that alpha, placed as draw places a single image
    // but never culled: an overlay over the whole screen. A tile layer draws nothing.
    void draw_with_alpha(std::uint8_t alpha);

    // The camera position this background is drawn against: parallax and scroll applied.
    int adjusted_view_x() const;
    int adjusted_view_y() const;

private:
    struct TileMeshPlan;

    void build_single_image();
    void build_shared_quad();
    void share_tile_uv_table();
    void lay_out_repeat(std::int64_t columns, std::int64_t rows, bool announce);
    void step_animated_tiles();
    void draw_tiles(bool emulated);
    // Where a single image is drawn: its own position on the screen, a repeat in parallax wrapped
    // by the adjusted camera.
    void single_image_position(std::int64_t& tx, std::int64_t& ty) const;

    // The stages of build_tile_mesh, in the order it runs them.
    void reset_tile_mesh();
    void measure_tile_bounds();
    void sort_tiles_into_lines();
    void plan_chunks(TileMeshPlan& plan);
    void number_quads(TileMeshPlan& plan);
    bool column_tables_overflow(const TileMeshPlan& plan) const;
    void fill_tile_mesh(const TileMeshPlan& plan);
    void add_to_chunk(const TileMeshPlan& plan, const BackgroundTile& t, std::uint32_t q);
    int track_animated_quad(const BackgroundTile& t, std::uint32_t q);

    // What the stages ask of a tile.
    bool drawable(const BackgroundTile& t) const;
    std::int64_t line_size() const;
    std::int64_t line_key(const BackgroundTile& t) const;
    std::size_t chunk_of(const TileMeshPlan& plan, const BackgroundTile& t) const;
    std::int64_t column_of(const TileMeshPlan& plan, const BackgroundTile& t) const;
};

// Creation order; the room loader empties it at a room change.
extern std::vector<Background*> background_list;

// A room background: index one past the last one's, appended to background_list and the draw list.
Background* background_create(int x, int y, std::uint32_t background_id);
// The first background of background_list with that index, or null.
Background* find_background_by_index(int index);
// Takes the background off background_list and the draw list and deletes it; nothing when it is
// not in the list. The other backgrounds keep their indexes.
void background_destroy(Background* bg);
// Takes the last background of background_list off the list and the draw list and deletes it:
// the room loader takes back one that would pass the room's budget.
void background_destroy_last();
// Takes every background of background_list off the draw list and deletes it.
void clear_background_list();
// Empties background_list and takes its backgrounds off the draw list without deleting them: a
// room change inside an object's step keeps them alive until the caller frees them later.
std::vector<Background*> take_background_list();

} // namespace qir_tuln
