// Scenery and set-up objects that rooms place: solid props, the hunter's rope, fog over a room,
// the room's music, the start-up room's loader and the splitter that gives rows of tiles depths.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/gfx/background.h"
#include "engine/object.h"
#include "engine/timer.h"

namespace qir_tuln::game {

// A solid, animated prop (furniture, a tree). The room stores its sprite id + 1 as the custom int.
class obj_static_object : public Object {
public:
    obj_static_object(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override; // its hit box becomes a wall
    void step() override;
    void on_destroy() override {} // the wall stays until the room goes
};

// A rope hanging down from its point of creation: it grows while lengthening, otherwise its top
// comes down to stop_y. Whoever creates it sets the fields.
class obj_rope_animator : public Object {
public:
    std::unique_ptr<Background> background; // the rope's picture, at the point of creation
    bool lengthening = false;
    int length = 0; // visible pixels from y down
    int max_length = 0;
    int stop_y = 0;

    obj_rope_animator(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}
};

// Fog over the whole screen that thickens and thins again, turning every five seconds. Custom int
// 0 is a light fog, anything else a dense one.
class obj_fog_renderer : public Object {
public:
    std::unique_ptr<Background> background;
    std::int32_t fade_level = 0; // Fix16, 0 to a little above 32
    bool fading_in = false;
    Timer reverse_timer;

    obj_fog_renderer(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}

    // 128 plus the level for a light fog, 192 plus the level for a dense one.
    std::uint8_t alpha() const;
};

// Starts the room's track (the custom int) and goes.
class obj_music : public Object {
public:
    obj_music(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override {}
    void on_destroy() override {}
};

// The start-up room's one object: it loads the title room, again every frame while that fails.
class obj_startup : public Object {
public:
    obj_startup(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override {}
    void on_create() override {}
    void step() override;
    void on_destroy() override {}

private:
    int quiet_attempts = 0; // failed attempts still to come before the failure is printed again
};

// Cuts a tile layer into bands one tile high, each a layer of its own at the depth of its bottom
// edge, so characters walk in front of or behind rows of wall. Its creation data names the layer:
// an i32 background id and a byte n, the n-th layer of that id.
class obj_tileset_splitter : public Object {
public:
    obj_tileset_splitter(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override {}
    void on_create() override;
    void step() override {}
    void on_destroy() override {}
};

} // namespace qir_tuln::game
