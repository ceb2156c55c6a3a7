// Loading a large room and running one pass of it: 64 x 64 tiles in two layers, 200 objects.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <GL/glew.h>

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "engine/camera.h"
#include "engine/database.h"
#include "engine/database_writer.h"
#include "engine/engine.h"
#include "engine/fix16.h"
#include "engine/gfx/background.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "engine/object.h"
#include "engine/room.h"
#include "engine/room_writer.h"

namespace {

struct Walker : qir_tuln::ObjectNoop {
    using ObjectNoop::ObjectNoop;
    // Objects with an odd id go one pixel right each pass and those with an even id one pixel
    // left, so every object moves on every pass.
    void step() override { set_x(x + ((instance_id & 1) ? 1 : -1)); }
};

qir_tuln::Object* make_walker(int x, int y, int type_id, int custom_int, std::int32_t id)
{
    return new Walker(x, y, type_id, custom_int, id);
}

// The room file and its tile sheet, made once in the working directory.
const std::string& big_room()
{
    // The files are written on the first call only; later calls just return the path.
    static const std::string path = [] {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        for (int t = 0; t < 16; ++t) {
            // Cells fill a 4 x 4 grid row by row: t = 5 is the cell at (16, 16) with red 80. The
            // last cell has red 240, so the value still fits a byte.
            SDL_Rect r{(t % 4) * 16, (t / 4) * 16, 16, 16};
            SDL_FillRect(s, &r, SDL_MapRGBA(s->format, static_cast<Uint8>(t * 16), 90, 200, 255));
        }
        IMG_SavePNG(s, "bench_tiles.png");
        SDL_FreeSurface(s);
        qir_tuln::RoomLayer floor, walls{true, -10, {}};
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Both formulas stay within 0 to 15, the sheet's sixteen cells. At x = y = 63 the
                // floor takes tile 126 % 16 = 14 and the walls tile 3969 % 16 = 1.
                floor.tiles.push_back({x * 16, y * 16, static_cast<std::uint16_t>((x + y) % 16)});
                walls.tiles.push_back({x * 16, y * 16, static_cast<std::uint16_t>((x * y) % 16)});
            }
        qir_tuln::RoomWriter w;
        w.size(1024, 1024).background(1, 0, 0, {floor, walls});
        // Stepping by 37 and 53 modulo 1000 scatters the objects and repeats neither coordinate
        // within the 200; i = 30 lands at (110, 590).
        for (int i = 0; i < 200; ++i) w.object(3, (i * 37) % 1000, (i * 53) % 1000, 0);
        std::string error;
        if (!w.write("bench_room.trm", &error)) {
            std::cerr << "bench_room.trm: " << error << "\n";
            std::exit(1);
        }
        return std::string("bench_room.trm");
    }();
    return path;
}

void prepare()
{
    qir_tuln::set_object_factory(&make_walker);
    // Once the database holds record 1, a later call only sets the factory again.
    if (qir_tuln::background_database.size() < 2) {
        qir_tuln::BackgroundRecord r;
        r.id = 1;
        r.image_file = "bench_tiles.png";
        r.tile_width = r.tile_height = 16;
        r.parallax_x = r.parallax_y = qir_tuln::fix16_one;
        std::string error;
        if (!qir_tuln::write_database_file("bench_backgrounds.tdb", std::vector<qir_tuln::BackgroundRecord>{r},
                                           &error)) {
            std::cerr << "bench_backgrounds.tdb: " << error << "\n";
            std::exit(1);
        }
        // With failbit set, std::cout drops whatever is written to it until clear() restores it.
        // Errors go to std::cerr and still show.
        std::cout.setstate(std::ios::failbit); // the loader's progress lines
        const bool loaded = qir_tuln::load_background_database("bench_backgrounds.tdb");
        std::cout.clear();
        if (!loaded) {
            std::cerr << "bench_backgrounds.tdb: not loaded\n";
            std::exit(1);
        }
    }
}

void BM_LoadBigRoom(benchmark::State& state)
{
    if (!bench::bring_up_gl()) {
        state.SkipWithError("no display");
        return;
    }
    prepare();
    // Taken before the loop, so that writing the room and its sheet is not timed.
    const std::string& path = big_room();
    std::cout.setstate(std::ios::failbit); // the loader's progress lines
    for (auto _ : state) {
        qir_tuln::load_room(path);
        // Inside the loop, so each load is timed with its queued destructions, and the queue does
        // not grow from one load to the next.
        qir_tuln::flush_destroy_queue();
    }
    std::cout.clear();
}
BENCHMARK(BM_LoadBigRoom)->Unit(benchmark::kMillisecond);

void BM_PassOfBigRoom(benchmark::State& state)
{
    if (!bench::bring_up_gl()) {
        state.SkipWithError("no display");
        return;
    }
    prepare();
    std::cout.setstate(std::ios::failbit);
    qir_tuln::load_room(big_room());
    std::cout.clear();
    qir_tuln::flush_destroy_queue();
    qir_tuln::set_zoom(0.0f);
    qir_tuln::set_viewport(640, 360, 1);
    qir_tuln::set_camera_target(0);
    for (auto _ : state) {
        // The order matters: the camera is updated after the objects have moved, and drawing comes
        // last, so the picture shows the positions of this same pass.
        for (qir_tuln::Background* bg : qir_tuln::background_list) bg->step();
        qir_tuln::step_objects();
        qir_tuln::camera_update();
        glClear(GL_COLOR_BUFFER_BIT);
        qir_tuln::render_draw_list();
        glFinish();
    }
}
BENCHMARK(BM_PassOfBigRoom)->Unit(benchmark::kMillisecond);

} // namespace
