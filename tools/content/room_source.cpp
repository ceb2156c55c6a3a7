/*
 * Compiles one JSON room into the bytes of a room file. read_room drives a single RoomWriter
 * through size, declarations, backgrounds, collision and objects, and takes the bytes at the end.
 * ASCII grids pass through read_legend and read_grid_cells, which yield the non-blank cells row by
 * row; read_layer turns those into placed tiles, and grid_shapes merges them into rectangles.
 * Numbers are held as 64-bit values until they are checked, and narrowed only afterwards. The
 * helpers depend on fail throwing, so no half-checked value reaches the writer.
 */
#include "tools/content/room_source.h"

#include "engine/room_writer.h"

#include <cstdint>
#include <filesystem>

namespace qir_tuln::content {

namespace {

using nlohmann::json;

// The pointer must exist, or the JSON library throws its own error without a source line. Callers
// pass pointers they got from a list or tested with has.
const json& at(const JsonSource& source, const std::string& pointer)
{
    return source.root().at(json::json_pointer(pointer));
}

// A legend maps one character each to a number (a tile id, a shape kind). A blank is never a key:
// it stands for nothing in every grid.
std::map<char, std::int64_t> read_legend(const JsonSource& source, const std::string& pointer, std::int64_t high)
{
    // The high limit lets one function serve both uses: 65535 for tile ids and 255 for shape
    // kinds. It is also what makes the later casts to 16 and 8 bits lossless.
    std::map<char, std::int64_t> legend;
    const json& v = at(source, pointer);
    if (!v.is_object()) source.fail(pointer, "a legend is an object of one-character keys");
    for (const auto& item : v.items()) {
        const std::string item_at = pointer + "/" + item.key();
        // The size counts bytes, so an accented letter stored as two UTF-8 bytes is refused. That
        // matches the grids, which are read byte by byte.
        if (item.key().size() != 1 || item.key()[0] == ' ')
            source.fail(item_at, "legend key \"" + item.key() + "\" must be one character, not a blank");
        if (!item.value().is_number_integer() || item.value().get<std::int64_t>() < 0 ||
            item.value().get<std::int64_t>() > high)
            source.fail(item_at, "legend value for '" + item.key() + "' must be a whole number from 0 to " +
                                     std::to_string(high));
        legend[item.key()[0]] = item.value().get<std::int64_t>();
    }
    return legend;
}

// Row and column count from 0 in cells; value is the legend's number for the character.
struct GridCell {
    std::size_t row = 0;
    std::size_t column = 0;
    std::int64_t value = 0;
};

// The cells of a grid that are not blank, with their legend values.
std::vector<GridCell> read_grid_cells(const JsonSource& source, const std::string& pointer,
                                      const std::map<char, std::int64_t>& legend)
{
    std::vector<GridCell> cells;
    const json& rows = at(source, pointer);
    if (!rows.is_array()) source.fail(pointer, "a grid is an array of strings, one a row");
    // Rows are visited top to bottom and characters left to right, and grid_shapes needs the cells
    // in exactly this order. Rows may differ in length, and an empty row adds no cells but still
    // moves the following ones down.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string row_at = pointer + "/" + std::to_string(r);
        if (!rows[r].is_string()) source.fail(row_at, "a grid row is a string");
        const std::string text = rows[r].get<std::string>();
        for (std::size_t c = 0; c < text.size(); ++c) {
            if (text[c] == ' ') continue;
            const auto found = legend.find(text[c]);
            // An unknown character is an error and not a blank, so a typing slip cannot leave a
            // hole in the room. The message counts rows and columns from 1.
            if (found == legend.end())
                source.fail(row_at, "row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) + ": '" +
                                        std::string(1, text[c]) + "' is not in the legend");
            cells.push_back({r, c, found->second});
        }
    }
    return cells;
}

// Builds one layer from a grid, a list of free tiles, or both. Grid tiles go in first and free
// tiles follow, in the order written.
RoomLayer read_layer(const JsonSource& source, const std::string& pointer, std::int32_t background_id,
                     const std::map<std::int32_t, std::pair<int, int>>& tile_sizes)
{
    const JsonObject l(source, pointer);
    l.only({"comment", "depth", "origin", "legend", "grid", "tiles"});
    RoomLayer layer;
    if (l.has("depth")) {
        // own_depth records that a depth was given, so that an explicit 0 can be told from no
        // depth at all.
        layer.own_depth = true;
        layer.depth = static_cast<std::int32_t>(l.integer("depth", INT32_MIN, INT32_MAX));
    }
    if (l.has("grid")) {
        const auto size = tile_sizes.find(background_id);
        // Only a background with a known tile size can carry a grid, as the size sets the spacing
        // of the cells. A layer of any other background can still list tiles by position.
        if (size == tile_sizes.end())
            l.fail("grid",
                   "background " + std::to_string(background_id) + " is no tileset, so a grid has no tile size");
        std::int64_t ox = 0, oy = 0;
        if (l.has("origin")) {
            const auto origin = l.integers("origin", 2, INT32_MIN, INT32_MAX);
            ox = origin[0];
            oy = origin[1];
        }
        if (!l.has("legend")) l.fail("grid", "a grid needs a \"legend\" of tile ids");
        const auto legend = read_legend(source, pointer + "/legend", 65535);
        for (const GridCell& cell : read_grid_cells(source, pointer + "/grid", legend)) {
            // With origin [100, 50] and tiles of 16 by 16, the cell in column 3, row 2 lands at x
            // = 100 + 48 = 148 and y = 50 + 32 = 82. The sum is made in 64 bits, so a grid near
            // the coordinate limit is caught by the next check instead of overflowing.
            const std::int64_t x = ox + static_cast<std::int64_t>(cell.column) * size->second.first;
            const std::int64_t y = oy + static_cast<std::int64_t>(cell.row) * size->second.second;
            if (x > INT32_MAX || y > INT32_MAX) l.fail("grid", "the grid reaches past the room coordinates");
            layer.tiles.push_back(
                {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::uint16_t>(cell.value)});
        }
    }
    for (const std::string& tat : l.array("tiles")) {
        const json& t = at(source, tat);
        if (!t.is_array() || t.size() != 3 || !t[0].is_number_integer() || !t[1].is_number_integer() ||
            !t[2].is_number_integer() || t[2].get<std::int64_t>() < 0 || t[2].get<std::int64_t>() > 65535)
            source.fail(tat, "a tile is [x, y, tile id]");
        // Free tiles give room coordinates directly; neither the layer's origin nor the tile size
        // is applied to them.
        const std::int64_t x = t[0].get<std::int64_t>(), y = t[1].get<std::int64_t>();
        if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX)
            source.fail(tat, "a tile lies out of range");
        layer.tiles.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                               static_cast<std::uint16_t>(t[2].get<std::int64_t>())});
    }
    return layer;
}

// Runs of one kind along each row, then runs of equal runs down the rows: few shapes for the
// walls a grid draws.
std::vector<RoomGridShape> grid_shapes(const std::vector<GridCell>& cells, const JsonObject& where)
{
    // Position and size are in cells, not in room units; the cell size goes to the writer
    // separately.
    struct Run {
        std::int64_t kind, x, y, w, h;
    };
    std::vector<Run> runs;
    for (const GridCell& cell : cells) {
        const auto column = static_cast<std::int64_t>(cell.column), row = static_cast<std::int64_t>(cell.row);
        // The row test is needed besides the column test: if row 0 ends with a run up to column 3
        // and row 1 begins at column 4, the columns alone would join them. A blank leaves a gap in
        // the columns, so "## ##" gives two runs of width 2.
        if (!runs.empty() && runs.back().y == row && runs.back().kind == cell.value &&
            runs.back().x + runs.back().w == column) {
            ++runs.back().w;
        } else {
            runs.push_back({cell.value, column, row, 1, 1});
        }
    }
    std::vector<Run> merged;
    for (const Run& run : runs) {
        bool joined = false;
        for (Run& m : merged) {
            // A run extends a rectangle only if kind, left edge and width agree and it lies
            // directly below. Three rows of "###" become one shape of 3 by 3, while "##" above
            // "###" stays two shapes. As runs arrive in row order, a rectangle has already reached
            // its height down to the previous row when the next run is compared.
            if (m.kind == run.kind && m.x == run.x && m.w == run.w && m.y + m.h == run.y) {
                ++m.h;
                joined = true;
                break;
            }
        }
        if (!joined) merged.push_back(run);
    }
    std::vector<RoomGridShape> shapes;
    for (const Run& m : merged) {
        // Testing the far edge covers position and size together: if x + w fits 16 bits, then so
        // do x and w, since neither is negative.
        if (m.x + m.w > INT16_MAX || m.y + m.h > INT16_MAX)
            where.fail("grid", "the grid is wider or taller than 32767 cells");
        shapes.push_back({static_cast<std::uint8_t>(m.kind), static_cast<std::int16_t>(m.x),
                          static_cast<std::int16_t>(m.y), static_cast<std::int16_t>(m.w),
                          static_cast<std::int16_t>(m.h)});
    }
    return shapes;
}

// Flattens a mixed array into bytes in the order written: ["ab", 7] gives 97, 98, 0, 7. A string
// thus takes one byte more than its text, which counts towards a declared length.
std::vector<std::uint8_t> read_extra(const JsonSource& source, const std::string& pointer)
{
    std::vector<std::uint8_t> bytes;
    const json& v = at(source, pointer);
    if (!v.is_array()) source.fail(pointer, "\"extra\" is an array of bytes (0 to 255) and strings");
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string item_at = pointer + "/" + std::to_string(i);
        if (v[i].is_string()) {
            // A string goes in with its terminating NUL, as the objects read their texts.
            const std::string text = v[i].get<std::string>();
            // JSON can carry a NUL as an escape. Inside a text it would look like the terminator
            // and end the string early.
            if (text.find('\0') != std::string::npos) source.fail(item_at, "a string must not hold a NUL");
            bytes.insert(bytes.end(), text.begin(), text.end());
            bytes.push_back(0);
        } else if (v[i].is_number_integer() && v[i].get<std::int64_t>() >= 0 && v[i].get<std::int64_t>() <= 255) {
            bytes.push_back(static_cast<std::uint8_t>(v[i].get<std::int64_t>()));
        } else {
            source.fail(item_at, "an extra item is a byte from 0 to 255 or a string");
        }
    }
    return bytes;
}

// Checks the name's form only and does not touch the disk. Dots are compared as whole path parts,
// so "a..b.trm" passes while "halls/../b.trm" does not. The extension must match in lower case,
// and a bare ".trm" fails because the path library sees it as a name without an extension.
bool safe_room_name(const std::string& name)
{
    const std::filesystem::path p(name);
    if (name.empty() || p.is_absolute() || p.extension() != ".trm") return false;
    for (const auto& part : p)
        if (part == ".." || part == ".") return false;
    return true;
}

} // namespace

RoomSource read_room(const JsonSource& source, const std::map<std::int32_t, std::pair<int, int>>& tile_sizes,
                     const std::string& default_file)
{
    // An empty JSON pointer means the whole document, so the room is the root object itself and
    // not an entry in an array.
    const JsonObject o(source, "");
    o.only({"comment", "file", "size", "declare", "backgrounds", "collision", "objects"});
    RoomSource out;
    out.file = o.string("file", default_file);
    // The check runs after the fallback is applied, so default_file has to meet the same rules as
    // a name from the source.
    if (!safe_room_name(out.file)) o.fail("file", "a room file is a relative path ending in .trm, without \"..\"");

    RoomWriter writer;
    const auto size = o.integers("size", 2, 1, INT32_MAX);
    writer.size(static_cast<std::int32_t>(size[0]), static_cast<std::int32_t>(size[1]));

    // Maps an object type to its declared extra length. It must be filled before the objects are
    // read, since their extra bytes are checked against it.
    std::map<std::int64_t, std::int64_t> declared;
    for (const std::string& dat : o.array("declare")) {
        const json& d = at(source, dat);
        if (!d.is_array() || d.size() != 2 || !d[0].is_number_integer() || !d[1].is_number_integer() ||
            d[0].get<std::int64_t>() < 0 || d[0].get<std::int64_t>() > 65535 || d[1].get<std::int64_t>() < 0 ||
            d[1].get<std::int64_t>() > 65535)
            source.fail(dat, "a declaration is [object type, extra length] (0 for a counted length)");
        // emplace leaves an existing entry alone and reports false, which is how a second
        // declaration of a type is noticed, even one with the same length.
        if (!declared.emplace(d[0].get<std::int64_t>(), d[1].get<std::int64_t>()).second)
            source.fail(dat, "type " + std::to_string(d[0].get<std::int64_t>()) + " is declared twice");
        writer.declare(static_cast<std::uint16_t>(d[0].get<std::int64_t>()),
                       static_cast<std::uint16_t>(d[1].get<std::int64_t>()));
    }

    // Backgrounds come before the objects: a door picks its look from the room's tilesets.
    for (const std::string& bat : o.array("backgrounds")) {
        const JsonObject b(source, bat);
        b.only({"comment", "id", "x", "y", "layers"});
        // The id is limited to 65535 because the writer takes it in 16 bits. It also selects the
        // tile size for the layers' grids.
        const auto id = static_cast<std::int32_t>(b.integer("id", 0, 65535));
        std::vector<RoomLayer> layers;
        const auto layer_list = b.array("layers");
        if (layer_list.size() > 255) b.fail("layers", "a background holds at most 255 layers");
        for (const std::string& lat : layer_list) layers.push_back(read_layer(source, lat, id, tile_sizes));
        writer.background(static_cast<std::uint16_t>(id),
                          static_cast<std::int32_t>(b.integer("x", INT32_MIN, INT32_MAX, 0)),
                          static_cast<std::int32_t>(b.integer("y", INT32_MIN, INT32_MAX, 0)), layers);
    }

    // Keyed by layer and kept across the collision entries, so a second grid is found even in a
    // separate entry. The stored file and line let the message point to the first one. Entries
    // that hold only shapes are not recorded here.
    std::map<std::int64_t, std::string> grid_layers;
    for (const std::string& cat : o.array("collision")) {
        const JsonObject c(source, cat);
        c.only({"comment", "layer", "cell", "legend", "grid", "shapes"});
        const std::int64_t layer = c.integer("layer", 0, 65535);
        if (c.has("grid")) {
            // A second grid on a layer would replace the first one whole.
            const std::string where = source.file() + ":" + std::to_string(source.line_of(cat));
            const auto [it, fresh] = grid_layers.emplace(layer, where);
            if (!fresh) c.fail("grid", "layer " + std::to_string(layer) + " has a grid already, at " + it->second);
            const auto cell = c.integers("cell", 2, 1, 65535);
            // Without a legend, '#' stands for shape kind 0 and any other character except a blank
            // is an error.
            const auto legend =
                c.has("legend") ? read_legend(source, cat + "/legend", 255) : std::map<char, std::int64_t>{{'#', 0}};
            const auto shapes = grid_shapes(read_grid_cells(source, cat + "/grid", legend), c);
            // The limit applies to the merged shapes, not to the cells, so a large grid with long
            // walls can stay well below it.
            if (shapes.size() > 65535) c.fail("grid", "a grid makes at most 65535 shapes");
            writer.grid(static_cast<std::uint16_t>(layer), static_cast<std::uint16_t>(cell[0]),
                        static_cast<std::uint16_t>(cell[1]), shapes);
        }
        const auto shape_list = c.array("shapes");
        if (shape_list.size() > 65535) c.fail("shapes", "a layer holds at most 65535 free shapes");
        std::vector<RoomShape> shapes;
        for (const std::string& sat : shape_list) {
            const JsonObject s(source, sat);
            s.only({"comment", "kind", "x", "y", "w", "h"});
            // Kind falls back to 0, the same kind a '#' has in a grid without a legend. Free
            // shapes are placed in 32-bit coordinates, but their width and height must fit signed
            // 16 bits.
            shapes.push_back({static_cast<std::uint8_t>(s.integer("kind", 0, 255, 0)),
                              static_cast<std::int32_t>(s.integer("x", INT32_MIN, INT32_MAX)),
                              static_cast<std::int32_t>(s.integer("y", INT32_MIN, INT32_MAX)),
                              static_cast<std::int16_t>(s.integer("w", INT16_MIN, INT16_MAX)),
                              static_cast<std::int16_t>(s.integer("h", INT16_MIN, INT16_MAX))});
        }
        // An entry with just a grid makes no shapes call, rather than one with an empty list.
        if (!shapes.empty()) writer.shapes(static_cast<std::uint16_t>(layer), shapes);
    }

    // Instance ids are file positions, so the objects keep the order they are written in.
    for (const std::string& oat : o.array("objects")) {
        const JsonObject ob(source, oat);
        ob.only({"comment", "type", "x", "y", "custom", "extra"});
        const std::int64_t type = ob.integer("type", 0, 65535);
        const std::vector<std::uint8_t> extra =
            ob.has("extra") ? read_extra(source, oat + "/extra") : std::vector<std::uint8_t>{};
        // Three cases follow. A type that was not declared may not have extra bytes; one declared
        // with 0 has no limit checked here; one declared with, say, 4 may have up to 4, and a
        // fifth byte fails. Fewer bytes than declared pass on to the writer as they are.
        const auto declaration = declared.find(type);
        if (declaration == declared.end() && !extra.empty())
            ob.fail("extra",
                    "type " + std::to_string(type) + " takes no extra bytes unless \"declare\" gives it a length");
        if (declaration != declared.end() && declaration->second > 0 &&
            extra.size() > static_cast<std::size_t>(declaration->second))
            ob.fail("extra", std::to_string(extra.size()) + " bytes, but type " + std::to_string(type) +
                                 " is declared with " + std::to_string(declaration->second));
        writer.object(static_cast<std::uint16_t>(type),
                      static_cast<std::int32_t>(ob.integer("x", INT32_MIN, INT32_MAX)),
                      static_cast<std::int32_t>(ob.integer("y", INT32_MIN, INT32_MAX)),
                      static_cast<std::int32_t>(ob.integer("custom", INT32_MIN, INT32_MAX, 0)), extra);
    }
    // Taken last, once the writer has received the final object.
    out.bytes = writer.bytes();
    return out;
}

} // namespace qir_tuln::content
