#include "game/scenery.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/binary_io.h"
#include "engine/camera.h"
#include "engine/collision.h"
#include "engine/engine.h"
#include "engine/fix16.h"
#include "engine/gfx/screen.h"
#include "engine/int_range.h"
#include "engine/log.h"
#include "engine/room.h"
#include "engine/sprite.h"
#include "game/tables.h"

namespace qir_tuln::game {

namespace {

constexpr std::uint32_t bg_rope = 6;
constexpr std::uint32_t bg_fog = 8;
constexpr int rope_width = 4;

constexpr std::int32_t fog_step = 9830;        // 0.15 a frame
constexpr std::int32_t fog_densest = 0x1FFFFF; // below 32.0: the last step takes it a little past
constexpr int fog_seconds_per_turn = 5;
constexpr int fog_light_offset = 64; // taken off the level a second time for a light fog

constexpr std::size_t splitter_data_size = 5; // i32 background id, u8 n

} // namespace

// Static object.

obj_static_object::obj_static_object(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_static_object::draw()
{
    sprite->draw(x, y, 0);
}

void obj_static_object::on_create()
{
    const Sprite& s = *sprite;
    first_collision_layer().add_shape(clamp_to_int32(std::int64_t{x} + s.bbox_left),
                                      clamp_to_int32(std::int64_t{y} + s.bbox_top),
                                      clamp_to_int16(std::int64_t{s.bbox_right} - s.bbox_left),
                                      clamp_to_int16(std::int64_t{s.bbox_bottom} - s.bbox_top), shape_rectangle);
}

void obj_static_object::step()
{
    sprite->animate();
}

// Rope.

obj_rope_animator::obj_rope_animator(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_), background(std::make_unique<Background>(bg_rope, -1, x_, y_))
{}

void obj_rope_animator::draw()
{
    if (length <= 0) return;
    begin_screen_clip(clamp_to_int32(std::int64_t{x} - view.x), clamp_to_int32(std::int64_t{y} - view.y), rope_width,
                      length);
    // A single image is placed on the screen, the rope hangs in the room: move it by the view.
    glTranslatef(-static_cast<float>(view.x), -static_cast<float>(view.y), 0.0f);
    background->draw();
    glLoadIdentity();
    end_screen_clip();
}

void obj_rope_animator::on_create()
{
    lengthening = false;
    length = 0;
    max_length = 0;
    stop_y = 0;
}

void obj_rope_animator::step()
{
    if (lengthening) {
        if (length < max_length) ++length;
    } else if (y < stop_y) {
        // The top comes down; the bottom end stays where it is.
        ++y;
        length = clamp_to_int32(std::int64_t{length} - 1);
    }
    background->step();
}

// Fog.

obj_fog_renderer::obj_fog_renderer(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_), background(std::make_unique<Background>(bg_fog, -1, 0, 0))
{}

std::uint8_t obj_fog_renderer::alpha() const
{
    const int light = custom_int == 0 ? fog_light_offset : 0;
    return static_cast<std::uint8_t>(fix16_to_int(fade_level) - fog_light_offset - light);
}

void obj_fog_renderer::draw()
{
    background->draw_with_alpha(alpha());
}

void obj_fog_renderer::on_create()
{
    fading_in = false;
    fade_level = 0;
    reverse_timer.restart(); // fires on the first step, which turns the fog towards thickening
}

void obj_fog_renderer::step()
{
    reverse_timer.tick();
    if (reverse_timer.fired) {
        fading_in = !fading_in;
        reverse_timer.restart_frames(target_fps * fog_seconds_per_turn);
        return;
    }
    if (fading_in && fade_level <= fog_densest) fade_level += fog_step;
    else if (!fading_in && fade_level > 0) fade_level -= fog_step;
}

// Music.

obj_music::obj_music(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_music::draw()
{
    sprite->draw(x, y, 0);
}

void obj_music::on_create()
{
    play_music(custom_int);
    instance_destroy(this);
}

// Start-up.

obj_startup::obj_startup(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_startup::step()
{
    // A missing or broken title room is tried every frame, but its failure printed once a second.
    const bool report = quiet_attempts == 0;
    hold_stdout();
    const bool loaded = load_room(title_room);
    release_stdout(loaded || report);
    if (loaded) return;
    quiet_attempts = report ? std::max(0, target_fps - 1) : quiet_attempts - 1;
}

// Tileset splitter.

obj_tileset_splitter::obj_tileset_splitter(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_)
{}

namespace {

// The n-th background of background_list with that id, or null.
Background* nth_background_of_id(std::int64_t id, int n)
{
    for (Background* bg : background_list)
        if (std::int64_t{bg->background_id} == id && n-- == 0) return bg;
    return nullptr;
}

// Bands one tile high from y 0 down, the last the first whose bottom reaches the room's height;
// tiles above 0 or below the last band stay where they are. Only bands with tiles become layers.
// The tiles are sorted into their bands rather than every band searched for tiles: a tall room
// of thin tiles costs no more than its tiles.
void split_into_bands(Background& source)
{
    const std::int64_t h = source.tile_height;
    const std::int64_t room_h = room_height;
    const std::int64_t band_count = room_h > 0 ? (room_h + h - 1) / h : 1;
    std::map<std::int64_t, std::vector<BackgroundTile>> bands;
    std::vector<BackgroundTile> kept;
    for (const BackgroundTile& t : source.tiles) {
        const std::int64_t band = t.y >= 0 ? t.y / h : -1;
        if (band >= 0 && band < band_count) bands[band].push_back(t);
        else kept.push_back(t);
    }
    if (bands.empty()) return;
    // The source's mesh is left as it is: it still draws every tile, at its own depth.
    source.tiles = std::move(kept);
    for (const auto& [band, tiles] : bands) {
        Background* part = background_create(source.x, source.y, source.background_id);
        for (const BackgroundTile& t : tiles) part->add_tile(t.x, t.y, t.tile_index);
        part->build_tile_mesh();
        part->depth = clamp_to_int32(-(band + 1) * h);
    }
    draw_list_mark_dirty();
}

} // namespace

void obj_tileset_splitter::on_create()
{
    ByteReader in(extra_data);
    std::int32_t id = 0;
    std::uint8_t n = 0;
    if (extra_data.size() == splitter_data_size && in.i32(id) && in.u8(n) && room_height != 0) {
        Background* source = nth_background_of_id(id, n);
        // A single image has no tile height: there are no bands to cut.
        if (source != nullptr && source->tile_height != 0) split_into_bands(*source);
    }
    instance_destroy(this);
}

} // namespace qir_tuln::game
