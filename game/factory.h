// The game's object factory: turns a type id into a live object.
#pragma once

#include <cstdint>

#include "engine/object.h"

namespace qir_tuln::game {

// The type ids, as rooms and scripts name them.
inline constexpr int type_character = 0;
// The factory uses an id directly as the row number in its object_types table and does not compare
// it with the id stored in that row. A new id therefore needs its row at the same position, or a
// room asking for one type gets another.
inline constexpr int type_message_queue = 1;
inline constexpr int type_modal_choice = 2;
inline constexpr int type_player = 3;
inline constexpr int type_message_box = 4;
inline constexpr int type_worldmap_player = 5;
inline constexpr int type_worldmap_hud = 6;
inline constexpr int type_worldmap_level_entry = 7;
inline constexpr int type_worldmap_unlocker = 8;
inline constexpr int type_door = 9;
inline constexpr int type_teleport = 10;
inline constexpr int type_comment = 11;
inline constexpr int type_menu_savegame = 12;
inline constexpr int type_title = 13;
inline constexpr int type_startup = 14;
inline constexpr int type_pause = 15;
inline constexpr int type_menu_settings_main = 16;
// The graphics, audio and input pages get depth -10004, one step in front of the main settings
// menu at -10003.
inline constexpr int type_menu_settings_graphics = 17;
inline constexpr int type_menu_settings_audio = 18;
inline constexpr int type_menu_settings_input = 19;
inline constexpr int type_hud = 20;
inline constexpr int type_healthbar_enemy = 21;
inline constexpr int type_enemy = 22;
inline constexpr int type_shuriken = 23;
// The x and y given at creation are the centre; the factory moves the object up and left by half a
// sprite cell.
inline constexpr int type_enemy_death_explosion = 24;
inline constexpr int type_music = 25;
inline constexpr int type_intro = 26;
inline constexpr int type_simple_character = 27;
// Rooms store the sprite id plus one as the custom int: 5 shows sprite 4, and 0 shows a blank.
inline constexpr int type_static_object = 28;
inline constexpr int type_character_spin_jump = 29;
inline constexpr int type_tileset_splitter = 30;
inline constexpr int type_scene_tower_outside = 31;
inline constexpr int type_enemy_dummy = 32;
inline constexpr int type_simple_event = 33;
inline constexpr int type_popup_shuriken = 34;
inline constexpr int type_enemy_chicken = 35;
inline constexpr int type_player_dead = 36;
inline constexpr int type_menu_game_over = 37;
// Its custom int picks the actors readied at creation (1: ids 10 and 11, 2: id 8). They must
// already exist by then, because a missing one is skipped.
inline constexpr int type_scene_forest = 38;
inline constexpr int type_popup_health = 39;
inline constexpr int type_checkpoint = 40;
inline constexpr int type_rope_animator = 41;
inline constexpr int type_fog_renderer = 42;
inline constexpr int type_gate = 43;
inline constexpr int type_button = 44;
// The custom int becomes the flight direction; 0 and 2 switch to the vertical sprite.
inline constexpr int type_flying_bone = 45;
inline constexpr int type_enemy_skeleton = 46;
inline constexpr int type_scene_tower_inside = 47;
inline constexpr int type_scene_flashback = 48;
inline constexpr int type_enemy_watcher = 49;
inline constexpr int type_lever = 50;
inline constexpr int type_breakable_vase = 51;
inline constexpr int type_pushover_vase = 52;
inline constexpr int type_button_wall = 53;
inline constexpr int type_credits_sign = 54;
inline constexpr int type_credits_controller = 55;
inline constexpr int type_touch_controls = 56;
inline constexpr int type_touch_circle_pad = 57;
inline constexpr int type_menu_settings_language = 58;
inline constexpr int type_mobile_touch_element = 59;
inline constexpr int type_menu_settings_touch = 60;
inline constexpr int type_text_file_box = 61;
// One more than the highest id. It sizes the factory's table and bounds its id checks, so it has
// to grow with each new type. A row left unfilled has a null create function and is treated like
// an unknown id.
inline constexpr int object_type_count = 62;

// Allocates the object of the class that belongs to type_id; null (and a log line) for an unknown id.
Object* create_object_of_type(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

// True when the factory can make an object of type_id: its class is in the game.
bool object_type_built(int type_id);

} // namespace qir_tuln::game
