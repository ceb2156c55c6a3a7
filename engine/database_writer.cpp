/*
 * Turns record tables back into .tdb bytes that the loader can read. The build functions emit the
 * header, then hand each record to its put function, which checks ranges, appends the fields in
 * the loader's reading order and reports the first problem through an optional error string. A put
 * function that fails can leave part of a record in the buffer, so the build function empties the
 * buffer before returning false. Fix16 values are stored as thousandths, and one that no count of
 * thousandths reproduces exactly is refused instead of rounded. The file is written only after a
 * complete build.
 */
#include "engine/database_writer.h"

#include <iterator>

#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/binary_io.h"
#include "engine/fix16.h"

namespace qir_tuln {

namespace {

// Always returns false, so a check can record its reason and leave in one statement. A null error
// drops the reason.
bool fail(std::string* error, const std::string& reason)
{
    if (error) *error = reason;
    return false;
}

// Emits the nine bytes read_database checks first: magic at 0 to 6, version at 7, kind at 8.
void put_header(std::vector<std::uint8_t>& out, std::uint8_t version, std::uint8_t kind)
{
    out.insert(out.end(), std::begin(database_magic), std::end(database_magic));
    out.push_back(version);
    out.push_back(kind);
}

// Appends the string and its NUL, or says why it cannot be stored.
bool put_string(std::vector<std::uint8_t>& out, const std::string& value, const std::string& what, std::string* error)
{
    // The limit counts the text without its NUL, so the longest string takes 1024 bytes in the
    // file.
    if (value.size() > database_max_string_length) return fail(error, what + " longer than 1023 bytes");
    // The loader ends a string at its first NUL; an inner one would make the rest of the text be
    // read as the following fields.
    if (value.find('\0') != std::string::npos) return fail(error, what + " holds a NUL byte");
    out.insert(out.end(), value.begin(), value.end());
    out.push_back(0);
    return true;
}

bool in_range(std::int64_t value, std::int64_t low, std::int64_t high)
{
    return value >= low && value <= high;
}

// The count of thousandths in [low, high] that the loader's conversion turns into value, if any.
// Both conversions are within a unit of value * 1000 / 65536, so the candidates are few.
template <class Convert>
std::optional<std::int32_t> thousandths_for(std::int32_t value, std::int32_t low, std::int32_t high, Convert&& convert)
{
    // Truncation can land one short: for 65 the quotient is 0.99, so guess is 0 while the answer
    // is 1, since 1 converts to 65. For 66 the candidates 0, 1 and 2 convert to 0, 65 and 131, and
    // there is no answer.
    const auto guess = static_cast<std::int64_t>(std::trunc(static_cast<double>(value) * 1000.0 / fix16_one));
    for (std::int64_t candidate = guess - 1; candidate <= guess + 1; ++candidate) {
        // The range is tested before convert runs, which keeps a candidate of -1 from wrapping to
        // 65535 in the speed conversion's cast. Neighbouring counts convert to values about 65
        // apart, so at most one matches.
        if (in_range(candidate, low, high) && convert(static_cast<std::int32_t>(candidate)) == value) {
            return static_cast<std::int32_t>(candidate);
        }
    }
    return std::nullopt;
}

// Has no answer for a negative speed, as the stored field is unsigned, nor for one above 4294901,
// the value of 65535 thousandths.
std::optional<std::uint16_t> speed_thousandths(std::int32_t speed)
{
    const auto value = thousandths_for(
        speed, 0, UINT16_MAX, [](std::int32_t v) { return speed_from_thousandths(static_cast<std::uint16_t>(v)); });
    if (!value) return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

std::optional<std::int32_t> background_thousandths(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return thousandths_for(value, low, high, background_value_from_thousandths);
}

bool put_speed(std::vector<std::uint8_t>& out, std::int32_t speed, const std::string& what, std::string* error)
{
    const auto value = speed_thousandths(speed);
    if (!value) return fail(error, what + " is no count of thousandths");
    put_u16(out, *value);
    return true;
}

bool put_background_value(std::vector<std::uint8_t>& out, std::int32_t value, const std::string& what,
                          std::string* error)
{
    const auto stored = background_thousandths(value, INT16_MIN, INT16_MAX);
    if (!stored) return fail(error, what + " is no count of thousandths");
    put_i16(out, static_cast<std::int16_t>(*stored));
    return true;
}

void put_hit_box(std::vector<std::uint8_t>& out, const HitBox& box)
{
    put_i32(out, box.left);
    put_i32(out, box.top);
    put_i32(out, box.right);
    put_i32(out, box.bottom);
}

// Uses the loader's bound: a record with a larger id would be written and then skipped on reading.
bool storable_id(std::int32_t id, const std::string& what, std::string* error)
{
    if (id < 0 || static_cast<std::uint32_t>(id) > max_database_id) {
        return fail(error, what + ": id outside 0 to " + std::to_string(max_database_id));
    }
    return true;
}

// The checks on row, column, offsets and box count come before the narrowing casts; without them a
// row of 65536 would be stored as 0.
bool put_sprite_frame(std::vector<std::uint8_t>& out, const SpriteFrame& frame, const std::string& what,
                      std::string* error)
{
    if (!in_range(frame.row, 0, UINT16_MAX) || !in_range(frame.column, 0, UINT16_MAX)) {
        return fail(error, what + ": row or column outside 0 to 65535");
    }
    if (!in_range(frame.offset_x, INT16_MIN, INT16_MAX) || !in_range(frame.offset_y, INT16_MIN, INT16_MAX)) {
        return fail(error, what + ": draw offset outside 16 bits");
    }
    if (frame.hit_boxes.size() > UINT8_MAX) return fail(error, what + ": more than 255 hit boxes");
    put_u16(out, static_cast<std::uint16_t>(frame.row));
    put_u16(out, static_cast<std::uint16_t>(frame.column));
    put_i16(out, static_cast<std::int16_t>(frame.offset_x));
    put_i16(out, static_cast<std::int16_t>(frame.offset_y));
    if (!put_speed(out, frame.speed, what + " speed", error)) return false;
    put_u8(out, static_cast<std::uint8_t>(frame.hit_boxes.size()));
    for (const HitBox& box : frame.hit_boxes) put_hit_box(out, box);
    return true;
}

// Leaves out columns, rows, cell_u, cell_v and shared_quads, which have no place in the file; a
// freshly loaded record has their defaults.
bool put_sprite(std::vector<std::uint8_t>& out, const SpriteRecord& record, std::string* error)
{
    const std::string what = "sprite " + std::to_string(record.id);
    if (!storable_id(record.id, what, error)) return false;
    if (!in_range(record.cell_width, 0, UINT16_MAX) || !in_range(record.cell_height, 0, UINT16_MAX)) {
        return fail(error, what + ": cell size outside 0 to 65535");
    }
    if (record.frames.size() > UINT16_MAX) return fail(error, what + ": more than 65535 frames");
    const bool strip_fields = record.row != 0 || record.first_frame != 0 || record.last_frame != 0 ||
                              record.speed != 0 || record.hit_box_left != 0 || record.hit_box_top != 0 ||
                              record.hit_box_right != 0 || record.hit_box_bottom != 0;
    // A frame list leaves no room for them in the file; they would be lost.
    if (!record.frames.empty() && strip_fields) return fail(error, what + ": strip fields set with a frame list");

    put_u32(out, static_cast<std::uint32_t>(record.id));
    if (!put_string(out, record.name, what + " name", error)) return false;
    if (!put_string(out, record.texture_file, what + " texture file", error)) return false;
    put_u8(out, record.colour_key ? 1 : 0);
    put_u16(out, record.origin_x);
    put_u16(out, record.origin_y);
    put_u16(out, static_cast<std::uint16_t>(record.cell_width));
    put_u16(out, static_cast<std::uint16_t>(record.cell_height));
    put_u8(out, record.loop ? 1 : 0);
    put_u16(out, static_cast<std::uint16_t>(record.frames.size()));
    // The zero count just written tells the loader that strip fields come next, so exactly this
    // block has to follow.
    if (record.frames.empty()) {
        put_u16(out, record.row);
        put_u16(out, record.first_frame);
        put_u16(out, record.last_frame);
        if (!put_speed(out, record.speed, what + " speed", error)) return false;
        put_hit_box(out, {record.hit_box_left, record.hit_box_top, record.hit_box_right, record.hit_box_bottom});
        return true;
    }
    for (std::size_t i = 0; i < record.frames.size(); ++i) {
        if (!put_sprite_frame(out, record.frames[i], what + " frame " + std::to_string(i), error)) return false;
    }
    return true;
}

// Inverse of tiling_flags. Without parallax, repeat_x adds 1 and repeat_y adds 2, so both give 3.
// With parallax the modes are 4, 5 and 6, and none has parallax alone. A record loaded from a mode
// above 6 is written as 0, which gives the same flags.
std::optional<std::uint8_t> tiling_mode(const BackgroundRecord& record)
{
    if (!record.parallax) return static_cast<std::uint8_t>((record.repeat_x ? 1 : 0) | (record.repeat_y ? 2 : 0));
    if (record.repeat_x && record.repeat_y) return 6;
    if (record.repeat_x) return 4;
    if (record.repeat_y) return 5;
    return std::nullopt;
}

// The fields frame_position, used and tiles are not stored; a freshly loaded tile has their
// defaults.
bool put_animated_tile(std::vector<std::uint8_t>& out, const AnimatedTile& tile, const std::string& what,
                       std::string* error)
{
    if (tile.frames.size() > UINT16_MAX) return fail(error, what + ": more than 65535 frames");
    put_u16(out, tile.tile_id);
    if (!put_speed(out, tile.speed, what + " speed", error)) return false;
    put_u16(out, static_cast<std::uint16_t>(tile.frames.size()));
    for (const std::uint16_t frame : tile.frames) put_u16(out, frame);
    return true;
}

bool put_background(std::vector<std::uint8_t>& out, const BackgroundRecord& record, std::string* error)
{
    const std::string what = "background " + std::to_string(record.id);
    if (!storable_id(record.id, what, error)) return false;
    const auto mode = tiling_mode(record);
    if (!mode) return fail(error, what + ": parallax without a repeat has no tiling mode");
    if (!in_range(record.scroll_mode, 0, UINT8_MAX)) return fail(error, what + ": scroll mode outside 0 to 255");
    // An image speed without images counts as an image list, because only that kind has a field to
    // hold the speed.
    const bool image_list = !record.images.empty() || record.image_speed != 0;
    const bool tileset = record.tile_width != 0 || record.tile_height != 0 || !record.animated_tiles.empty();
    // The kind byte can name only one tail, so one of the two sets would be lost.
    if (image_list && tileset) return fail(error, what + ": both an image list and tileset data");
    if (record.images.size() > UINT16_MAX) return fail(error, what + ": more than 65535 images");
    if (record.animated_tiles.size() > UINT16_MAX) return fail(error, what + ": more than 65535 animated tiles");

    put_u32(out, static_cast<std::uint32_t>(record.id));
    if (!put_string(out, record.name, what + " name", error)) return false;
    if (!put_string(out, record.image_file, what + " image file", error)) return false;
    put_u8(out, record.colour_key ? 1 : 0);
    // At most one of the two is true here. With neither, kind 0 is written and no tail follows; a
    // loaded image list without images or speed ends up as 0 too and loads to an equal record.
    put_u8(out, tileset ? 2 : image_list ? 1 : 0);
    put_u8(out, *mode);
    put_i32(out, record.depth);
    if (!put_background_value(out, record.parallax_x, what + " parallax x", error) ||
        !put_background_value(out, record.parallax_y, what + " parallax y", error) ||
        !put_background_value(out, record.scroll_speed_x, what + " scroll speed x", error) ||
        !put_background_value(out, record.scroll_speed_y, what + " scroll speed y", error)) {
        return false;
    }
    put_u8(out, static_cast<std::uint8_t>(record.scroll_mode));

    if (image_list) {
        // Not done by put_background_value, whose signed range ends at 32767: a speed of 40.0
        // images per step is 40000 thousandths and fits only the unsigned field.
        const auto speed = background_thousandths(record.image_speed, 0, UINT16_MAX);
        if (!speed) return fail(error, what + " image speed is no count of thousandths");
        put_u16(out, static_cast<std::uint16_t>(record.images.size()));
        put_u16(out, static_cast<std::uint16_t>(*speed));
        for (std::size_t i = 0; i < record.images.size(); ++i) {
            if (!put_string(out, record.images[i], what + " image " + std::to_string(i), error)) return false;
        }
    } else if (tileset) {
        put_u16(out, record.tile_width);
        put_u16(out, record.tile_height);
        put_u16(out, static_cast<std::uint16_t>(record.animated_tiles.size()));
        for (std::size_t i = 0; i < record.animated_tiles.size(); ++i) {
            const std::string tile_what = what + " animated tile " + std::to_string(i);
            if (!put_animated_tile(out, record.animated_tiles[i], tile_what, error)) return false;
        }
    }
    return true;
}

// Writes no index: position serves only to name the location in an error, and after loading the
// order in the file decides the index.
bool put_location(std::vector<std::uint8_t>& out, const LocationRecord& record, std::size_t position,
                  std::string* error)
{
    const std::string what = "location " + std::to_string(position);
    if (!put_string(out, record.name, what + " name", error)) return false;
    if (!put_string(out, record.room_path, what + " room path", error)) return false;
    put_i32(out, record.x);
    put_i32(out, record.y);
    return true;
}

// Sprites and backgrounds: every record but the blanks, which the loader recreates for the gaps.
template <class Record>
bool build_by_id(const std::vector<Record>& records, std::uint8_t version, std::uint8_t kind,
                 bool (*put_record)(std::vector<std::uint8_t>&, const Record&, std::string*),
                 std::vector<std::uint8_t>& out, std::string* error)
{
    out.clear();
    put_header(out, version, kind);
    for (const Record& record : records) {
        // The stored id comes from the record, not from its place in the vector. Blanks after the
        // last real record are not recreated: a table of id 0, blank, id 2, blank loads into an
        // empty table as three entries.
        if (record.id == -1) continue;
        if (!put_record(out, record, error)) {
            out.clear();
            return false;
        }
    }
    return true;
}

} // namespace

bool build_sprite_database(const std::vector<SpriteRecord>& records, std::vector<std::uint8_t>& out, std::string* error)
{
    return build_by_id(records, sprite_database_version, sprite_database_kind, put_sprite, out, error);
}

bool build_background_database(const std::vector<BackgroundRecord>& records, std::vector<std::uint8_t>& out,
                               std::string* error)
{
    return build_by_id(records, background_database_version, background_database_kind, put_background, out, error);
}

// Has no skip for blank entries, because dropping one would shift the index of the locations after
// it.
bool build_location_database(const std::vector<LocationRecord>& records, std::vector<std::uint8_t>& out,
                             std::string* error)
{
    out.clear();
    put_header(out, location_database_version, location_database_kind);
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!put_location(out, records[i], i, error)) {
            out.clear();
            return false;
        }
    }
    return true;
}

// Discards the reason for a failure, but the result still shows it: an empty vector means failure,
// since a successful build holds at least the header.
std::vector<std::uint8_t> build_sprite_database(const std::vector<SpriteRecord>& records)
{
    std::vector<std::uint8_t> out;
    build_sprite_database(records, out, nullptr);
    return out;
}

std::vector<std::uint8_t> build_background_database(const std::vector<BackgroundRecord>& records)
{
    std::vector<std::uint8_t> out;
    build_background_database(records, out, nullptr);
    return out;
}

std::vector<std::uint8_t> build_location_database(const std::vector<LocationRecord>& records)
{
    std::vector<std::uint8_t> out;
    build_location_database(records, out, nullptr);
    return out;
}

// The record type selects the overload and with it the version and kind bytes. If the build fails,
// && stops before write_file_replacing, so the file at path is not touched.
bool write_database_file(const std::string& path, const std::vector<SpriteRecord>& records, std::string* error)
{
    std::vector<std::uint8_t> bytes;
    return build_sprite_database(records, bytes, error) && write_file_replacing(path, bytes, error);
}

bool write_database_file(const std::string& path, const std::vector<BackgroundRecord>& records, std::string* error)
{
    std::vector<std::uint8_t> bytes;
    return build_background_database(records, bytes, error) && write_file_replacing(path, bytes, error);
}

bool write_database_file(const std::string& path, const std::vector<LocationRecord>& records, std::string* error)
{
    std::vector<std::uint8_t> bytes;
    return build_location_database(records, bytes, error) && write_file_replacing(path, bytes, error);
}

} // namespace qir_tuln
