/*
 * Builds a room file in memory as one growing run of bytes and writes it out at the end. The
 * constructor puts down the header; after it each record call appends a tag byte from 0 to 5 and
 * then its fields, and returns the writer so that calls chain. Records stay in the order of the
 * calls and are not revisited, so a type's declaration has to come before the objects that carry
 * its extra bytes.
 */
#include "engine/room_writer.h"

#include "engine/binary_io.h"

namespace qir_tuln {

RoomWriter::RoomWriter(std::uint8_t version)
{
    bytes_ = {0x86, 'T', 'u', 'l', 'n', 'R', version};
}

RoomWriter& RoomWriter::size(std::int32_t width, std::int32_t height)
{
    put_u8(bytes_, 0);
    put_i32(bytes_, width);
    put_i32(bytes_, height);
    return *this;
}

RoomWriter& RoomWriter::background(std::uint16_t background_id, std::int32_t x, std::int32_t y,
                                   const std::vector<RoomLayer>& layers)
{
    put_u8(bytes_, 1);
    put_u16(bytes_, background_id);
    put_i32(bytes_, x);
    put_i32(bytes_, y);
    // The count is a single byte, so a background can have at most 255 layers.
    put_u8(bytes_, static_cast<std::uint8_t>(layers.size()));
    for (const RoomLayer& layer : layers) {
        put_u8(bytes_, 0);
        put_u8(bytes_, layer.own_depth ? 1 : 0);
        if (layer.own_depth) put_i32(bytes_, layer.depth);
        put_i32(bytes_, static_cast<std::int32_t>(layer.tiles.size()));
        for (const RoomTile& t : layer.tiles) {
            put_i32(bytes_, t.x);
            put_i32(bytes_, t.y);
            put_u16(bytes_, t.tile);
        }
    }
    return *this;
}

RoomWriter& RoomWriter::object(std::uint16_t type_id, std::int32_t x, std::int32_t y, std::int32_t custom_int,
                               const std::vector<std::uint8_t>& extra)
{
    put_u8(bytes_, 2);
    put_u16(bytes_, type_id);
    put_i32(bytes_, x);
    put_i32(bytes_, y);
    put_i32(bytes_, custom_int);
    // What happens to extra depends on the declarations made so far. Declared with length 4, {1,
    // 2} is written as 1, 2, 0, 0 and six bytes are cut to four; declared with length 0, {1, 2}
    // gets the 32-bit count 2 in front. Without a declaration extra is dropped and the record ends
    // with custom_int.
    const auto it = declared_.find(type_id);
    if (it != declared_.end()) {
        if (it->second == 0) {
            put_u32(bytes_, static_cast<std::uint32_t>(extra.size()));
            bytes_.insert(bytes_.end(), extra.begin(), extra.end());
        } else {
            std::vector<std::uint8_t> exact = extra;
            exact.resize(it->second, 0);
            bytes_.insert(bytes_.end(), exact.begin(), exact.end());
        }
    }
    return *this;
}

RoomWriter& RoomWriter::shapes(std::uint16_t layer, const std::vector<RoomShape>& list)
{
    put_u8(bytes_, 3);
    put_u16(bytes_, layer);
    put_u16(bytes_, static_cast<std::uint16_t>(list.size()));
    for (const RoomShape& s : list) {
        put_u8(bytes_, s.kind);
        put_i32(bytes_, s.x);
        put_i32(bytes_, s.y);
        put_i16(bytes_, s.w);
        put_i16(bytes_, s.h);
    }
    return *this;
}

RoomWriter& RoomWriter::declare(std::uint16_t type_id, std::uint16_t length)
{
    put_u8(bytes_, 4);
    put_u16(bytes_, type_id);
    put_u16(bytes_, length);
    // A repeated declaration is still written as a record, but try_emplace keeps the first length,
    // and object goes on using that one.
    declared_.try_emplace(type_id, length);
    return *this;
}

RoomWriter& RoomWriter::grid(std::uint16_t layer, std::uint16_t cell_width, std::uint16_t cell_height,
                             const std::vector<RoomGridShape>& list)
{
    put_u8(bytes_, 5);
    put_u16(bytes_, layer);
    put_u16(bytes_, cell_width);
    put_u16(bytes_, cell_height);
    put_u16(bytes_, static_cast<std::uint16_t>(list.size()));
    for (const RoomGridShape& s : list) {
        put_u8(bytes_, s.kind);
        put_i16(bytes_, s.x);
        put_i16(bytes_, s.y);
        put_i16(bytes_, s.w);
        put_i16(bytes_, s.h);
    }
    return *this;
}

RoomWriter& RoomWriter::raw(const std::vector<std::uint8_t>& more)
{
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
}

bool RoomWriter::write(const std::string& path, std::string* error) const
{
    return write_file_replacing(path, bytes_, error);
}

} // namespace qir_tuln
