#include <climits>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/fix16.h"
#include "engine/gfx/screen.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "tests/support/engine_state.h"
#include "tests/support/scoped_value.h"

using namespace qir_tuln;

namespace {

struct Target : ObjectNoop {
    using ObjectNoop::ObjectNoop;
};

Object* target_factory(int x, int y, int type_id, int custom_int, std::int32_t id)
{
    return new Target(x, y, type_id, custom_int, id);
}

struct Camera : ::testing::Test {
    qir_tuln::testing::ScopedValue<std::uint16_t> rate{target_fps, 60};
    qir_tuln::testing::ScopedValue<View> fresh_view{view, View{}};

    void SetUp() override
    {
        qir_tuln::testing::reset_engine_state();
        set_object_factory(&target_factory);
        set_room_size(100000, 100000);
        random_seed(1);
    }
    void TearDown() override
    {
        qir_tuln::testing::reset_engine_state();
        set_object_factory(nullptr);
    }

    // A followed object with a sprite cell of the given width.
    static Object* follow(int x, int y, int cell_width)
    {
        Object* obj = instance_create(x, y, 1, 0);
        obj->sprite->cell_width = cell_width;
        camera_target_id = obj->instance_id;
        return obj;
    }
};

TEST_F(Camera, SmoothStepIsATenthTruncatedAndCappedPerAxis)
{
    struct Case {
        int dist_x, dist_y; // from the view to where it wants to be
        int offset_x, offset_y;
        int max_x, max_y;
        int move_x, move_y;
    };
    const Case cases[] = {
        {9, 9, 0, 0, 4, 4, 0, 0},
        {10, 10, 0, 0, 4, 4, 1, 1},
        {39, 25, 0, 0, 4, 4, 3, 2},
        {100, 100, 0, 0, 4, 4, 4, 4},
        {-9, -9, 0, 0, 4, 4, 0, 0},
        {-10, -15, 0, 0, 4, 4, -1, -1},
        {-100, 45, 0, 0, 4, 4, -4, 4},
        {100, -100, 0, 0, 7, 2, 7, -2},
        {0, 0, 20, 30, 4, 4, 2, 3},
        {0, 0, -60, 15, 4, 4, -4, 1},
        {1000000, -1000000, 0, 0, 4, 4, 4, -4},
    };
    camera_smooth = true;
    const int cell_width = 16;
    for (const Case& c : cases) {
        reset_object_registries();
        view.x = 1000;
        view.y = 2000;
        camera_offset_x = c.offset_x;
        camera_offset_y = c.offset_y;
        camera_max_step_x = c.max_x;
        camera_max_step_y = c.max_y;
        // The view aims at x + cell width + offset - half the view.
        follow(1000 + 320 - cell_width + c.dist_x, 2000 + 180 + c.dist_y, cell_width);
        camera_update();
        EXPECT_EQ(view.x, 1000 + c.move_x) << c.dist_x << " " << c.offset_x << " max " << c.max_x;
        EXPECT_EQ(view.y, 2000 + c.move_y) << c.dist_y << " " << c.offset_y << " max " << c.max_y;
        EXPECT_EQ(camera_moved, c.move_x != 0 || c.move_y != 0);
    }
}

TEST_F(Camera, DeadZonePutsTheLeavingPointOnTheEdge)
{
    struct Case {
        int margin_x, margin_y;
        int px, py; // the target point: object x plus cell width, object y
        int view_x, view_y;
    };
    const Case cases[] = {
        {0, 0, 100, 100, 100, 100}, // on the top-left edge: stays
        {0, 0, 740, 460, 100, 100}, // on the far edges: stays
        {0, 0, 741, 461, 101, 101}, // one pixel out: the point lands on the edge
        {0, 0, 99, 99, 99, 99},       {0, 0, 2000, -500, 1360, -500},
        {50, 40, 690, 420, 100, 100}, {50, 40, 691, 421, 101, 101},
        {50, 40, 149, 139, 99, 99},   {320, 180, 1000, 1000, 680, 820}, // half-view margins centre the point
    };
    const int cell_width = 24;
    room_width = 100000;
    room_height = 100000;
    for (const Case& c : cases) {
        reset_object_registries();
        view.x = 100;
        view.y = 100;
        camera_margin_x = static_cast<std::uint16_t>(c.margin_x);
        camera_margin_y = static_cast<std::uint16_t>(c.margin_y);
        camera_offset_x = 500; // not used in this mode
        camera_offset_y = 500;
        follow(c.px - cell_width, c.py, cell_width);
        camera_bounds = {100000, -100000, 100000, -100000, true}; // room for negative positions
        camera_update();
        EXPECT_EQ(view.x, c.view_x) << c.px << " margin " << c.margin_x;
        EXPECT_EQ(view.y, c.view_y) << c.py << " margin " << c.margin_y;
    }
}

TEST_F(Camera, ClampToTheRoomOrTheBounds)
{
    struct Case {
        int room_w, room_h;
        CameraBounds bounds;
        int obj_x, obj_y; // followed object (cell width 0), centred by camera_center
        int view_x, view_y;
    };
    const Case cases[] = {
        {2000, 1000, {}, -5000, -5000, 0, 0},
        {2000, 1000, {}, 5000, 5000, 1360, 640},
        {2000, 1000, {}, 1000, 500, 680, 320},
        {640, 360, {}, 900, 900, 0, 0}, // room as large as the view
        {640, 360, {}, -900, -900, 0, 0},
        {400, 200, {}, 100, 100, -240, -160},   // smaller room: the high limit
        {400, 200, {}, -900, -900, -240, -160}, // also from a position below zero
        {0, 0, {}, 50, 50, -640, -360},         // an empty room
        {2000, 1000, {500, 50, 1000, 100, true}, -5000, -5000, 100, 50},
        {2000, 1000, {500, 50, 1000, 100, true}, 5000, 5000, 360, 140},
        {2000, 1000, {300, 100, 600, 200, true}, 0, 0, -40, -60}, // bounds smaller than the view
        {INT_MAX, INT_MAX, {}, INT_MAX, INT_MAX, INT_MAX - 640, INT_MAX - 360},
    };
    for (const Case& c : cases) {
        reset_object_registries();
        view.x = 77;
        view.y = 77;
        room_width = c.room_w;
        room_height = c.room_h;
        camera_bounds = c.bounds;
        follow(c.obj_x, c.obj_y, 0);
        camera_center();
        EXPECT_EQ(view.x, c.view_x) << "room " << c.room_w << " obj " << c.obj_x;
        EXPECT_EQ(view.y, c.view_y) << "room " << c.room_h << " obj " << c.obj_y;
    }
}

TEST_F(Camera, RoomSmallerThanTheViewHoldsStillWhileFollowing)
{
    // Aiming to the right of 0 in a room narrower than the view: the view must settle, not
    // alternate between 0 and the negative high limit.
    room_width = 400;
    room_height = 200;
    camera_smooth = true;
    Object* hero = follow(350, 190, 16);
    for (int frame = 0; frame < 12; ++frame) {
        camera_update();
        EXPECT_EQ(view.x, -240) << frame;
        EXPECT_EQ(view.y, -160) << frame;
        EXPECT_EQ(camera_moved, frame == 0) << frame;
    }
    hero->x = 0;
    hero->y = 0;
    camera_smooth = false;
    camera_update();
    EXPECT_EQ(view.x, -240);
    EXPECT_FALSE(camera_moved);
}

TEST_F(Camera, ClampsInsideARoomAtItsEdges)
{
    room_width = 1000;
    room_height = 500;
    camera_smooth = true;
    Object* hero = follow(990, 490, 8);
    for (int frame = 0; frame < 200; ++frame) camera_update();
    EXPECT_EQ(view.x, 360);
    EXPECT_EQ(view.y, 140);
    EXPECT_FALSE(camera_moved);
    hero->x = 0;
    hero->y = 0;
    for (int frame = 0; frame < 200; ++frame) camera_update();
    EXPECT_EQ(view.x, 0);
    EXPECT_EQ(view.y, 0);
}

TEST_F(Camera, NoTargetAndNoOverrideTouchesNothing)
{
    room_width = 640;
    room_height = 360;
    view.x = 5000; // out of the room: not even clamped
    view.y = -7;
    camera_moved = true;
    screen_shake_start(10, 500);
    camera_update();
    EXPECT_EQ(view.x, 5000);
    EXPECT_EQ(view.y, -7);
    EXPECT_TRUE(camera_moved);
    EXPECT_EQ(screen_shake_timer.frames, 30); // the shake waits
    EXPECT_EQ(screen_shake_offset_x, 0);
    EXPECT_EQ(screen_shake_offset_y, 0);
}

TEST_F(Camera, MissingTargetDriftsUpAndLeftUntilClamped)
{
    camera_smooth = true;
    camera_target_id = 42; // nobody has this id
    view.x = 10;
    view.y = 6;
    const int expected[][2] = {{6, 2}, {2, 0}, {0, 0}, {0, 0}};
    for (const auto& e : expected) {
        const int old_x = view.x;
        const int old_y = view.y;
        camera_update();
        EXPECT_EQ(view.x, e[0]);
        EXPECT_EQ(view.y, e[1]);
        EXPECT_EQ(camera_moved, old_x != e[0] || old_y != e[1]);
    }
}

TEST_F(Camera, OverridePointReplacesTheFollowedObject)
{
    // Dead-zone mode, margins 0: the view moves to put the point on its edge.
    camera_override = true;
    camera_override_x = 1000;
    camera_override_y = 2000;
    camera_update(); // no target at all
    EXPECT_EQ(view.x, 360);
    EXPECT_EQ(view.y, 1640);

    follow(5000, 5000, 64); // followed, but the override wins and no cell width is added
    camera_override_x = 1100;
    camera_update();
    EXPECT_EQ(view.x, 460);
    EXPECT_EQ(view.y, 1640);

    camera_center(); // the override point is not used here
    EXPECT_EQ(view.x, 5000 + 64 - 320);
    EXPECT_EQ(view.y, 5000 - 180);

    camera_override = false;
    view.x = 0;
    view.y = 0;
    camera_update();
    EXPECT_EQ(view.x, 5064 - 640);
    EXPECT_EQ(view.y, 5000 - 360);
}

TEST_F(Camera, CenterAndSnap)
{
    room_width = 4000;
    room_height = 4000;
    camera_offset_x = 20;
    camera_offset_y = 30;
    camera_moved = true;
    camera_center(); // nobody followed: the view keeps its place
    EXPECT_EQ(view.x, 0);
    EXPECT_EQ(view.y, 0);
    EXPECT_TRUE(camera_moved); // camera_center leaves it alone

    follow(1000, 1000, 16);
    camera_smooth = true;
    camera_snap(); // smooth: at once onto the object
    EXPECT_EQ(view.x, 1000 + 16 + 20 - 320);
    EXPECT_EQ(view.y, 1000 + 30 - 180);
    EXPECT_TRUE(camera_moved);

    camera_smooth = false;
    view.x = 0;
    view.y = 0;
    camera_snap(); // dead zone: one ordinary step, offsets unused
    EXPECT_EQ(view.x, 1016 - 640);
    EXPECT_EQ(view.y, 1000 - 360);
    EXPECT_TRUE(camera_moved);
    camera_snap();
    EXPECT_FALSE(camera_moved);
}

// A fixed point with half-view margins: the view sits exactly at the shaken target minus half
// the view, so each frame's view position shows the shake's whole-pixel offsets.
struct CameraShake : Camera {
    static constexpr int base_x = 5000;
    static constexpr int base_y = 5000;
    void SetUp() override
    {
        Camera::SetUp();
        camera_override = true;
        camera_override_x = base_x;
        camera_override_y = base_y;
        camera_margin_x = 320;
        camera_margin_y = 180;
        view.x = base_x - 320;
        view.y = base_y - 180;
    }
    static int shown_x() { return view.x - (base_x - 320); }
    static int shown_y() { return view.y - (base_y - 180); }
};

TEST_F(CameraShake, RunsForItsFramesAtNineTenthsThenDecaysToZero)
{
    const int strength = 10;
    const unsigned seed = 1234;

    // The random numbers the camera will draw: two per running frame.
    random_seed(seed);
    std::vector<int> draws;
    for (int i = 0; i < 400; ++i) draws.push_back(random_int());
    random_seed(seed);

    screen_shake_start(strength, 500);
    EXPECT_EQ(screen_shake_timer.frames, 30);
    EXPECT_FALSE(screen_shake_timer.finished);

    const std::int32_t visible = fix16_mul(strength << 16, 58982);
    std::size_t next = 0;
    for (int frame = 1; frame <= 30; ++frame) {
        const std::int32_t start = draws[next++] % 360;
        const std::int32_t angle = (start + (draws[next++] % 60 + 150) * fix16_one) % fix16_two_pi;
        camera_update();
        EXPECT_EQ(screen_shake_timer.frames, 30 - frame);
        EXPECT_EQ(screen_shake_timer.finished, frame == 30);
        EXPECT_EQ(screen_shake_magnitude, visible) << frame;
        EXPECT_EQ(screen_shake_angle, angle) << frame;
        EXPECT_EQ(screen_shake_offset_x, fix16_mul(fix16_sin(angle), visible)) << frame;
        EXPECT_EQ(screen_shake_offset_y, fix16_mul(fix16_sin(angle + fix16_pi_half), visible)) << frame;
        EXPECT_EQ(shown_x(), screen_shake_offset_x >> 16) << frame;
        EXPECT_EQ(shown_y(), screen_shake_offset_y >> 16) << frame;
    }

    // After the timer: 0.9 per frame, one draw per frame, until both offsets are 0.
    std::int32_t magnitude = visible;
    int frames = 0;
    while (screen_shake_offset_x != 0 || screen_shake_offset_y != 0) {
        ASSERT_LT(++frames, 200);
        magnitude = fix16_mul(magnitude, 58982);
        ++next;
        camera_update();
        EXPECT_EQ(screen_shake_magnitude, magnitude);
        EXPECT_EQ(shown_x(), screen_shake_offset_x >> 16);
        EXPECT_EQ(shown_y(), screen_shake_offset_y >> 16);
    }
    EXPECT_GT(frames, 10);
    EXPECT_EQ(random_int(), draws[next]); // no more draws than that
    camera_update();
    EXPECT_EQ(shown_x(), 0);
    EXPECT_EQ(shown_y(), 0);
    EXPECT_FALSE(camera_moved);
}

TEST_F(CameraShake, EndsAtZeroForEveryStrength)
{
    struct Case {
        int strength, ms;
    };
    // Strong and long shakes decay for hundreds of frames: the angle must stay in range.
    const Case cases[] = {{2, 100},        {100, 200}, {1000, 500},    {32767, 3000},
                          {INT_MAX, 1000}, {-10, 500}, {INT_MIN, 100}, {0, 500}};
    for (const Case& c : cases) {
        random_seed(static_cast<unsigned>(c.strength) ^ 0x5eedu);
        view.x = base_x - 320;
        view.y = base_y - 180;
        screen_shake_start(c.strength, c.ms);
        const int running = screen_shake_timer.frames;
        int frame = 0;
        std::int32_t last_magnitude = INT32_MAX;
        bool shook = false;
        do {
            ASSERT_LT(++frame, running + 400) << c.strength;
            camera_update();
            EXPECT_GE(screen_shake_angle, 0);
            EXPECT_LT(screen_shake_angle, fix16_two_pi);
            EXPECT_GE(screen_shake_magnitude, 0) << c.strength;
            if (frame > running) {
                EXPECT_LT(screen_shake_magnitude, last_magnitude) << c.strength;
            }
            last_magnitude = screen_shake_magnitude;
            shook = shook || shown_x() != 0 || shown_y() != 0;
        } while (frame < running || screen_shake_offset_x != 0 || screen_shake_offset_y != 0);
        EXPECT_TRUE(screen_shake_timer.finished);
        EXPECT_EQ(shook, c.strength != 0) << c.strength;
        camera_update();
        EXPECT_EQ(shown_x(), 0) << c.strength;
        EXPECT_EQ(shown_y(), 0) << c.strength;
    }
}

TEST_F(CameraShake, StartRestartsTheTimer)
{
    screen_shake_timer.paused = true;
    screen_shake_timer.fired = true;
    screen_shake_start(5, 0); // shorter than a frame: one frame
    EXPECT_EQ(screen_shake_strength, 5);
    EXPECT_EQ(screen_shake_timer.frames, 1);
    EXPECT_FALSE(screen_shake_timer.paused);
    EXPECT_FALSE(screen_shake_timer.finished);
    EXPECT_FALSE(screen_shake_timer.fired);
    camera_update();
    EXPECT_TRUE(screen_shake_timer.finished);

    screen_shake_start(5, 1000);
    screen_shake_timer.paused = true; // a paused shake does not restart each frame
    camera_update();
    EXPECT_EQ(screen_shake_timer.frames, 60);
}

// Every piece of camera state away from its start-up value.
void stir_camera()
{
    view.x = 12;
    view.y = 34;
    camera_target_id = 3;
    camera_override = true;
    camera_override_x = 5;
    camera_override_y = 6;
    camera_smooth = true;
    camera_offset_x = 20;
    camera_offset_y = 30;
    camera_margin_x = 7;
    camera_margin_y = 8;
    camera_max_step_x = 9;
    camera_max_step_y = 10;
    camera_bounds = {1, 2, 3, 4, true};
    camera_moved = true;
    room_width = 800;
    room_height = 600;
    screen_shake_start(50, 1000);
    screen_shake_timer.fired = true;
    screen_shake_angle = 1;
    screen_shake_magnitude = 2;
    screen_shake_offset_x = 3;
    screen_shake_offset_y = 4;
}

// What both resets clear: the view's place, the target, the override, the follow settings, the
// bounds and the shake.
void expect_camera_cleared()
{
    EXPECT_EQ(view.x, 0);
    EXPECT_EQ(view.y, 0);
    EXPECT_EQ(camera_target_id, -1);
    EXPECT_FALSE(camera_override);
    EXPECT_EQ(camera_override_x, -1);
    EXPECT_EQ(camera_override_y, -1);
    EXPECT_FALSE(camera_smooth);
    EXPECT_EQ(camera_offset_x, 0);
    EXPECT_EQ(camera_offset_y, 0);
    EXPECT_EQ(camera_margin_x, 0);
    EXPECT_EQ(camera_margin_y, 0);
    EXPECT_FALSE(camera_bounds.enabled);
    EXPECT_EQ(camera_bounds.max_y, 0);
    EXPECT_EQ(camera_bounds.min_y, 0);
    EXPECT_EQ(camera_bounds.max_x, 0);
    EXPECT_EQ(camera_bounds.min_x, 0);
    EXPECT_EQ(screen_shake_strength, 0);
    EXPECT_EQ(screen_shake_angle, 0);
    EXPECT_EQ(screen_shake_magnitude, 0);
    EXPECT_EQ(screen_shake_offset_x, 0);
    EXPECT_EQ(screen_shake_offset_y, 0);
    EXPECT_TRUE(screen_shake_timer.finished);
    EXPECT_FALSE(screen_shake_timer.fired);
}

TEST_F(Camera, ResetForARoomClearsTheCameraState)
{
    stir_camera();

    reset_camera_for_room();

    expect_camera_cleared();
    EXPECT_FALSE(screen_shake_timer.paused);
    // Start-up settings, the last update's result and the room size are not the camera's to reset.
    EXPECT_EQ(camera_max_step_x, 9);
    EXPECT_EQ(camera_max_step_y, 10);
    EXPECT_TRUE(camera_moved);
    EXPECT_EQ(room_width, 800);
    EXPECT_EQ(room_height, 600);
}

TEST_F(Camera, ResetToStartUpAlsoTakesBackTheStepsTheMovementAndTheRoomSize)
{
    stir_camera();

    reset_camera_state();

    expect_camera_cleared();
    // The shake timer as it starts: stopped, paused and with no frames left.
    EXPECT_EQ(screen_shake_timer.frames, 0);
    EXPECT_TRUE(screen_shake_timer.finished);
    EXPECT_TRUE(screen_shake_timer.paused);
    EXPECT_FALSE(screen_shake_timer.fired);
    EXPECT_EQ(camera_max_step_x, 4);
    EXPECT_EQ(camera_max_step_y, 4);
    EXPECT_FALSE(camera_moved);
    EXPECT_EQ(room_width, 0);
    EXPECT_EQ(room_height, 0);
}

TEST_F(Camera, TheRoomSizeAndTheMaxStepsAreSetInPairs)
{
    set_room_size(640, -3);
    set_camera_max_step(2, 7);
    EXPECT_EQ(room_width, 640);
    EXPECT_EQ(room_height, -3);
    EXPECT_EQ(camera_max_step_x, 2);
    EXPECT_EQ(camera_max_step_y, 7);
}

} // namespace
