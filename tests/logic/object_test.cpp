/*
 * Runs the object registries (instance list, type lists, draw list and destroy queue) through
 * creating, destroying, flushing and retiring, then checks type names and the view overlap test.
 * Registry tests share a fixture that resets the engine state and installs a factory of Probe
 * objects, whose hooks and destructor append to one event log. Destroying has two stages:
 * instance_destroy flags and queues an object, and flush_destroy_queue deletes it, so a test may
 * read a destroyed probe only until the flush.
 */
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/game_tables.h"
#include "engine/gfx/screen.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "tests/support/engine_state.h"
#include "tests/support/scoped_value.h"

using namespace qir_tuln;

namespace qir_tuln::game {
// A class inside the game's namespace, as the factory makes them.
struct obj_menu_settings_audio : ObjectNoop {
    using ObjectNoop::ObjectNoop;
};
} // namespace qir_tuln::game

namespace {

std::vector<std::string> events;

// Each hook logs first and then runs its optional callback, so nested creates and destroys show in
// the log in the order the hooks were entered.
struct Probe : ObjectNoop {
    using ObjectNoop::ObjectNoop;
    // Handed over by the factory, since on_create runs before instance_create returns and a test
    // could not set it in time.
    std::function<void(Probe&)> created;
    std::function<void(Probe&)> destroying;
    void on_create() override
    {
        events.push_back("create " + std::to_string(instance_id));
        if (created) created(*this);
    }
    void on_destroy() override
    {
        events.push_back("destroy " + std::to_string(instance_id));
        if (destroying) destroying(*this);
    }
    ~Probe() override { events.push_back("delete " + std::to_string(instance_id)); }
};

int factory_calls = 0;
std::function<void(Probe&)> next_created; // given to the next object the factory makes

Object* probe_factory(int x, int y, int type_id, int custom_int, std::int32_t id)
{
    ++factory_calls;
    if (type_id < 0) return nullptr; // an id the factory does not know
    Probe* p = new Probe(x, y, type_id, custom_int, id);
    p->created = std::move(next_created);
    // A moved-from std::function has an unspecified value, so it is emptied here. Otherwise a
    // probe made inside the callback could receive the same callback and recurse.
    next_created = nullptr;
    return p;
}

struct Registries : ::testing::Test {
    void SetUp() override
    {
        qir_tuln::testing::reset_engine_state();
        set_object_factory(&probe_factory);
        events.clear();
        factory_calls = 0;
    }
    void TearDown() override
    {
        qir_tuln::testing::reset_engine_state();
        set_object_factory(nullptr);
    }
    // The cast holds because probe_factory makes nothing but Probe objects; a refused type gives
    // null, which the cast keeps.
    static Probe* make(int type_id = 7) { return static_cast<Probe*>(instance_create(1, 2, type_id, 3)); }
};

} // namespace

// A new id is one more than that of the last object in instance_list, or 0 when the list is empty.
// Once b is flushed, ids 0 and 2 remain and the next is 3; once that 3 is flushed, 2 is last again
// and 3 comes back. An id kept across a flush may therefore name a newer object.
TEST_F(Registries, InstanceIdsFollowTheLastObject)
{
    Probe* a = make();
    Probe* b = make();
    Probe* c = make();
    EXPECT_EQ(a->instance_id, 0);
    EXPECT_EQ(b->instance_id, 1);
    EXPECT_EQ(c->instance_id, 2);

    instance_destroy(b); // a middle object: the next id still follows the last
    flush_destroy_queue();
    EXPECT_EQ(make()->instance_id, 3);

    Probe* last = static_cast<Probe*>(instance_list.back());
    instance_destroy(last); // the highest id flushed: it is given again
    flush_destroy_queue();
    EXPECT_EQ(make()->instance_id, 3);

    reset_object_registries();
    EXPECT_EQ(make()->instance_id, 0);
}

TEST_F(Registries, CreationRegistersBeforeOnCreateAndNestedCreatesAreComplete)
{
    bool host_findable = false;
    bool inner_findable = false;
    // The lookups run inside on_create and keep their results in flags, because checks made after
    // make returns could not show that registering came first.
    next_created = [&](Probe& self) {
        host_findable = instance_find_by_id(self.instance_id) == &self && instance_first(9) == &self &&
                        !draw_list.empty() && draw_list.back() == &self;
        Probe* inner = make(10);
        inner_findable = inner != nullptr && instance_first(10) == inner;
    };
    Probe* host = make(9);
    EXPECT_TRUE(host_findable);
    EXPECT_TRUE(inner_findable);
    // The inner object's on_create ran inside the host's, after it was registered.
    EXPECT_EQ(events, (std::vector<std::string>{"create 0", "create 1"}));
    EXPECT_EQ(host->instance_id, 0);
    EXPECT_EQ(instance_count(10), 1);
    EXPECT_EQ(draw_list.size(), 2u);
    EXPECT_TRUE(draw_list_dirty);
}

TEST_F(Registries, UnknownTypeRegistersNothing)
{
    EXPECT_EQ(instance_create(0, 0, -1, 0), nullptr);
    EXPECT_EQ(factory_calls, 1);
    EXPECT_TRUE(instance_list.empty());
    EXPECT_TRUE(draw_list.empty());
    // With no factory installed the result is null as well, so callers handle both refusals alike.
    set_object_factory(nullptr);
    EXPECT_EQ(instance_create(0, 0, 3, 0), nullptr);
}

TEST_F(Registries, DestroyHidesAtOnceAndDeletesAtTheFlushInReverseOrder)
{
    Probe* a = make(4);
    Probe* b = make(4);
    Probe* c = make(4);
    bool findable_during_on_destroy = false;
    // An object can still be found by id while its own on_destroy runs; it leaves the lookups only
    // afterwards.
    b->destroying = [&](Probe& self) { findable_during_on_destroy = instance_find_by_id(self.instance_id) == &self; };

    instance_destroy(b);
    EXPECT_TRUE(findable_during_on_destroy);
    EXPECT_TRUE(b->destroyed);
    EXPECT_EQ(instance_find_by_id(1), nullptr);
    EXPECT_EQ(instance_count(4), 2);
    EXPECT_EQ(instance_find(4, 1), c);
    EXPECT_EQ(instance_list.size(), 3u); // kept, flagged, until the flush

    instance_destroy(b); // twice: no second on_destroy, not queued again
    instance_destroy_if_alive(b);
    instance_destroy_if_alive(nullptr);
    instance_destroy_by_id(0);
    instance_destroy_first(4); // the oldest live one of type 4 is now c
    // Queued in the order b, a (by id 0), c; the repeated and null calls added nothing.
    EXPECT_EQ(destroy_queue.size(), 3u);

    events.clear();
    make(6); // survives the flush, keeps its place
    events.clear();
    flush_destroy_queue();
    // The flush walks the queue backwards, so b, a, c is deleted as ids 2, 0, 1. Deleting by
    // falling id would give 2, 1, 0.
    EXPECT_EQ(events, (std::vector<std::string>{"delete 2", "delete 0", "delete 1"}));
    ASSERT_EQ(instance_list.size(), 1u);
    EXPECT_EQ(instance_list[0]->type_id, 6);
    (void)a;
}

TEST_F(Registries, ReentrantDestroyCallsOnDestroyOnce)
{
    Probe* a = make();
    Probe* b = make();
    // Each destroys itself and the other from on_destroy.
    a->destroying = [b](Probe& self) {
        instance_destroy(&self);
        instance_destroy(b);
    };
    b->destroying = [a](Probe& self) {
        instance_destroy(&self);
        instance_destroy(a);
    };
    // Destroying a logs "destroy 0"; its callback's call on itself is ignored, and the one on b
    // logs "destroy 1". Both calls from b's callback are then ignored too. An object must count as
    // being destroyed before its on_destroy runs, or these two would call each other without end.
    instance_destroy(a);
    EXPECT_EQ(events, (std::vector<std::string>{"create 0", "create 1", "destroy 0", "destroy 1"}));
    EXPECT_EQ(destroy_queue.size(), 2u);
    flush_destroy_queue(); // each deleted once (the sanitizer build catches a double delete)
    EXPECT_TRUE(instance_list.empty());
}

TEST_F(Registries, StalePointersAreNeverDereferenced)
{
    Probe* a = make();
    instance_destroy(a);
    flush_destroy_queue();
    EXPECT_FALSE(instance_is_registered(a));
    instance_destroy(a); // a freed pointer: compared by address only, so nothing happens
    EXPECT_TRUE(destroy_queue.empty());
}

TEST_F(Registries, LookupsOfUnusedTypesFindNothing)
{
    EXPECT_EQ(instance_first(42), nullptr);
    EXPECT_EQ(instance_find(42, 0), nullptr);
    EXPECT_EQ(instance_find(42, -1), nullptr);
    EXPECT_FALSE(instance_exists(42));
    EXPECT_TRUE(instances_by_type.count(42) == 1); // the lookup leaves an empty entry
    Probe* p = make(42);
    // The null already in the vector shows that instance_collect appends and does not clear what
    // the caller passed.
    std::vector<Object*> out{nullptr};
    instance_collect(42, out);
    EXPECT_EQ(out, (std::vector<Object*>{nullptr, p}));
}

TEST_F(Registries, SetSpriteKeepsARunningAnimation)
{
    Probe* p = make();
    p->sprite->frame_position = 0x28000;
    // False means the sprite was already the current one, and the animation keeps its position.
    // Code may thus set the same sprite again without restarting it; a real change returns true
    // and starts from 0.
    EXPECT_FALSE(p->set_sprite(0));
    EXPECT_EQ(p->sprite->frame_position, 0x28000);
    EXPECT_TRUE(p->set_sprite(12));
    EXPECT_EQ(p->sprite->sprite_id, 12);
    EXPECT_EQ(p->sprite->frame_position, 0);
}

TEST_F(Registries, RegisteringListsAnObjectEverywhereWithoutOnCreate)
{
    Probe* early = make(8);
    // Built by hand with id 5, which register_instance keeps; instance_create would have given 1,
    // the id after early's 0.
    auto* p = new Probe(3, 4, 8, 0, 5);
    events.clear();
    register_instance(p);
    EXPECT_EQ(instance_list, (std::vector<Object*>{early, p}));
    EXPECT_EQ(instances_of_type(8), (std::vector<Object*>{early, p}));
    EXPECT_EQ(instance_find_by_id(5), p);
    EXPECT_EQ(draw_list, (std::vector<gfx::Drawable*>{early, p}));
    EXPECT_TRUE(draw_list_dirty);
    EXPECT_TRUE(events.empty()); // on_create is the caller's
}

TEST_F(Registries, RetiringQueuesEveryLiveObjectQuietlyAndKeepsTheOldTypeListsUntilTheFlush)
{
    Probe* a = make(4);
    Probe* b = make(4);
    Probe* c = make(5);
    instance_destroy(b);
    events.clear();
    // The reference is taken before the retire and read after it. Lookups then see new, empty
    // lists while the old one stays valid with a in it; b had already left it when it was
    // destroyed. It must not be read after the flush.
    const std::vector<Object*>& old_fours = instances_of_type(4);

    retire_all_instances();
    EXPECT_TRUE(events.empty()); // no on_destroy
    EXPECT_TRUE(a->destroyed);
    EXPECT_TRUE(c->destroyed);
    EXPECT_EQ(destroy_queue, (std::deque<Object*>{b, a, c})); // b only once
    EXPECT_TRUE(draw_list.empty());
    EXPECT_EQ(instance_count(4), 0);
    EXPECT_EQ(instance_find_by_id(0), nullptr);
    EXPECT_EQ(old_fours, (std::vector<Object*>{a})); // a step walking it still can
    EXPECT_EQ(instance_list.size(), 3u);

    flush_destroy_queue();
    EXPECT_EQ(events, (std::vector<std::string>{"delete 2", "delete 0", "delete 1"}));
    EXPECT_TRUE(instance_list.empty());
}

TEST_F(Registries, RetiringFromOnDestroyAfterOtherDestroysQueuesEachObjectOnce)
{
    Probe* a = make(4);
    Probe* b = make(4);
    Probe* c = make(5);
    instance_destroy(a);                                    // an ordinary destroy earlier in the frame
    b->destroying = [](Probe&) { retire_all_instances(); }; // what a room change does
    // The retire runs inside b's on_destroy, with a already queued and b half way through its own
    // destroy. It queues b and c, and when on_destroy returns, instance_destroy must see that b is
    // already in the queue, or the flush would delete it twice.
    instance_destroy(b);
    EXPECT_EQ(destroy_queue, (std::deque<Object*>{a, b, c}));
    EXPECT_TRUE(draw_list.empty());
    events.clear();
    flush_destroy_queue();
    EXPECT_EQ(events, (std::vector<std::string>{"delete 2", "delete 1", "delete 0"}));
    EXPECT_TRUE(instance_list.empty());
}

TEST_F(Registries, AnAdditionOrADepthChangeMarksTheDrawListForSorting)
{
    EXPECT_FALSE(draw_list_dirty);
    draw_list_mark_dirty();
    EXPECT_TRUE(draw_list_dirty);

    reset_object_registries();
    // Lives on the stack, so it goes into the draw list alone and is taken out again before the
    // scope ends; the list would otherwise keep a dangling pointer.
    ObjectNoop drawn(0, 0, 1, 0, 0);
    draw_list_add(&drawn);
    EXPECT_EQ(draw_list, (std::vector<gfx::Drawable*>{&drawn}));
    EXPECT_TRUE(draw_list_dirty);
    draw_list_remove(&drawn);
    EXPECT_TRUE(draw_list.empty());
}

TEST(ObjectTypeName, DropsOnlyTheInstalledClassNamespace)
{
    game::obj_menu_settings_audio in_game(0, 0, 18, 0, 0);
    ObjectNoop engine_side(0, 0, 0, 0, 0);
    // The installed namespace is dropped only where the full name begins with it. "qir_tuln::"
    // therefore shortens both names and leaves "game::" on the first, while "other::" matches
    // neither and both stay whole.
    const struct {
        const char* class_namespace;
        const char* in_game;
        const char* engine_side;
    } cases[] = {
        {"qir_tuln::game::", "obj_menu_settings_audio", "qir_tuln::ObjectNoop"},
        {"", "qir_tuln::game::obj_menu_settings_audio", "qir_tuln::ObjectNoop"}, // none installed
        {"qir_tuln::", "game::obj_menu_settings_audio", "ObjectNoop"},
        {"other::", "qir_tuln::game::obj_menu_settings_audio", "qir_tuln::ObjectNoop"},
    };
    for (const auto& c : cases) {
        set_game_tables({.class_namespace = c.class_namespace});
        EXPECT_EQ(object_type_name(in_game), c.in_game) << '"' << c.class_namespace << '"';
        EXPECT_EQ(object_type_name(engine_side), c.engine_side) << '"' << c.class_namespace << '"';
    }
    // The tables are global and this test has no fixture, so it puts the defaults back itself.
    set_game_tables({});
}

TEST(InView, TouchingTheTopLeftCountsTheBottomRightDoesNot)
{
    // The view is 640 by 360 at (100, 50), so it spans x 100 to 740 and y 50 to 410. A rectangle
    // is in view when its end is at least the near edge and its start is below the far edge: 84 +
    // 16 = 100 counts, 83 + 16 = 99 does not, and neither does a start at 740.
    const qir_tuln::testing::ScopedValue<View> moved_view{view, View{640, 360, 100, 50}};
    struct Case {
        int x, y, w, h;
        bool in;
    };
    const Case cases[] = {
        {84, 60, 16, 16, true},                             // ends exactly at the left edge
        {740, 60, 16, 16, false},                           // starts exactly at the right edge
        {739, 60, 16, 16, true},   {200, 34, 16, 16, true}, // ends exactly at the top edge
        {200, 410, 16, 16, false},                          // starts exactly at the bottom edge
        {83, 60, 16, 16, false},   {200, 200, 0, 0, true},
    };
    for (const Case& c : cases) EXPECT_EQ(rect_in_view(c.x, c.y, c.w, c.h), c.in) << c.x << "," << c.y;
}

TEST(InView, RectanglesAndViewsAtTheIntLimitsDoNotWrap)
{
    // Here max - 639 + 640 is max + 1, which an int cannot hold, so the edges cannot be summed as
    // int. With a height of -1 from min, a wrapped sum would become max and wrongly count as
    // reaching the view.
    constexpr int max = INT_MAX;
    constexpr int min = INT_MIN;
    struct Case {
        const char* label;
        View view;
        int x, y, w, h;
        bool in;
    };
    const Case cases[] = {
        {"view ends past the range", {640, 360, max - 639, 0}, max - 100, 10, 16, 16, true},
        {"both end past the range", {640, 360, max - 639, 0}, max - 4, 10, 16, 16, true},
        {"last column of the range", {640, 360, max - 639, 0}, max, 10, 0, 0, true},
        {"view ends past the range below", {640, 360, 0, max - 359}, 10, max - 8, 16, 16, true},
        {"rectangle ends past the range", {640, 360, 0, 0}, max - 4, 10, 16, 16, false},
        {"far right of a view at the origin", {640, 360, 0, 0}, max, max, max, max, false},
        {"view and rectangle at the lowest", {640, 360, min, min}, min, min, 0, 0, true},
        {"negative height from the lowest row", {640, 360, 0, 0}, 0, min, 16, -1, false},
    };
    for (const Case& c : cases) {
        const qir_tuln::testing::ScopedValue<View> moved_view{view, c.view};
        EXPECT_EQ(rect_in_view(c.x, c.y, c.w, c.h), c.in) << c.label;
        // The same numbers go through an object, whose size comes from its sprite's cell, so both
        // functions must agree at the limits.
        ObjectNoop obj(c.x, c.y, 1, 0, 0);
        obj.sprite->cell_width = c.w;
        obj.sprite->cell_height = c.h;
        EXPECT_EQ(object_in_view(obj), c.in) << c.label;
    }
}
