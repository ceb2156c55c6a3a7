/*
 * Turns parsed JSON arrays into sprite, background and location records. The three readers share
 * one path: root_array gives a JSON pointer per element, a JsonObject over that pointer hands out
 * range-checked fields, and the finished record is moved into the result in file order. Elements
 * without field names of their own, such as hit boxes or image names, are fetched from the root by
 * pointer and checked by hand. The readers keep no state between calls, and they rely on fail
 * throwing, because the lines after a check use the value as if it had passed.
 */
#include "tools/content/records_source.h"

#include <cmath>

namespace qir_tuln::content {

namespace {

// Speeds are stored as thousandths; a source gives them as decimals.
std::int32_t sprite_speed(const JsonObject& o, const std::string& key)
{
    // The upper limit of 65.535 is what keeps the cast below lossless, since it becomes 65535, the
    // largest 16-bit value. Rounding matters because decimals are inexact in binary: 1.005 * 1000
    // can land just under 1005, and a plain cast would then store 1004.
    const double v = o.number(key, 0.0, 65.535, 0.0);
    return speed_from_thousandths(static_cast<std::uint16_t>(std::lround(v * 1000.0)));
}

// Takes signed values, unlike sprite_speed. The callers limit v to 1000 either way, so the product
// stays within a million and fits 32 bits; -0.5 becomes -500 before the conversion.
std::int32_t background_value(double v)
{
    return background_value_from_thousandths(static_cast<std::int32_t>(std::lround(v * 1000.0)));
}

// Expects at least four values in the order left, top, right, bottom, already limited by the
// caller; it checks neither the count nor the range.
HitBox box_from(const std::vector<std::int64_t>& v)
{
    return HitBox{static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]), static_cast<std::int32_t>(v[2]),
                  static_cast<std::int32_t>(v[3])};
}

// Equal edges pass, so [4, 4, 4, 4] is accepted, while [5, 0, 4, 9] fails because right is less
// than left. Y grows downwards, hence bottom must not be less than top.
void check_box(const JsonObject& o, const std::string& key, const HitBox& box)
{
    if (box.right < box.left || box.bottom < box.top)
        o.fail(key, "right must not be left of left, nor bottom above top");
}

// Applied as -coord to coord, so the range is symmetric and -32768 is refused. The message for
// frame boxes spells the same limits out and has to change with this value.
constexpr std::int64_t coord = 32767;

} // namespace

std::vector<SpriteRecord> read_sprite_records(const JsonSource& source)
{
    std::vector<SpriteRecord> records;
    for (const std::string& at : root_array(source)) {
        const JsonObject o(source, at);
        // "comment" is accepted here but never read, so its text does not reach the record.
        o.only({"id", "name", "image", "colour_key", "origin", "cell", "row", "frames", "speed", "loop", "box",
                "frame_list", "comment"});
        SpriteRecord r;
        // Sprite ids start at 1, whereas background ids below may be 0.
        r.id = static_cast<std::int32_t>(o.integer("id", 1, max_database_id));
        r.name = o.string("name");
        r.texture_file = o.string("image");
        r.colour_key = o.boolean("colour_key", false);
        // Without an origin the record keeps the values it was constructed with. The limit of
        // 65535 makes the two 16-bit casts lossless.
        if (o.has("origin")) {
            const auto origin = o.integers("origin", 2, 0, 65535);
            r.origin_x = static_cast<std::uint16_t>(origin[0]);
            r.origin_y = static_cast<std::uint16_t>(origin[1]);
        }
        const auto cell = o.integers("cell", 2, 1, 65535);
        r.cell_width = static_cast<std::int32_t>(cell[0]);
        r.cell_height = static_cast<std::int32_t>(cell[1]);
        r.speed = sprite_speed(o, "speed");
        r.loop = o.boolean("loop", false);

        // A sprite comes in one of two forms. With a frame_list, rows, columns, speeds and boxes
        // belong to the single frames; without one, the sprite is a strip with one row, a first
        // and last frame and at most one box. Origin, cell, speed and loop are read above for both
        // forms.
        if (o.has("frame_list")) {
            // Refusing these fields stops a value that the frame-list branch would never read from
            // being dropped in silence.
            for (const char* strip_only : {"row", "frames", "box"})
                if (o.has(strip_only)) o.fail(strip_only, "a frame-list sprite sets this per frame, not here");
            for (const std::string& fat : o.array("frame_list")) {
                const JsonObject f(source, fat);
                f.only({"row", "column", "offset", "speed", "boxes"});
                SpriteFrame frame;
                frame.row = static_cast<std::int32_t>(f.integer("row", 0, 65535, 0));
                frame.column = static_cast<std::int32_t>(f.integer("column", 0, 65535, 0));
                if (f.has("offset")) {
                    const auto offset = f.integers("offset", 2, -coord, coord);
                    frame.offset_x = static_cast<std::int32_t>(offset[0]);
                    frame.offset_y = static_cast<std::int32_t>(offset[1]);
                }
                frame.speed = sprite_speed(f, "speed");
                for (const std::string& bat : f.array("boxes")) {
                    // A box is a bare array inside an array and has no key to ask a JsonObject
                    // for, so it is looked up by pointer and faults are reported at that pointer.
                    const JsonSource& s = source;
                    const nlohmann::json& b = s.root().at(nlohmann::json::json_pointer(bat));
                    if (!b.is_array() || b.size() != 4) s.fail(bat, "a box is [left, top, right, bottom]");
                    HitBox box;
                    // The order of these addresses defines which array position fills which edge,
                    // so it must stay in step with the order named in the message above.
                    std::int32_t* fields[] = {&box.left, &box.top, &box.right, &box.bottom};
                    for (std::size_t i = 0; i < 4; ++i) {
                        // The type test has to come first, because get on a string or an object
                        // would throw the JSON library's own error instead of one that names the
                        // source line.
                        if (!b[i].is_number_integer() || b[i].get<std::int64_t>() < -coord ||
                            b[i].get<std::int64_t>() > coord)
                            s.fail(bat, "box values are whole numbers from -32767 to 32767");
                        *fields[i] = static_cast<std::int32_t>(b[i].get<std::int64_t>());
                    }
                    if (box.right < box.left || box.bottom < box.top)
                        s.fail(bat, "right must not be left of left, nor bottom above top");
                    frame.hit_boxes.push_back(box);
                }
                r.frames.push_back(std::move(frame));
            }
            // Catches "frame_list": [], which would otherwise select this form and leave the
            // sprite with nothing to show.
            if (r.frames.empty()) o.fail("frame_list", "needs at least one frame");
        } else {
            r.row = static_cast<std::uint16_t>(o.integer("row", 0, 65535, 0));
            const auto frames = o.integers("frames", 2, 0, 65535);
            // Both numbers may be equal: [4, 4] is a valid range, [4, 3] is not.
            if (frames[1] < frames[0]) o.fail("frames", "the last frame comes before the first");
            r.first_frame = static_cast<std::uint16_t>(frames[0]);
            r.last_frame = static_cast<std::uint16_t>(frames[1]);
            if (o.has("box")) {
                const HitBox box = box_from(o.integers("box", 4, -coord, coord));
                check_box(o, "box", box);
                r.hit_box_left = box.left;
                r.hit_box_top = box.top;
                r.hit_box_right = box.right;
                r.hit_box_bottom = box.bottom;
            }
        }
        records.push_back(std::move(r));
    }
    return records;
}

std::vector<BackgroundRecord> read_background_records(const JsonSource& source)
{
    std::vector<BackgroundRecord> records;
    for (const std::string& at : root_array(source)) {
        const JsonObject o(source, at);
        o.only({"id", "name", "image", "colour_key", "tile", "depth", "repeat", "parallax", "parallax_tiling", "scroll",
                "images", "image_speed", "animated_tiles", "comment"});
        BackgroundRecord r;
        r.id = static_cast<std::int32_t>(o.integer("id", 0, max_database_id));
        r.name = o.string("name");
        r.image_file = o.string("image");
        r.colour_key = o.boolean("colour_key", false);
        // A tile size is what marks a background as a tileset. Since given sizes start at 1, a
        // tile_width of 0 further down can only mean that no tile size was given.
        if (o.has("tile")) {
            const auto tile = o.integers("tile", 2, 1, 65535);
            r.tile_width = static_cast<std::uint16_t>(tile[0]);
            r.tile_height = static_cast<std::uint16_t>(tile[1]);
        }
        r.depth = static_cast<std::int32_t>(o.integer("depth", INT32_MIN, INT32_MAX, 0));
        if (o.has("repeat")) {
            // Read by hand because the two entries are booleans, which the integer and number list
            // readers do not cover.
            const nlohmann::json& v = source.root().at(nlohmann::json::json_pointer(at + "/repeat"));
            if (!v.is_array() || v.size() != 2 || !v[0].is_boolean() || !v[1].is_boolean())
                o.fail("repeat", "expected [x, y] as two of true or false");
            r.repeat_x = v[0].get<bool>();
            r.repeat_y = v[1].get<bool>();
        }
        if (o.has("parallax")) {
            const auto p = o.numbers("parallax", 2, -1000.0, 1000.0);
            r.parallax_x = background_value(p[0]);
            r.parallax_y = background_value(p[1]);
        }
        // Two fields with similar names: "parallax" fills the factors parallax_x and parallax_y,
        // while "parallax_tiling" sets the flag called parallax. The check below needs the repeat
        // values, so it must stay after they are read.
        r.parallax = o.boolean("parallax_tiling", false);
        if (r.parallax && !r.repeat_x && !r.repeat_y) o.fail("parallax_tiling", "needs a repeat in x or y");
        if (o.has("scroll")) {
            const auto s = o.numbers("scroll", 3, -1000.0, 1000.0);
            // The mode shares an array with two fractional speeds and so arrives as a double.
            // Comparing it with its floor rejects 1.5 before the cast could cut it to 1. For
            // example, [2, 0.5, -1] gives mode 2 and speeds of 500 and -1000 thousandths.
            if (s[0] != std::floor(s[0]) || s[0] < 0 || s[0] > 3) o.fail("scroll", "the mode is 0, 1, 2 or 3");
            r.scroll_mode = static_cast<std::int32_t>(s[0]);
            r.scroll_speed_x = background_value(s[1]);
            r.scroll_speed_y = background_value(s[2]);
        }
        for (const std::string& iat : o.array("images")) {
            const nlohmann::json& v = source.root().at(nlohmann::json::json_pointer(iat));
            if (!v.is_string()) source.fail(iat, "an image is a file name in quotes");
            r.images.push_back(v.get<std::string>());
        }
        r.image_speed = background_value(o.number("image_speed", 0.0, 1000.0, 0.0));
        for (const std::string& aat : o.array("animated_tiles")) {
            const JsonObject a(source, aat);
            a.only({"tile", "frames", "speed"});
            AnimatedTile tile;
            tile.tile_id = static_cast<std::uint16_t>(a.integer("tile", 0, 65535));
            for (const std::string& fat : a.array("frames")) {
                const nlohmann::json& v = source.root().at(nlohmann::json::json_pointer(fat));
                if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 65535)
                    source.fail(fat, "a frame is a tile id from 0 to 65535");
                tile.frames.push_back(static_cast<std::uint16_t>(v.get<std::int64_t>()));
            }
            // An animated tile without frames is refused here, so consumers of the record can
            // count on at least one.
            if (tile.frames.empty()) a.fail("frames", "needs at least one tile");
            tile.speed = sprite_speed(a, "speed");
            r.animated_tiles.push_back(std::move(tile));
        }
        // These two checks wait until the lists are filled, as they compare them with the tile
        // size: tile animation needs a tileset, an image list needs a background that is not one.
        if (!r.animated_tiles.empty() && r.tile_width == 0) o.fail("animated_tiles", "only a tileset has tiles");
        if (!r.images.empty() && r.tile_width != 0) o.fail("images", "a tileset cannot show an image list");
        records.push_back(std::move(r));
    }
    return records;
}

std::vector<LocationRecord> read_location_records(const JsonSource& source)
{
    std::vector<LocationRecord> records;
    for (const std::string& at : root_array(source)) {
        const JsonObject o(source, at);
        o.only({"name", "room", "x", "y", "comment"});
        LocationRecord r;
        // The index is the position in the file, counted from 0 and taken before the push.
        // Inserting or reordering locations therefore renumbers those that follow.
        r.index = static_cast<std::int32_t>(records.size());
        r.name = o.string("name");
        // The room may be left out and is then stored as an empty path, but name, x and y have no
        // fallback.
        r.room_path = o.string("room", "");
        r.x = static_cast<std::int32_t>(o.integer("x", INT32_MIN, INT32_MAX));
        r.y = static_cast<std::int32_t>(o.integer("y", INT32_MIN, INT32_MAX));
        records.push_back(std::move(r));
    }
    return records;
}

} // namespace qir_tuln::content
