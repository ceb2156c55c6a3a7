#include "engine/gfx/background.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <GL/glew.h>

#include "engine/fix16.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/vbo.h"
#include "engine/int_range.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/texture.h"

namespace qir_tuln {

std::vector<Background*> background_list;

namespace {

constexpr std::uint32_t usage_dynamic_draw = GL_DYNAMIC_DRAW;
// Tile indices are 16-bit, so a sheet never needs more rectangles than this.
constexpr std::uint32_t max_tile_rects = 65536;

// Division rounding toward minus infinity, so tiles left of or above the origin keep their own
// columns and chunks instead of sharing the one at 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) --q;
    return q;
}

// The wrap of a repeat: the adjusted position as an unsigned 32-bit number, modulo the span.
std::uint32_t unsigned_remainder(std::int64_t value, std::uint32_t span)
{
    if (span == 0) return 0;
    return static_cast<std::uint32_t>(value) % span;
}

std::int32_t wrapping_add(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

int adjusted_axis(int view_pos, std::int32_t factor, std::int32_t speed, std::int32_t offset)
{
    int base = view_pos;
    if (factor != fix16_one || speed != 0) base = fix16_to_int(fix16_mul(int_to_fix16(view_pos), factor));
    return wrapping_add(base, fix16_to_int(offset));
}

// Offset -= speed in 32-bit wrapping arithmetic (a span of 0 never wraps the offset back), then
// back by one span once past it.
void scroll_axis(std::int32_t& offset, std::int32_t speed, std::uint32_t span)
{
    offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) - static_cast<std::uint32_t>(speed));
    const std::int64_t s = static_cast<std::int64_t>(span) << 16;
    if (speed < 0) {
        if (offset > s) offset = static_cast<std::int32_t>(offset - s);
    } else if (offset < -s) {
        offset = static_cast<std::int32_t>(offset + s);
    }
}

void write_quad(float* v, const TileRect& r, float x, float y, float tw, float th)
{
    const float quad[16] = {r.left_u,  r.top_v,    x,      y,      r.right_u, r.top_v,    x + tw, y,
                            r.right_u, r.bottom_v, x + tw, y + th, r.left_u,  r.bottom_v, x,      y + th};
    std::copy(quad, quad + 16, v);
}

void write_uvs(float* v, const TileRect& r)
{
    v[0] = r.left_u;
    v[1] = r.top_v;
    v[4] = r.right_u;
    v[5] = r.top_v;
    v[8] = r.right_u;
    v[9] = r.bottom_v;
    v[12] = r.left_u;
    v[13] = r.bottom_v;
}

// The frame an animated tile shows now, or -1 when it has no usable one.
int current_frame(const AnimatedTile& a, std::size_t rect_count)
{
    const std::int32_t i = fix16_to_int(a.frame_position);
    if (i < 0 || static_cast<std::size_t>(i) >= a.frames.size()) return -1;
    const std::uint16_t id = a.frames[static_cast<std::size_t>(i)];
    return id < rect_count ? id : -1;
}

// Inside the coordinate limit on both axes; farther tiles are never drawn.
bool in_tile_range(const BackgroundTile& t)
{
    return t.x > -tile_coordinate_limit && t.x < tile_coordinate_limit && t.y > -tile_coordinate_limit &&
           t.y < tile_coordinate_limit;
}

// What a background without a tile sheet has: no rectangles.
const std::shared_ptr<const std::vector<TileRect>>& no_tile_rects()
{
    static const auto none = std::make_shared<const std::vector<TileRect>>();
    return none;
}

void log_tiles_left_out(std::uint32_t background_id)
{
    log_message("Background " + std::to_string(background_id) + ": more than " + std::to_string(max_background_tiles) +
                " tiles, only the first are drawn");
}

// Tile positions from 0 in steps of step, up to end included (through) or excluded (before).
std::int64_t steps_through(std::int64_t end, std::int64_t step)
{
    return end < 0 ? 0 : end / step + 1;
}

std::int64_t steps_before(std::int64_t end, std::int64_t step)
{
    return end <= 0 ? 0 : (end - 1) / step + 1;
}

// The grid of tiles an emulated repeat covers from (0, 0), one image size apart: from 0 to twice
// the view, both ends included, with parallax; the view without, a single line keeping its first
// tile even then.
struct RepeatLayout {
    std::int64_t columns = 0;
    std::int64_t rows = 0;
};

RepeatLayout repeat_layout(bool repeat_x, bool repeat_y, bool parallax, std::int64_t iw, std::int64_t ih)
{
    const std::int64_t w = view.width;
    const std::int64_t h = view.height;
    if (repeat_x && repeat_y) {
        if (parallax) return {steps_through(2 * w, iw), steps_through(2 * h, ih)};
        return {steps_before(w, iw), steps_before(h, ih)};
    }
    if (repeat_x) return {parallax ? steps_through(2 * w, iw) : std::max<std::int64_t>(steps_before(w, iw), 1), 1};
    return {1, parallax ? steps_through(2 * h, ih) : std::max<std::int64_t>(steps_before(h, ih), 1)};
}

} // namespace

Background::Background(std::uint32_t id, int index_, int x_, int y_)
    : index(index_), x(x_), y(y_), tile_rects(no_tile_rects())
{
    depth = 0;
    visible = true;
    if (id >= background_database.size() || background_database[id].id == -1) return;

    const BackgroundRecord& rec = background_database[id];
    background_id = id;
    image_file = rec.image_file;
    depth = rec.depth;
    repeat_x = rec.repeat_x;
    repeat_y = rec.repeat_y;
    parallax = rec.parallax;
    tile_width = rec.tile_width;
    tile_height = rec.tile_height;
    image_speed = rec.image_speed;
    // An animated tile without frames has nothing to show: it is left out.
    for (const AnimatedTile& a : rec.animated_tiles)
        if (!a.frames.empty()) animated_tiles.push_back(a);
    parallax_x = rec.parallax_x;
    parallax_y = rec.parallax_y;
    scroll_speed_x = rec.scroll_speed_x;
    scroll_speed_y = rec.scroll_speed_y;
    scroll_mode = rec.scroll_mode;
    tileset_mode = tile_width != 0 || tile_height != 0;
    animated = tileset_mode ? !animated_tiles.empty() : !rec.images.empty();
    draw_list_mark_dirty();

    for (const std::string& file : rec.images) images.push_back(get_texture(file, rec.colour_key));
    image = get_texture(image_file, true);
    quad = rec.shared_quad;
    mesh = new gfx::VBO_Tileset();
    column_mode = true;
    bounds_width = bounds_height = 0;

    if (tileset_mode) {
        share_tile_uv_table();
        build_tile_mesh();
        return;
    }
    build_single_image();
}

Background::~Background()
{
    delete mesh;
}

void Background::build_single_image()
{
    if (image->width <= 0 || image->height <= 0) return;
    const auto vw = static_cast<std::uint32_t>(std::max(view.width, 0));
    const auto vh = static_cast<std::uint32_t>(std::max(view.height, 0));
    const auto w = static_cast<std::uint32_t>(image->width);
    const auto h = static_cast<std::uint32_t>(image->height);
    if (repeat_x || repeat_y) {
        span_width = repeat_x ? w * (vw / w + 1) : w;
        span_height = repeat_y ? h * (vh / h + 1) : h;
    }
    const bool emulate =
        (repeat_x && image->width != image->padded_width) || (repeat_y && image->height != image->padded_height);
    if (!emulate) {
        build_shared_quad();
        return;
    }

    // A non-power-of-two image cannot use the texture's repeat wrap: lay it out as tiles.
    tile_width = w;
    tile_height = h;
    share_tile_uv_table();
    const RepeatLayout layout = repeat_layout(repeat_x, repeat_y, parallax, w, h);
    lay_out_repeat(layout.columns, layout.rows, repeat_x && repeat_y && parallax);
    build_tile_mesh();
}

// Tile 0 over the layout, column by column, each announced on stdout when asked. The mesh draws
// max_background_tiles in its line order, by columns when the layout is at least as wide as tall
// and by rows otherwise; only those tiles are made, so the same ones are drawn.
void Background::lay_out_repeat(std::int64_t columns, std::int64_t rows, bool announce)
{
    const std::int64_t most = max_background_tiles;
    const bool by_columns = columns * tile_width >= rows * tile_height;
    if (columns * rows > most) log_tiles_left_out(background_id);
    for (std::int64_t c = 0; c < columns && (by_columns ? c * rows < most : c < most); ++c) {
        const std::int64_t rows_here =
            by_columns ? std::min(rows, most - c * rows) : std::min(rows, (most - 1 - c) / columns + 1);
        for (std::int64_t r = 0; r < rows_here; ++r) {
            const auto tx = static_cast<int>(c * tile_width);
            const auto ty = static_cast<int>(r * tile_height);
            add_tile(tx, ty, 0);
            if (announce) log_stdout("Add X: ") << tx << " Y:" << ty << "\n";
        }
    }
}

void Background::build_shared_quad()
{
    BackgroundRecord& rec = background_database[background_id];
    if (rec.shared_quad != nullptr) {
        quad = rec.shared_quad;
        return;
    }
    const float big_w = static_cast<float>(parallax ? 2 * view.width : view.width);
    const float big_h = static_cast<float>(parallax ? 2 * view.height : view.height);
    const float cx = std::ceil(big_w / image->u_max);
    const float cy = std::ceil(big_h / image->v_max);
    const auto w = static_cast<float>(image->width);
    const auto h = static_cast<float>(image->height);
    const auto pw = static_cast<float>(image->padded_width);
    const auto ph = static_cast<float>(image->padded_height);
    const float um = image->u_max;
    const float vm = image->v_max;
    // u, v, x, y per corner; coordinates above 1 repeat through the texture's wrap.
    float v[16];
    if (repeat_x && repeat_y) {
        const float q[16] = {0, 0, 0, 0, cx, 0, pw * cx, 0, cx, cy, pw * cx, ph * cy, 0, cy, 0, ph * cy};
        std::copy(q, q + 16, v);
    } else if (repeat_x) {
        const float q[16] = {0, 0, 0, 0, cx, 0, pw * cx, 0, cx, vm, pw * cx, h, 0, vm, 0, h};
        std::copy(q, q + 16, v);
    } else if (repeat_y) {
        const float q[16] = {0, 0, 0, 0, um, 0, w, 0, um, cy, w, h * cy, 0, cy, 0, h * cy};
        std::copy(q, q + 16, v);
    } else {
        const float q[16] = {0, 0, 0, 0, um, 0, w, 0, um, vm, w, h, 0, vm, 0, h};
        std::copy(q, q + 16, v);
    }
    quad = gfx::VBO_Quad::create(v);
    rec.shared_quad = quad;
}

void Background::add_tile(int tx, int ty, std::uint16_t tile_index)
{
    tiles.push_back({tx, ty, tile_index});
    for (AnimatedTile& a : animated_tiles)
        if (a.tile_id == tile_index) {
            a.used = true;
            break;
        }
}

// Every background of a record has its sheet and its tile size, so the first one's table serves
// them all; the record keeps it.
void Background::share_tile_uv_table()
{
    BackgroundRecord& rec = background_database[background_id];
    if (rec.tile_rects == nullptr) {
        build_tile_uv_table();
        rec.tile_rects = tile_rects;
    }
    tile_rects = rec.tile_rects;
}

void Background::build_tile_uv_table()
{
    tile_rects = no_tile_rects();
    if (image == nullptr || tile_width == 0 || tile_height == 0) return;
    const std::uint32_t columns = static_cast<std::uint32_t>(image->width) / tile_width;
    const std::uint32_t rows = static_cast<std::uint32_t>(image->height) / tile_height;
    const std::uint64_t count = std::min<std::uint64_t>(static_cast<std::uint64_t>(columns) * rows, max_tile_rects);
    // Measured against the padded size, so a sheet whose width is no multiple of the tile
    // width still cuts tile-sized rectangles (for exact multiples this equals u max / columns).
    const auto pw = static_cast<float>(image->padded_width);
    const auto ph = static_cast<float>(image->padded_height);
    const auto tw = static_cast<float>(tile_width);
    const auto th = static_cast<float>(tile_height);
    auto rects = std::make_shared<std::vector<TileRect>>();
    rects->reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto column = static_cast<float>(i % columns);
        const auto row = static_cast<float>(i / columns);
        rects->push_back({column * tw / pw, row * th / ph, (column + 1) * tw / pw, (row + 1) * th / ph});
    }
    tile_rects = std::move(rects);
}

// What one mesh build works out about its tiles once they are sorted: the chunks along the lines,
// each tile's quad and where the column numbers start.
struct Background::TileMeshPlan {
    std::int64_t chunk_count = 0;
    std::int64_t first_chunk = 0;      // chunk number of the band the drawable tiles start in
    std::int64_t first_key = 0;        // line key of the first drawn tile
    std::vector<std::int32_t> quad_of; // per tile: its quad number, -1 when it is not drawn
    bool whole_chunks = false;         // every chunk drawn as one column
};

void Background::build_tile_mesh()
{
    if (tiles.empty() || image == nullptr) return;
    reset_tile_mesh();
    // One of the tile sizes 0: nothing can be cut or placed, so nothing is drawn.
    if (tile_width == 0 || tile_height == 0) return;

    measure_tile_bounds();
    sort_tiles_into_lines();
    TileMeshPlan plan;
    plan_chunks(plan);
    number_quads(plan);
    plan.whole_chunks = column_tables_overflow(plan);
    fill_tile_mesh(plan);
}

// A tile the mesh can draw: its index cuts a rectangle of the sheet and it lies in range.
bool Background::drawable(const BackgroundTile& t) const
{
    return t.tile_index < tile_rects->size() && in_tile_range(t);
}

// Tile width in column mode, tile height in row mode.
std::int64_t Background::line_size() const
{
    return column_mode ? static_cast<std::int64_t>(tile_width) : static_cast<std::int64_t>(tile_height);
}

// The line (column or row) a tile lies in: sorting by it is what tile_at's bisection relies on.
std::int64_t Background::line_key(const BackgroundTile& t) const
{
    return floor_div(column_mode ? t.x : t.y, line_size());
}

// The chunk (band across the lines) a tile lies in, counted from the plan's first chunk.
std::size_t Background::chunk_of(const TileMeshPlan& plan, const BackgroundTile& t) const
{
    return static_cast<std::size_t>(floor_div(column_mode ? t.y : t.x, chunk_size) - plan.first_chunk);
}

// Column k of a tile, counted from the first drawn tile's line; never negative.
std::int64_t Background::column_of(const TileMeshPlan& plan, const BackgroundTile& t) const
{
    return line_key(t) - plan.first_key;
}

// A rebuild starts from an empty mesh and empty tables, so a layer that cannot be built draws nothing.
void Background::reset_tile_mesh()
{
    delete mesh;
    mesh = new gfx::VBO_Tileset();
    column_starts.clear();
    for (AnimatedTile& a : animated_tiles) a.tiles.clear();
    bounds_x = bounds_y = 0;
    bounds_width = bounds_height = 0;
    chunk_size = 0;
    lines_per_view = 0;
}

// Bounds of the drawable tiles; the tiles out of range are counted and logged.
void Background::measure_tile_bounds()
{
    bool any = false;
    std::int64_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    std::size_t far_tiles = 0;
    for (const BackgroundTile& t : tiles) {
        if (!in_tile_range(t)) ++far_tiles;
        if (!drawable(t)) continue;
        if (!any) {
            min_x = max_x = t.x;
            min_y = max_y = t.y;
            any = true;
        }
        min_x = std::min<std::int64_t>(min_x, t.x);
        min_y = std::min<std::int64_t>(min_y, t.y);
        max_x = std::max<std::int64_t>(max_x, t.x);
        max_y = std::max<std::int64_t>(max_y, t.y);
    }
    if (any) {
        bounds_x = static_cast<int>(min_x);
        bounds_y = static_cast<int>(min_y);
        bounds_width = static_cast<std::uint32_t>(max_x + static_cast<std::int64_t>(tile_width) - min_x);
        bounds_height = static_cast<std::uint32_t>(max_y + static_cast<std::int64_t>(tile_height) - min_y);
    }
    if (far_tiles != 0)
        log_message("Background " + std::to_string(background_id) + ": " + std::to_string(far_tiles) +
                    " tiles lie too far from its position and are not drawn");
}

// A layer wider than tall is cut into columns, otherwise into rows; the sort keeps the file order
// within a line. The view decides how many lines a draw visits and how long a chunk is.
void Background::sort_tiles_into_lines()
{
    column_mode = bounds_width >= bounds_height;
    std::stable_sort(tiles.begin(), tiles.end(),
                     [&](const BackgroundTile& a, const BackgroundTile& b) { return line_key(a) < line_key(b); });
    lines_per_view = static_cast<std::uint32_t>(std::max(column_mode ? view.width : view.height, 0)) /
                         static_cast<std::uint32_t>(line_size()) +
                     3;
    chunk_size = static_cast<std::uint32_t>(std::max(column_mode ? view.height : view.width, 0)) / 2;
}

// Chunks cover the drawable tiles' own extent, not everything from 0 to them; the chunk size
// doubles until there are at most max_tile_chunks.
void Background::plan_chunks(TileMeshPlan& plan)
{
    const std::int64_t along_min = column_mode ? bounds_y : bounds_x;
    const std::int64_t along_end = along_min + (column_mode ? bounds_height : bounds_width);
    if (chunk_size != 0) {
        auto count_for = [&](std::int64_t cs) { return floor_div(along_end, cs) - floor_div(along_min, cs) + 1; };
        while (count_for(chunk_size) > max_tile_chunks) chunk_size *= 2;
        plan.chunk_count = count_for(chunk_size);
    }
    plan.first_chunk = chunk_size != 0 ? floor_div(along_min, chunk_size) : 0;
}

// Quad numbers go to the drawable tiles in sorted order, at most max_background_tiles; the first
// drawn tile's line is where the column numbers start.
void Background::number_quads(TileMeshPlan& plan)
{
    plan.quad_of.assign(tiles.size(), -1);
    std::uint32_t quads = 0;
    bool capped = false;
    first_line = column_mode ? tiles.front().x : tiles.front().y;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (!drawable(tiles[i])) continue;
        if (quads == max_background_tiles) {
            capped = true;
            continue;
        }
        if (quads == 0) first_line = column_mode ? tiles[i].x : tiles[i].y;
        plan.quad_of[i] = static_cast<std::int32_t>(quads++);
    }
    if (capped) log_tiles_left_out(background_id);
    plan.first_key = floor_div(first_line, line_size());
}

// Far-apart tiles would make each chunk's column table huge: past max_column_entries every chunk
// is one column.
bool Background::column_tables_overflow(const TileMeshPlan& plan) const
{
    std::vector<std::int64_t> last_column(static_cast<std::size_t>(plan.chunk_count), -1);
    for (std::size_t i = 0; i < tiles.size() && plan.chunk_count != 0; ++i)
        if (plan.quad_of[i] >= 0) {
            std::int64_t& last = last_column[chunk_of(plan, tiles[i])];
            last = std::max(last, column_of(plan, tiles[i]));
        }
    std::int64_t entries = 0;
    for (std::int64_t last : last_column) entries += last + 2;
    return entries > max_column_entries;
}

// Every drawn tile's quad and indices, each column table closed by its list's end, then the upload.
void Background::fill_tile_mesh(const TileMeshPlan& plan)
{
    mesh->index_lists.assign(static_cast<std::size_t>(plan.chunk_count), {});
    column_starts.assign(static_cast<std::size_t>(plan.chunk_count), {});
    const std::size_t float_count = tiles.size() * 16;
    auto data = std::make_unique<float[]>(float_count); // zeroed: tiles left out stay blank
    const auto ftw = static_cast<float>(tile_width);
    const auto fth = static_cast<float>(tile_height);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (plan.quad_of[i] < 0) continue;
        const BackgroundTile& t = tiles[i];
        const auto q = static_cast<std::uint32_t>(plan.quad_of[i]);
        if (plan.chunk_count != 0) add_to_chunk(plan, t, q);
        const int shown = track_animated_quad(t, q);
        write_quad(&data[16 * static_cast<std::size_t>(q)], (*tile_rects)[static_cast<std::size_t>(shown)],
                   static_cast<float>(t.x), static_cast<float>(t.y), ftw, fth);
    }
    for (std::size_t c = 0; c < column_starts.size(); ++c)
        column_starts[c].push_back(static_cast<int>(mesh->index_lists[c].size()));

    mesh->data = std::move(data);
    mesh->float_count = static_cast<std::uint32_t>(float_count);
    mesh->vertex_count = static_cast<std::uint32_t>(tiles.size() * 4);
    mesh->usage = usage_dynamic_draw;
    mesh->upload();
}

// Quad q's two triangles go to its chunk's index list; a column starts where its first tile's
// indices do, and columns without tiles start (and end) there too.
void Background::add_to_chunk(const TileMeshPlan& plan, const BackgroundTile& t, std::uint32_t q)
{
    const std::size_t c = chunk_of(plan, t);
    std::vector<std::uint16_t>& list = mesh->index_lists[c];
    const int n = static_cast<int>(list.size());
    const auto base = static_cast<std::uint16_t>(4 * q);
    const std::uint16_t six[6] = {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2),
                                  base, static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)};
    list.insert(list.end(), six, six + 6);
    std::vector<int>& starts = column_starts[c];
    const auto k = static_cast<std::size_t>(plan.whole_chunks ? 0 : column_of(plan, t));
    while (starts.size() < k) starts.push_back(n);
    if (starts.size() == k) starts.push_back(n);
}

// The tile index quad q shows: an animated tile lists the quad for its frame updates and shows its
// current frame when it has a usable one.
int Background::track_animated_quad(const BackgroundTile& t, std::uint32_t q)
{
    for (AnimatedTile& a : animated_tiles)
        if (a.tile_id == t.tile_index) {
            a.tiles.push_back(static_cast<std::uint16_t>(q));
            const int frame = current_frame(a, tile_rects->size());
            return frame >= 0 ? frame : t.tile_index;
        }
    return t.tile_index;
}

std::uint16_t Background::tile_at(int qx, int qy) const
{
    if (tile_width == 0 || tile_height == 0 || tiles.empty()) return no_tile;
    const std::int64_t want = floor_div(column_mode ? qx : qy, line_size());
    auto it = std::lower_bound(tiles.begin(), tiles.end(), want,
                               [&](const BackgroundTile& t, std::int64_t k) { return line_key(t) < k; });
    for (; it != tiles.end() && line_key(*it) == want; ++it) {
        if ((column_mode ? it->y : it->x) != (column_mode ? qy : qx)) continue;
        const auto pos = static_cast<std::size_t>(it - tiles.begin());
        return pos < no_tile ? static_cast<std::uint16_t>(pos) : no_tile; // past 16 bits: not expressible
    }
    return no_tile;
}

void Background::step_animated_tiles()
{
    bool changed = false;
    for (AnimatedTile& a : animated_tiles) {
        if (!a.used || a.frames.empty()) continue;
        const std::int32_t before = fix16_to_int(a.frame_position);
        a.frame_position = wrapping_add(a.frame_position, a.speed);
        const std::int32_t now = fix16_to_int(a.frame_position);
        if (now < 0 || static_cast<std::size_t>(now) >= a.frames.size()) {
            a.frame_position = 0;
            changed = true;
        } else if (now > before) {
            changed = true;
        }
    }
    if (!changed || mesh == nullptr) return;
    if (mesh->float_count < tiles.size() * 16) {
        build_tile_mesh(); // tiles were added since the last build
        return;
    }
    // Only the texture coordinates of the animated quads change.
    for (const AnimatedTile& a : animated_tiles) {
        const int frame = current_frame(a, tile_rects->size());
        if (frame < 0) continue;
        for (std::uint16_t q : a.tiles) {
            if (16u * q + 16u > mesh->float_count) continue;
            write_uvs(&mesh->data[16u * q], (*tile_rects)[static_cast<std::size_t>(frame)]);
        }
    }
    if (mesh->buffer == 0 || mesh->float_count == 0) return;
    const auto bytes = static_cast<GLsizeiptr>(mesh->float_count * sizeof(float));
    gfx::bind_array_buffer(mesh->buffer);
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, mesh->usage);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, mesh->data.get());
    gfx::bound_array_buffer = gfx::unknown_binding;
}

void Background::step()
{
    if (image == nullptr) return; // empty background
    if (animated) {
        if (tileset_mode) {
            step_animated_tiles();
        } else if (!images.empty()) {
            image_position = wrapping_add(image_position, image_speed);
            const std::int32_t i = fix16_to_int(image_position);
            if (i >= 0 && static_cast<std::size_t>(i) < images.size()) {
                image = images[static_cast<std::size_t>(i)];
            } else {
                image_position = 0;
                image = images[0];
            }
        }
    }
    if (scroll_mode == 1 || scroll_mode == 3) scroll_axis(scroll_offset_x, scroll_speed_x, span_width);
    if (scroll_mode == 2 || scroll_mode == 3) scroll_axis(scroll_offset_y, scroll_speed_y, span_height);
}

int Background::adjusted_view_x() const
{
    return adjusted_axis(view.x, parallax_x, scroll_speed_x, scroll_offset_x);
}

int Background::adjusted_view_y() const
{
    return adjusted_axis(view.y, parallax_y, scroll_speed_y, scroll_offset_y);
}

void Background::draw()
{
    if (image == nullptr) return;
    if (tileset_mode) {
        draw_tiles(false);
        return;
    }
    if (tile_width != 0 || tile_height != 0) {
        draw_tiles(true);
        return;
    }
    if (!repeat_x && !repeat_y && !rect_in_view(x, y, image->width, image->height) && parallax_x == fix16_one &&
        parallax_y == fix16_one && scroll_speed_x == 0 && scroll_speed_y == 0)
        return;
    if (quad == nullptr) return;
    gfx::bind_texture(image->gl_name);
    quad->bind();
    std::int64_t tx = 0;
    std::int64_t ty = 0;
    single_image_position(tx, ty);
    glTranslatef(static_cast<float>(tx), static_cast<float>(ty), 0.0f);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glLoadIdentity();
}

// Screen coordinates: only the repeat wrap follows the camera.
void Background::single_image_position(std::int64_t& tx, std::int64_t& ty) const
{
    tx = x;
    ty = y;
    if (parallax) {
        if (repeat_x) tx -= unsigned_remainder(adjusted_view_x(), span_width);
        if (repeat_y) ty -= unsigned_remainder(adjusted_view_y(), span_height);
    }
}

void Background::draw_with_alpha(std::uint8_t alpha)
{
    if (image == nullptr || tileset_mode) return;
    std::int64_t tx = 0;
    std::int64_t ty = 0;
    single_image_position(tx, ty);
    if (tile_width == 0 && tile_height == 0) {
        if (quad == nullptr) return;
        gfx::bind_texture(image->gl_name);
        quad->bind();
        glTranslatef(static_cast<float>(tx), static_cast<float>(ty), 0.0f);
        glColor4ub(255, 255, 255, alpha);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glLoadIdentity();
        return;
    }

    // An emulated repeat: every tile it laid out, placed as the single image would be.
    if (mesh == nullptr || mesh->buffer == 0) return;
    gfx::bind_texture(image->gl_name);
    mesh->bind();
    glTranslatef(static_cast<float>(tx), static_cast<float>(ty), 0.0f);
    const bool tinted = alpha != 255;
    if (tinted) glColor4ub(255, 255, 255, alpha);
    const std::size_t chunk_count = std::min(mesh->index_lists.size(), mesh->index_buffers.size());
    for (std::size_t c = 0; c < chunk_count; ++c) {
        if (mesh->index_lists[c].empty()) continue;
        gfx::bind_element_buffer(mesh->index_buffers[c]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh->index_lists[c].size()), GL_UNSIGNED_SHORT, nullptr);
    }
    glLoadIdentity();
    if (tinted) glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    gfx::bind_element_buffer(0);
}

void Background::draw_tiles(bool emulated)
{
    if (mesh == nullptr || mesh->buffer == 0) return;
    std::int64_t tx = x;
    std::int64_t ty = y;
    // The camera the layer is drawn against; culling and the chunk and column ranges use it
    // too, so a layer in parallax is not cut where it has moved away from the view.
    const std::int64_t ax = adjusted_view_x();
    const std::int64_t ay = adjusted_view_y();
    if (emulated) {
        if (parallax) {
            if (repeat_x) tx = -static_cast<std::int64_t>(unsigned_remainder(ax + x, span_width));
            if (repeat_y) ty = -static_cast<std::int64_t>(unsigned_remainder(ay + y, span_height));
        }
    } else {
        if (chunk_size == 0) return;
        if (!rect_in_view(clamp_to_int32(std::int64_t{x} + bounds_x - ax + view.x),
                          clamp_to_int32(std::int64_t{y} + bounds_y - ay + view.y), static_cast<int>(bounds_width),
                          static_cast<int>(bounds_height)))
            return;
        tx = std::int64_t{x} - ax;
        ty = std::int64_t{y} - ay;
    }
    glTranslatef(static_cast<float>(tx), static_cast<float>(ty), 0.0f);
    gfx::bind_texture(image->gl_name);
    mesh->bind();

    const std::size_t chunk_count = std::min(column_starts.size(), mesh->index_buffers.size());
    auto draw_range = [&](std::size_t c, std::int64_t from, std::int64_t to) {
        if (to <= from) return;
        gfx::bind_element_buffer(mesh->index_buffers[c]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(to - from), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(static_cast<std::uintptr_t>(from) * sizeof(std::uint16_t)));
    };
    if (emulated) {
        for (std::size_t c = 0; c < chunk_count; ++c)
            if (!column_starts[c].empty())
                draw_range(c, column_starts[c].front(), static_cast<std::int64_t>(mesh->index_lists[c].size()));
    } else {
        // Column mode; row mode swaps the axes.
        const std::int64_t cs = chunk_size;
        const std::int64_t along_view = column_mode ? ay : ax;
        const std::int64_t along_size = column_mode ? view.height : view.width;
        const std::int64_t along_tile = column_mode ? tile_height : tile_width;
        const std::int64_t along_pos = column_mode ? y : x;
        const std::int64_t first_chunk = floor_div(column_mode ? bounds_y : bounds_x, cs);
        const std::int64_t from_chunk =
            std::max<std::int64_t>(0, floor_div(along_view - along_tile - along_pos, cs) - first_chunk);
        const std::int64_t to_chunk =
            std::min<std::int64_t>(static_cast<std::int64_t>(chunk_count),
                                   floor_div(along_view + along_size + along_tile - along_pos, cs) + 1 - first_chunk);
        const std::int64_t cross_tile = column_mode ? tile_width : tile_height;
        const std::int64_t l = (column_mode ? ax : ay) - first_line - (column_mode ? x : y);
        for (std::int64_t c = from_chunk; c < to_chunk; ++c) {
            const std::vector<int>& starts = column_starts[static_cast<std::size_t>(c)];
            const auto columns = static_cast<std::int64_t>(starts.size()) - 1;
            std::int64_t f = std::min(columns, l / cross_tile) - 1;
            if (f < 0 || l < 0) f = 0;
            const std::int64_t e = std::min(columns, f + lines_per_view);
            if (e <= f) continue;
            draw_range(static_cast<std::size_t>(c), starts[static_cast<std::size_t>(f)],
                       starts[static_cast<std::size_t>(e)]);
        }
    }
    glLoadIdentity();
    gfx::bind_element_buffer(0);
}

Background* background_create(int x, int y, std::uint32_t background_id)
{
    auto* bg = new Background(background_id, 0, x, y);
    bg->index = background_list.empty() ? 0 : background_list.back()->index + 1;
    background_list.push_back(bg);
    draw_list_add(bg);
    return bg;
}

Background* find_background_by_index(int index)
{
    for (Background* bg : background_list)
        if (bg->index == index) return bg;
    return nullptr;
}

void background_destroy(Background* bg)
{
    const auto at = std::find(background_list.begin(), background_list.end(), bg);
    if (at == background_list.end()) return;
    background_list.erase(at);
    draw_list_remove(bg);
    delete bg;
}

void background_destroy_last()
{
    if (!background_list.empty()) background_destroy(background_list.back());
}

void clear_background_list()
{
    for (Background* bg : take_background_list()) delete bg;
}

std::vector<Background*> take_background_list()
{
    for (Background* bg : background_list) draw_list_remove(bg);
    return std::exchange(background_list, {});
}

} // namespace qir_tuln
