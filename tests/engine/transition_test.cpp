// Room transitions driven by change_room and the main loop, checked by the pixels each pass draws.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/transition.h"
#include "engine/object.h"
#include "engine/room.h"
#include "engine/room_writer.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "tests/harness/harness.h"
#include "tests/support/scoped_value.h"

using namespace qir_tuln;
using qir_tuln::testing::TestObject;

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// gtest finds this by argument lookup, so it must stay in Rgb's namespace; failures then show a
// colour instead of raw bytes.
void PrintTo(const Rgb& c, std::ostream* os)
{
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Blending rounds differently between GL implementations.
bool close_to(const Rgb& a, const Rgb& b)
{
    // Allows 2 per channel, enough for a half such as 127.5 to go either way at more than one
    // step.
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

constexpr Rgb black{0, 0, 0};
constexpr Rgb white{255, 255, 255};

// The view as drawn so far, addressed from its top-left.
struct Frame {
    // Four bytes per pixel, bottom row first, as glReadPixels delivers them. In a 640 x 360 view
    // the top-left pixel starts at 359 * 640 * 4 = 919040. at() uses the current view size and
    // checks no bounds, so the view must keep its size after the read, and a Frame that was not
    // filled must not be asked.
    std::vector<std::uint8_t> px;
    Rgb at(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(view.height - 1 - y) * view.width + x) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
};

Frame read_frame()
{
    Frame f;
    f.px.resize(static_cast<std::size_t>(view.width) * view.height * 4);
    // The offset picks the view out of the window. RGBA rows are a multiple of 4 bytes, so GL's
    // default pack alignment adds no gaps.
    glReadPixels(viewport_offset.x, viewport_offset.y, view.width, view.height, GL_RGBA, GL_UNSIGNED_BYTE, f.px.data());
    return f;
}

// Takes a single pixel, cheap enough to run on each pass where a whole frame would not be.
Rgb read_pixel(int x, int y)
{
    unsigned char p[4] = {};
    glReadPixels(viewport_offset.x + x, viewport_offset.y + view.height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// The two rooms' pictures: green with a red block (old), blue with a yellow block (new).
Rgb old_picture(int x, int y)
{
    // Must match the rectangles painted by the fixture, whose right and bottom edges are
    // exclusive: x 10 to 109, y 10 to 59.
    return (x >= 10 && x < 110 && y >= 10 && y < 60) ? Rgb{255, 0, 0} : Rgb{0, 255, 0};
}

Rgb new_picture(int x, int y)
{
    return (x >= 500 && x < 600 && y >= 250 && y < 330) ? Rgb{255, 255, 0} : Rgb{0, 0, 255};
}

// A colour covered by shade at alpha a.
Rgb faded(Rgb c, int shade, int a)
{
    // Adding 127 rounds to the nearest value. A channel of 255 under black at alpha 127 gives (255
    // * 128 + 127) / 255 = 128.
    auto mix = [&](int v) { return (v * (255 - a) + shade * a + 127) / 255; };
    return {mix(c.r), mix(c.g), mix(c.b)};
}

// Room objects paint by type; the factory otherwise behaves as the harness's own.
std::map<int, std::function<void()>> painters;

// The painter is looked up when the object is created, so painters must be filled before a room is
// loaded. A type without an entry becomes an object with no drawing of its own, and a negative
// type gives null.
Object* painting_factory(int x, int y, int type_id, int custom_int, std::int32_t id)
{
    qir_tuln::testing::factory_calls.push_back({x, y, type_id, custom_int, id});
    if (type_id < 0) return nullptr;
    auto* obj = new TestObject(x, y, type_id, custom_int, id);
    auto it = painters.find(type_id);
    // The capture copies the painter, so an object can still draw after the map has been cleared.
    if (it != painters.end()) obj->on_draw = [paint = it->second](TestObject&) { paint(); };
    return obj;
}

// What each pass of the effect did, read right after the callback drew (before presenting).
struct PassRecord {
    // counter and skipped are taken before the effect runs; result is what it returned, where 0
    // ends the transition.
    int counter = 0;
    bool skipped = false;
    int result = 0;
    Rgb probe_old; // (20, 340): green in the old room
    Rgb probe_new; // (550, 30): blue in the new room
    Frame frame;   // only for the counters asked for
};

// The recording callback takes no arguments, so the effect it wraps and the results it gathers go
// through these globals. SetUp clears passes and frames_wanted; start() sets the effect.
TransitionCallback recorded_effect = nullptr;
std::vector<PassRecord> passes;
std::set<int> frames_wanted;

int recording_callback()
{
    PassRecord p;
    // Read before the effect runs, so the record has the value this pass was drawn with even if
    // the effect changes it.
    p.counter = transition_counter;
    p.skipped = skip_render;
    p.result = recorded_effect();
    p.probe_old = read_pixel(20, 340);
    p.probe_new = read_pixel(550, 30);
    if (frames_wanted.count(p.counter) != 0) p.frame = read_frame();
    passes.push_back(std::move(p));
    // p has been moved from, so the result comes from the stored record. Passing it on lets the
    // main loop see the effect's own end.
    return passes.back().result;
}

// Returns null when no pass had that counter, as with odd values for the iris, which counts in
// twos. The pointer goes into passes and is invalid once another pass is added, so callers finish
// the run first.
const PassRecord* pass_at(int counter)
{
    for (const PassRecord& p : passes)
        if (p.counter == counter) return &p;
    return nullptr;
}

// Every pixel farther than r + 1 from the centre is black, every one nearer than r - 2 shows the picture.
void expect_hole(const Frame& f, int cx, int cy, int r, Rgb (*picture)(int, int))
{
    int wrong = 0;
    for (int y = 0; y < view.height; ++y) {
        for (int x = 0; x < view.width; ++x) {
            // Measured from the pixel's centre. The ring between r - 2 and r + 1 is not judged,
            // since the edge of a drawn circle is only approximate there. A radius of -10 demands
            // black everywhere, as any distance exceeds -9. A radius of 0 leaves the pixels within
            // 1 of the centre unjudged.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            const Rgb got = f.at(x, y);
            const bool bad = (d > r + 1 && got != black) || (d < r - 2 && got != picture(x, y));
            // Reports the first five bad pixels and counts the rest, so a wholly wrong frame does
            // not print 230400 lines.
            if (bad && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") at distance " << d << " from (" << cx << ", " << cy
                              << ") with radius " << r << " is " << ::testing::PrintToString(got);
        }
    }
    EXPECT_EQ(wrong, 0);
}

struct Transition : ::testing::Test {
    // As members, these two last from before SetUp until after TearDown. Frameskip starts off, so
    // that a pass draws unless a test asks otherwise.
    qir_tuln::testing::ScopedValue<std::uint16_t> rate{target_fps};
    qir_tuln::testing::ScopedValue<bool> no_frameskip{frameskip_enabled, false};
    std::uint32_t old_name = 0;
    std::uint32_t new_name = 0;

    void SetUp() override
    {
        // The order matters: the world is reset before this setup is applied, and painters and
        // factory are in place before load_room creates objects. The scale of 1 makes a room pixel
        // one screen pixel. The last pass runs the old room once before a test leaves it.
        qir_tuln::testing::reset_world();
        set_target_fps(60);
        zoom = 0.0f;
        set_viewport(640, 360, 1);
        glClearColor(0, 0, 0, 0);
        painters[1] = [] {
            draw_rectangle(0, 0, 640, 360, 0, 255, 0, 255);
            draw_rectangle(10, 10, 110, 60, 255, 0, 0, 255);
        };
        painters[2] = [] {
            draw_rectangle(0, 0, 640, 360, 0, 0, 255, 255);
            draw_rectangle(500, 250, 600, 330, 255, 255, 0, 255);
        };
        set_object_factory(&painting_factory);
        passes.clear();
        frames_wanted.clear();
        // Only target.trm holds an object of type 5; in new.trm the iris finds no target. Type 5
        // has no painter, so it does not disturb the picture.
        iris_target_type = 5;
        save("old.trm", RoomWriter().size(640, 360).object(1, 0, 0, 0));
        save("new.trm", RoomWriter().size(640, 360).object(2, 0, 0, 0));
        // The target's cell is 32 x 16, so the iris opens on (416, 108).
        save("target.trm", RoomWriter().size(640, 360).object(2, 0, 0, 0).object(5, 400, 100, 0));
        ASSERT_TRUE(load_room("old.trm"));
        ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    }
    void TearDown() override
    {
        painters.clear(); // the factory now acts as the harness's
        qir_tuln::testing::reset_world();
    }
    static void save(const std::string& path, const RoomWriter& w)
    {
        std::string error;
        ASSERT_TRUE(w.write(path, &error)) << error;
    }
    // Changes to the room behind the effect, recording every pass.
    void start(const std::string& room, TransitionCallback effect)
    {
        // Set before the change, because the callback calls it on the first pass. Both pictures
        // must exist as soon as change_room returns.
        recorded_effect = effect;
        ASSERT_TRUE(change_room(room, &recording_callback));
        ASSERT_NE(transition_old_screen, nullptr);
        ASSERT_NE(transition_new_screen, nullptr);
        // The names are saved now because the end of the effect sets both pointers to null, and
        // the names are then needed to ask GL whether the textures are gone.
        old_name = transition_old_screen->gl_name;
        new_name = transition_new_screen->gl_name;
        EXPECT_TRUE(glIsTexture(old_name));
        EXPECT_TRUE(glIsTexture(new_name));
    }
    // Passes until the effect ends (at most limit); the number run.
    static int run_to_end(int limit = 500)
    {
        // The pass that ends the effect is counted as well, so a fade over counters 0 to 60 gives
        // 61. The limit stops an effect that would not end, and a result equal to it then fails
        // the caller's check.
        int n = 0;
        while (transition_active && n < limit) {
            if (!qir_tuln::testing::run_passes(1)) break;
            ++n;
        }
        return n;
    }
    void expect_pictures_freed() const
    {
        EXPECT_FALSE(transition_active);
        EXPECT_EQ(transition_old_screen, nullptr);
        EXPECT_EQ(transition_new_screen, nullptr);
        EXPECT_FALSE(glIsTexture(old_name));
        EXPECT_FALSE(glIsTexture(new_name));
        // A cache that still named a deleted texture would skip the bind if GL gave that name to a
        // new one.
        EXPECT_NE(gfx::bound_texture, old_name);
        EXPECT_NE(gfx::bound_texture, new_name);
    }
};

} // namespace

TEST(TransitionMath, FadeAlphaRisesToTheHalfThenFalls)
{
    struct Case {
        int counter, fps, alpha;
    };
    // At 60 the peak is at 30: counter 15 gives 127.5, cut to 127, and 31 gives 29 / 30 of 255,
    // cut to 246. Odd and tiny rates test the halving: at 1 fps half the rate is 0 in integers,
    // yet counter 1 must still give 255 and not divide by zero.
    const Case cases[] = {
        {0, 60, 0},  {15, 60, 127}, {30, 60, 255}, {31, 60, 246}, {45, 60, 127}, {60, 60, 0},
        {61, 61, 0}, {30, 61, 255}, {0, 1, 0},     {1, 1, 255},   {2, 2, 0},     {1, 2, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "counter " << c.counter << " at " << c.fps << " fps");
        EXPECT_EQ(fade_alpha(c.counter, c.fps), c.alpha);
    }
}

TEST(TransitionMath, IrisRadiusClosesToZeroAndOpensToTheWidth)
{
    // The stored sixtieth is a hair above 1 / 60: halfway the closing radius truncates to 319.
    struct Case {
        int counter, width, radius;
    };
    // The circle closes over counters 0 to 60, stays shut until 90 and opens until 150. Counter 92
    // is 2 / 60 of 640, or 21.3, cut to 21. The hair above a sixtieth is taken off while closing,
    // giving 319, but added while opening, so 120 gives 320.
    const Case cases[] = {
        {0, 640, 640}, {30, 640, 319}, {58, 640, 21},   {60, 640, 0},    {62, 640, 0},
        {90, 640, 0},  {92, 640, 21},  {120, 640, 320}, {150, 640, 640}, {60, 320, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "counter " << c.counter << ", width " << c.width);
        EXPECT_EQ(iris_radius(c.counter, c.width), c.radius);
    }
}

TEST_F(Transition, FadeThroughBlackGoesFromTheOldPictureToTheNew)
{
    // Set before start, since a frame can only be kept while its pass is being drawn.
    frames_wanted = {0, 15, 30, 31, 45, 60};
    start("new.trm", &transition_fade_black);
    EXPECT_EQ(run_to_end(), 61);
    expect_pictures_freed();

    struct Case {
        int counter;
        bool old_room;
        int alpha;
    };
    // The pictures change between 30 and 31. At 30 the cover is opaque, so the switch itself
    // cannot be seen.
    const Case cases[] = {{0, true, 0},     {15, true, 127},  {30, true, 255},
                          {31, false, 246}, {45, false, 127}, {60, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        const PassRecord* p = pass_at(c.counter);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->result != 0, c.counter != 60);
        // Upright pictures: the block is where it was drawn, not mirrored.
        const int points[][2] = {{20, 20}, {20, 340}, {550, 300}, {550, 30}};
        for (const auto& pt : points) {
            const Rgb picture = c.old_room ? old_picture(pt[0], pt[1]) : new_picture(pt[0], pt[1]);
            const Rgb want = faded(picture, 0, c.alpha);
            const Rgb got = p->frame.at(pt[0], pt[1]);
            EXPECT_TRUE(close_to(got, want))
                << "at (" << pt[0] << ", " << pt[1] << "): " << ::testing::PrintToString(got) << ", want "
                << ::testing::PrintToString(want);
        }
    }
}

TEST_F(Transition, FadeThroughWhite)
{
    frames_wanted = {0, 15, 30, 45, 60};
    start("new.trm", &transition_fade_white);
    EXPECT_EQ(run_to_end(), 61);
    expect_pictures_freed();
    struct Case {
        int counter;
        bool old_room;
        int alpha;
    };
    // At alpha 127 the red block turns to (255, 127, 127), and at 30 both points are plain white.
    const Case cases[] = {{0, true, 0}, {15, true, 127}, {30, true, 255}, {45, false, 127}, {60, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        const PassRecord* p = pass_at(c.counter);
        ASSERT_NE(p, nullptr);
        const int points[][2] = {{20, 20}, {550, 300}};
        for (const auto& pt : points) {
            const Rgb picture = c.old_room ? old_picture(pt[0], pt[1]) : new_picture(pt[0], pt[1]);
            const Rgb want = faded(picture, 255, c.alpha);
            EXPECT_TRUE(close_to(p->frame.at(pt[0], pt[1]), want)) << pt[0] << ", " << pt[1];
        }
    }
}

TEST_F(Transition, LengthFollowsTheRateForFadesButNotForTheIris)
{
    struct Case {
        const char* name;
        TransitionCallback effect;
        int fps, passes;
    };
    // A fade lasts one pass more than the rate, since it draws counters 0 to fps inclusive. The
    // iris counts 0, 2 and so on to 150, which is 76 passes at either rate.
    const Case cases[] = {
        {"black at 60", &transition_fade_black, 60, 61}, {"white at 61", &transition_fade_white, 61, 62},
        {"black at 1", &transition_fade_black, 1, 2},    {"iris at 60", &transition_iris, 60, 76},
        {"iris at 30", &transition_iris, 30, 76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_target_fps(c.fps);
        // SetUp clears the records only once, so each run empties them itself. From the second run
        // on, the room being left is new.trm as well; only the lengths and results matter here.
        passes.clear();
        start("new.trm", c.effect);
        EXPECT_EQ(run_to_end(), c.passes);
        ASSERT_EQ(passes.size(), static_cast<std::size_t>(c.passes));
        for (std::size_t i = 0; i + 1 < passes.size(); ++i) EXPECT_NE(passes[i].result, 0) << i;
        EXPECT_EQ(passes.back().result, 0);
        expect_pictures_freed();
    }
    // At 61 passes a second the last pass shows the new picture uncovered.
    set_target_fps(61);
    passes.clear();
    frames_wanted = {61};
    start("new.trm", &transition_fade_black);
    EXPECT_EQ(run_to_end(), 62);
    const PassRecord* last = pass_at(61);
    ASSERT_NE(last, nullptr);
    // Compared exactly, without the tolerance: at alpha 0 the cover must leave the colours
    // untouched.
    EXPECT_EQ(last->frame.at(550, 300), new_picture(550, 300));
    EXPECT_EQ(last->frame.at(550, 30), new_picture(550, 30));
}

TEST_F(Transition, TheEndFreesThePicturesEvenWhenTheCacheNamesOne)
{
    start("new.trm", &transition_fade_black);
    // Sixty passes use counters 0 to 59, so the effect is still active with just its final pass to
    // come.
    ASSERT_TRUE(qir_tuln::testing::run_passes(60));
    ASSERT_TRUE(transition_active);
    ASSERT_EQ(transition_counter, 60);
    // The last pass draws nothing, so the cache still names the new picture when it is deleted.
    gfx::bind_texture(new_name);
    skip_render = true;
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    expect_pictures_freed();
    // Deleting the bound texture must also reset the cache to 0, or a later texture given the same
    // name would be taken as already bound.
    EXPECT_EQ(gfx::bound_texture, 0u);
    // The next pass draws the new room itself.
    auto* arrival = static_cast<TestObject*>(instance_first(2));
    ASSERT_NE(arrival, nullptr);
    // Taken as a starting point instead of assuming 0, because the object may have been drawn for
    // the new picture. Its steps must be 0, as the room stands still during the effect.
    const int draws = arrival->draws;
    const int steps = arrival->steps;
    EXPECT_EQ(steps, 0);
    ASSERT_TRUE(qir_tuln::testing::run_passes(1));
    EXPECT_EQ(arrival->steps, steps + 1);
    EXPECT_EQ(arrival->draws, draws + 1);
}

TEST_F(Transition, FrameskipDrawsEverySecondPassWhileTheCounterAdvances)
{
    frameskip_enabled = true;
    // Starts the alternation with a drawn pass, so even counters are drawn and the white peak at
    // 30 is among them.
    skip_render = false;
    frames_wanted = {30};
    start("new.trm", &transition_fade_white);
    EXPECT_EQ(run_to_end(), 61);
    ASSERT_EQ(passes.size(), 61u);
    for (std::size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE(i);
        const PassRecord& p = passes[i];
        EXPECT_EQ(p.counter, static_cast<int>(i));
        EXPECT_EQ(p.skipped, i % 2 == 1);
        // The probe point is green in the old room and blue in the new, so it also shows on which
        // side of the switch a pass falls.
        const Rgb picture = p.counter <= 30 ? old_picture(20, 340) : new_picture(20, 340);
        // A skipped pass leaves the loop's cleared frame.
        const Rgb want = p.skipped ? black : faded(picture, 255, fade_alpha(p.counter, 60));
        EXPECT_TRUE(close_to(p.probe_old, want)) << ::testing::PrintToString(p.probe_old);
    }
    const PassRecord* middle = pass_at(30);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->frame.at(320, 180), white);
    expect_pictures_freed();
}

TEST_F(Transition, IrisClosesOnThePointAndOpensOnTheTarget)
{
    iris_point_x = 200;
    iris_point_y = 150;
    frames_wanted = {0, 40, 60, 76, 100, 150};
    start("target.trm", &transition_iris);
    Object* target = instance_first(5);
    ASSERT_NE(target, nullptr);
    // The object exists only once start() has changed the room, so its cell is sized here, before
    // the iris opens. The centre is then 400 + 32 / 2 and 100 + 16 / 2.
    target->sprite->cell_width = 32;
    target->sprite->cell_height = 16;
    EXPECT_EQ(run_to_end(), 76);
    expect_pictures_freed();
    ASSERT_EQ(passes.size(), 76u);
    // The counter moves by two per pass, so only even values can be asked for in frames_wanted.
    for (std::size_t i = 0; i < passes.size(); ++i) EXPECT_EQ(passes[i].counter, static_cast<int>(2 * i));

    struct Case {
        int counter, cx, cy, r;
        Rgb (*picture)(int, int);
    };
    // Counter 40 leaves 20 / 60 of 640, or 213, and counter 100 has opened by 10 / 60, or 106. At
    // 76 the iris is shut, and the radius of -10 makes the check demand black at every pixel.
    const Case cases[] = {
        {0, 200, 150, 640, &old_picture},   {40, 200, 150, 213, &old_picture},
        {60, 200, 150, 0, &old_picture},    {76, 0, 0, -10, &old_picture}, // closed: black throughout
        {100, 416, 108, 106, &new_picture}, {150, 416, 108, 640, &new_picture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        const PassRecord* p = pass_at(c.counter);
        ASSERT_NE(p, nullptr);
        expect_hole(p->frame, c.cx, c.cy, c.r, c.picture);
    }
    // The opening hole is centred on the target, not the view: the view centre is 120 pixels away.
    const PassRecord* opening = pass_at(100);
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->frame.at(320, 180), black);
    EXPECT_EQ(opening->frame.at(416, 108), new_picture(416, 108));
}

TEST_F(Transition, IrisWithoutATargetOpensOnTheViewCentre)
{
    frames_wanted = {100};
    start("new.trm", &transition_iris);
    // Confirms that there is no target here, so the hole is expected at the middle of the 640 x
    // 360 view with the same radius of 106.
    ASSERT_EQ(instance_first(5), nullptr);
    EXPECT_EQ(run_to_end(), 76);
    const PassRecord* p = pass_at(100);
    ASSERT_NE(p, nullptr);
    expect_hole(p->frame, 320, 180, 106, &new_picture);
}

// Over a white view, the mask leaves white only inside the circle, wherever it lies.
TEST_F(Transition, IrisMaskCoversEverythingOutsideTheCircle)
{
    struct Case {
        int view_x, view_y; // the camera, so that room and screen pixels differ
        int cx, cy, r;      // centre on the screen
    };
    // Centres outside the view are included. At (-200, 180) with r 50 the circle misses the view
    // and all must be black; at (-30, 180) it reaches x 20; at (660, -20) with r 60 it shows in
    // the top-right corner, 28 pixels from its centre.
    const Case cases[] = {
        {0, 0, 320, 180, 50},    {0, 0, 320, 180, 640},  {0, 0, 320, 180, 0},  {0, 0, 5, 5, 50},
        {0, 0, 5, 5, 640},       {0, 0, 635, 355, 50},   {0, 0, 635, 355, 0},  {0, 0, 635, 355, 640},
        {0, 0, -200, 180, 50},   {0, 0, 320, 600, 100},  {0, 0, -30, 180, 50}, {0, 0, 660, -20, 60},
        {100, 50, 320, 180, 50}, {100, 50, 5, 350, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "view (" << c.view_x << ", " << c.view_y << "), centre (" << c.cx << ", "
                                          << c.cy << "), r " << c.r);
        view.x = c.view_x;
        view.y = c.view_y;
        glClear(GL_COLOR_BUFFER_BIT);
        // Drawn in room coordinates, so the white must start at the camera's position to fill the
        // screen.
        draw_rectangle(view.x, view.y, view.x + view.width, view.y + view.height, 255, 255, 255, 255);
        const int room_cx = view.x + c.cx;
        const int room_cy = view.y + c.cy;
        // The first two arguments are the centre moved right and down by r, in room coordinates.
        // Centre (5, 5) with r 50 passes 55, 55, 50, 50, and the hole is still expected around (5,
        // 5).
        draw_iris_mask(room_cx + c.r, room_cy + c.r, c.r, c.r);
        const Frame f = read_frame();
        expect_hole(f, c.cx, c.cy, c.r, [](int, int) { return white; });
        // expect_hole does not judge pixels this close to the centre, so a dot left by a zero
        // radius needs its own check.
        if (c.r == 0) {
            // No area at all: not even the centre pixel stays white.
            EXPECT_EQ(f.at(std::clamp(c.cx, 0, 639), std::clamp(c.cy, 0, 359)), black);
        }
    }
    // The view is global, so the camera must not stay moved for whatever runs next.
    view.x = view.y = 0;
}
