// Gameplay through whole frames: the game's factory and tables, the game's own sprites (hit
// boxes, frames, pictures) from the game folder the build made, and a small room built in code.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/archive.h"
#include "engine/camera.h"
#include "engine/collision.h"
#include "engine/database.h"
#include "engine/object.h"
#include "engine/text/font.h"
#include "tests/game/loop/menu_fixture.h"
#include "tests/support/scoped_value.h"

namespace qir_tuln::testing {

struct PlayTest : GameLoopTest {
    static constexpr int room_size_x = 640;
    static constexpr int room_size_y = 480;

    // The game's font for the test, the harness's again after it.
    ScopedValue<std::deque<Font>> fonts{font_cache};

    void SetUp() override
    {
        GameLoopTest::SetUp();
        for (const char* archive : {"data.tra", "gfx.tra", "audio.tra"})
            ASSERT_TRUE(register_archive(std::string(QM_GAME_DIR) + "/" + archive)) << archive;
        ASSERT_TRUE(load_sprite_database("sprites.tdb")) << "no sprite database in " << QM_GAME_DIR;
        // The game's own font, so that texts have their real widths; start-up sets its line height.
        font_cache.clear();
        Font* font = font_cache_load(0);
        ASSERT_NE(font->texture, nullptr) << "no font in " << QM_GAME_DIR;
        font->line_height = 16;
        // Some sounds play only while they are not playing yet: nothing of an earlier test may still be.
        Mix_HaltChannel(-1);
        make_room(room_size_x, room_size_y);
        take_log();
    }

    // An empty room of that size with collision layer 0 and no walls yet.
    static void make_room(int width, int height)
    {
        clear_collision_layers();
        get_collision_layer(0);
        set_room_size(width, height);
    }

    // A wall rectangle in layer 0.
    static CollisionShape* add_wall(int x, int y, int w, int h)
    {
        return first_collision_layer().add_shape(x, y, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h),
                                                 shape_rectangle);
    }

    // A plain object of that type in the registries, with the next instance id, as instance_create
    // would number it: something that stands where a test puts it.
    static Object* stand_in_place(int x, int y, int type_id, int sprite_id)
    {
        const std::int32_t id = instance_list.empty() ? 0 : instance_list.back()->instance_id + 1;
        auto* obj = new TestObject(x, y, type_id, 0, id, sprite_id);
        register_instance(obj);
        return obj;
    }

    // instance_create, checked, as the class the test expects.
    template <typename T>
    static T* create(int x, int y, int type_id, int custom_int = 0)
    {
        Object* obj = instance_create(x, y, type_id, custom_int);
        EXPECT_NE(obj, nullptr) << "type " << type_id << " created nothing";
        T* typed = dynamic_cast<T*>(obj);
        EXPECT_TRUE(obj == nullptr || typed != nullptr) << "type " << type_id << " is " << object_type_name(*obj);
        return typed;
    }
};

} // namespace qir_tuln::testing
