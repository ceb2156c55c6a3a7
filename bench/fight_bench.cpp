// The cost of one game pass in a busy fight room: the hero, 30 enemies and 60 props stepping,
// moving against walls and each other, and the draw list they make.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_support.h"
#include "engine/archive.h"
#include "engine/camera.h"
#include "engine/collision.h"
#include "engine/database.h"
#include "engine/engine.h"
#include "engine/game_tables.h"
#include "engine/gfx/draw.h"
#include "engine/object.h"
#include "engine/random.h"
#include "game/factory.h"
#include "game/progress.h"
#include "game/tables.h"

namespace {

using namespace qir_tuln;

// The first call's result is kept for the whole process, a failure included. Loading stops at the
// first archive whose loaded flag is false, so the sprite database is read only after all three
// have loaded.
bool load_game_data()
{
    static const bool loaded = [] {
        for (const char* archive : {"data.tra", "gfx.tra", "audio.tra"})
            if (!register_archive(std::string(QM_GAME_DIR) + "/" + archive)) return false;
        return load_sprite_database("sprites.tdb");
    }();
    return loaded;
}

// 960 x 640 with a wall all round and a row of pillars; enemies in a grid, vases along the walls.
void build_fight_room()
{
    // The library may call a benchmark function several times while it settles the iteration
    // count, so the room starts from a reset; otherwise walls and objects would pile up from call
    // to call.
    reset_object_registries();
    clear_collision_layers();
    set_room_size(960, 640);
    CollisionLayer& walls = first_collision_layer();
    walls.add_shape(0, 0, 960, 32, shape_rectangle);
    walls.add_shape(0, 608, 960, 32, shape_rectangle);
    walls.add_shape(0, 0, 16, 640, shape_rectangle);
    walls.add_shape(944, 0, 16, 640, shape_rectangle);
    for (int i = 0; i < 8; ++i) walls.add_shape(96 + i * 112, 300, 16, 16, shape_rectangle);
    game::reset_game_progress();
    game::set_freeze_flags(0);
    // A fixed seed makes the random draws start from the same point each time the room is built.
    random_seed(7);
    instance_create(480, 400, game::type_player, 0);
    for (int i = 0; i < 30; ++i) {
        const int kind = i % 3 == 0 ? game::type_enemy_skeleton
                         : i % 3 == 1 ? game::type_enemy_chicken
                                      : game::type_enemy;
        // Ten columns 88 apart, three rows 150 apart: i = 23 gives x 328, y 380, type_enemy and a
        // custom value of 1.
        instance_create(64 + (i % 10) * 88, 80 + (i / 10) * 150, kind, i % 2);
    }
    for (int i = 0; i < 60; ++i) {
        const int kind = i % 2 == 0 ? game::type_breakable_vase : game::type_pushover_vase;
        // Thirty to a row, x running from 24 to 923.
        instance_create(24 + (i % 30) * 31, i < 30 ? 40 : 570, kind, 0);
    }
    flush_destroy_queue();
}

void BM_FightRoomPass(benchmark::State& state)
{
    if (!bench::bring_up_gl() || !load_game_data()) {
        state.SkipWithError("no display or no game folder");
        return;
    }
    // The factory must be in place before build_fight_room() creates its objects.
    set_object_factory(&game::create_object_of_type);
    set_game_tables(game::game_tables());
    build_fight_room();
    for (auto _ : state) {
        benchmark::DoNotOptimize(step_objects());
        flush_destroy_queue();
        render_draw_list();
    }
    // The list is measured after the loop, so the rate counts the objects still listed at the end.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(instance_list.size()));
    reset_object_registries();
    clear_collision_layers();
}
BENCHMARK(BM_FightRoomPass);

} // namespace
