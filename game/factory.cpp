#include "game/factory.h"

#include <string>

#include "engine/collision.h"
#include "engine/int_range.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "game/character.h"
#include "game/comment.h"
#include "game/credits.h"
#include "game/doors.h"
#include "game/enemy.h"
#include "game/enemy_kinds.h"
#include "game/events.h"
#include "game/intro.h"
#include "game/people.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/projectiles.h"
#include "game/props.h"
#include "game/puzzle.h"
#include "game/scene_flashback.h"
#include "game/scene_forest.h"
#include "game/scene_tower_inside.h"
#include "game/scene_tower_outside.h"
#include "game/scenery.h"
#include "game/spin_jumper.h"
#include "game/ui/audio_menu.h"
#include "game/ui/graphics_menu.h"
#include "game/ui/healthbar_enemy.h"
#include "game/ui/hud.h"
#include "game/ui/input_menu.h"
#include "game/ui/language_menu.h"
#include "game/ui/message_box.h"
#include "game/ui/message_queue.h"
#include "game/ui/modal_choice.h"
#include "game/ui/pause.h"
#include "game/ui/popup_pickup.h"
#include "game/ui/savegame_menu.h"
#include "game/ui/settings_menu.h"
#include "game/ui/text_viewer.h"
#include "game/ui/title.h"
#include "game/ui/touch.h"
#include "game/worldmap.h"

namespace qir_tuln::game {

namespace {

using MakeFunction = Object* (*)(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

template <typename T>
Object* make(int x, int y, int type_id, int custom_int, std::int32_t instance_id)
{
    return new T(x, y, type_id, custom_int, instance_id);
}

// The constructor chose the sprite (it depends on the room or the custom int): the factory keeps it.
constexpr int sprite_by_constructor = -1;

struct ObjectType {
    int type_id;
    MakeFunction create; // null while the class is not in the game yet
    int depth;
    int sprite_id;
};

// Indexed by type id. Depths and sprites that depend on the object are finished in set_up.
constexpr ObjectType object_types[object_type_count] = {
    {type_character, &make<obj_character>, 0, 0},              // a script actor
    {type_message_queue, &make<obj_message_queue>, -10000, 5}, // dialogue pages
    {type_modal_choice, &make<obj_modal_choice>, -10001, 0},   // in front of its frame box
    {type_player, &make<obj_player>, 0, 6},
    {type_message_box, &make<obj_message_box>, -10000, 5}, // menu frames, captions
    {type_worldmap_player, &make<obj_worldmap_player>, 0, 9},
    {type_worldmap_hud, &make<obj_worldmap_hud>, -10001, 0},
    {type_worldmap_level_entry, &make<obj_worldmap_level_entry>, -5, 0},
    {type_worldmap_unlocker, &make<obj_worldmap_unlocker>, 0, 0},
    {type_door, &make<obj_door>, 0, sprite_by_constructor}, // by the room's tilesets
    {type_teleport, &make<obj_teleport>, 0, 0},
    {type_comment, &make<obj_comment>, 0, 0},
    {type_menu_savegame, &make<obj_menu_savegame>, -10003, 0},
    {type_title, &make<obj_title>, -10000, 75}, // the backdrop
    {type_startup, &make<obj_startup>, 0, 0},
    {type_pause, &make<obj_pause>, -10000, 0},
    {type_menu_settings_main, &make<obj_menu_settings_main>, -10003, 0},
    {type_menu_settings_graphics, &make<obj_menu_settings_graphics>, -10004, 0},
    {type_menu_settings_audio, &make<obj_menu_settings_audio>, -10004, 0},
    {type_menu_settings_input, &make<obj_menu_settings_input>, -10004, 0},
    {type_hud, &make<obj_hud>, -10003, 5},                          // over every other interface
    {type_healthbar_enemy, &make<obj_healthbar_enemy>, -10000, 17}, // over an enemy's head
    {type_enemy, &make<obj_enemy>, 0, 43},
    {type_shuriken, &make<obj_shuriken>, 0, 23},
    {type_enemy_death_explosion, &make<obj_enemy_death_explosion>, 0, 24}, // depth in set_up
    {type_music, &make<obj_music>, 0, 26},
    {type_intro, &make<obj_intro>, -10000, 0},
    {type_simple_character, &make<obj_simple_character>, 0, sprite_by_constructor}, // by the custom int
    {type_static_object, &make<obj_static_object>, 0, 0},                           // sprite and depth in set_up
    {type_character_spin_jump, &make<obj_character_spin_jump>, 0, 36},
    {type_tileset_splitter, &make<obj_tileset_splitter>, -10000, 0},
    {type_scene_tower_outside, &make<obj_scene_tower_outside>, -10000, 0},
    {type_enemy_dummy, &make<obj_enemy_dummy>, 0, 47},
    {type_simple_event, &make<obj_simple_event>, 0, sprite_by_constructor},                 // by the custom int
    {type_popup_shuriken, &make<obj_popup_pickup_shuriken>, -10000, sprite_by_constructor}, // "+N"
    {type_enemy_chicken, &make<obj_enemy_chicken>, 0, 49},
    {type_player_dead, &make<obj_player_dead>, -10000, 25},       // the hurt pose of the facing's row
    {type_menu_game_over, &make<obj_menu_game_over>, -10003, 51}, // the game-over picture
    {type_scene_forest, &make<obj_scene_forest>, -10000, 0},
    {type_popup_health, &make<obj_popup_pickup_health>, -10000, 55}, // "+N%"
    {type_checkpoint, &make<obj_checkpoint>, -10000, 0},
    {type_rope_animator, &make<obj_rope_animator>, 0, 0},
    {type_fog_renderer, &make<obj_fog_renderer>, -8998, 0},
    {type_gate, &make<obj_gate>, 0, 63},
    {type_button, &make<obj_button>, 0, 64},
    {type_flying_bone, &make<obj_flying_bone>, 0, 65},      // 66 when flying up or down
    {type_enemy_skeleton, &make<obj_enemy_skeleton>, 0, 1}, // the quick one's sprites in set_up
    {type_scene_tower_inside, &make<obj_scene_tower_inside>, -10000, 0},
    {type_scene_flashback, &make<obj_scene_flashback>, -10000, 0},
    {type_enemy_watcher, &make<obj_enemy_watcher>, -10000, 0},
    {type_lever, &make<obj_lever>, 0, 70},
    {type_breakable_vase, &make<obj_breakable_vase>, 0, 72},
    {type_pushover_vase, &make<obj_pushover_vase>, 0, 71},
    {type_button_wall, &make<obj_button_wall>, 0, 73},
    {type_credits_sign, &make<obj_credits_sign>, -1, 83},
    {type_credits_controller, &make<obj_credits_controller>, -10000, 0},
    {type_touch_controls, &make<obj_touch_controls>, -9000, 0},
    {type_touch_circle_pad, &make<obj_touch_circle_pad>, -20000, sprite_by_constructor},
    {type_menu_settings_language, &make<obj_menu_settings_language>, -10003, 0},
    {type_mobile_touch_element, &make<obj_mobile_touch_element>, -20000, sprite_by_constructor},
    {type_menu_settings_touch, &make<obj_menu_settings_touch>, -10003, 0},
    {type_text_file_box, &make<obj_text_file_box>, -20000, 0},
};

// A scene readies the actors already in its room; one missing or of another class is left out.
void preset_actor(std::int32_t instance_id, int facing, bool no_clip)
{
    obj_character* actor = find_character(instance_id);
    if (actor == nullptr) return;
    actor->facing = facing;
    if (no_clip) actor->no_clip = true;
}

// What a type needs beyond its row once its sprite is in place.
void set_up(Object& obj)
{
    switch (obj.type_id) {
    case type_enemy_death_explosion: {
        // Centred on the point it was made at, in front of what lies above its bottom edge.
        const int w = obj.sprite->cell_width;
        const int h = obj.sprite->cell_height;
        obj.x -= w / 2;
        obj.y -= h / 2;
        obj.depth = -(obj.y + h);
        draw_list_mark_dirty();
        break;
    }
    case type_flying_bone: {
        auto& bone = static_cast<obj_flying_bone&>(obj);
        bone.direction = obj.custom_int;
        if (bone.direction == 0 || bone.direction == 2) obj.set_sprite(66);
        break;
    }
    case type_enemy_skeleton: {
        auto& skeleton = static_cast<obj_enemy_skeleton&>(obj);
        const bool quick = skeleton.custom_int != 0;
        skeleton.walk_sprite = quick ? 68 : 1;
        skeleton.throw_sprite = quick ? 69 : 18;
        obj.set_sprite(skeleton.walk_sprite);
        break;
    }
    case type_player_dead: obj.sprite->set_row(obj.custom_int); break;
    case type_gate: {
        // Sorted by its foot; the wall below its bars is what stops the hero.
        auto& gate = static_cast<obj_gate&>(obj);
        gate.base_y = gate.y;
        gate.shape = first_collision_layer().add_shape(gate.x, clamp_to_int32(std::int64_t{gate.y} + 18), 16, 14,
                                                       shape_rectangle);
        gate.depth = clamp_to_int32(-(std::int64_t{gate.y} + gate.sprite->bbox_bottom));
        draw_list_mark_dirty();
        break;
    }
    case type_static_object:
        // The room stores the sprite id + 1; 0 and below give a blank sprite. Sorted by its foot.
        obj.set_sprite(clamp_to_int32(std::int64_t{obj.custom_int} - 1));
        obj.depth = clamp_to_int32(-(std::int64_t{obj.y} + obj.sprite->bbox_bottom));
        draw_list_mark_dirty();
        break;
    case type_button_wall:
        if (obj.custom_int == 1) obj.set_sprite(74); // the eye
        break;
    case type_scene_forest:
        if (obj.custom_int == 1) {
            preset_actor(10, facing_left, true);
            preset_actor(11, facing_left, true);
        } else if (obj.custom_int == 2) {
            preset_actor(8, facing_right, true);
        }
        break;
    case type_scene_tower_inside:
        if (story_flag_set(story_flag_tower_inside_finished) && !story_flag_set(story_flag_tower_inside_seen)) {
            preset_actor(7, facing_down, false);
            preset_actor(8, facing_down, false);
        }
        break;
    case type_scene_flashback:
        preset_actor(0, facing_up, false);
        preset_actor(1, facing_up, false);
        break;
    default: break;
    }
}

} // namespace

Object* create_object_of_type(int x, int y, int type_id, int custom_int, std::int32_t instance_id)
{
    const ObjectType* type = type_id >= 0 && type_id < object_type_count ? &object_types[type_id] : nullptr;
    // An id outside the table creates nothing.
    if (type == nullptr || type->create == nullptr) {
        log_message("Creation of unknown object of ID " + std::to_string(type_id) +
                    " requested. This will probably crash.");
        return nullptr;
    }
    Object* obj = type->create(x, y, type_id, custom_int, instance_id);
    obj->depth = type->depth;
    if (type->sprite_id != sprite_by_constructor) obj->set_sprite(type->sprite_id);
    set_up(*obj);
    return obj;
}

bool object_type_built(int type_id)
{
    return type_id >= 0 && type_id < object_type_count && object_types[type_id].create != nullptr;
}

} // namespace qir_tuln::game
