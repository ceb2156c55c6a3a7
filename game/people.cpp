/*
 * Gives the people in the rooms their looks, turns them to the hero when he talks to them and
 * picks what they say. The custom int decides nearly everything: the constructor looks up the
 * table with it, step uses it to choose who notices shuriken, and interact switches on it. The
 * hero calls interact with his own facing; the story flags then choose the lines, and
 * open_dialogue hands them to a message queue object. Once that queue has gone, step turns the
 * person back. Helgor's cut-scene goes another way, as a script built into his own parser.
 */
#include "game/people.h"

#include <array>
#include <cstddef>
#include <span>

#include "engine/collision.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/text/strings.h"
#include "game/factory.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/projectiles.h"
#include "game/script/action_stack.h"
#include "game/script/script_builder.h"
#include "game/ui/message.h"
#include "game/ui/message_queue.h"

namespace qir_tuln::game {

namespace {

// The row number is the custom int, so a row put in higher up would shift the looks below it away
// from the custom_int constants. A new person goes just before the closing row, and the size 18
// counts that row too.
constexpr std::array<PersonLook, 18> looks{{
    {29, facing_down, true, false},  // 0 Helgor
    {28, facing_left, true, false},  // 1 the girl
    {27, facing_up, true, false},    // 2 the boy
    {34, facing_down, true, false},  // 3 the king
    {35, facing_right, true, false}, // 4 the throne room's guards
    {35, facing_left, true, false},  // 5
    {6, facing_down, true, false},   // 6 a stand-in with the hero's look
    {35, facing_down, true, false},  // 7 the hallway's guard
    {41, facing_up, true, false},    // 8
    {42, facing_up, true, false},    // 9 goes on moving under the pause menu
    {35, facing_down, true, false},  // 10 the training ground's guards
    {35, facing_down, true, false},  // 11
    {49, facing_right, true, false}, // 12 the chicken's look
    {43, facing_down, true, false},  // 13 Hans
    {85, facing_up, false, false},   // 14
    {86, facing_up, false, false},   // 15
    {84, facing_up, true, true},     // 16
    {43, facing_down, true, false},  // past the table
}};

constexpr int custom_int_helgor = 0;
constexpr int custom_int_girl = 1;
constexpr int custom_int_boy = 2;
constexpr int custom_int_king = 3;
constexpr int custom_int_guard_1 = 4;
constexpr int custom_int_guard_2 = 5;
constexpr int custom_int_guard_3 = 7;
constexpr int custom_int_animated_in_pause = 9;
constexpr int custom_int_guard_4 = 10;
constexpr int custom_int_guard_5 = 11;
constexpr int custom_int_hans = 13;

// Helgor's instance id in the break room, which his cut-scene walks.
constexpr std::int32_t helgor_instance_id = 3;

constexpr Speaker king = speaker_king;
constexpr Speaker hero = speaker_hero;
constexpr Speaker hans = speaker_hans;
constexpr Speaker helgor = speaker_helgor;
constexpr Speaker guard = speaker_guard;
constexpr Speaker girl = speaker_girl;
constexpr Speaker boy = speaker_boy;

constexpr Line helgor_after_rope[] = {{helgor, "BR_HELGOR_3_1"}};
constexpr Line helgor_rope_carried[] = {{helgor, "BR_HELGOR_2_1"}, {hero, "BR_HELGOR_2_2"}};
// The same string as Helgor's last line in helgor_cut_scene_end, so talking to him after the scene
// repeats it.
constexpr Line helgor_after_cut_scene[] = {{helgor, "BR_HELGOR_9"}};
constexpr Line helgor_again[] = {
    {helgor, "TR_HELGOR_2_1"}, {hero, "TR_HELGOR_2_2"}, {helgor, "TR_HELGOR_2_3"}, {hero, "TR_HELGOR_2_4"}};
constexpr Line helgor_first[] = {
    {helgor, "TR_HELGOR_1"}, {hero, "TR_HELGOR_2"}, {helgor, "TR_HELGOR_3"}, {hero, "TR_HELGOR_4"}};
constexpr Line girl_talk[] = {{girl, "BR_GIRL_1"}, {hero, "BR_GIRL_2"}, {girl, "BR_GIRL_3"}};
constexpr Line boy_talk[] = {{boy, "BR_BOY_1"}, {hero, "BR_BOY_2"}, {boy, "BR_BOY_3"}};
constexpr Line king_after[] = {{king, "TR_KING_3"}};
constexpr Line king_after_tower[] = {
    {king, "TR_KING_2_1"}, {hero, "TR_KING_2_2"}, {king, "TR_KING_2_3"}, {hero, "TR_KING_2_4"}};
constexpr Line king_first[] = {{king, "TR_KING_1"}, {hero, "TR_KING_2"}};
constexpr Line guard_1_talk[] = {{guard, "TR_GUARD1_1"}, {hero, "TR_GUARD1_2"}, {guard, "TR_GUARD1_3"}};
constexpr Line guard_2_talk[] = {{guard, "TR_GUARD2_1"}, {hero, "TR_GUARD2_2"}};
constexpr Line guard_3_talk[] = {{guard, "HW_GUARD3_1"}, {hero, "HW_GUARD3_2"}};
constexpr Line guard_4_hit[] = {{guard, "TRG_GUARD4_HIT_1"}, {hero, "TRG_GUARD4_HIT_2"}};
constexpr Line guard_4_talk[] = {{guard, "TRG_GUARD4_1"}, {hero, "TRG_GUARD4_2"}, {guard, "TRG_GUARD4_3"}};
constexpr Line guard_5_hit[] = {{guard, "TRG_GUARD5_HIT_1"}, {hero, "TRG_GUARD5_HIT_2"}};
constexpr Line guard_5_talk[] = {{guard, "TRG_GUARD5_1"}, {hero, "TRG_GUARD5_2"}, {guard, "TRG_GUARD5_3"}};
constexpr Line hans_hit[] = {{hans, "FO_HANS_AFTER_HIT_1"}, {hero, "FO_HANS_AFTER_HIT_2"}};
constexpr Line hans_talk[] = {{hans, "FO_HANS_AFTER"}};

constexpr Line helgor_cut_scene_start[] = {{helgor, "BR_HELGOR_1"}, {hero, "BR_HELGOR_2"}, {helgor, "BR_HELGOR_3"}};
constexpr Line helgor_cut_scene_end[] = {{helgor, "BR_HELGOR_4"}, {hero, "BR_HELGOR_5"},   {helgor, "BR_HELGOR_6"},
                                         {hero, "BR_HELGOR_7"},   {helgor, "BR_HELGOR_8"}, {helgor, "BR_HELGOR_9"},
                                         {hero, "BR_HELGOR_10"}};

// Pages are queued in the order of the array. If no queue object comes back, nothing is opened and
// the caller is not told.
void open_dialogue(std::span<const Line> lines)
{
    auto* queue = dynamic_cast<obj_message_queue*>(instance_create(0, 0, type_message_queue, 0));
    if (queue == nullptr) return;
    for (const Line& line : lines) queue->messages.push_back(page_of(line));
}

// Has to agree with the cases in interact, which asks here first: a person with a case there but
// missing here would neither turn nor speak. Custom int 8 has a look but no lines, so talking to
// it leaves its facing alone.
bool has_dialogue(int custom_int)
{
    switch (custom_int) {
    case custom_int_helgor:
    case custom_int_girl:
    case custom_int_boy:
    case custom_int_king:
    case custom_int_guard_1:
    case custom_int_guard_2:
    case custom_int_guard_3:
    case custom_int_guard_4:
    case custom_int_guard_5:
    case custom_int_hans: return true;
    default: return false;
    }
}

bool watches_shuriken(int custom_int)
{
    return custom_int == custom_int_guard_4 || custom_int == custom_int_guard_5 || custom_int == custom_int_hans;
}

} // namespace

PersonLook person_look(int custom_int)
{
    // With 18 rows last is 17: custom int 16 reads row 16, while 17, 40 and -1 read row 17. The
    // sign is tested before the cast because -1 as a std::size_t would be a huge number.
    const std::size_t last = looks.size() - 1;
    const std::size_t row =
        custom_int >= 0 && static_cast<std::size_t>(custom_int) < last ? static_cast<std::size_t>(custom_int) : last;
    return looks[row];
}

obj_simple_character::obj_simple_character(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : obj_character(x_, y_, type_id_, custom_int_, instance_id_)
{
    const PersonLook look = person_look(custom_int_);
    // The qualified name calls Object's own version, whatever a class in between declares.
    Object::set_sprite(look.sprite_id);
    facing = look.facing;
    directional = look.directional;
    fixed_facing = look.fixed_facing;
}

void obj_simple_character::draw()
{
    sprite->draw(x, y, 0);
}

void obj_simple_character::on_create()
{
    hit_by_shuriken = 0;
    talking = false;
    saved_facing = facing;
    set_velocity(0, 0);
    obj_character::on_create();
}

void obj_simple_character::step()
{
    // Comes before the freeze tests, so a landed star is noticed under any freeze bits.
    if (watches_shuriken(custom_int)) {
        const Sprite& s = *sprite;
        // The rectangle is given as top, right, bottom, left. With x at 100 and bbox_right 15 it
        // spans 99 to 116, one pixel beyond on both sides, so a star lying against the person
        // counts. The left and top edges start from x and y, not from bbox_left and bbox_top.
        auto* star = dynamic_cast<obj_shuriken*>(
            instance_in_rect(type_shuriken, y - 1, x + s.bbox_right + 1, y + s.bbox_bottom + 1, x - 1));
        if (star != nullptr && star->landed) hit_by_shuriken = 1;
    }
    // The mask ignores the cut-scene and message bits: flags of 0, 2, 4 or 6 take the full step, 1
    // and 16 do not. Helgor's scene runs from his own script, so a scene's freeze must not hold
    // him.
    if ((freeze_flags & ~(freeze_cut_scene | freeze_modal_message)) == 0) {
        // Any message queue in the room keeps the person turned, not just the one this talk
        // opened.
        if (talking && !instance_exists(type_message_queue)) {
            talking = false;
            facing = saved_facing;
        }
        obj_character::step();
        return;
    }
    // Under the pause menu alone people hold their frame.
    if (freeze_flags == freeze_pause_menu && custom_int != custom_int_animated_in_pause) return;
    // Also reached with the hero-dead bit, or with the pause bit joined by another, such as 1 | 2
    // = 3: the sprite goes on without obj_character::step.
    animate();
}

void obj_simple_character::interact(int dir)
{
    if (!has_dialogue(custom_int)) return;
    talking = true;
    saved_facing = facing;
    // Half a turn from the hero's facing. Up is 0 and left is 3, so a hero facing left gives 3 + 2
    // = 5, which reduces to 1, right.
    facing = reduce_facing(dir + 2);

    switch (custom_int) {
    case custom_int_helgor:
        // The latest stage of the story is tested first, because flags of earlier stages stay set.
        // After the throne talk and the sight of the tower both flags are up, and the cut-scene
        // has to win over helgor_again. In a new game the first talk falls through to helgor_first
        // and sets its flag, so the second gives helgor_again.
        if (story_flag_set(story_flag_rope_fixed)) open_dialogue(helgor_after_rope);
        else if (story_flag_set(story_flag_rope_carried)) open_dialogue(helgor_rope_carried);
        else if (story_flag_set(story_flag_castle_talk_held)) open_dialogue(helgor_after_cut_scene);
        else if (story_flag_set(story_flag_tower_outside_seen)) open_helgor_cut_scene();
        else if (story_flag_set(story_flag_throne_talk_held)) open_dialogue(helgor_again);
        else {
            open_dialogue(helgor_first);
            set_story_flag(story_flag_throne_talk_held);
        }
        break;
    case custom_int_girl: open_dialogue(girl_talk); break;
    case custom_int_boy: open_dialogue(boy_talk); break;
    case custom_int_king:
        // king_first sets no flag and repeats until the tower's outside has been seen;
        // king_after_tower then comes once, since its flag leads to king_after.
        if (story_flag_set(story_flag_king_talk_held)) open_dialogue(king_after);
        else if (story_flag_set(story_flag_tower_outside_seen)) {
            open_dialogue(king_after_tower);
            set_story_flag(story_flag_king_talk_held);
        } else open_dialogue(king_first);
        break;
    case custom_int_guard_1: open_dialogue(guard_1_talk); break;
    case custom_int_guard_2: open_dialogue(guard_2_talk); break;
    case custom_int_guard_3: open_dialogue(guard_3_talk); break;
    case custom_int_guard_4:
    case custom_int_guard_5: {
        const bool fourth = custom_int == custom_int_guard_4;
        // One talk uses up the hit and the next goes back to the usual lines, unless the star
        // still lies there and step sets the flag again.
        if (hit_by_shuriken == 1) {
            open_dialogue(fourth ? std::span<const Line>(guard_4_hit) : std::span<const Line>(guard_5_hit));
            hit_by_shuriken = 0;
        } else open_dialogue(fourth ? std::span<const Line>(guard_4_talk) : std::span<const Line>(guard_5_talk));
        break;
    }
    // The hit is not cleared here, so Hans stays with hans_hit. The two arrays differ in length
    // and so in type; the cast gives the conditional a common one.
    case custom_int_hans: open_dialogue(hit_by_shuriken == 1 ? std::span<const Line>(hans_hit) : hans_talk); break;
    default: break;
    }
}

// Helgor takes the hero to the window and tells him about the tower; his own script runs it.
void obj_simple_character::open_helgor_cut_scene()
{
    // Set at once, while the story flag below waits until the script reaches it.
    game_progress.exit_b_pending = true;
    const std::int32_t hero_id = hero_instance_id();

    ScriptBuilder script(parser);
    // The hero's walk has to lie between the two hero_scripted entries: unscripted,
    // obj_player::step gives him no movement while a freeze bit is set. Helgor's walks name the
    // fixed id, not this object's own, so the room must place him under it. set_int keeps a
    // pointer, which stays good because game_progress is a global.
    script.cutscene_on()
        .dialogue(helgor_cut_scene_start)
        .hero_scripted(true)
        .walk(hero_id, 271, 152)
        .face(hero_id, facing_right)
        .hero_scripted(false)
        .walk(helgor_instance_id, 284, 145)
        .walk(helgor_instance_id, 380, 145)
        .face(helgor_instance_id, facing_up)
        .wait_frames(target_fps)
        .face(helgor_instance_id, facing_left)
        .dialogue(helgor_cut_scene_end)
        .set_story_flag(story_flag_castle_talk_held)
        // Zero, odd as it looks: saves made since hold it.
        .set_int(&game_progress.completion_percent, 0)
        .cutscene_off();
}

} // namespace qir_tuln::game
