#include "game/script/character_parser.h"

#include <cstdint>

#include "engine/fix16.h"
#include "engine/int_range.h"
#include "engine/object.h"
#include "game/character.h"

namespace qir_tuln::game {

namespace {

// The character an entry names; any other class counts as missing.
obj_character* target_character(const ActionStackEntry& entry)
{
    return find_character(entry.target);
}

std::uint8_t low_byte(std::int32_t v)
{
    return static_cast<std::uint8_t>(v & 0xFF);
}

// One axis of a walk: the entry's speed toward the goal, or exactly what is left when that is
// less, so that the last step lands on the goal.
std::int32_t walk_velocity(std::int32_t goal, int position, std::int32_t speed)
{
    const std::int64_t d = std::int64_t{goal} - position;
    if (d == 0) return 0;
    const std::int64_t distance = (d < 0 ? -d : d) * fix16_one;
    const std::int64_t v = speed <= distance ? std::int64_t{speed} : distance;
    return clamp_to_int32(d < 0 ? -v : v);
}

} // namespace

void VKMActionStackParserCharacter::op_move(ActionStackEntry& entry)
{
    if (owner != nullptr) owner->set_velocity(entry.speed_x, entry.speed_y);
    advance();
}

void VKMActionStackParserCharacter::op_move_to(ActionStackEntry& entry)
{
    obj_character* c = target_character(entry);
    if (c == nullptr) {
        advance();
        return;
    }
    const std::int32_t vx = walk_velocity(entry.value, c->x, entry.speed_x);
    const std::int32_t vy = walk_velocity(entry.y, c->y, entry.speed_y);
    if (c->x == entry.value && c->y == entry.y) {
        c->set_velocity(0, 0);
        advance();
        return;
    }
    // Only on a change: set_velocity also sets the animation speed and the facing.
    if (vx != c->velocity_x || vy != c->velocity_y) c->set_velocity(vx, vy);
}

void VKMActionStackParserCharacter::op_set_facing(ActionStackEntry& entry)
{
    if (obj_character* c = target_character(entry)) c->facing = reduce_facing(low_byte(entry.value));
    advance();
}

void VKMActionStackParserCharacter::op_set_fixed_facing(ActionStackEntry& entry)
{
    if (obj_character* c = target_character(entry)) c->fixed_facing = low_byte(entry.value >> 8) != 0;
    advance();
}

void VKMActionStackParserCharacter::op_set_no_clip(ActionStackEntry& entry)
{
    if (obj_character* c = target_character(entry)) c->no_clip = low_byte(entry.value) != 0;
    advance();
}

void VKMActionStackParserCharacter::op_set_keep_animating(ActionStackEntry& entry)
{
    if (obj_character* c = target_character(entry)) c->keep_animating = low_byte(entry.value) != 0;
    advance();
}

void VKMActionStackParserCharacter::op_nop(ActionStackEntry&)
{
    advance();
}

void VKMActionStackParserCharacter::op_nop_spare(ActionStackEntry&)
{
    advance();
}

void VKMActionStackParserCharacter::op_set_sprite(ActionStackEntry& entry)
{
    if (obj_character* c = target_character(entry)) c->set_sprite(entry.value, low_byte(entry.speed_x) != 0);
    advance();
}

} // namespace qir_tuln::game
