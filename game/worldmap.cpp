/*
 * Walks the figure over the world map along path tiles, enters levels, and reveals the paths that
 * finished levels open. Standing, the figure reads input; walking, it follows the waypoints a tile
 * holds for the side it is entered from, tile after tile, until one does not lead on. Level
 * entries know what each of their two exits opens and send out unlockers, which turn hidden path
 * tiles into walkable ones while the figure waits. Figure and unlockers share the path layer's
 * tile list and the figure's path_table.
 */
#include "game/worldmap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/binary_io.h"
#include "engine/camera.h"
#include "engine/collision.h"
#include "engine/database.h"
#include "engine/fix16.h"
#include "engine/gfx/background.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/transition.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/int_range.h"
#include "engine/log.h"
#include "engine/room.h"
#include "engine/sprite.h"
#include "engine/text/strings.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/tables.h"
#include "game/ui/message_box.h"

namespace qir_tuln::game {

namespace {

constexpr std::uint32_t worldmap_background_id = 1;
constexpr int figure_up_sprite = 8;
constexpr int figure_down_sprite = 9; // also standing
constexpr int figure_side_sprite = 10;
constexpr int figure_entering_sprite = 15;
constexpr int standing_frame = 1;
constexpr int held_walk_repeats = 4;
constexpr int camera_lead_x = 20;
constexpr int camera_lead_y = 30;
constexpr int unlock_step_ms = 100;
constexpr int entry_size = 16;
constexpr int entry_data_minimum = 8;
constexpr char unknown_location[] = "???";

// The tower's top on the map, and the tiles that show it after the scene outside it.
constexpr int tower_left_x = 552;
constexpr int tower_right_x = 568;
constexpr int tower_top_y = 48;
constexpr std::uint16_t changed_tower_left = 374;
constexpr std::uint16_t changed_tower_right = 375;

// The start of the tile that holds v, for tiles of size (> 0) from 0.
int tile_start(std::int64_t v, int size)
{
    std::int64_t q = v / size;
    // Division rounds toward zero, so -1 / 16 gives 0; the remainder shows that and q becomes -1,
    // which puts the tile start at -16. Without it, points left of 0 would land in tile 0.
    if (v % size != 0 && v < 0) --q;
    return clamp_to_int32(q * size);
}

bool hidden_tile(std::uint16_t id)
{
    // A hidden tile is a path id shifted up by worldmap_hidden_offset. Taking the offset off again
    // gives an id below worldmap_path_rows, which is why callers test this before they look up a
    // row.
    return id >= worldmap_hidden_offset && id < worldmap_hidden_offset + worldmap_path_rows;
}

// A direction byte of the creation data: 0xFF is none.
int direction_from_byte(std::uint8_t b)
{
    // The cast to a signed byte turns 0xFF into -1 and leaves small values as they are.
    return static_cast<std::int8_t>(b);
}

// The list of the path table a move in direction d enters its tile by; -1 for none.
int list_for_move(int d)
{
    // Diagonals have no list of their own and end in -1, so the result must be tested before it is
    // used as an index.
    switch (d) {
    case map_up: return entered_moving_up;
    case map_right: return entered_moving_right;
    case map_down: return entered_moving_down;
    case map_left: return entered_moving_left;
    default: return -1;
    }
}

int figure_sprite(int direction)
{
    if (direction == map_up) return figure_up_sprite;
    if (direction == map_down || direction == map_standing) return figure_down_sprite;
    return figure_side_sprite; // mirrored for left
}

obj_worldmap_player* first_figure()
{
    return dynamic_cast<obj_worldmap_player*>(instance_first(type_worldmap_player));
}

// The path-layer tile at a point: its place in the layer's tile list, or null.
BackgroundTile* tile_under(Background& layer, std::int64_t px, std::int64_t py)
{
    const std::uint16_t pos = layer.tile_at(clamp_to_int32(px), clamp_to_int32(py));
    // The pointer leads into the layer's own list, so writing through it changes the map. It must
    // not be kept across a change of the list's size.
    return pos == no_tile ? nullptr : &layer.tiles[pos];
}

// Reveals the tile at a point when it is hidden.
void reveal_at(Background& layer, std::int64_t px, std::int64_t py)
{
    // A tile that is already visible is left alone, so overlapping reveals cannot take the offset
    // off twice.
    if (BackgroundTile* t = tile_under(layer, px, py); t != nullptr && hidden_tile(t->tile_index))
        t->tile_index = static_cast<std::uint16_t>(t->tile_index - worldmap_hidden_offset);
}

} // namespace

Background* worldmap_layer(int n)
{
    // The id test comes first, so n counts down only on matching layers: n = 1 passes over one
    // match and returns the second. Beyond the last match the result is null, which is what ends
    // the loop in on_create.
    for (Background* bg : background_list)
        if (bg->background_id == worldmap_background_id && n-- == 0) return bg;
    return nullptr;
}

Background* worldmap_path_layer()
{
    // By position among the map's layers: 0 takes the tower tiles, 1 holds the paths, and those
    // from 2 up are switched off in on_create.
    Background* layer = worldmap_layer(1);
    // Without a tile size there is no grid to walk.
    if (layer == nullptr || layer->tile_width == 0 || layer->tile_height == 0) return nullptr;
    return layer;
}

obj_worldmap_level_entry* worldmap_entry_under(const Object& figure)
{
    auto* entry = dynamic_cast<obj_worldmap_level_entry*>(instance_place(figure, type_worldmap_level_entry, 0, 0));
    // The figure can ask before the entry's own on_create has run. A repeated read returns at
    // once.
    if (entry != nullptr) entry->read_creation_data();
    return entry;
}

// The figure.

obj_worldmap_player::obj_worldmap_player(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_), path_table(build_worldmap_path_table())
{}

void obj_worldmap_player::on_create()
{
    // Snapped at the room file's position first, because the draw offset is measured from it. A
    // waiting spawn point then replaces the position and keeps that offset.
    snap_to_path_grid();
    auto_continue = false;
    direction = map_standing;
    sprite->set_frame(standing_frame);
    if (PendingSpawn spawn; take_pending_spawn(spawn)) {
        set_x(spawn.x);
        set_y(spawn.y);
    }
    // walk_once moves the fixed-point pair and writes x and y from it, so the pair has to start
    // from the final position.
    fixed_x = int_to_fix16(x);
    fixed_y = int_to_fix16(y);
    follow_with_camera();
    for (int n = 2; Background* bg = worldmap_layer(n); ++n) bg->visible = false;
    // Needs the final position too, since the entry is looked up under the figure.
    take_exit_of_level();
    if (story_flag_set(story_flag_tower_outside_seen)) patch_changed_tower();
    // The HUD gets the figure's instance id as its custom int. It has to exist before
    // update_caption, which does nothing without one.
    instance_create(0, 0, type_worldmap_hud, instance_id);
    update_caption();
    game_progress.health = 100;
}

// The figure stands on the top-left corner of its tile and is drawn where the room file put it,
// raised by half a tile.
void obj_worldmap_player::snap_to_path_grid()
{
    // These stay in force when there is no path layer, and the position is then left unsnapped.
    half_tile_w = 8;
    half_tile_h = 8;
    draw_offset_x = 0;
    draw_offset_y = 0;
    const Background* layer = worldmap_path_layer();
    if (layer == nullptr) return;
    const auto tw = static_cast<int>(layer->tile_width);
    const auto th = static_cast<int>(layer->tile_height);
    const int old_x = x;
    const int old_y = y;
    // With 16-pixel tiles, adding 8 picks the nearest tile start: 100 gives 96 and 105 gives 112.
    // The draw offset makes up for the shift: it is 4 for x = 100, and 100 - 96 - 8 = -4 for y =
    // 100.
    x = tile_start(std::int64_t{x} + 8, tw);
    y = tile_start(std::int64_t{y} + 8, th);
    draw_offset_x = clamp_to_int32(std::int64_t{old_x} - x);
    draw_offset_y = clamp_to_int32(std::int64_t{old_y} - y - th / 2);
    half_tile_w = tw / 2;
    half_tile_h = th / 2;
}

void obj_worldmap_player::follow_with_camera()
{
    // The figure claims the camera only when nothing else is its target; the settings below apply
    // either way.
    if (camera_target_id == -1) {
        set_camera_override(false);
        set_camera_target(instance_id);
    }
    set_camera_smooth(true);
    set_camera_offset(camera_lead_x, camera_lead_y);
    set_camera_bounds_enabled(false);
    // Last, so that the snap works with the target, offset and bounds just set.
    camera_snap();
}

// Back from a level: the entry the figure returns to is cleared, and the way out taken opens
// the path to the level it leads to.
void obj_worldmap_player::take_exit_of_level()
{
    if (!game_progress.exit_a_pending && !game_progress.exit_b_pending) return;
    if (obj_worldmap_level_entry* entry = worldmap_entry_under(*this); entry != nullptr && entry->custom_int != 0) {
        world_level_state(entry->level_id)->cleared = 1;
        // With both exits pending, b decides the direction and the level to open.
        const bool by_b = game_progress.exit_b_pending;
        const int d = by_b ? entry->direction_b : entry->direction_a;
        if (d != map_standing) {
            // The path is revealed tile by tile this once. The unlocked state set below makes the
            // entry's on_create reveal it instantly on later visits.
            entry->spawn_unlocker(d, false);
            world_level_state(by_b ? entry->unlock_b : entry->unlock_a)->unlocked = 1;
        }
    }
    // Dropped even when no entry was found, so a pending exit counts for one arrival only.
    game_progress.exit_a_pending = false;
    game_progress.exit_b_pending = false;
}

void obj_worldmap_player::patch_changed_tower()
{
    Background* map = worldmap_layer(0);
    if (map == nullptr) return;
    struct Patch {
        const char* label;
        int x;
        std::uint16_t id;
    };
    for (const Patch& p :
         {Patch{"1TID", tower_left_x, changed_tower_left}, Patch{"2TID", tower_right_x, changed_tower_right}}) {
        BackgroundTile* t = tile_under(*map, p.x, tower_top_y);
        // A half without a tile is skipped alone; the other is still changed.
        if (t == nullptr) continue;
        log_stdout(p.label) << t->tile_index << "\n";
        t->tile_index = p.id;
    }
    // The mesh is built from the tile list, so the new ids show only after this.
    map->build_tile_mesh();
}

void obj_worldmap_player::step()
{
    // While the game is frozen there is no input and no walking; only the caption is kept current.
    if (freeze_flags != 0) {
        update_caption();
        return;
    }
    // Walking and entering wait until the last unlocker is gone, so the figure never walks on a
    // path that is still being revealed.
    if (!instance_exists(type_worldmap_unlocker)) {
        if (waypoints.empty()) {
            stand();
            if (destroyed) return; // entered a level: the map is gone
        } else {
            const int repeats = input_held(ButtonPrimary) ? held_walk_repeats : 1;
            // Holding the button repeats the normal step four times. A higher speed could jump
            // over a waypoint, which walk_once has to meet exactly. The list is tested each time
            // because walk_once can use it up.
            for (int i = 0; i < repeats && !waypoints.empty(); ++i) walk_once();
        }
    }
    // Tested again after the walk, which may have ended in this very step.
    if (waypoints.empty()) {
        direction = map_standing;
        sprite->set_frame(standing_frame);
    }
    // After a warp this also replaces the entering sprite, since the figure stays on the map.
    set_sprite(figure_sprite(direction));
    if (direction != map_standing) sprite->animate();
    update_caption();
}

// Standing on a node: the save slot's location and the respawn point follow the figure, and a
// press enters the level under it or starts a walk.
void obj_worldmap_player::stand()
{
    const obj_worldmap_level_entry* entry = worldmap_entry_under(*this);
    // The entry's own name wins over the location record's; the question marks remain when there
    // is neither, or no entry with a location.
    std::string location = unknown_location;
    if (entry != nullptr && entry->custom_int != 0) {
        if (!entry->display_name.empty()) location = entry->display_name;
        else if (const LocationRecord* rec = get_location(entry->custom_int)) location = rec->name;
    }
    // Written on every step at rest, so a respawn leads back to the last place the figure stood,
    // not to a point along a walk.
    game_progress.location_name = location;
    game_progress.respawn_room = current_room_path;
    game_progress.respawn_x = x;
    game_progress.respawn_y = y;

    // An entry without a record lets the press fall through to the directions. After a success
    // nothing more may be done here, as a room change can have destroyed the figure.
    if (entry != nullptr && input_pressed(ButtonPrimary) && enter(*entry)) return;
    // The first match wins: right beats left when both are pressed in the same step.
    if (input_pressed(ButtonRight)) start_move(map_right);
    else if (input_pressed(ButtonLeft)) start_move(map_left);
    else if (input_pressed(ButtonUp)) start_move(map_up);
    else if (input_pressed(ButtonDown)) start_move(map_down);
}

bool obj_worldmap_player::enter(const obj_worldmap_level_entry& entry)
{
    const LocationRecord* rec = get_location(entry.custom_int);
    if (rec == nullptr) return false;
    // Set before the iris target, whose centre is measured from this sprite's cell.
    set_sprite(figure_entering_sprite);
    if (rec->room_path.empty()) {
        // A warp to another node of this map: no room change, so no spawn is left waiting.
        move_to(rec->x, rec->y);
        return true;
    }
    set_pending_spawn(entry.spawn_facing, rec->x, rec->y);
    // In screen pixels: an entry at x = 200 with a cell 16 wide and the view at 120 gives 200 + 8
    // - 120 = 88.
    set_iris_target(clamp_to_int32(std::int64_t{entry.x} + sprite->cell_width / 2 - view.x),
                    clamp_to_int32(std::int64_t{entry.y} + sprite->cell_height / 2 - 8 - view.y), type_id);
    // Last, because the spawn point and the iris target must be in place for the change and the
    // figure may not outlive it.
    change_room(rec->room_path, transition_iris);
    return true;
}

void obj_worldmap_player::move_to(int px, int py)
{
    // Position and fixed-point pair change together; otherwise the next walk would start from the
    // old place and pull the figure back.
    set_x(px);
    set_y(py);
    fixed_x = int_to_fix16(x);
    fixed_y = int_to_fix16(y);
}

// One repetition of the walk: the next waypoint, or the next tile once the last is reached.
void obj_worldmap_player::walk_once()
{
    // Waypoints are relative to the entered tile and meant for the figure's centre, while x and y
    // are its corner. So half a tile is added here and taken off again for set_velocity_towards.
    // With a tile at 96, a waypoint of 8 and half a tile of 8, the centre aims at 104 and the
    // corner at 96.
    const std::int64_t cx = std::int64_t{x} + half_tile_w;
    const std::int64_t cy = std::int64_t{y} + half_tile_h;
    if (cx == std::int64_t{origin_x} + waypoints.front().x && cy == std::int64_t{origin_y} + waypoints.front().y) {
        waypoints.erase(waypoints.begin());
        if (!waypoints.empty()) {
            set_velocity_towards(clamp_to_int32(std::int64_t{origin_x} + waypoints.front().x - half_tile_w),
                                 clamp_to_int32(std::int64_t{origin_y} + waypoints.front().y - half_tile_h));
        } else if (auto_continue) {
            // The tile itself says which way the path goes on. start_move fills the list again, or
            // leaves it empty when the next tile cannot be entered, and that ends the walk.
            direction = continue_direction;
            start_move(direction);
        }
        // With a new target the same repetition goes on to its first step, so the figure does not
        // pause at a waypoint.
        if (waypoints.empty()) return;
    }
    const std::int64_t tx = std::int64_t{origin_x} + waypoints.front().x;
    const std::int64_t ty = std::int64_t{origin_y} + waypoints.front().y;
    // Velocities carry no direction: the side the target lies on picks the sign, and an axis that
    // has arrived stays still.
    if (cx < tx) fixed_x = clamp_to_int32(std::int64_t{fixed_x} + velocity_x);
    else if (cx > tx) fixed_x = clamp_to_int32(std::int64_t{fixed_x} - velocity_x);
    if (cy < ty) fixed_y = clamp_to_int32(std::int64_t{fixed_y} + velocity_y);
    else if (cy > ty) fixed_y = clamp_to_int32(std::int64_t{fixed_y} - velocity_y);
    // Fractions survive in the fixed-point pair, so a velocity of 0.5 still moves the figure one
    // pixel every two repetitions.
    x = fix16_to_int(fixed_x);
    y = fix16_to_int(fixed_y);
}

// Looks at the neighbour of the tile under the figure's centre and loads its waypoints if it can
// be entered from this side. Nothing is changed before all tests have passed. Both callers arrive
// with an empty list, and after a refused move it is still empty, which step takes as standing.
void obj_worldmap_player::start_move(int d)
{
    const Background* layer = worldmap_path_layer();
    if (layer == nullptr) return;
    const auto tw = static_cast<int>(layer->tile_width);
    const auto th = static_cast<int>(layer->tile_height);
    const int tx = tile_start(std::int64_t{x} + half_tile_w, tw);
    const int ty = tile_start(std::int64_t{y} + half_tile_h, th);
    int dx = 0, dy = 0, list = 0, moving = map_standing;
    switch (d) {
    case map_up: dy = -1, list = entered_moving_up, moving = map_up; break;
    case map_down: dy = 1, list = entered_moving_down, moving = map_down; break;
    case map_right: dx = 1, list = entered_moving_right, moving = map_right; break;
    // A diagonal uses the list and the sprite of its sideways half. From the tile at (96, 96) with
    // 16-pixel tiles, up and right leads to (112, 80).
    case map_up_right: dx = 1, dy = -1, list = entered_moving_right, moving = map_right; break;
    case map_down_right: dx = 1, dy = 1, list = entered_moving_right, moving = map_right; break;
    case map_left: dx = -1, list = entered_moving_left, moving = map_left; break;
    case map_up_left: dx = -1, dy = -1, list = entered_moving_left, moving = map_left; break;
    case map_down_left: dx = -1, dy = 1, list = entered_moving_left, moving = map_left; break;
    default: return;
    }
    const int nx = clamp_to_int32(std::int64_t{tx} + std::int64_t{dx} * tw);
    const int ny = clamp_to_int32(std::int64_t{ty} + std::int64_t{dy} * th);
    const std::uint16_t pos = layer->tile_at(nx, ny);
    if (pos == no_tile) return;
    const std::uint16_t id = layer->tiles[pos].tile_index;
    // Other ids are no path to walk on, and the test keeps the row lookup below
    // worldmap_path_rows.
    if (id >= worldmap_path_rows) return;
    const PathTile& row = path_table[id];
    const auto l = static_cast<std::size_t>(list);
    // An empty list means that the tile has no way in from this side.
    if (row.lists[l].empty()) return;
    // A copy, since walk_once erases the waypoints it reaches while the table must stay whole for
    // the next visit.
    waypoints = row.lists[l];
    origin_x = nx;
    origin_y = ny;
    speed = row.speed;
    // Only tiles of the path kind lead on by themselves; at the end of any other the walk stops
    // and stand takes input again.
    auto_continue = row.kind == path_kind_path;
    direction = moving;
    continue_direction = row.continue_direction[l];
    set_velocity_towards(clamp_to_int32(std::int64_t{origin_x} + waypoints.front().x - half_tile_w),
                         clamp_to_int32(std::int64_t{origin_y} + waypoints.front().y - half_tile_h));
}

// Gives the longer axis the full speed and the shorter one its share, so both arrive together:
// with speed 1.0 and distances of 8 and 4, (4 << 16) / 8 is 32768, or 0.5. Equal distances come
// first and include 0 and 0, so neither division can meet a zero.
void obj_worldmap_player::set_velocity_towards(int px, int py)
{
    const std::int64_t dx = std::abs(std::int64_t{px} - x);
    const std::int64_t dy = std::abs(std::int64_t{py} - y);
    if (dx == dy) {
        velocity_x = speed;
        velocity_y = speed;
    } else if (dy < dx) {
        velocity_x = speed;
        velocity_y = fix16_mul(speed, static_cast<std::int32_t>((dy << 16) / dx));
    } else {
        velocity_y = speed;
        velocity_x = fix16_mul(speed, static_cast<std::int32_t>((dx << 16) / dy));
    }
}

void obj_worldmap_player::update_caption()
{
    auto* hud = dynamic_cast<obj_worldmap_hud*>(instance_first(type_worldmap_hud));
    if (hud == nullptr) return;
    const obj_worldmap_level_entry* entry = worldmap_entry_under(*this);
    // An entry whose custom int is 0 has no location and is treated like no entry at all.
    if (entry == nullptr || entry->custom_int == 0) {
        hud->location_id = -1;
        hud->set_caption("");
        hud->level_id = 0;
        return;
    }
    hud->location_id = entry->custom_int;
    // The record is needed only for an entry without a name of its own. If there is none either,
    // the empty caption closes the box.
    const LocationRecord* rec = entry->display_name.empty() ? get_location(entry->custom_int) : nullptr;
    hud->set_caption(rec != nullptr ? rec->name : entry->display_name);
    hud->level_id = entry->level_id;
}

void obj_worldmap_player::draw()
{
    const int dx = clamp_to_int32(std::int64_t{x} + draw_offset_x);
    const int dy = clamp_to_int32(std::int64_t{y} + draw_offset_y);
    // Left shares the side sprite with right and is flipped by the horizontal factor of -1.
    if (direction == map_left) sprite->draw_transformed(dx, dy, sprite->cell_width, 0, -1.0f, 1.0f, 0.0f);
    else sprite->draw(dx, dy, 0);
}

// The HUD.

obj_worldmap_hud::obj_worldmap_hud(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_worldmap_hud::on_create()
{
    player_id = custom_int;
    location_id = -1;
    caption_box = nullptr;
    level_id = 0;
}

void obj_worldmap_hud::step()
{
    // The last test keeps a second press from stacking another pause object on the first.
    if (freeze_flags == 0 && input_pressed(ButtonPause) && !instance_exists(type_pause))
        instance_create(0, 0, type_pause, 0);
}

void obj_worldmap_hud::set_caption(const std::string& text)
{
    // update_caption calls this on every step, so an unchanged text must cost nothing and leave
    // the box alone.
    if (text == caption) return;
    caption = text;
    if (text.empty()) {
        // The box is told to close and forgotten at once, so the next caption makes a new one
        // instead of writing to a box on its way out.
        if (caption_box != nullptr) caption_box->closing = true;
        caption_box = nullptr;
        return;
    }
    if (caption_box == nullptr) {
        caption_box = dynamic_cast<obj_message_box*>(instance_create(0, 0, type_message_box, 0));
        if (caption_box == nullptr) return;
        // The depth changes after the box was created, so the draw list has to be put in order
        // again.
        caption_box->depth = depth;
        draw_list_mark_dirty();
    }
    caption_box->set_text(text);
    caption_box->x = 0;
    caption_box->y = 0;
}

// Level entries.

obj_worldmap_level_entry::obj_worldmap_level_entry(int x_, int y_, int type_id_, int custom_int_,
                                                   std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_)
{
    // From the start, not from on_create: a figure before the entry in the room file looks for
    // it in its own on_create, and an entry it cannot find loses the level's exit for good.
    sprite->set_bbox_right(entry_size);
    sprite->set_bbox_bottom(entry_size);
}

void obj_worldmap_level_entry::on_create()
{
    read_creation_data();
    // An unlock id of 0 means that the exit opens nothing, and it is tested first so that no state
    // is asked for it. A path opened earlier gets an instant unlocker.
    if (unlock_a != 0 && world_level_state(unlock_a)->unlocked != 0 && direction_a != map_standing)
        spawn_unlocker(direction_a, true);
    if (unlock_b != 0 && world_level_state(unlock_b)->unlocked != 0 && direction_b != map_standing)
        spawn_unlocker(direction_b, true);
}

void obj_worldmap_level_entry::read_creation_data()
{
    if (data_read_) return;
    data_read_ = true;
    // Each field is taken only when the data holds it; what is missing keeps its default.
    if (extra_data.size() >= entry_data_minimum) {
        // The data holds a 16-bit level id, the name up to a zero byte, a facing byte, then for
        // each exit a 16-bit unlock id and a direction byte. With the name "AB" the zero is byte
        // 4, the facing byte 5, exit a bytes 6 to 8 and exit b bytes 9 to 11.
        ByteReader in(extra_data);
        in.u16(level_id);
        const auto text = extra_data.begin() + 2;
        const auto end = std::find(text, extra_data.end(), std::uint8_t{0});
        name.assign(text, end);
        // The reader has only passed the level id and must skip the name with its zero to line up
        // with the next field. Without a zero byte the name takes all the rest and the exits keep
        // their defaults.
        if (end != extra_data.end() && in.skip(name.size() + 1)) {
            std::uint8_t b = 0;
            if (in.u8(b)) spawn_facing = b;
            if (in.u16(unlock_a) && in.u8(b)) direction_a = direction_from_byte(b);
            if (in.u16(unlock_b) && in.u8(b)) direction_b = direction_from_byte(b);
        }
    }
    translate_name();
}

void obj_worldmap_level_entry::translate_name()
{
    const std::string& text = translate(name);
    // name stays the key for translation; without a text for it the key itself is shown.
    display_name = text.empty() ? name : text;
}

void obj_worldmap_level_entry::spawn_unlocker(int d, bool instant)
{
    // The unlocker starts beside the entry, one box width or height away: from x = 200 with a box
    // 16 wide, map_right puts it at 216.
    const std::int64_t w = std::int64_t{sprite->bbox_right} - sprite->bbox_left;
    const std::int64_t h = std::int64_t{sprite->bbox_bottom} - sprite->bbox_top;
    std::int64_t ux = x, uy = y;
    switch (d) {
    case map_up: uy -= h; break;
    case map_right: ux += w; break;
    case map_down: uy += h; break;
    case map_left: ux -= w; break;
    default: break;
    }
    auto* unlocker = dynamic_cast<obj_worldmap_unlocker*>(
        instance_create(clamp_to_int32(ux), clamp_to_int32(uy), type_worldmap_unlocker, 0));
    if (unlocker == nullptr) return;
    // Filled in after creation, because the unlocker's on_create sets instant back to false.
    unlocker->direction = d;
    if (instant) {
        unlocker->instant = true;
        // An instant unlocker goes through its whole path in this one call and destroys itself at
        // the end, so the pointer must not be used afterwards.
        unlocker->step();
    }
}

// Unlockers.

obj_worldmap_unlocker::obj_worldmap_unlocker(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_worldmap_unlocker::on_create()
{
    path_done = false;
    instant = false;
}

void obj_worldmap_unlocker::step()
{
    // Only the newest unlocker rebuilds the path layer's mesh, for every unlocker's reveals.
    const std::vector<Object*>& unlockers = instances_of_type(type_worldmap_unlocker);
    // Settled before the loop, since a reveal can add unlockers for branches and change the list.
    const bool newest = !unlockers.empty() && unlockers.back() == this;
    Background* layer = worldmap_path_layer();
    // Between two tiles an unlocker only waits for its timer. The newest still rebuilds the mesh,
    // because older ones may have revealed tiles in the meantime.
    if (!instant && !step_timer.finished && !step_timer.paused) {
        step_timer.tick();
        if (newest && layer != nullptr) layer->build_tile_mesh();
        return;
    }
    const obj_worldmap_player* figure = first_figure();
    for (;;) {
        // The end comes at the node the path leads to, at a tile that is not hidden, or when the
        // layer or the figure is missing; the figure is needed for its path table.
        if (path_done || layer == nullptr || figure == nullptr || !reveal_and_move(*layer, figure->path_table)) {
            instance_destroy(this);
            return;
        }
        if (newest) layer->build_tile_mesh();
        // Each tile is followed by a wait of 100 ms, so five tiles take about half a second. An
        // instant unlocker loops on instead; as every pass uses up one hidden tile and a visible
        // one ends it, the loop cannot run forever.
        step_timer.restart_ms(unlock_step_ms);
        if (!instant) {
            step_timer.tick();
            return;
        }
    }
}

// Handles one tile: makes it visible, takes the way on from its row and moves there. False means
// that nothing was hidden here. The last node still returns true, and path_done ends the unlocker
// on its next pass.
bool obj_worldmap_unlocker::reveal_and_move(Background& layer, const std::vector<PathTile>& table)
{
    BackgroundTile* tile = tile_under(layer, x, y);
    if (tile == nullptr || !hidden_tile(tile->tile_index)) return false;
    if (!instant) play_sound(snd_type);
    const std::uint16_t id = static_cast<std::uint16_t>(tile->tile_index - worldmap_hidden_offset);
    tile->tile_index = id;
    if (id == 0) path_done = true; // the node of the entry the path leads to
    const PathTile& row = table[id];
    const std::int64_t tw = layer.tile_width;
    const std::int64_t th = layer.tile_height;
    if (const int list = list_for_move(direction); list >= 0) {
        direction = row.continue_direction[static_cast<std::size_t>(list)];
    } else if (direction == map_up_right || direction == map_up_left || direction == map_down_right ||
               direction == map_down_left) {
        // The two straight neighbours carry the corners of the diagonal's picture.
        const std::int64_t side = direction == map_up_right || direction == map_down_right ? tw : -tw;
        const std::int64_t vertical = direction == map_up_right || direction == map_up_left ? -th : th;
        reveal_at(layer, std::int64_t{x} + side, y);
        reveal_at(layer, x, std::int64_t{y} + vertical);
        y = clamp_to_int32(std::int64_t{y} + vertical);
        direction = side > 0 ? map_right : map_left;
    }
    // Branches are placed around the current tile, so this has to come before the move below. Id 0
    // is the path's end and starts none.
    if (row.kind == path_kind_node && id != 0) spawn_branches(layer, table);
    switch (direction) {
    case map_right: x = clamp_to_int32(std::int64_t{x} + tw); break;
    case map_up: y = clamp_to_int32(std::int64_t{y} - th); break;
    case map_down: y = clamp_to_int32(std::int64_t{y} + th); break;
    case map_left: x = clamp_to_int32(std::int64_t{x} - tw); break;
    default: break;
    }
    return true;
}

// A crossroads: every hidden way out that can be entered from here is revealed by an unlocker
// of its own.
void obj_worldmap_unlocker::spawn_branches(Background& layer, const std::vector<PathTile>& table)
{
    const std::int64_t tw = layer.tile_width;
    const std::int64_t th = layer.tile_height;
    struct Branch {
        std::int64_t dx, dy;
        int list, d;
    };
    // Pairs each neighbour with the list it is entered by when coming from here, so the one to the
    // left is tested for being entered moving left.
    for (const Branch& b :
         {Branch{-tw, 0, entered_moving_left, map_left}, Branch{tw, 0, entered_moving_right, map_right},
          Branch{0, -th, entered_moving_up, map_up}, Branch{0, th, entered_moving_down, map_down}}) {
        const BackgroundTile* t = tile_under(layer, std::int64_t{x} + b.dx, std::int64_t{y} + b.dy);
        if (t == nullptr || !hidden_tile(t->tile_index)) continue;
        const PathTile& next = table[static_cast<std::size_t>(t->tile_index - worldmap_hidden_offset)];
        // A hidden tile with no way in from this side is not joined to the crossroads and stays
        // hidden.
        if (next.lists[static_cast<std::size_t>(b.list)].empty()) continue;
        auto* branch = dynamic_cast<obj_worldmap_unlocker*>(instance_create(
            clamp_to_int32(std::int64_t{x} + b.dx), clamp_to_int32(std::int64_t{y} + b.dy), type_worldmap_unlocker, 0));
        // The branch already stands on the neighbour, still hidden, and reveals it in its own
        // step.
        if (branch != nullptr) branch->direction = b.d;
    }
}

} // namespace qir_tuln::game
