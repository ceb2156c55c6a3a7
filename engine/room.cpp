#include "engine/room.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "engine/archive.h"
#include "engine/binary_io.h"
#include "engine/camera.h"
#include "engine/collision.h"
#include "engine/engine.h"
#include "engine/gfx/background.h"
#include "engine/log.h"
#include "engine/object.h"

namespace qir_tuln {

std::string current_room_path;
PendingSpawn pending_spawn;

namespace {

constexpr std::uint8_t room_magic[6] = {0x86, 'T', 'u', 'l', 'n', 'R'};
constexpr std::uint8_t room_version = 2;

// Set while the objects a load took out of the old room wait for the flush: one room change
// between two flushes. Objects destroyed otherwise earlier in the frame do not count; they wait in
// the destroy queue as they are.
bool old_room_awaits_flush = false;

// What a room change replaces lives on until the next flush: the step that asked for the change
// may still be walking the old type lists or drawing with the old backgrounds.
void retire_old_room()
{
    auto backgrounds = std::make_shared<std::vector<Background*>>(take_background_list());
    after_next_flush([backgrounds] {
        for (Background* bg : *backgrounds) delete bg;
    });
    retire_all_instances();
    clear_collision_layers();
}

// What the records read so far hold against the room's budgets; each record stays within the
// limits of its own kind, but many small records would add up to gigabytes.
struct RoomBudget {
    std::uint32_t backgrounds = 0;
    std::int64_t tiles = 0;      // placed by the file or laid out by a background itself
    std::int64_t grid_cells = 0; // as grid_budget_cells counts them, over every grid made
};

const char* const too_many_backgrounds = "The room has too many backgrounds. The rest of it is not loaded.\n";
const char* const too_many_tiles = "The room has too many tiles. The rest of it is not loaded.\n";
const char* const too_many_grid_cells = "The room has too many collision cells. The rest of it is not loaded.\n";

// A background for the room, or null once the room holds its most backgrounds or the tiles the
// background lays out itself (an emulated repeat) would pass the tile budget; it is taken back then.
Background* budgeted_background(int x, int y, std::uint16_t id, RoomBudget& budget)
{
    if (budget.backgrounds == max_room_backgrounds) {
        log_stdout(too_many_backgrounds);
        return nullptr;
    }
    Background* bg = background_create(x, y, id);
    const auto own_tiles = static_cast<std::int64_t>(bg->tiles.size());
    if (own_tiles > max_room_tiles - budget.tiles) {
        background_destroy_last();
        log_stdout(too_many_tiles);
        return nullptr;
    }
    ++budget.backgrounds;
    budget.tiles += own_tiles;
    return bg;
}

// Record 1: a background and its tile layers. False when the load ends here: the data ran out
// or a budget was reached (the backgrounds made so far then keep their tiles, meshes built).
bool read_background(ByteReader& in, RoomBudget& budget)
{
    std::uint16_t id = 0;
    std::int32_t x = 0, y = 0;
    std::uint8_t layers = 0;
    if (!in.u16(id) || !in.i32(x) || !in.i32(y) || !in.u8(layers)) return false;
    Background* first = budgeted_background(x, y, id, budget);
    if (first == nullptr) return false;
    // Where a budget ends the load, the backgrounds made so far keep their tiles, meshes built.
    const auto build_made_meshes = [first](Background* current) {
        if (current != nullptr && current != first) current->build_tile_mesh();
        first->build_tile_mesh();
    };
    for (int l = 0; l < layers; ++l) {
        std::uint8_t ignored = 0, own_depth = 0;
        std::int32_t depth = 0, count = 0;
        if (!in.u8(ignored) || !in.u8(own_depth)) return false;
        if (own_depth == 1 && !in.i32(depth)) return false;
        if (!in.i32(count)) return false;
        Background* target = first;
        if (own_depth == 1) {
            target = budgeted_background(x, y, id, budget);
            if (target == nullptr) {
                build_made_meshes(nullptr);
                return false;
            }
            target->depth = depth;
            draw_list_mark_dirty();
        }
        // The count is only believed as far as the data goes: each tile takes 10 bytes.
        for (std::int32_t t = 0; t < count; ++t) {
            std::int32_t tx = 0, ty = 0;
            std::uint16_t tile = 0;
            if (!in.i32(tx) || !in.i32(ty) || !in.u16(tile)) return false;
            if (budget.tiles == max_room_tiles) {
                build_made_meshes(target);
                log_stdout(too_many_tiles);
                return false;
            }
            ++budget.tiles;
            target->add_tile(tx, ty, tile);
        }
        if (own_depth == 1) target->build_tile_mesh();
    }
    if (layers > 0) first->build_tile_mesh();
    return true;
}

// Record 2: one object. The instance-id counter advances even for a type the factory refuses,
// so the file's later objects keep the ids scripts know them by.
bool read_object(ByteReader& in, const std::map<std::uint16_t, std::uint16_t>& declared, std::int32_t& counter)
{
    std::uint16_t type_id = 0;
    std::int32_t x = 0, y = 0, custom = 0;
    if (!in.u16(type_id) || !in.i32(x) || !in.i32(y) || !in.i32(custom)) return false;
    std::vector<std::uint8_t> extra;
    bool has_extra = false;
    if (const auto it = declared.find(type_id); it != declared.end()) {
        std::uint32_t length = it->second;
        if (length == 0 && !in.u32(length)) return false;
        if (!in.bytes(length, extra)) return false; // refused before allocating when too long
        has_extra = true;
    }
    Object* obj = create_object_of_type(x, y, type_id, custom, counter);
    ++counter;
    if (obj == nullptr) return true;
    register_instance(obj);
    if (has_extra) obj->extra_data = std::move(extra);
    log_stdout("Read Object Instance (ID: ")
        << counter << " X: " << x << " Y: " << y << " OID: " << type_id << " CustomInt: " << custom
        << " Name: " << object_type_name(*obj) << ")\n";
    return true;
}

// Record 3: free shapes in pixels.
bool read_shapes(ByteReader& in)
{
    std::uint16_t layer = 0, count = 0;
    if (!in.u16(layer) || !in.u16(count)) return false;
    CollisionLayer& target = get_collision_layer(layer);
    for (int i = 0; i < count; ++i) {
        std::uint8_t kind = 0;
        std::int32_t x = 0, y = 0;
        std::int16_t w = 0, h = 0;
        if (!in.u8(kind) || !in.i32(x) || !in.i32(y) || !in.i16(w) || !in.i16(h)) return false;
        target.add_shape(x, y, w, h, kind);
    }
    return true;
}

// Record 5: a grid with its shapes in cells, sized by the room size read so far. False when the
// load ends here: the data ran out, or the grid would take the room's grids past their budget
// (checked before the layer is made or its grid replaced).
bool read_grid(ByteReader& in, RoomBudget& budget)
{
    std::uint16_t layer = 0, cw = 0, ch = 0, count = 0;
    if (!in.u16(layer) || !in.u16(cw) || !in.u16(ch) || !in.u16(count)) return false;
    // A grid made again on its layer counts again: each one is allocated and cleared, and a file of
    // nothing but grid records on one layer would otherwise load for minutes.
    const std::int64_t held = budget.grid_cells + grid_budget_cells(cw, ch, room_width, room_height);
    if (held > max_room_grid_cells) {
        log_stdout(too_many_grid_cells);
        return false;
    }
    budget.grid_cells = held;
    CollisionLayer& target = get_collision_layer(layer);
    const bool grid_made = target.reset_grid(cw, ch, room_width, room_height);
    for (int i = 0; i < count; ++i) {
        std::uint8_t kind = 0;
        std::int16_t x = 0, y = 0, w = 0, h = 0;
        if (!in.u8(kind) || !in.i16(x) || !in.i16(y) || !in.i16(w) || !in.i16(h)) return false;
        if (grid_made) target.add_grid_shape(kind, x, y, w, h);
    }
    return true;
}

} // namespace

bool load_room(const std::string& path)
{
    log_stdout("Attempting to load room \"") << path << "\"...\n";
    if (old_room_awaits_flush) {
        log_stdout("Old room not cleaned up yet. Please let the current step finish first.\n");
        return false;
    }
    std::vector<std::uint8_t> data;
    switch (read_resource(path, data)) {
    case ResourceRead::not_found: log_stdout("The room does not exist.\n"); return false;
    case ResourceRead::open_failed: log_stdout("An error occured when trying to access the file\n"); return false;
    case ResourceRead::archive_failed:
        log_stdout("An error occured trying to load the room from a TRA.\n");
        return false;
    case ResourceRead::ok: break;
    }

    ByteReader in(data);
    std::uint8_t header[7] = {}; // a file shorter than the header reads as zeros: not a room
    for (std::uint8_t& b : header) in.u8(b);
    log_stdout("Read File Header\n");
    if (!std::equal(std::begin(room_magic), std::end(room_magic), header)) {
        log_stdout("Not a room or file corrupt.\n");
        return false;
    }
    log_stdout("File Header is valid. Version of the file is ") << static_cast<int>(header[6]) << "\n";
    if (header[6] != room_version) {
        log_stdout("Incompatible file version.\n");
        return false;
    }

    set_room_size(0, 0);
    reset_camera_for_room();
    const std::size_t queued = destroy_queue.size();
    retire_old_room();
    if (destroy_queue.size() != queued) {
        old_room_awaits_flush = true;
        after_next_flush([] { old_room_awaits_flush = false; });
    }
    current_room_path = path;

    const std::size_t first_new = instance_list.size();
    std::int32_t counter = 0;
    std::map<std::uint16_t, std::uint16_t> declared;
    RoomBudget budget;
    // Records until the data ends; a record cut short or one past a budget ends the load with
    // what was applied.
    for (std::uint8_t type = 0; in.u8(type);) {
        bool whole = true;
        switch (type) {
        case 0: {
            std::int32_t w = 0, h = 0;
            whole = in.i32(w) && in.i32(h);
            if (whole) set_room_size(w, h);
            break;
        }
        case 1: whole = read_background(in, budget); break;
        case 2: whole = read_object(in, declared, counter); break;
        case 3: whole = read_shapes(in); break;
        case 4: {
            std::uint16_t type_id = 0, length = 0;
            whole = in.u16(type_id) && in.u16(length);
            if (whole) declared.try_emplace(type_id, length); // the first declaration wins
            break;
        }
        case 5: whole = read_grid(in, budget); break;
        default: break; // an unknown type byte is skipped alone
        }
        if (!whole) break;
    }

    // on_create in file order; objects these calls create get theirs from instance_create.
    const std::size_t end = instance_list.size();
    for (std::size_t i = first_new; i < end && i < instance_list.size(); ++i) instance_list[i]->on_create();
    mark_room_changed();
    return true;
}

bool room_change_awaits_flush()
{
    return old_room_awaits_flush;
}

bool change_room(const std::string& path, TransitionCallback callback)
{
    capture_transition_old_screen();
    const bool result = load_room(path);
    camera_snap();
    begin_transition(callback);
    return result;
}

void set_pending_spawn(int facing, int x, int y)
{
    pending_spawn = PendingSpawn{facing, x, y};
}

bool take_pending_spawn(PendingSpawn& spawn)
{
    if (pending_spawn.x == INT_MIN || pending_spawn.y == INT_MIN) return false;
    spawn = pending_spawn;
    pending_spawn.x = INT_MIN;
    pending_spawn.y = INT_MIN;
    return true;
}

void reset_room_state()
{
    current_room_path.clear();
    pending_spawn = PendingSpawn{};
    old_room_awaits_flush = false;
}

} // namespace qir_tuln
