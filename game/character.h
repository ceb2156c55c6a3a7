// Everything that walks or can be pushed: a sub-pixel position, a wanted velocity, a decaying
// push, a move that slides along the walls of collision layer 0 one pixel at a time, a box of its
// own in that layer so characters block each other, a sprite row per facing and a script.
#pragma once

#include <array>
#include <cstdint>

#include "engine/collision.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "game/script/character_parser.h"

namespace qir_tuln::game {

// Fix16 1.99: frame 1 shows, and the next animation step goes on to frame 2.
inline constexpr std::int32_t standing_frame_position = 0x1FD70;

// Facings, which are also the sprite rows of a directional sheet.
inline constexpr int facing_up = 0;
inline constexpr int facing_right = 1;
inline constexpr int facing_down = 2;
inline constexpr int facing_left = 3;

// Blinking characters and projectiles are drawn half see-through on the blink.
inline constexpr std::uint8_t blink_alpha = 128;

// A facing from a file, a script or a save reduced to 0..3.
int reduce_facing(int facing);

class obj_character;
// The live character with that instance id; null when there is none or it is of another class.
obj_character* find_character(std::int32_t instance_id);

class obj_character : public Object {
public:
    int facing = facing_up;
    // Fix16, pixels per frame: what the next move applies, the wanted velocity step copies into
    // it, and the push move adds (owners halve it every step).
    std::int32_t movement_x = 0;
    std::int32_t movement_y = 0;
    std::int32_t velocity_x = 0;
    std::int32_t velocity_y = 0;
    std::int32_t knockback_x = 0;
    std::int32_t knockback_y = 0;
    std::int32_t last_dx = 0; // what the last move asked for: movement + push
    std::int32_t last_dy = 0;
    std::int32_t fixed_x = 0; // Fix16 position; x and y are its whole pixels
    std::int32_t fixed_y = 0;
    int draw_offset_y = 0;
    // One per facing while directional; the main sprite then points at one of them.
    std::array<Sprite, 4> row_sprites{Sprite(0), Sprite(0), Sprite(0), Sprite(0)};
    bool directional = true;
    CollisionShape* shape = nullptr; // in layer 0's free shapes, which own it; null when none
    bool moved = false;
    bool fixed_facing = false;
    bool no_clip = false;
    bool keep_animating = false;
    // Set by on_create. A room's objects are all made before any on_create runs, so a scene may
    // reach a character that is not ready yet: its step and animate wait for this.
    bool created = false;
    VKMActionStackParserCharacter parser{this};

    obj_character(int x, int y, int type_id, int custom_int, std::int32_t instance_id);
    ~obj_character() override;

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override;
    void set_x(int value) override;
    void set_y(int value) override;
    virtual void move();
    virtual void animate();
    virtual void stop();
    // The hero presses Primary facing this character; dir is the hero's facing.
    virtual void interact(int dir);

    // Takes its box out of collision layer 0 and forgets it; nothing when it has none.
    void remove_wall();
    // Moves onto thing (a static object it was placed on) and takes thing's hit box as its own.
    void snap_to(const Object& thing);

    // Object's form: a directional character keeps its four rows, of the new id.
    bool set_sprite(int sprite_id) override;

    // One step of a push dying out: halved, and nothing once below 60 (raw Fix16).
    void decay_knockback();
    void set_velocity(std::int32_t vx, std::int32_t vy);
    void set_movement(std::int32_t mx, std::int32_t my);
    // Directional: four row sprites of the record, the main sprite the one of facing.
    void set_sprite(int sprite_id, bool directional_);
    // As set_sprite, moving the character so that the hit box's top-left corner stays in place.
    void change_sprite_keep_box(int sprite_id, bool directional_);

private:
    // The main sprite is one of row_sprites rather than a heap sprite of its own. Not the same as
    // directional: that is set from construction, the rows only from on_create.
    bool sprite_is_row() const;
};

} // namespace qir_tuln::game
