// Rooms with backgrounds, drawn; room changes behind a transition, from inside a step; and a room
// loaded between passes, entered before its first step.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/database.h"
#include "engine/engine.h"
#include "engine/fix16.h"
#include "engine/gfx/background.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/transition.h"
#include "engine/gfx/vbo.h"
#include "engine/object.h"
#include "engine/room.h"
#include "engine/room_writer.h"
#include "engine/texture.h"
#include "tests/harness/harness.h"
#include "tests/support/temp_folder.h"

using namespace qir_tuln;
using qir_tuln::testing::TestObject;

namespace {

// A 32 x 32 sheet of four 16-pixel tiles: red, green, blue, yellow.
void write_sheet()
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    const Uint32 colours[4] = {SDL_MapRGBA(s->format, 255, 0, 0, 255), SDL_MapRGBA(s->format, 0, 255, 0, 255),
                               SDL_MapRGBA(s->format, 0, 0, 255, 255), SDL_MapRGBA(s->format, 255, 255, 0, 255)};
    for (int t = 0; t < 4; ++t) {
        SDL_Rect r{(t % 2) * 16, (t / 2) * 16, 16, 16};
        SDL_FillRect(s, &r, colours[t]);
    }
    ASSERT_EQ(IMG_SavePNG(s, "room_sheet.png"), 0);
    SDL_FreeSurface(s);
}

std::uint32_t pixel(int x, int y)
{
    unsigned char p[4];
    glReadPixels(x, view.height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

struct RoomScene : ::testing::Test {
    void SetUp() override
    {
        qir_tuln::testing::reset_world();
        write_sheet();
        background_database.resize(4);
        BackgroundRecord& r = background_database[3];
        r.id = 3;
        r.image_file = "room_sheet.png";
        r.tile_width = 16;
        r.tile_height = 16;
        r.depth = 100;
        r.parallax_x = r.parallax_y = fix16_one;
        zoom = 0.0f;
        set_viewport(640, 360, 1);
    }
    void TearDown() override { qir_tuln::testing::reset_world(); }
    static void save(const std::string& path, const RoomWriter& w)
    {
        std::string error;
        ASSERT_TRUE(w.write(path, &error)) << error;
    }
};

int transition_passes = 0;
int test_transition()
{
    // Three passes, then the effect ends as the real ones do.
    if (++transition_passes < 3) return 1;
    return finish_transition();
}

} // namespace

TEST_F(RoomScene, TileLayersBecomeBackgroundsInRecordOrderAndDraw)
{
    RoomLayer base{false, 0, {{0, 0, 0}, {16, 0, 1}, {0, 16, 3}}};
    RoomLayer front{true, -50, {{0, 0, 2}}};
    save("a.trm", RoomWriter().size(640, 360).background(3, 0, 0, {base, front}).object(1, 5, 5, 0));
    ASSERT_TRUE(load_room("a.trm"));
    ASSERT_EQ(background_list.size(), 2u);
    EXPECT_EQ(background_list[0]->depth, 100);
    EXPECT_EQ(background_list[0]->tiles.size(), 3u);
    EXPECT_EQ(background_list[1]->depth, -50);
    EXPECT_EQ(background_list[1]->index, 1);
    EXPECT_EQ(background_list[1]->tiles.size(), 1u);

    glClear(GL_COLOR_BUFFER_BIT);
    render_draw_list();
    EXPECT_EQ(pixel(4, 4), 0x0000FFu); // the own-depth layer lies in front
    EXPECT_EQ(pixel(20, 4), 0x00FF00u);
    EXPECT_EQ(pixel(4, 20), 0xFFFF00u);
    EXPECT_EQ(pixel(40, 4), 0x000000u);

    // The next room replaces them; the old meshes go at the flush, not before.
    flush_destroy_queue();
    const std::size_t buffers = VboRegistry.size();
    save("b.trm", RoomWriter().size(640, 360));
    ASSERT_TRUE(load_room("b.trm"));
    EXPECT_TRUE(background_list.empty());
    EXPECT_EQ(VboRegistry.size(), buffers);
    flush_destroy_queue();
    EXPECT_LT(VboRegistry.size(), buffers);
}

TEST_F(RoomScene, AChangeFromAStepRunsTheTransitionAndTheNewRoom)
{
    save("a.trm", RoomWriter().size(640, 360).object(1, 0, 0, 0));
    save("b.trm", RoomWriter().size(640, 360).object(2, 0, 0, 0));
    ASSERT_TRUE(load_room("a.trm"));
    flush_destroy_queue();
    transition_passes = 0;
    auto* door = static_cast<TestObject*>(instance_first(1));
    door->on_step = [](TestObject&) {
        change_room("b.trm", &test_transition);
        change_room("b.trm", &test_transition); // refused: no second load, no leaked pictures
    };
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    EXPECT_TRUE(transition_active);
    ASSERT_NE(transition_old_screen, nullptr);
    ASSERT_NE(transition_new_screen, nullptr);
    EXPECT_EQ(current_room_path, "b.trm");
    auto* arrival = static_cast<TestObject*>(instance_first(2));
    ASSERT_NE(arrival, nullptr);
    EXPECT_EQ(transition_passes, 1); // the change pass already draws the effect (and presents nothing)

    ASSERT_TRUE(qir_tuln::testing::run_passes(2));
    EXPECT_EQ(transition_passes, 3);
    EXPECT_FALSE(transition_active);
    EXPECT_EQ(transition_old_screen, nullptr);
    EXPECT_EQ(arrival->steps, 0); // nothing steps while the transition runs
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    EXPECT_EQ(arrival->steps, 1);
}

TEST_F(RoomScene, ARoomLoadedBetweenPassesIsEnteredBeforeItsFirstStep)
{
    // Start-up and the debug menu load outside the walk; the new room's first step may leave at once.
    save("a.trm", RoomWriter().size(640, 360).object(1, 0, 0, 0));
    save("b.trm", RoomWriter().size(640, 360).object(2, 0, 0, 0));
    save("c.trm", RoomWriter().size(640, 360).object(3, 0, 0, 0));
    ASSERT_TRUE(load_room("a.trm"));
    flush_destroy_queue();
    ASSERT_TRUE(load_room("b.trm"));
    auto* redirect = static_cast<TestObject*>(instance_first(2));
    ASSERT_NE(redirect, nullptr);
    bool left = false;
    redirect->on_step = [&left](TestObject&) { left = load_room("c.trm"); };
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    EXPECT_TRUE(left);
    EXPECT_EQ(current_room_path, "c.trm");
    ASSERT_EQ(instance_list.size(), 1u);
    EXPECT_EQ(instance_list[0]->type_id, 3);
}

TEST_F(RoomScene, BackgroundsAndTilesAtTheEdgesOfTheIntRangeDrawWithoutWrapping)
{
    // Room data may place anything anywhere: far tiles and backgrounds are culled, never wrapped
    // round into the view.
    const std::int32_t far = INT32_MAX - 8;
    const std::int32_t near_min = INT32_MIN + 8;
    RoomLayer edges{false, 0, {{0, 0, 0}, {far, 0, 1}, {0, far, 1}, {near_min, 0, 2}, {0, near_min, 2}, {far, far, 3}}};
    save("a.trm", RoomWriter()
                      .size(640, 360)
                      .background(3, 0, 0, {edges})
                      .background(3, far, near_min, {RoomLayer{false, 0, {{0, 0, 1}}}})
                      .background(3, near_min, far, {RoomLayer{false, 0, {{0, 0, 2}}}})
                      .object(1, far, near_min, 0)
                      .object(1, near_min, far, 0));
    ASSERT_TRUE(load_room("a.trm"));
    ASSERT_TRUE(qir_tuln::testing::run_passes(2));
    glClear(GL_COLOR_BUFFER_BIT);
    render_draw_list();
    EXPECT_EQ(pixel(4, 4), 0xFF0000u); // the one tile inside the view
    for (const auto& [x, y] : {std::pair{20, 4}, {4, 20}, {320, 180}, {636, 4}, {4, 356}, {636, 356}})
        EXPECT_EQ(pixel(x, y), 0x000000u) << x << ", " << y;
}

TEST_F(RoomScene, AnObjectThatLeavesTheRoomAsItGoesIsDeletedOnce)
{
    save("a.trm", RoomWriter().size(640, 360).object(1, 0, 0, 0).object(1, 16, 0, 0));
    save("b.trm", RoomWriter().size(640, 360).object(2, 0, 0, 0));
    ASSERT_TRUE(load_room("a.trm"));
    flush_destroy_queue();
    transition_passes = 0;
    auto* door = static_cast<TestObject*>(instance_first(1));
    door->on_destroying = [](TestObject&) { change_room("b.trm", &test_transition); };
    door->on_step = [](TestObject& self) {
        instance_destroy(&self);
        // Queued once by the room change; a second entry would be deleted twice at the flush.
        EXPECT_EQ(std::count(destroy_queue.begin(), destroy_queue.end(), &self), 1);
    };
    ASSERT_TRUE(qir_tuln::testing::run_passes(3));
    EXPECT_EQ(current_room_path, "b.trm");
    EXPECT_FALSE(transition_active);
    ASSERT_EQ(instance_list.size(), 1u);
    EXPECT_EQ(instance_list[0]->type_id, 2);
    EXPECT_TRUE(destroy_queue.empty());
}

TEST_F(RoomScene, TilesThatRepeatsLayOutCountAgainstTheRoomsBudget)
{
    // A one-pixel image repeating both ways makes as many tiles as a background draws.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    ASSERT_EQ(IMG_SavePNG(s, "room_pixel.png"), 0);
    SDL_FreeSurface(s);
    BackgroundRecord& r = background_database[2];
    r.id = 2;
    r.image_file = "room_pixel.png";
    r.repeat_x = r.repeat_y = true;
    r.parallax_x = r.parallax_y = fix16_one;

    const std::int64_t fitting = max_room_tiles / max_background_tiles;
    RoomWriter w;
    w.size(640, 360).object(1, 0, 0, 0);
    for (std::int64_t i = 0; i <= fitting; ++i) w.background(2, 0, 0);
    w.object(2, 0, 0, 0);
    save("a.trm", w);
    qir_tuln::testing::CoutCapture out;
    ASSERT_TRUE(load_room("a.trm"));
    EXPECT_EQ(out.take(), "Attempting to load room \"a.trm\"...\nRead File Header\n"
                          "File Header is valid. Version of the file is 2\n"
                          "Read Object Instance (ID: 1 X: 0 Y: 0 OID: 1 CustomInt: 0 Name: TestObject)\n"
                          "The room has too many tiles. The rest of it is not loaded.\n");
    ASSERT_EQ(background_list.size(), static_cast<std::size_t>(fitting));
    for (const Background* bg : background_list) EXPECT_EQ(bg->tiles.size(), max_background_tiles);
    EXPECT_EQ(instance_count(2), 0);
    // The background that would have passed the budget is gone, from the draw list too.
    EXPECT_EQ(draw_list.size(), static_cast<std::size_t>(fitting) + 1);
    glClear(GL_COLOR_BUFFER_BIT);
    render_draw_list();
    EXPECT_EQ(pixel(5, 5), 0xFFFFFFu);
}
