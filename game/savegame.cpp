#include "game/savegame.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "engine/binary_io.h"
#include "engine/engine.h"
#include "engine/gfx/transition.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/room.h"
#include "game/character.h"

namespace qir_tuln::game {

namespace {

constexpr std::array<std::uint8_t, 5> save_magic{0x02, 'V', 'K', 'M', 'S'};
constexpr std::uint8_t save_version = 1;
constexpr std::uint8_t save_header_field_count = 4;

// Field ids, header and data counted apart.
constexpr std::uint16_t header_value_field = 0;
constexpr std::uint16_t header_time_field = 1;
constexpr std::uint16_t header_location_field = 2;
constexpr std::uint16_t header_completion_field = 3;

constexpr std::uint16_t data_respawn_field = 0;
constexpr std::uint16_t data_saved_value_field = 1;
constexpr std::uint16_t data_level_field = 2;
constexpr std::uint16_t data_story_counters_field = 3;
constexpr std::uint16_t data_story_flags_field = 4;
constexpr std::uint16_t data_health_field = 5;
constexpr std::uint16_t data_shuriken_field = 6;
constexpr std::uint16_t data_exits_field = 7;

// The respawn field holds both coordinates before the room's name; a level field its index and
// two bytes.
constexpr std::size_t respawn_point_bytes = 8;
constexpr std::size_t level_field_bytes = 4;
constexpr std::size_t max_field_bytes = 0xFFFF;

// The data fields every save of this writer holds (the level fields only with levels): without
// any of them the file was cut short.
constexpr unsigned required_data_fields = 1u << data_respawn_field | 1u << data_saved_value_field |
                                          1u << data_story_counters_field | 1u << data_story_flags_field |
                                          1u << data_health_field | 1u << data_shuriken_field | 1u << data_exits_field;

void put_field_start(std::vector<std::uint8_t>& out, std::uint16_t id, std::size_t length)
{
    put_u16(out, id);
    put_u16(out, static_cast<std::uint16_t>(length));
}

void put_text(std::vector<std::uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// Values as little-endian images of size bytes and back.
void to_image(std::uint64_t value, std::uint8_t* image, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t from_image(const std::uint8_t* image, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value |= std::uint64_t{image[i]} << (8 * i);
    return value;
}

std::int32_t i32_from_image(const std::uint8_t* image)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(from_image(image, 4)));
}

// A payload of length bytes over the front of image: as many bytes as both hold replace the
// image's, the rest of the payload is skipped. A payload shorter than the value so keeps the
// value's high bytes, as the first reader did by reading into the record's memory.
bool read_over(ByteReader& in, std::uint16_t length, std::uint8_t* image, std::size_t size, std::size_t& taken)
{
    taken = std::min<std::size_t>(length, size);
    for (std::size_t i = 0; i < taken; ++i) {
        if (!in.u8(image[i])) return false;
    }
    return in.skip(length - taken);
}

bool read_over(ByteReader& in, std::uint16_t length, std::uint8_t* image, std::size_t size)
{
    std::size_t taken = 0;
    return read_over(in, length, image, size, taken);
}

// Integers in a row (i32 each) under one payload.
template <std::size_t count>
bool read_i32s_over(ByteReader& in, std::uint16_t length, const std::array<int*, count>& values)
{
    std::array<std::uint8_t, 4 * count> image{};
    for (std::size_t i = 0; i < count; ++i) to_image(static_cast<std::uint32_t>(*values[i]), &image[4 * i], 4);
    if (!read_over(in, length, image.data(), image.size())) return false;
    for (std::size_t i = 0; i < count; ++i) *values[i] = i32_from_image(&image[4 * i]);
    return true;
}

// A one-byte value, zero-extended; an empty payload leaves it.
bool read_byte_over(ByteReader& in, std::uint16_t length, int& value)
{
    std::uint8_t byte = 0;
    std::size_t taken = 0;
    if (!read_over(in, length, &byte, 1, taken)) return false;
    if (taken == 1) value = byte;
    return true;
}

bool read_text(ByteReader& in, std::size_t length, std::string& text)
{
    std::vector<std::uint8_t> bytes;
    if (!in.bytes(length, bytes)) return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// The magic and the version, which a file too short for them has as zeros. Prints the game's line
// once the magic is right.
bool read_magic_and_version(ByteReader& in)
{
    std::array<std::uint8_t, save_magic.size() + 1> start{};
    for (std::uint8_t& b : start) in.u8(b);
    if (!std::equal(save_magic.begin(), save_magic.end(), start.begin())) return false;
    const std::uint8_t version = start.back();
    log_stdout("File Header is valid. Version of the file is ") << static_cast<int>(version) << "\n";
    return version == save_version && in.ok();
}

bool read_data_field(ByteReader& in, std::uint16_t id, std::uint16_t length, GameProgress& p, unsigned& seen)
{
    switch (id) {
    case data_respawn_field: {
        // Too short for the point: names no room.
        if (length < respawn_point_bytes) return in.skip(length);
        std::int32_t x = 0, y = 0;
        if (!in.i32(x) || !in.i32(y) || !read_text(in, length - respawn_point_bytes, p.respawn_room)) return false;
        p.respawn_x = x;
        p.respawn_y = y;
        break;
    }
    case data_saved_value_field:
        if (!read_i32s_over<1>(in, length, {&p.saved_value})) return false;
        break;
    case data_level_field: {
        if (length < level_field_bytes) return in.skip(length);
        std::uint16_t index = 0;
        std::uint8_t unlocked = 0, cleared = 0;
        if (!in.u16(index) || !in.u8(unlocked) || !in.u8(cleared) || !in.skip(length - level_field_bytes)) return false;
        *level_state_of(p, index) = LevelState{unlocked != 0, cleared != 0};
        break;
    }
    case data_story_counters_field:
        if (!read_i32s_over<2>(in, length, {&p.story_stage, &p.tower_progress})) return false;
        break;
    case data_story_flags_field:
        if (!read_over(in, length, p.story_flags.data(), p.story_flags.size())) return false;
        break;
    case data_health_field:
        if (!read_byte_over(in, length, p.health)) return false;
        break;
    case data_shuriken_field:
        if (!read_byte_over(in, length, p.shuriken_count)) return false;
        break;
    case data_exits_field: {
        std::array<std::uint8_t, 2> image{p.exit_a_pending, p.exit_b_pending};
        if (!read_over(in, length, image.data(), image.size())) return false;
        p.exit_a_pending = image[0] != 0;
        p.exit_b_pending = image[1] != 0;
        break;
    }
    default: return in.skip(length);
    }
    seen |= 1u << id;
    return true;
}

bool read_header_field(ByteReader& in, std::uint16_t id, std::uint16_t length, SaveSlotInfo& info)
{
    switch (id) {
    case header_value_field: {
        std::array<std::uint8_t, 2> image{};
        to_image(static_cast<std::uint16_t>(info.header_value), image.data(), image.size());
        if (!read_over(in, length, image.data(), image.size())) return false;
        info.header_value = static_cast<int>(from_image(image.data(), image.size()));
        return true;
    }
    case header_time_field: {
        std::array<std::uint8_t, 8> image{};
        to_image(static_cast<std::uint64_t>(info.saved_at), image.data(), image.size());
        if (!read_over(in, length, image.data(), image.size())) return false;
        info.saved_at = static_cast<std::int64_t>(from_image(image.data(), image.size()));
        return true;
    }
    case header_location_field: return read_text(in, length, info.location_name);
    case header_completion_field: return read_byte_over(in, length, info.completion_percent);
    default: return in.skip(length);
    }
}

// The file at start.save_path as the game, when it reads whole and its room loads.
bool load_savegame_over(const GameProgress& start)
{
    log_stdout("Trying to load savegame \"") << start.save_path << "\"...\n";
    std::vector<std::uint8_t> bytes;
    if (!read_file_bytes(start.save_path, bytes)) return false;
    // A new game apart from the header values: nothing of the game being played leaks into the loaded one.
    GameProgress loaded;
    loaded.save_path = start.save_path;
    loaded.header_value = start.header_value;
    loaded.saved_at = start.saved_at;
    loaded.location_name = start.location_name;
    loaded.save_slot = start.save_slot;
    loaded.completion_percent = start.completion_percent;
    if (!read_savegame_bytes(bytes, loaded) || loaded.respawn_room.empty()) return false;

    // The room's objects read the loaded record as they are made, so it is the game before the load.
    const GameProgress replaced = game_progress;
    const PendingSpawn replaced_spawn = pending_spawn;
    set_game_progress(loaded);
    set_pending_spawn(facing_down, loaded.respawn_x, loaded.respawn_y);
    if (!change_room(loaded.respawn_room, transition_fade_black)) {
        set_game_progress(replaced);
        set_pending_spawn(replaced_spawn.facing, replaced_spawn.x, replaced_spawn.y);
        return false;
    }
    // Dying now goes back to where the save was loaded, not to the last checkpoint of another game.
    store_checkpoint_progress();
    return true;
}

} // namespace

std::string save_slot_path(int slot)
{
    return save_folder + "save_" + std::to_string(slot) + ".sav";
}

bool SaveSlotInfo::read(const std::string& file)
{
    path = file;
    return read_header();
}

bool SaveSlotInfo::read_header()
{
    std::vector<std::uint8_t> bytes;
    if (!read_file_bytes(path, bytes)) return false;
    return read_save_header_bytes(bytes, *this);
}

bool write_savegame_bytes(const GameProgress& progress, std::vector<std::uint8_t>& out)
{
    const std::size_t respawn_length = respawn_point_bytes + progress.respawn_room.size();
    if (progress.location_name.size() > max_field_bytes || respawn_length > max_field_bytes) return false;

    std::vector<std::uint8_t> image(save_magic.begin(), save_magic.end());
    put_u8(image, save_version);
    put_u8(image, save_header_field_count);
    put_field_start(image, header_value_field, 2);
    put_u16(image, static_cast<std::uint16_t>(progress.header_value & 0xFFFF));
    put_field_start(image, header_time_field, 8);
    put_i64(image, progress.saved_at);
    put_field_start(image, header_location_field, progress.location_name.size());
    put_text(image, progress.location_name);
    put_field_start(image, header_completion_field, 1);
    put_u8(image, static_cast<std::uint8_t>(progress.completion_percent));

    put_field_start(image, data_respawn_field, respawn_length);
    put_i32(image, progress.respawn_x);
    put_i32(image, progress.respawn_y);
    put_text(image, progress.respawn_room);
    put_field_start(image, data_saved_value_field, 4);
    put_i32(image, progress.saved_value);
    for (std::size_t i = 0; i < progress.level_states.size(); ++i) {
        put_field_start(image, data_level_field, level_field_bytes);
        put_u16(image, static_cast<std::uint16_t>(i));
        put_u8(image, progress.level_states[i].unlocked);
        put_u8(image, progress.level_states[i].cleared);
    }
    put_field_start(image, data_story_counters_field, 8);
    put_i32(image, progress.story_stage);
    put_i32(image, progress.tower_progress);
    put_field_start(image, data_story_flags_field, progress.story_flags.size());
    image.insert(image.end(), progress.story_flags.begin(), progress.story_flags.end());
    put_field_start(image, data_health_field, 1);
    put_u8(image, static_cast<std::uint8_t>(progress.health));
    // One byte holds the count: more than it can hold keeps as many as it can, not the count mod 256.
    put_field_start(image, data_shuriken_field, 1);
    put_u8(image, static_cast<std::uint8_t>(std::clamp(progress.shuriken_count, 0, 255)));
    put_field_start(image, data_exits_field, 2);
    put_u8(image, progress.exit_a_pending ? 1 : 0);
    put_u8(image, progress.exit_b_pending ? 1 : 0);
    out = std::move(image);
    return true;
}

bool read_savegame_bytes(const std::vector<std::uint8_t>& bytes, GameProgress& progress)
{
    ByteReader in(bytes);
    if (!read_magic_and_version(in)) return false;
    std::uint8_t header_fields = 0;
    if (!in.u8(header_fields)) return false;
    for (int i = 0; i < header_fields; ++i) {
        std::uint16_t id = 0, length = 0;
        if (!in.u16(id) || !in.u16(length) || !in.skip(length)) return false;
    }
    GameProgress parsed = progress;
    unsigned seen = 0;
    while (!in.at_end()) {
        std::uint16_t id = 0, length = 0;
        if (!in.u16(id) || !in.u16(length)) return false;
        if (!read_data_field(in, id, length, parsed, seen)) return false;
    }
    if ((seen & required_data_fields) != required_data_fields) return false;
    progress = std::move(parsed);
    return true;
}

bool read_save_header_bytes(const std::vector<std::uint8_t>& bytes, SaveSlotInfo& info)
{
    ByteReader in(bytes);
    log_stdout("Read File Header\n");
    if (!read_magic_and_version(in)) return false;
    SaveSlotInfo parsed;
    parsed.path = info.path;
    parsed.save_slot = info.save_slot;
    std::uint8_t header_fields = 0;
    if (!in.u8(header_fields)) return false;
    for (int i = 0; i < header_fields; ++i) {
        std::uint16_t id = 0, length = 0;
        if (!in.u16(id) || !in.u16(length) || !read_header_field(in, id, length, parsed)) return false;
    }
    info = std::move(parsed);
    return true;
}

bool write_savegame()
{
    // Stamped first, as the save menu shows it, whether the save then works or not.
    game_progress.saved_at = wall_clock_now();
    std::vector<std::uint8_t> bytes;
    if (!write_savegame_bytes(game_progress, bytes)) return false;
    const std::filesystem::path folder = std::filesystem::path(game_progress.save_path).parent_path();
    std::error_code ignored; // a folder that cannot be made fails the write below
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    return write_file_replacing(game_progress.save_path, bytes, nullptr);
}

bool save_game_to(const std::string& path)
{
    game_progress.save_path = path;
    return write_savegame();
}

bool load_savegame()
{
    return load_savegame_over(game_progress);
}

bool load_save_slot(const SaveSlotInfo& info)
{
    GameProgress start = game_progress;
    start.save_path = info.path;
    start.header_value = info.header_value;
    start.saved_at = info.saved_at;
    start.location_name = info.location_name;
    start.save_slot = info.save_slot;
    start.completion_percent = info.completion_percent;
    return load_savegame_over(start);
}

} // namespace qir_tuln::game
