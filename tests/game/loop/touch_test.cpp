// The touch objects: the pad following one finger and clamping it to its circle, fingers mapped
// through the window's picture and the view into the room, the hero steered by the pad only
// while a finger is on it, the size buckets, the elements' sprites and fade, and the object that
// goes at once.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/display.h"
#include "engine/gfx/screen.h"
#include "engine/input/bindings.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "game/player.h"
#include "game/ui/touch.h"
#include "tests/game/loop/play_fixture.h"
#include "tests/support/scoped_value.h"

using namespace qir_tuln;
using qir_tuln::game::obj_mobile_touch_element;
using qir_tuln::game::obj_player;
using qir_tuln::game::obj_touch_circle_pad;
using qir_tuln::game::TouchFinger;
using qir_tuln::testing::run_passes;
using qir_tuln::testing::ScopedValue;

namespace {

constexpr int pad_x = 100; // the 1x pad is 64 pixels wide: radius 32, centre (132, 132)
constexpr int pad_y = 100;
constexpr int centre = 132;

// The pads ask for their fingers through a plain function that can carry no state, so the list it
// returns has to live outside the test.
std::vector<TouchFinger> fingers_down;

std::vector<TouchFinger> test_fingers()
{
    return fingers_down;
}

// The finger over the middle of a window pixel, so that the float round trip lands on it.
TouchFinger finger_at(int window_x, int window_y, int index = 0)
{
    // Positions are fractions of the window, worked out from its size at the time of the call. A
    // test that changes the window has to do so before it makes a finger.
    return {1, index, (static_cast<float>(window_x) + 0.5f) / static_cast<float>(window_width),
            (static_cast<float>(window_y) + 0.5f) / static_cast<float>(window_height)};
}

// The scoped members set the globals when the fixture is built and restore them after TearDown, so
// a test can change window, view and scale freely, even if an ASSERT cuts it short.
struct Touch : qir_tuln::testing::PlayTest {
    // A 640 x 360 window showing the room from its origin at scale 1: window pixels are room pixels.
    ScopedValue<int> width_{window_width, 640};
    ScopedValue<int> height_{window_height, 360};
    ScopedValue<std::int8_t> scale_{integer_scale, 1};
    ScopedValue<float> zoom_{zoom, 0.0f};
    ScopedValue<ViewportOffset> offset_{viewport_offset, ViewportOffset{}};
    ScopedValue<View> view_{view, View{}};
    // With -1 the size follows the window height; any other value takes precedence over it.
    ScopedValue<int> size_{game::touch_button_size, -1};

    void SetUp() override
    {
        PlayTest::SetUp();
        fingers_down.clear();
        game::set_touch_finger_source(&test_fingers);
    }
    void TearDown() override
    {
        game::set_touch_finger_source(nullptr);
        // A test that stops while Left is held would otherwise pass the held key on to the next
        // one.
        ButtonLeft.forced_state = forced_none;
        PlayTest::TearDown();
    }
};

} // namespace

TEST_F(Touch, APadFollowsItsFingerAndKeepsItOnTheCircle)
{
    auto* pad = create<obj_touch_circle_pad>(pad_x, pad_y, game::type_touch_circle_pad);
    ASSERT_NE(pad, nullptr);
    ASSERT_EQ(pad->radius, 32);
    ASSERT_EQ(std::tie(pad->centre_x, pad->centre_y), std::make_tuple(centre, centre));

    struct Step {
        const char* what;
        std::vector<TouchFinger> fingers;
        bool tracking;
        int offset_x, offset_y;
        int touch_x, touch_y;
    };
    // The steps build on each other. Offsets count from the pad's centre, not from where the
    // finger landed: (150, 120) gives 18 and -12. Outside the circle they are cut to the radius,
    // so 100 to the right becomes 32, and 100 on both axes becomes 32 / 1.414, cut to 22. A lifted
    // finger clears the offset but keeps the last touch point.
    const Step steps[] = {
        {"a finger beside the pad", {finger_at(200, 132)}, false, 0, 0, 0, 0},
        {"lands: followed, no offset yet", {finger_at(140, 128)}, true, 0, 0, 140, 128},
        {"moves inside", {finger_at(150, 120)}, true, 18, -12, 150, 120},
        {"another finger lands too", {finger_at(150, 120), finger_at(120, 140, 1)}, true, 18, -12, 150, 120},
        {"leaves to the right", {finger_at(232, 132)}, true, 32, 0, 164, 132},
        {"leaves along the diagonal", {finger_at(232, 232)}, true, 22, 22, 154, 154},
        {"far up and left", {finger_at(0, 0)}, true, -22, -22, 110, 110},
        {"lifted while another stays", {finger_at(120, 140, 1)}, false, 0, 0, 110, 110},
        {"the other is taken the step after", {finger_at(120, 140, 1)}, true, 0, 0, 120, 140},
        {"all lifted", {}, false, 0, 0, 120, 140},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        fingers_down = s.fingers;
        ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(pad->tracking, s.tracking);
        EXPECT_EQ(std::tie(pad->offset_x, pad->offset_y), std::tie(s.offset_x, s.offset_y));
        EXPECT_EQ(std::tie(pad->touch_x, pad->touch_y), std::tie(s.touch_x, s.touch_y));
    }
}

TEST_F(Touch, AFingerLandsWithinTheRadiusByTheNearestEdgeOfItsPixel)
{
    struct Case {
        int x, y;
        bool taken;
    };
    // The centre (132, 132) lies 32 pixels from pixel 164's left edge and from pixel 99's right edge.
    const Case cases[] = {{164, 132, true}, {165, 132, false}, {99, 132, true},  {98, 132, false},
                          {132, 99, true},  {132, 98, false},  {154, 154, true}, {156, 156, false}};
    // Pixel 164 is 32 away and is taken, 165 is 33 away and is not. On the diagonal 22 and 22 give
    // 968, within the squared radius of 1024, while 24 and 24 give 1152.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        // The pad is a local object outside the registries, so on_create is called by hand and the
        // finger is handed straight to follow, without a frame.
        obj_touch_circle_pad pad(pad_x, pad_y, game::type_touch_circle_pad, 0, 1);
        pad.on_create();
        pad.follow({finger_at(c.x, c.y)});
        EXPECT_EQ(pad.tracking, c.taken);
    }
}

TEST_F(Touch, FingersMapThroughTheLetterboxTheScaleAndTheView)
{
    struct Case {
        const char* what;
        int scale;
        float zoom_factor;
        ViewportOffset offset;
        int window_x, window_y;
        int room_x, room_y;
    };
    // A 1920 x 1080 window showing 640 x 360 at scale 2 leaves bars of 320 and 180 pixels; the view at (200, 100).
    const Case cases[] = {
        {"the picture's corner", 2, 0.0f, {320, 180}, 320, 180, 200, 100},
        {"inside, both pixels of a screen pixel", 2, 0.0f, {320, 180}, 341, 221, 210, 120},
        {"the picture's last pixel", 2, 0.0f, {320, 180}, 1599, 899, 839, 459},
        {"in the left bar", 2, 0.0f, {320, 180}, 300, 500, 190, 260},
        {"in the bottom bar", 2, 0.0f, {320, 180}, 960, 1000, 520, 510},
        {"zoomed by 1.5", 0, 1.5f, {480, 270}, 495, 300, 210, 120},
    };
    // Ties the offsets in the table to the engine's own sum: (1920 - 2 * 640) / 2 is 320 and (1080
    // - 2 * 360) / 2 is 180.
    ASSERT_EQ(picture_offset(1920, 1080, 640, 360, 0.0f, 2).x, 320);
    ASSERT_EQ(picture_offset(1920, 1080, 640, 360, 0.0f, 2).y, 180);
    window_width = 1920;
    window_height = 1080;
    view.x = 200;
    view.y = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        integer_scale = static_cast<std::int8_t>(c.scale);
        // Scale 0 leaves the size to the zoom factor: in the last row (495 - 480) / 1.5 is 10, and
        // the view adds 200.
        zoom = c.zoom_factor;
        viewport_offset = c.offset;
        int room_x = 0;
        int room_y = 0;
        // The division rounds down, also left of the picture: window x 300 lies 19.5 pixels before
        // it, half of that is -9.75, which becomes -10 and so room x 190. Cutting towards zero
        // would give 191. Window x 341 gives 10.5, cut to 10, and so 210.
        game::touch_finger_room_point(finger_at(c.window_x, c.window_y), room_x, room_y);
        EXPECT_EQ(std::tie(room_x, room_y), std::tie(c.room_x, c.room_y));
    }
}

TEST_F(Touch, APadInAScrolledScaledRoomTakesTheFingerOverIt)
{
    window_width = 1920;
    window_height = 1080;
    integer_scale = 2;
    viewport_offset = {320, 180};
    view.x = 200;
    view.y = 100;
    // Room (300, 200) is screen (100, 100), window (520, 380); the centre is 32 further on.
    auto* pad = create<obj_touch_circle_pad>(300, 200, game::type_touch_circle_pad);
    ASSERT_NE(pad, nullptr);
    // The centre is 32 room pixels from the corner, which is 64 window pixels at scale 2.
    fingers_down = {finger_at(520 + 64, 380 + 64)};
    ASSERT_TRUE(run_passes(1));
    ASSERT_TRUE(pad->tracking);
    EXPECT_EQ(std::tie(pad->touch_x, pad->touch_y), std::make_tuple(332, 232));
    // A second pass is needed because a finger that has just landed gives no offset. Moved by 20
    // and -10 window pixels, it stands 10 and -5 room pixels from the centre.
    fingers_down = {finger_at(520 + 64 + 20, 380 + 64 - 10)};
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(std::tie(pad->offset_x, pad->offset_y), std::make_tuple(10, -5));
}

TEST_F(Touch, TheHeroTakesThePadOnlyWhileAFingerIsOnIt)
{
    struct Case {
        const char* what;
        bool finger;    // pushed fully right
        bool blank_pad; // a radius of 0
        bool left_held;
        int dx, dy; // per frame
    };
    const Case cases[] = {
        {"pushed right", true, false, false, 2, 0},
        {"pushed right against Left", true, false, true, 2, 0},
        {"no finger: the keys steer", false, false, true, -2, 0},
        {"no finger, no key", false, false, false, 0, 0},
        {"a blank pad under a finger: the keys steer", true, true, true, -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_object_registries();
        // Clearing the registries took the room's contents away, so each case starts again with a
        // new room before hero and pad are made.
        make_room(room_size_x, room_size_y);
        // High enough in the room that the camera keeps the view at the origin.
        auto* hero = create<obj_player>(300, 150, game::type_player);
        auto* pad = create<obj_touch_circle_pad>(pad_x, pad_y, game::type_touch_circle_pad);
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(pad, nullptr);
        // A pad without a size has its centre in its own corner. The finger has to land exactly
        // there to be followed, so the case tests the radius and not a missed touch.
        if (c.blank_pad) {
            pad->radius = 0;
            pad->radius_squared = 0;
            pad->centre_x = pad_x;
            pad->centre_y = pad_y;
        }
        const int land_x = c.blank_pad ? pad_x : centre;
        const int land_y = c.blank_pad ? pad_y : centre;
        fingers_down.clear();
        if (c.finger) fingers_down = {finger_at(land_x, land_y)};
        ASSERT_TRUE(run_passes(1)); // the pad takes the finger
        // 100 pixels is well past the radius and is cut to a full push. It comes one pass after
        // the landing, which by itself gives no offset.
        if (c.finger) fingers_down = {finger_at(land_x + 100, land_y)};
        ButtonLeft.forced_state = c.left_held ? forced_held : forced_none;
        const int x0 = hero->x;
        const int y0 = hero->y;
        // The start position was taken after the landing pass, so just these two frames count,
        // each worth dx and dy.
        ASSERT_TRUE(run_passes(2));
        ButtonLeft.forced_state = forced_none;
        EXPECT_EQ(hero->x - x0, 2 * c.dx);
        EXPECT_EQ(hero->y - y0, 2 * c.dy);
    }
}

TEST_F(Touch, OnlyAFollowingPadWithARadiusGivesAStick)
{
    struct Case {
        const char* what;
        bool tracking;
        int radius;
        int offset_x, offset_y;
        bool stick;
        int raw_x, raw_y;
    };
    // An offset is scaled by 32767 / radius and cut towards zero: -16 of 32 gives -16383.5 and so
    // -16383. A finger resting in the middle still counts as a stick, only with no push.
    const Case cases[] = {
        {"full right", true, 32, 32, 0, true, 32767, 0},
        {"half up and left", true, 32, -16, -16, true, -16383, -16383},
        {"resting in the middle", true, 32, 0, 0, true, 0, 0},
        {"no finger", false, 32, 0, 0, false, 7, 7},
        {"a blank pad under a finger", true, 0, 0, 0, false, 7, 7},
    };
    // 7 is a value none of the stick rows gives, so it shows that the call leaves both numbers
    // alone when there is no stick.
    int raw_x = 7;
    int raw_y = 7;
    // Has to come before the pad is created, as it covers the case of no pad at all.
    EXPECT_FALSE(game::touch_pad_axes(raw_x, raw_y)) << "without a pad";
    auto* pad = create<obj_touch_circle_pad>(pad_x, pad_y, game::type_touch_circle_pad);
    ASSERT_NE(pad, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pad->tracking = c.tracking;
        pad->radius = c.radius;
        pad->offset_x = c.offset_x;
        pad->offset_y = c.offset_y;
        raw_x = 7;
        raw_y = 7;
        EXPECT_EQ(game::touch_pad_axes(raw_x, raw_y), c.stick);
        EXPECT_EQ(std::tie(raw_x, raw_y), std::tie(c.raw_x, c.raw_y));
    }
}

TEST_F(Touch, TheSizeBucketFollowsTheSettingOrTheWindowHeight)
{
    struct Case {
        int setting;
        int height;
        int bucket;
    };
    // On auto the bucket changes at heights 1080, 1440 and 2160. A fixed setting ignores the
    // window: 1080 gives 2 even at height 360, and the odd value 1000 gives 1 instead of falling
    // back to the height.
    const Case cases[] = {{-1, 1079, 1},  {-1, 1080, 2},  {-1, 1439, 2},  {-1, 1440, 3},  {-1, 2160, 4},
                          {720, 2160, 1}, {1080, 360, 2}, {1440, 360, 3}, {2160, 360, 4}, {1000, 2160, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.setting) + " at " + std::to_string(c.height));
        game::set_touch_button_size(c.setting);
        window_height = c.height;
        EXPECT_EQ(game::touch_size_bucket(), c.bucket);
    }
}

TEST_F(Touch, ElementsAndPadsTakeTheirSpritesByKindAndBucket)
{
    struct Case {
        int height;
        int kind;
        int sprite;
        int rotation;
        int offset_x, offset_y;
    };
    // On auto a 1080-line window gives the 2x elements (48 pixels) and the 1x pad pair.
    const Case cases[] = {
        {1080, 0, 96, 0, 0, 0},     {1080, 1, 97, 0, 0, 0},  {1080, 2, 95, 270, 0, 48}, {1080, 3, 95, 90, 48, 0},
        {1080, 4, 95, 180, 48, 48}, {1080, 5, 95, 0, 0, 0},  {1080, 6, 98, 0, 0, 0},    {1080, 7, 0, 0, 0, 0},
        {720, 0, 90, 0, 0, 0},      {1440, 6, 104, 0, 0, 0}, {2160, 1, 109, 0, 0, 0},
    };
    // Kinds 2 to 5 share one sprite and differ in rotation, with offsets of a full 48 pixel side:
    // 180 degrees needs it on both axes, 90 and 270 on one. Kind 7 ends up with sprite 0.
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " at " + std::to_string(c.height));
        // The height has to be set first: the element picks its sprite in the constructor, and no
        // later step runs here.
        window_height = c.height;
        const obj_mobile_touch_element element(0, 0, game::type_mobile_touch_element, c.kind, 1);
        EXPECT_EQ(element.sprite->sprite_id, c.sprite);
        EXPECT_EQ(element.rotation, c.rotation);
        EXPECT_EQ(std::tie(element.draw_offset_x, element.draw_offset_y), std::tie(c.offset_x, c.offset_y));
    }
    struct PadCase {
        int height;
        int base, knob;
    };
    // The pads change sprites later than the elements: 720 and 1080 share one pair, although the
    // elements already differ there.
    for (const PadCase& c :
         {PadCase{720, 93, 94}, PadCase{1080, 93, 94}, PadCase{1440, 105, 106}, PadCase{2160, 111, 112}}) {
        window_height = c.height;
        const obj_touch_circle_pad pad(0, 0, game::type_touch_circle_pad, 0, 1);
        EXPECT_EQ(pad.sprite->sprite_id, c.base) << c.height;
        EXPECT_EQ(pad.knob_sprite->sprite_id, c.knob) << c.height;
    }
}

TEST_F(Touch, AnElementFadesInToHalfAndOutUntilItGoes)
{
    auto* element = create<obj_mobile_touch_element>(0, 0, game::type_mobile_touch_element, 0);
    ASSERT_NE(element, nullptr);
    // Alpha grows by 8 a pass: 15 passes give 120, the sixteenth 128, and there it stops.
    ASSERT_TRUE(run_passes(15));
    EXPECT_EQ(element->alpha, 120);
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(element->alpha, 128);
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(element->alpha, 128);
    element->fading_out = true;
    // Sixteen passes bring 128 back to 0, and the element is still there; it goes in the pass
    // after that. From then on the pointer is no longer used.
    ASSERT_TRUE(run_passes(16));
    EXPECT_EQ(element->alpha, 0);
    EXPECT_TRUE(instance_exists(game::type_mobile_touch_element));
    ASSERT_TRUE(run_passes(1));
    EXPECT_FALSE(instance_exists(game::type_mobile_touch_element));
}

TEST_F(Touch, TheTouchControlsObjectLeavesNoTrace)
{
    // The object is already marked destroyed when creation returns, and the type lookup skips it.
    // The pointer is read only before the pass, since the pass takes the object out of the list.
    const Object* made = instance_create(0, 0, game::type_touch_controls, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->destroyed);
    EXPECT_FALSE(instance_exists(game::type_touch_controls));
    ASSERT_TRUE(run_passes(1));
    EXPECT_FALSE(instance_exists(game::type_touch_controls));
    EXPECT_TRUE(instance_list.empty());
}
