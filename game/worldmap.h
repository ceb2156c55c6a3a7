// The world map: a small figure of the hero walking the drawn paths between level entries, the
// caption with the name of the level under it, and the unlockers that reveal a path tile by tile.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/timer.h"

namespace qir_tuln {
class Background;
}

namespace qir_tuln::game {

class obj_message_box;
class obj_worldmap_level_entry;

// Directions on the map, clockwise from up; standing has none.
inline constexpr int map_up = 0;
inline constexpr int map_up_right = 1;
inline constexpr int map_right = 2;
inline constexpr int map_down_right = 3;
inline constexpr int map_down = 4;
inline constexpr int map_down_left = 5;
inline constexpr int map_left = 6;
inline constexpr int map_up_left = 7;
inline constexpr int map_standing = -1;

// The waypoint lists of a path tile, by the way the tile is entered.
inline constexpr int entered_moving_left = 0;
inline constexpr int entered_moving_right = 1;
inline constexpr int entered_moving_up = 2;
inline constexpr int entered_moving_down = 3;

// Path-layer tile ids: a row of the path table, or the same row not yet revealed.
inline constexpr int worldmap_path_rows = 64;
inline constexpr int worldmap_hidden_offset = 64;

inline constexpr std::uint8_t path_kind_node = 0; // the figure stops here
inline constexpr std::uint8_t path_kind_path = 1; // the figure walks on by itself

struct PathPoint {
    int x = 0; // inside the tile, from its top-left corner
    int y = 0;

    friend bool operator==(const PathPoint&, const PathPoint&) = default;
};

// One row of the path table: how the figure crosses a path-layer tile.
struct PathTile {
    std::uint8_t kind = path_kind_node;
    std::int32_t speed = 0x10000; // Fix16 pixels per frame
    // Indexed by entered_moving_*; an empty list cannot be entered that way.
    std::array<std::vector<PathPoint>, 4> lists;
    // The direction a path tile is left in after the last waypoint of that list; straight on
    // where nothing else is given.
    std::array<int, 4> continue_direction = {map_left, map_right, map_up, map_down};
};

// The 64 rows, indexed by path-layer tile id.
std::vector<PathTile> build_worldmap_path_table();

// The n-th background of id 1 (from 0): 0 the map picture, 1 the path layer, further ones hidden.
Background* worldmap_layer(int n);
// The path layer, or null when the room has none with a tile size.
Background* worldmap_path_layer();

// Type id 5. x and y are the top-left corner of the path tile it stands on.
class obj_worldmap_player : public Object {
public:
    std::int32_t fixed_x = 0; // Fix16; x and y are the integer parts
    std::int32_t fixed_y = 0;
    int half_tile_w = 8;
    int half_tile_h = 8;
    int draw_offset_x = 0;
    int draw_offset_y = 0;
    std::vector<PathTile> path_table;
    std::vector<PathPoint> waypoints; // still to reach, relative to the origin
    int origin_x = 0;                 // top-left corner of the tile being crossed
    int origin_y = 0;
    bool auto_continue = false; // the tile being crossed is a path tile
    int continue_direction = map_standing;
    int direction = map_standing;
    std::int32_t speed = 0x10000; // Fix16
    std::int32_t velocity_x = 0;  // Fix16, toward the next waypoint
    std::int32_t velocity_y = 0;

    obj_worldmap_player(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}

    // Starts crossing the neighbour tile in direction d; refused (nothing changes) where there is
    // no revealed tile that can be entered that way.
    void start_move(int d);
    // Velocities so that both axes arrive at (px, py), a position of x and y, together.
    void set_velocity_towards(int px, int py);
    // The HUD's caption after the level entry under the figure.
    void update_caption();

private:
    void snap_to_path_grid();
    void follow_with_camera();
    void take_exit_of_level();
    void patch_changed_tower();
    void stand();
    // Primary on an entry: false when its location does not exist and the press does nothing.
    bool enter(const obj_worldmap_level_entry& entry);
    void walk_once();
    void move_to(int px, int py);
};

// Type id 6. Draws nothing itself: the caption is a message box.
class obj_worldmap_hud : public Object {
public:
    std::int32_t player_id = -1; // instance id of the figure that made it (its custom int)
    std::string caption;
    int location_id = -1; // location of the entry under the figure, -1 none
    std::uint16_t level_id = 0;
    obj_message_box* caption_box = nullptr; // not owned; it closes and goes by itself

    obj_worldmap_hud(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override {}
    void on_create() override;
    void step() override;
    void on_destroy() override {}

    // Shows text in the caption box; an empty text closes it.
    void set_caption(const std::string& text);
};

// Type id 7. A node of the map; the custom int is the location confirming on it leads to
// (0 counts as none for the caption, the save slot and clearing).
class obj_worldmap_level_entry : public Object {
public:
    std::string name; // a string-table key or a plain name
    std::string display_name;
    std::uint16_t level_id = 0;
    int spawn_facing = 2; // facing down, as a pending spawn starts
    std::uint16_t unlock_a = 0;
    int direction_a = map_standing;
    std::uint16_t unlock_b = 0;
    int direction_b = map_standing;

    obj_worldmap_level_entry(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override {}
    void on_create() override;
    void step() override {}
    void on_destroy() override {}

    // Fills the fields from the creation data once. The figure calls it too: an entry after the
    // figure in the room file has not had its on_create when the figure looks at it.
    void read_creation_data();
    // display_name from name in the current language.
    void translate_name();
    // An unlocker one tile beside the entry in d, walking that way; an instant one reveals its
    // whole path at once and silently.
    void spawn_unlocker(int d, bool instant);

private:
    bool data_read_ = false;
};

// The level entry under the figure, its creation data read; null when none.
obj_worldmap_level_entry* worldmap_entry_under(const Object& figure);

// Type id 8. Reveals one path tile per 100 ms along its path, or all at once when instant.
class obj_worldmap_unlocker : public Object {
public:
    int direction = map_standing; // set by the creator
    Timer step_timer;             // paused and finished until the first reveal
    bool path_done = false;
    bool instant = false;

    obj_worldmap_unlocker(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override {}
    void on_create() override;
    void step() override;
    void on_destroy() override {}

private:
    // Reveals the tile under the unlocker and moves on; false when it is done and must go.
    bool reveal_and_move(Background& layer, const std::vector<PathTile>& table);
    void spawn_branches(Background& layer, const std::vector<PathTile>& table);
};

} // namespace qir_tuln::game
