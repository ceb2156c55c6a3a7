/*
 * Runs an enemy from its first step to the reward for its death. Each unfrozen step fades the
 * push, moves, handles either the hurt state or contact with the hero, then updates the bar and
 * the animation. Both kinds of blow meet in take_hit, which may call die. A dead enemy stays in
 * the room without stepping until the explosion, which carries its instance id, destroys it. The
 * loot goes straight into the hero's progress, with no object to pick up.
 */
#include "game/enemy.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio.h"
#include "engine/collision.h"
#include "engine/fix16.h"
#include "engine/gfx/draw.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "game/factory.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/tables.h"
#include "game/ui/healthbar_enemy.h"
#include "game/ui/hud.h"
#include "game/ui/popup_pickup.h"

namespace qir_tuln::game {

namespace {

// Five sword blows use this up (5 x 5), or seven projectiles: 25, 21, 17, 13, 9, 5, 1, 0.
constexpr int starting_hit_points = 25;
constexpr int melee_damage = 5;
constexpr std::int32_t melee_push = 0x40000;
constexpr int projectile_damage = 4;
constexpr std::int32_t projectile_push = 0x20000;
constexpr int invulnerability_ms = 500;
constexpr int blink_frames = 10;
constexpr int bar_above = 2;
constexpr int max_health = 100;

// One row of the loot table: from r100 = min_roll upward.
struct Loot {
    int min_roll;
    int shuriken;
    int health;
};

// Rows must stay in falling order of min_roll, since the first one that fits wins: a roll of 80
// passes 99 and 90 and takes the 75 row, 6 shuriken or 20 health.
constexpr Loot loot_table[] = {
    {99, 20, 50}, {90, 8, 25}, {75, 6, 20}, {50, 4, 10}, {0, 2, 5},
};

const Loot& loot_for(int r100)
{
    for (const Loot& loot : loot_table)
        if (r100 >= loot.min_roll) return loot;
    return loot_table[std::size(loot_table) - 1];
}

} // namespace

obj_enemy::obj_enemy(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : obj_character(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_enemy::on_create()
{
    // An enemy destroyed before its set-up runs is left alone, so the base on_create never marks
    // it as created.
    if (destroyed) return;
    set_velocity(enemy_walking_speed, enemy_walking_speed);
    hit_points = starting_hit_points;
    blink_on = false;
    hurt = false;
    dead = false;
    obj_character::on_create();
}

void obj_enemy::on_destroy()
{
    // The bar is an object of its own and would otherwise outlive the enemy.
    if (obj_healthbar_enemy* bar = health_bar()) instance_destroy(bar);
    obj_character::on_destroy();
}

void obj_enemy::draw()
{
    const ScopedSpriteAlpha tint(blink_on ? blink_alpha : 255);
    sprite->draw(x, y, 0);
}

void obj_enemy::step()
{
    if (dead) return;
    // Leaving here also holds the push and both timers, so a freeze does not use up the
    // invulnerability.
    if (freeze_flags != 0) {
        // A cut-scene or a message lets the enemy stand animated; the pause menu stops it.
        if (freeze_flags != freeze_pause_menu) animate();
        return;
    }
    // Halving comes before the move: a sword push of 4 pixels per frame moves the enemy by 2 in
    // the next step, then 1, then a half, nearly 4 in all if nothing blocks it.
    decay_knockback();
    move();
    if (hurt) {
        update_hurt();
    } else {
        // Characters block each other, so a touching hero need not overlap. One pixel right and
        // down, then one left and up, covers all four sides. A hurt enemy skips this and deals no
        // contact damage.
        Object* hero = instance_place(*this, type_player, 1, 1);
        if (hero == nullptr) hero = instance_place(*this, type_player, -1, -1);
        if (auto* player = dynamic_cast<obj_player*>(hero)) player->take_damage(enemy_contact_damage, facing);
    }
    health_bar_follow();
    animate();
}

void obj_enemy::hit_melee(int dir)
{
    take_hit(melee_damage, melee_push, dir);
}

void obj_enemy::hit_projectile(int dir)
{
    take_hit(projectile_damage, projectile_push, dir);
}

// Looked up by id each time instead of keeping a pointer, so a bar that has gone gives null and
// the next damaging blow makes a new one.
obj_healthbar_enemy* obj_enemy::health_bar() const
{
    if (health_bar_id < 0) return nullptr;
    return dynamic_cast<obj_healthbar_enemy*>(instance_find_by_id(health_bar_id));
}

void obj_enemy::take_hit(int damage, std::int32_t push, int dir)
{
    if (dead) return;
    if (!hurt) {
        hit_points = std::max(0, hit_points - damage);
        obj_healthbar_enemy* bar = health_bar();
        if (bar == nullptr) {
            bar = dynamic_cast<obj_healthbar_enemy*>(
                instance_create(health_bar_offset + box_left(), y - bar_above, type_healthbar_enemy, 0));
            if (bar != nullptr) {
                health_bar_id = bar->instance_id;
                // Centring needs the bar's own sprite, so the bar is made first and placed again
                // afterwards. A box 16 wide and a bar 24 wide give 8 - 12 = -4.
                health_bar_offset = box_width() / 2 - bar->sprite->cell_width / 2;
                bar->set_x(health_bar_offset + box_left());
                bar->set_y(y - bar_above);
            }
        }
        if (bar != nullptr) {
            bar->bar_value = hit_points;
            bar->bar_blend = 0.0f;
        }
        if (hit_points == 0) die();
        hurt = true;
        invulnerability_timer.restart_ms(invulnerability_ms);
    }
    if (!sound_playing(snd_blow1)) play_sound(snd_blow1);
    add_push(dir, push);
}

// Pushes add up with what is left of earlier ones, and opposite ones cancel. An unknown direction
// adds nothing.
void obj_enemy::add_push(int dir, std::int32_t amount)
{
    switch (dir) {
    case facing_up: knockback_y -= amount; break;
    case facing_right: knockback_x += amount; break;
    case facing_down: knockback_y += amount; break;
    case facing_left: knockback_x -= amount; break;
    default: break;
    }
}

void obj_enemy::die()
{
    instance_create(x + sprite->cell_width / 2, y + sprite->cell_height / 2, type_enemy_death_explosion, instance_id);
    // From here step and take_hit return at once, so the enemy dies and pays out a single time.
    dead = true;
    drop_loot(*this);
}

// Clearing blink_on together with hurt keeps the enemy from staying half see-through when the time
// runs out in a see-through phase.
void obj_enemy::update_hurt()
{
    invulnerability_timer.tick();
    blink_timer.tick();
    if (blink_timer.finished || blink_timer.paused) {
        blink_on = !blink_on;
        blink_timer.restart_frames(blink_frames);
    }
    if (invulnerability_timer.fired) {
        hurt = false;
        blink_on = false;
    }
}

void obj_enemy::health_bar_follow()
{
    obj_healthbar_enemy* bar = health_bar();
    if (bar == nullptr) return;
    bar->set_x(health_bar_offset + box_left());
    bar->set_y(y - bar_above);
}

int obj_enemy::box_left() const
{
    return shape != nullptr ? shape->x : x + sprite->bbox_left;
}

int obj_enemy::box_width() const
{
    return shape != nullptr ? shape->w : sprite->bbox_right - sprite->bbox_left;
}

void drop_loot(const Object& dropper)
{
    const int r3 = random_int() % 3;
    const int r100 = random_int() % 100;
    drop_loot(dropper, r3, r100);
}

void drop_loot(const Object& dropper, int r3, int r100)
{
    const Loot& loot = loot_for(r100);
    // A hero low on health is more likely to get health.
    const bool shuriken = r3 == 1 || (r3 == 2 && game_progress.health > 24);
    int amount = 0;
    int popup_type = 0;
    if (shuriken) {
        amount = loot.shuriken;
        add_shuriken(amount);
        popup_type = type_popup_shuriken;
    } else {
        amount = loot.health;
        // Capped at 100: 95 health and a reward of 20 end at 100, while the pop-up is still handed
        // 20.
        game_progress.health = std::min(max_health, game_progress.health + amount);
        popup_type = type_popup_health;
        if (obj_hud* hud = first_hud()) hud->health_blend = 0.0f;
    }
    popup_over_hero(popup_type, amount, dropper);
    play_sound(snd_item);
}

obj_enemy_death_explosion::obj_enemy_death_explosion(int x_, int y_, int type_id_, int custom_int_,
                                                     std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_enemy_death_explosion::draw()
{
    sprite->draw(x, y, 0);
}

// The upper 16 bits of frame_position are the whole frame: with first_frame 0, positions 0x10000
// to 0x1FFFF count as frame 1. The tests come before animate, so they judge the frame as the last
// step left it.
void obj_enemy_death_explosion::step()
{
    // The enemy goes once the blast covers it; its id is the custom int.
    if ((sprite->frame_position >> 16) == sprite->first_frame + 1) {
        instance_destroy_by_id(custom_int);
    } else if (!sprite->loop && sprite->animation_ended() && !destroyed) {
        // A blast too short for a second frame still takes its enemy along.
        instance_destroy_by_id(custom_int);
        instance_destroy(this);
    }
    sprite->animate();
}

} // namespace qir_tuln::game
