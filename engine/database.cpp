/*
 * Turns the bytes of a .tdb file into records and stores them in three global tables. Each load
 * function hands read_database a record reader; read_database fetches the bytes, checks the
 * nine-byte header and calls the reader until the data end. Records collect in a staging vector,
 * and a table is touched only after the whole file has read, so a failure leaves its earlier
 * contents alone. Fields carry no tags, so the readers must consume them in exactly the order the
 * writer emits them. A later load can reallocate a table and so invalidate record pointers handed
 * out before.
 */
#include "engine/database.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

#include "engine/archive.h"
#include "engine/binary_io.h"
#include "engine/fix16.h"
#include "engine/log.h"

namespace qir_tuln {

// A record loaded for id n sits at sprite_database[n], so lookup by id is plain indexing;
// store_by_id keeps this for sprites and backgrounds.
std::vector<SpriteRecord> sprite_database;
std::vector<BackgroundRecord> background_database;
std::vector<LocationRecord> location_database;

namespace {

constexpr std::size_t header_size = 9;

// Smallest encodings, to bound a count by the bytes left before anything is reserved.
constexpr std::size_t min_frame_size = 11; // row, column, offsets, speed, box count
constexpr std::size_t hit_box_size = 16;
constexpr std::size_t min_image_name_size = 1;    // an empty string's NUL
constexpr std::size_t min_animated_tile_size = 6; // tile id, speed, frame count
constexpr std::size_t tile_id_size = 2;

// Both failures refuse the whole file in read_database; they differ only in the message printed.
enum class RecordRead { ok, truncated, corrupt };

// A record's string: cut short without its NUL, corrupt past the longest one.
RecordRead read_string(ByteReader& in, std::string& value)
{
    const StringRead read = in.c_string(value, database_max_string_length);
    if (read == StringRead::ok) return RecordRead::ok;
    return read == StringRead::truncated ? RecordRead::truncated : RecordRead::corrupt;
}

RecordRead read_hit_box(ByteReader& in, HitBox& box)
{
    if (!in.i32(box.left) || !in.i32(box.top) || !in.i32(box.right) || !in.i32(box.bottom)) {
        return RecordRead::truncated;
    }
    return RecordRead::ok;
}

// Sixteen-bit values go through locals because the frame's fields are 32-bit. The offsets are read
// signed, so a stored 0xFFFF arrives as -1 and not as 65535.
RecordRead read_sprite_frame(ByteReader& in, SpriteFrame& frame)
{
    std::uint16_t row = 0, column = 0, speed = 0;
    std::int16_t offset_x = 0, offset_y = 0;
    std::uint8_t box_count = 0;
    if (!in.u16(row) || !in.u16(column) || !in.i16(offset_x) || !in.i16(offset_y) || !in.u16(speed) ||
        !in.u8(box_count)) {
        return RecordRead::truncated;
    }
    frame.row = row;
    frame.column = column;
    frame.offset_x = offset_x;
    frame.offset_y = offset_y;
    frame.speed = speed_from_thousandths(speed);
    // Checked before resize, so the count cannot demand more boxes than the remaining bytes hold:
    // three boxes need 48 bytes.
    if (!in.fits(box_count, hit_box_size)) return RecordRead::truncated;
    frame.hit_boxes.resize(box_count);
    for (HitBox& box : frame.hit_boxes) {
        // Returning truncated for any failure loses nothing, as read_hit_box has no other one.
        if (read_hit_box(in, box) != RecordRead::ok) return RecordRead::truncated;
    }
    return RecordRead::ok;
}

// The id is read separately: it is not yet known to be in range.
RecordRead read_sprite_record(ByteReader& in, std::uint32_t& id, SpriteRecord& record)
{
    if (!in.u32(id)) return RecordRead::truncated;
    if (const RecordRead read = read_string(in, record.name); read != RecordRead::ok) return read;
    if (const RecordRead read = read_string(in, record.texture_file); read != RecordRead::ok) return read;

    std::uint8_t colour_key = 0, loop = 0;
    std::uint16_t cell_width = 0, cell_height = 0, frame_count = 0;
    if (!in.u8(colour_key) || !in.u16(record.origin_x) || !in.u16(record.origin_y) || !in.u16(cell_width) ||
        !in.u16(cell_height) || !in.u8(loop) || !in.u16(frame_count)) {
        return RecordRead::truncated;
    }
    // Only the byte 1 means true; 2 or 255 reads as false, and loop follows the same rule.
    record.colour_key = colour_key == 1;
    record.cell_width = cell_width;
    record.cell_height = cell_height;
    record.loop = loop == 1;

    // A frame count of zero is how the file marks strip mode: a fixed block of 24 bytes follows,
    // four 16-bit values and one hit box. With a non-zero count the strip fields keep their
    // defaults.
    if (frame_count == 0) {
        std::uint16_t speed = 0;
        HitBox box;
        if (!in.u16(record.row) || !in.u16(record.first_frame) || !in.u16(record.last_frame) || !in.u16(speed) ||
            read_hit_box(in, box) != RecordRead::ok) {
            return RecordRead::truncated;
        }
        record.speed = speed_from_thousandths(speed);
        record.hit_box_left = box.left;
        record.hit_box_top = box.top;
        record.hit_box_right = box.right;
        record.hit_box_bottom = box.bottom;
        return RecordRead::ok;
    }

    if (!in.fits(frame_count, min_frame_size)) return RecordRead::truncated;
    record.frames.resize(frame_count);
    for (SpriteFrame& frame : record.frames) {
        if (read_sprite_frame(in, frame) != RecordRead::ok) return RecordRead::truncated;
    }
    return RecordRead::ok;
}

struct TilingFlags {
    bool repeat_x;
    bool repeat_y;
    bool parallax;
};

// Modes above 6 set no flag, like mode 0.
TilingFlags tiling_flags(std::uint8_t mode)
{
    constexpr TilingFlags table[] = {
        {false, false, false}, {true, false, false}, {false, true, false}, {true, true, false},
        {true, false, true},   {false, true, true},  {true, true, true},
    };
    // The bound is tested first because mode is a raw file byte: 5 picks repeat_y with parallax,
    // while 7 would index past the seven entries and falls back to the first.
    return mode < std::size(table) ? table[mode] : table[0];
}

RecordRead read_animated_tile(ByteReader& in, AnimatedTile& tile)
{
    std::uint16_t speed = 0, frame_count = 0;
    if (!in.u16(tile.tile_id) || !in.u16(speed) || !in.u16(frame_count)) return RecordRead::truncated;
    tile.speed = speed_from_thousandths(speed);
    if (!in.fits(frame_count, tile_id_size)) return RecordRead::truncated;
    tile.frames.resize(frame_count);
    for (std::uint16_t& frame : tile.frames) {
        if (!in.u16(frame)) return RecordRead::truncated;
    }
    return RecordRead::ok;
}

// The leading fields are the same for every background; kind then selects which tail follows. The
// tail must be consumed completely, because the next record starts at the byte after it.
RecordRead read_background_record(ByteReader& in, std::uint32_t& id, BackgroundRecord& record)
{
    if (!in.u32(id)) return RecordRead::truncated;
    if (const RecordRead read = read_string(in, record.name); read != RecordRead::ok) return read;
    if (const RecordRead read = read_string(in, record.image_file); read != RecordRead::ok) return read;

    std::uint8_t colour_key = 0, kind = 0, tiling = 0, scroll_mode = 0;
    std::uint32_t depth = 0;
    std::int16_t parallax_x = 0, parallax_y = 0, scroll_x = 0, scroll_y = 0;
    if (!in.u8(colour_key) || !in.u8(kind) || !in.u8(tiling) || !in.u32(depth) || !in.i16(parallax_x) ||
        !in.i16(parallax_y) || !in.i16(scroll_x) || !in.i16(scroll_y) || !in.u8(scroll_mode)) {
        return RecordRead::truncated;
    }
    record.colour_key = colour_key == 1;
    const TilingFlags flags = tiling_flags(tiling);
    record.repeat_x = flags.repeat_x;
    record.repeat_y = flags.repeat_y;
    record.parallax = flags.parallax;
    // Depth is read unsigned and reinterpreted, so a stored 0xFFFFFFFF becomes -1.
    record.depth = static_cast<std::int32_t>(depth);
    record.parallax_x = background_value_from_thousandths(parallax_x);
    record.parallax_y = background_value_from_thousandths(parallax_y);
    record.scroll_speed_x = background_value_from_thousandths(scroll_x);
    record.scroll_speed_y = background_value_from_thousandths(scroll_y);
    record.scroll_mode = scroll_mode;

    // Kind 1 is an image list. Kind 0 and any value above 2 have no tail, so the record ends with
    // the scroll mode.
    if (kind == 1) {
        std::uint16_t image_count = 0, image_speed = 0;
        if (!in.u16(image_count) || !in.u16(image_speed)) return RecordRead::truncated;
        record.image_speed = background_value_from_thousandths(image_speed);
        if (!in.fits(image_count, min_image_name_size)) return RecordRead::truncated;
        record.images.resize(image_count);
        for (std::string& image : record.images) {
            if (const RecordRead read = read_string(in, image); read != RecordRead::ok) return read;
        }
    } else if (kind == 2) {
        std::uint16_t tile_count = 0;
        if (!in.u16(record.tile_width) || !in.u16(record.tile_height) || !in.u16(tile_count)) {
            return RecordRead::truncated;
        }
        if (!in.fits(tile_count, min_animated_tile_size)) return RecordRead::truncated;
        record.animated_tiles.resize(tile_count);
        for (AnimatedTile& tile : record.animated_tiles) {
            if (read_animated_tile(in, tile) != RecordRead::ok) return RecordRead::truncated;
        }
    }
    return RecordRead::ok;
}

// Carries no id: a location is identified by its position in the table, assigned after the whole
// file has been read.
RecordRead read_location_record(ByteReader& in, LocationRecord& record)
{
    if (const RecordRead read = read_string(in, record.name); read != RecordRead::ok) return read;
    if (const RecordRead read = read_string(in, record.room_path); read != RecordRead::ok) return read;
    if (!in.i32(record.x) || !in.i32(record.y)) return RecordRead::truncated;
    return RecordRead::ok;
}

// Sprites and backgrounds: an id in range is kept for storing, any other is reported.
bool id_in_range(std::uint32_t id)
{
    // The comparison is unsigned, so a stored 0xFFFFFFFF, which would be -1 as int32 and look like
    // a blank record, is rejected too.
    if (id <= max_database_id) return true;
    log_stdout("Record id ") << id << " out of range, skipped.\n";
    return false;
}

// Ids were bounded when read, so the table grows to at most max_database_id + 1 entries.
template <class Record>
void store_by_id(std::vector<Record>& table, Record&& record)
{
    const auto id = static_cast<std::size_t>(record.id);
    if (id < table.size()) {
        // A record landing on an occupied id replaces the old one entirely, including fields that
        // other code filled in after loading.
        table[id] = std::move(record);
        return;
    }
    // With two entries and id 5, resize adds blanks at 2, 3 and 4, and push_back then lands at 5.
    // When id equals the size, resize changes nothing.
    table.resize(id); // blank records fill the gap
    table.push_back(std::move(record));
}

// The road every database follows up to its records: lookup, header, version, kind. Then
// read_record (ByteReader&) -> RecordRead is called until the data end. False, with the
// message printed, when anything fails; the caller stores nothing then.
template <class ReadRecord>
bool read_database(const std::string& path, std::uint8_t version, std::uint8_t kind, const char* wrong_kind,
                   ReadRecord&& read_record)
{
    log_stdout("Attempting to load TDB \"") << path << "\"...\n";
    std::vector<std::uint8_t> bytes;
    switch (read_resource(path, bytes)) {
    case ResourceRead::ok: break;
    case ResourceRead::not_found: log_stdout("TDB does not exist.\n"); return false;
    case ResourceRead::archive_failed:
        log_stdout("An error occured trying to load the TDB from a TRA.\n");
        return false;
    case ResourceRead::open_failed: log_stdout("An error occured when trying to access the file\n"); return false;
    }

    log_stdout("Read File Header\n");
    // A header cut short is as corrupt as a wrong magic.
    if (bytes.size() < header_size ||
        !std::equal(std::begin(database_magic), std::end(database_magic), bytes.begin())) {
        log_stdout("Not a Tuln database or file corrupt.\n");
        return false;
    }
    const std::uint8_t file_version = bytes[7];
    const std::uint8_t file_kind = bytes[8];
    log_stdout("File Header is valid. Version of the file is ") << static_cast<unsigned>(file_version) << "\n";
    if (file_version != version) {
        log_stdout("Incompatible file version.\n");
        return false;
    }
    if (file_kind != kind) {
        log_stdout(wrong_kind);
        return false;
    }

    ByteReader in(bytes);
    in.skip(header_size);
    // A file with only its nine header bytes skips the loop and succeeds with no records. The
    // readers return ok only after consuming bytes, which is what ends the loop.
    while (!in.at_end()) {
        switch (read_record(in)) {
        case RecordRead::ok: break;
        case RecordRead::truncated: log_stdout("Record truncated.\n"); return false;
        case RecordRead::corrupt: log_stdout("Record corrupt.\n"); return false;
        }
    }
    return true;
}

// Sprites and backgrounds: read_record (ByteReader&, id, Record&) -> RecordRead, every record
// with an id in range kept, and all stored at their ids once the whole file has read.
template <class Record, class ReadRecord>
bool load_by_id(const std::string& path, std::uint8_t version, std::uint8_t kind, const char* wrong_kind,
                ReadRecord&& read_record, std::vector<Record>& table)
{
    // Holds the records until the end of the data is reached; an error in the last one must not
    // leave the first ones in the table.
    std::vector<Record> staged;
    const bool read = read_database(path, version, kind, wrong_kind, [&](ByteReader& in) {
        std::uint32_t id = 0;
        Record record;
        const RecordRead result = read_record(in, id, record);
        // An out-of-range id still returns ok: its record's bytes have been consumed, so the
        // reader stands at the next record and the loop can go on.
        if (result == RecordRead::ok && id_in_range(id)) {
            record.id = static_cast<std::int32_t>(id);
            staged.push_back(std::move(record));
        }
        return result;
    });
    if (!read) return false;
    // Stored in file order, so when an id occurs twice the later record wins.
    for (Record& record : staged) store_by_id(table, std::move(record));
    return true;
}

} // namespace

// An input of 500 gives 32768, a half in 16.16, and 1 gives 65 because 65.536 is cut. The largest
// input, 65535, gives 4294901, well inside int32.
std::int32_t speed_from_thousandths(std::uint16_t value)
{
    return fix16_div(value, 1000);
}

// Not interchangeable with speed_from_thousandths: 2597 comes to 170197.00008 and so 170197 here,
// against 170196.992 and so 170196 there. Negative input mirrors positive: -1 gives -65.
std::int32_t background_value_from_thousandths(std::int32_t value)
{
    // The float constant is part of the format: 65.536f is 65.53600311279297, and the product
    // is exact in double, so the truncated result is the same everywhere.
    constexpr double scale = static_cast<double>(65.536f);
    return static_cast<std::int32_t>(static_cast<double>(value) * scale);
}

bool load_location_database(const std::string& path)
{
    std::vector<LocationRecord> staged;
    const bool read = read_database(path, location_database_version, location_database_kind,
                                    "Not a Location database.\n", [&](ByteReader& in) {
                                        LocationRecord record;
                                        const RecordRead result = read_location_record(in, record);
                                        if (result == RecordRead::ok) staged.push_back(std::move(record));
                                        return result;
                                    });
    if (!read) return false;
    for (LocationRecord& record : staged) {
        // The size is read before each append, so it is the slot the record is about to take: with
        // four locations present, the first new one gets index 4.
        record.index = static_cast<std::int32_t>(location_database.size());
        location_database.push_back(std::move(record));
    }
    return true;
}

bool load_background_database(const std::string& path)
{
    return load_by_id(path, background_database_version, background_database_kind, "Not a Background database.\n",
                      read_background_record, background_database);
}

bool load_sprite_database(const std::string& path)
{
    return load_by_id(path, sprite_database_version, sprite_database_kind, "Not a Sprite database.\n",
                      read_sprite_record, sprite_database);
}

// The pointer refers into the vector and holds until a load grows the table or reset_databases
// clears it.
const LocationRecord* get_location(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= location_database.size()) return nullptr;
    return &location_database[static_cast<std::size_t>(index)];
}

// Scans the table from the start, so the cost grows with the highest id loaded. The result is
// mutable and points into sprite_database; a later load may move or replace the record.
SpriteRecord* find_sprite_record(const std::string& name)
{
    if (name.empty()) return nullptr;
    for (SpriteRecord& record : sprite_database) {
        if (record.id != -1 && record.name == name) return &record;
    }
    return nullptr;
}

// Pointers obtained from get_location or find_sprite_record are dead afterwards, and location
// indexes start from 0 again.
void reset_databases()
{
    sprite_database.clear();
    background_database.clear();
    location_database.clear();
}

} // namespace qir_tuln
