/*
 * Drives the running game from a test, one frame at a time: each step forces the state of the
 * input bindings, runs one pass of the main loop and then reads the game's objects and flags
 * directly. Waiting, walking, fighting and choosing from menus all come down to frame(), which
 * counts the passes and remembers the keys, so that presses, holds and releases are told apart.
 * Walking and fighting plan a way over the room's collision and plan again when a step goes
 * astray. What does not happen within its budget of frames throws Stuck. start_game() comes first
 * and stop_game() last, as they set up and take down the copied folder and the record of the
 * output.
 */
#include "tests/playthrough/session.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <queue>
#include <sstream>
#include <streambuf>
#include <system_error>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/collision.h"
#include "engine/database.h"
#include "engine/engine.h"
#include "engine/game_tables.h"
#include "engine/gfx/transition.h"
#include "engine/input/bindings.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/room.h"
#include "engine/text/strings.h"
#include "game/character.h"
#include "game/enemy.h"
#include "game/factory.h"
#include "game/player.h"
#include "game/progress.h"
#include "game/tables.h"
#include "game/ui/message.h"
#include "game/ui/message_box.h"
#include "game/ui/message_queue.h"
#include "game/ui/modal_choice.h"
#include "game/worldmap.h"
#include "tests/support/temp_folder.h"

namespace qir_tuln::testing::play {

namespace {

// Filled by the stream buffer and the log callback alike, so both kinds of line stand in the order
// they were written.
std::string output;
std::int64_t frames_run = 0;
// The key bits of the last frame, presses included. frame() finds the releases with it, and
// callers use it to press only what is not yet down.
unsigned held_before = 0;
std::optional<TempFolder> folder; // the copy of the game folder, the working directory while the game runs

// Standard output goes to the record and nowhere else: the play writes thousands of lines.
struct RecordingBuffer : std::streambuf {
    // No put area is ever set, so a single character written to the stream lands here and nothing
    // is held back for a flush.
    int overflow(int c) override
    {
        if (c != EOF) output.push_back(static_cast<char>(c));
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        output.append(s, static_cast<std::size_t>(n));
        return n;
    }
};

RecordingBuffer recording;
std::streambuf* previous_cout = nullptr;

// The newline keeps each log message on a line of its own, as SDL passes the text without one.
void record_log(void*, int, SDL_LogPriority, const char* message)
{
    output.append(message).push_back('\n');
}

// Position i is driven by bit 1 << i in frame(): Primary by 1, Up by 4, Pause by 64. The Button
// constants must keep the same order.
constexpr std::array<InputBinding*, 7> bindings_in_bit_order = {
    &ButtonPrimary, &ButtonSecondary, &ButtonUp, &ButtonDown, &ButtonLeft, &ButtonRight, &ButtonPause};

std::string hero_line()
{
    const game::obj_player* h = hero();
    if (h == nullptr) return "no hero";
    std::ostringstream s;
    s << "hero at (" << h->x << ", " << h->y << ") facing " << h->facing << (h->scripted ? " scripted" : "");
    return s.str();
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// A zero on an axis gives no key, and y grows downward: (2, -2) gives right and up together.
unsigned direction_keys(int dx, int dy)
{
    unsigned keys = 0;
    if (dx > 0) keys |= right;
    if (dx < 0) keys |= left;
    if (dy > 0) keys |= down;
    if (dy < 0) keys |= up;
    return keys;
}

// A page that waits for Primary is up. Primary pressed under a comment that floats by itself, or
// while the last page fades, would reach the hero once the freeze is gone: he would swing, or talk
// to the same one again. A page still fading in reads no input yet.
bool message_waits()
{
    for (Object* obj : instances_of_type(game::type_message_queue)) {
        const auto* queue = dynamic_cast<const game::obj_message_queue*>(obj);
        if (queue != nullptr && !queue->destroyed && !queue->fading_out && queue->alpha >= 1.0f &&
            !queue->messages.empty() && queue->messages.front().modal)
            return true;
    }
    return false;
}

// The way over a 2-pixel lattice through the hero's position, A* with diagonal steps, which cost
// one frame like straight ones.
class WayPlanner {
public:
    // Cells keep their answer in state_ once tested, so a planner is good only while the walls and
    // the others stand still. The callers make a new one each time they plan.
    explicit WayPlanner(const game::obj_player& h)
        : hero_(h), left_(h.sprite->bbox_left), top_(h.sprite->bbox_top), right_(h.sprite->bbox_right),
          bottom_(h.sprite->bbox_bottom)
    {
        // A lattice of the hero's parity over the whole room and a little beyond.
        origin_x_ = h.x - 2 * ((h.x + reach) / 2 + 1);
        // Taking off an even number keeps the hero on a lattice point: y 238 gives 238 - 2 * 152 =
        // -66 and y 239 gives -65, both just past the reach above the room.
        origin_y_ = h.y - 2 * ((h.y + reach) / 2 + 1);
        // The + 1 counts the column at the origin itself: a room 320 wide with its origin at -66
        // has 450 / 2 + 1 = 226 columns, the last one at 384, which is 320 + 64.
        columns_ = (room_width + reach - origin_x_) / 2 + 1;
        rows_ = (room_height + reach - origin_y_) / 2 + 1;
        // Nothing is tested yet. free_node() looks at a cell when the search first touches it, so
        // a large room costs only as much as the search covers.
        state_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), unknown);
    }

    // Whether the hero's box fits with his origin at (x, y): inside the room, clear of layer 0
    // except for his own shape, and clear of layer 1 where the room has one.
    bool free_at(int x, int y)
    {
        const std::int64_t l = std::int64_t{x} + left_, r = std::int64_t{x} + right_;
        const std::int64_t t = std::int64_t{y} + top_, b = std::int64_t{y} + bottom_;
        if (l < 0 || t < 0 || r > room_width || b > room_height) return false;
        if (collision_layers.empty()) return true;
        const CollisionLayer& walls = collision_layers[0];
        for (int n = 0;; ++n) {
            // The box goes in as top, right, bottom, left, and n picks one hit after another until
            // -1. The hero's own shape has to be passed over, or the spots overlapping the one he
            // stands on would count as blocked.
            const std::int32_t found = collision_layer_query_box(0, t, r, b, l, n);
            if (found == -1) break;
            if (walls.get_shape_encoded(found) != hero_.shape) return false;
        }
        return collision_layers.size() < 2 || collision_layer_query_box(1, t, r, b, l, 0) == -1;
    }

    // The positions from the hero's next step to the goal; empty when there is no way.
    std::vector<std::pair<int, int>> plan(int goal_x, int goal_y)
    {
        // The start cell is never tested for being free, so a hero wedged against something can
        // still walk out. One farther outside the room than the lattice reaches has no cell and
        // gets no way.
        const int start = index_of(hero_.x, hero_.y);
        if (start < 0) return {};
        std::vector<int> cost(state_.size(), INT_MAX);
        std::vector<int> from(state_.size(), -1);
        using Entry = std::pair<int, int>; // estimate, node
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        cost[static_cast<std::size_t>(start)] = 0;
        open.push({estimate(start, goal_x, goal_y), start});
        while (!open.empty()) {
            const auto [guess, node] = open.top();
            open.pop();
            const int here = cost[static_cast<std::size_t>(node)];
            if (guess > here + estimate(node, goal_x, goal_y)) continue; // a stale entry
            const int x = x_of(node), y = y_of(node);
            // A pixel off on either axis counts as arrival, since a goal of the other parity has
            // no lattice point: for a hero at x 101, goal 240 is met at 239 or 241.
            if (std::abs(x - goal_x) <= 1 && std::abs(y - goal_y) <= 1) return way_to(node, from, start);
            for (int dy = -2; dy <= 2; dy += 2) {
                for (int dx = -2; dx <= 2; dx += 2) {
                    if (dx == 0 && dy == 0) continue;
                    const int next = index_of(x + dx, y + dy);
                    // The -1 for a place off the lattice must be ruled out before it is used as an
                    // index. A cell already reached in as few steps is left alone, so the search
                    // does not go round in circles.
                    if (next < 0 || cost[static_cast<std::size_t>(next)] <= here + 1) continue;
                    // The hero moves along x first, then along y: both legs must be clear.
                    if (!free_node(next) || (dx != 0 && dy != 0 && !free_node(index_of(x + dx, y)))) continue;
                    cost[static_cast<std::size_t>(next)] = here + 1;
                    from[static_cast<std::size_t>(next)] = node;
                    open.push({here + 1 + estimate(next, goal_x, goal_y), next});
                }
            }
        }
        return {};
    }

private:
    static constexpr int reach = 64; // how far past the room's edges a hero's origin may lie
    enum : std::uint8_t { unknown, open_cell, blocked_cell };

    const game::obj_player& hero_;
    int left_, top_, right_, bottom_;
    int origin_x_ = 0, origin_y_ = 0;
    int columns_ = 0, rows_ = 0;
    std::vector<std::uint8_t> state_;

    // Integer division rounds toward zero, so with the origin at -66 a position of -67 would come
    // out as column 0. Hence the position itself is compared with the origin, and not the column.
    int index_of(int x, int y) const
    {
        const int c = (x - origin_x_) / 2, r = (y - origin_y_) / 2;
        if (x < origin_x_ || y < origin_y_ || c >= columns_ || r >= rows_) return -1;
        return r * columns_ + c;
    }
    int x_of(int node) const { return origin_x_ + 2 * (node % columns_); }
    int y_of(int node) const { return origin_y_ + 2 * (node / columns_); }
    // The fewest frames still needed: the longer axis less the pixel of tolerance, at 2 pixels a
    // frame. 139 across and 20 down give 138 / 2 = 69. It never exceeds the true number, so the
    // first arrival taken from the queue is a shortest way.
    int estimate(int node, int gx, int gy) const
    {
        return std::max(std::abs(x_of(node) - gx) - 1, std::abs(y_of(node) - gy) - 1) / 2;
    }
    // Asks free_at() once per cell and remembers the answer. The -1 of index_of() counts as
    // blocked, so it can be passed in unchecked.
    bool free_node(int node)
    {
        if (node < 0) return false;
        std::uint8_t& s = state_[static_cast<std::size_t>(node)];
        if (s == unknown) s = free_at(x_of(node), y_of(node)) ? open_cell : blocked_cell;
        return s == open_cell;
    }
    // Follows the predecessors back from the goal and turns the list round. The start is left out,
    // so the first entry is where the first frame should put the hero.
    std::vector<std::pair<int, int>> way_to(int node, const std::vector<int>& from, int start) const
    {
        std::vector<std::pair<int, int>> way;
        for (int n = node; n != start; n = from[static_cast<std::size_t>(n)]) way.emplace_back(x_of(n), y_of(n));
        std::reverse(way.begin(), way.end());
        return way;
    }
};

} // namespace

void start_game()
{
    // The last argument decides who wins: 0 keeps an audio driver already chosen in the
    // environment, 1 replaces whatever the variable held.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TULN_HEADLESS", "1", 1);
    unsetenv("TULN_QUIT_AFTER_PASSES");
    folder.emplace("quillmarch-play-");
    ASSERT_TRUE(folder->made());
    const std::filesystem::path& copy = folder->path();
    std::error_code error;
    std::filesystem::copy(QM_GAME_DIR, copy, std::filesystem::copy_options::recursive, error);
    ASSERT_FALSE(error) << "copying " << QM_GAME_DIR << ": " << error.message();
    // A first start: whatever settings and saves a game played in the build's folder left there go.
    std::filesystem::remove(copy / "config.ini", error);
    // Removing what is not there is no error for std::filesystem, so a folder that was never
    // played in passes through here the same way.
    std::filesystem::remove_all(copy / "saves", error);
    std::filesystem::create_directory(copy / "saves", error);

    output.clear();
    frames_run = 0;
    held_before = 0;
    // Redirected before engine_startup(), so that the record holds what the start prints too.
    previous_cout = std::cout.rdbuf(&recording);
    SDL_LogSetOutputFunction(&record_log, nullptr);
    set_object_factory(&game::create_object_of_type);
    set_game_tables(game::game_tables());
    // Laid out as main() receives it: the count covers the name alone and a null pointer ends the
    // list.
    const char* argv[] = {"quillmarch", nullptr};
    engine_startup(1, argv);
    // The same draws in every run, as if the game had been started at one moment: a failure can be
    // played again.
    random_seed(1);
}

void stop_game()
{
    // The bindings are globals and would stay forced for whatever runs next in this process.
    for (InputBinding* b : bindings_in_bit_order) b->forced_state = forced_none;
    // As the game quits: the stopped loop releases its room and shuts the engine down.
    request_quit();
    // Called directly, because frame() throws Stuck when the loop reports its end, which is what
    // is wanted here.
    main_loop_pass(false);
    // Only after the last pass, so that what the shutdown prints is still recorded.
    std::cout.rdbuf(previous_cout);
    // Goes last, once the engine has let go of the files in it.
    folder.reset();
}

const std::string& game_output()
{
    return output;
}

std::int64_t frame_count()
{
    return frames_run;
}

// Runs one pass with the given keys. A press wins over a hold, and a key that was down in the
// frame before but is in neither mask gets one frame of release. frame(right, right),
// frame(right), frame(), frame() send pressed, held, released and none.
void frame(unsigned held, unsigned pressed)
{
    // A press counts as held as well, so that the next frame knows it has to be released.
    held |= pressed;
    for (std::size_t i = 0; i < bindings_in_bit_order.size(); ++i) {
        const unsigned bit = 1u << i;
        std::int32_t state = forced_none;
        if ((pressed & bit) != 0) state = forced_pressed;
        else if ((held & bit) != 0) state = forced_held;
        else if ((held_before & bit) != 0) state = forced_released;
        bindings_in_bit_order[i]->forced_state = state;
    }
    held_before = held;
    ++frames_run;
    if (!main_loop_pass(false)) throw Stuck("the game ended its loop");
}

void idle(int frames)
{
    for (int i = 0; i < frames; ++i) frame();
}

// The empty second frame sends the release, so nothing is left down after a tap.
void tap(Button button)
{
    frame(0, button);
    frame();
}

void hold(unsigned buttons, int frames)
{
    // Keys not yet down are pressed in the first frame; from the second on held_before covers them
    // and they are only held. Letting go takes one more frame than was asked for.
    for (int i = 0; i < frames; ++i) frame(buttons, (held_before & buttons) == buttons ? 0 : buttons & ~held_before);
    frame();
}

// Returns the number of frames waited: 0 when the condition holds at once, as it is tested before
// each frame. With confirm, a waiting page gets Primary in every fourth frame only (n = 3, 7, 11),
// and the frames between release the key.
int wait_until(const std::function<bool()>& done, int budget, const std::string& what, bool confirm)
{
    for (int n = 0; n < budget; ++n) {
        if (done()) return n;
        if (confirm && message_waits() && n % 4 == 3) frame(0, primary);
        else frame();
    }
    // The last frame of the budget may have brought it about, so there is one more look before
    // giving up.
    if (done()) return budget;
    throw Stuck("not within " + std::to_string(budget) + " frames: " + what);
}

// The queue gone, the freeze lifted, no transition and the hero not scripted must all hold in the
// same frame. In a room without a hero the first three are enough.
void finish_talk(int budget)
{
    wait_until(
        [] {
            const game::obj_player* h = hero();
            return !instance_exists(game::type_message_queue) && freeze() == 0 && !in_transition() &&
                   (h == nullptr || !h->scripted);
        },
        budget, "the talk to end");
}

// Null in a room without him, such as the flashback. A frame can remove him, so callers look him
// up again after running one instead of keeping the pointer.
game::obj_player* hero()
{
    return dynamic_cast<game::obj_player*>(instance_first(game::type_player));
}

std::string room()
{
    return current_room_path;
}

bool in_transition()
{
    return transition_active;
}

int freeze()
{
    return game::freeze_flags;
}

bool flag(int index)
{
    return game::story_flag_set(index);
}

// The path alone is not enough: the transition has to be over too, so that the caller does not act
// while it still runs.
void wait_for_room(const std::string& path, int budget)
{
    wait_until([&] { return room() == path && !in_transition(); }, budget, "the room " + path);
}

// Checks both ways: a flag set but not listed fails like one listed but not set. An empty list
// demands that all are clear.
void expect_story_flags(const std::vector<int>& set, const std::string& where_now)
{
    for (int i = 0; i < game::story_flag_count; ++i) {
        const bool wanted = std::find(set.begin(), set.end(), i) != set.end();
        EXPECT_EQ(flag(i), wanted) << "story flag " << i << " " << where_now;
    }
}

// Follows a planned way one lattice point per frame and returns with the hero within a pixel of
// (x, y) on both axes, the keys let go. Ending up in another room on the way throws, so an exit
// has to be taken with walk_on().
void walk_to(int x, int y, int budget)
{
    int replans = 0;
    for (int spent = 0; spent < budget;) {
        game::obj_player* h = hero();
        if (h == nullptr) throw Stuck("no hero to walk to (" + std::to_string(x) + ", " + std::to_string(y) + ")");
        // The same tolerance as in plan(), which gives an empty way from here on: without this
        // test, having arrived would look like having no way.
        if (std::abs(h->x - x) <= 1 && std::abs(h->y - y) <= 1) break;
        // Messages and scenes first: the hero is not his own meanwhile.
        if (instance_exists(game::type_message_queue) || freeze() != 0 || h->scripted || in_transition()) {
            frame(0, message_waits() && spent % 4 == 3 ? unsigned{primary} : 0u);
            ++spent;
            continue;
        }
        WayPlanner planner(*h);
        const auto way = planner.plan(x, y);
        if (way.empty()) {
            // Someone may stand in the way for a moment.
            if (++replans > 20)
                throw Stuck("no way to (" + std::to_string(x) + ", " + std::to_string(y) + "): " + where());
            idle(10);
            spent += 10;
            continue;
        }
        // Kept for comparison, as the planned points mean nothing once an exit has led elsewhere.
        const std::string start_room = room();
        for (const auto& [wx, wy] : way) {
            h = hero();
            if (h == nullptr || room() != start_room || freeze() != 0 || h->scripted) break;
            const int ox = h->x, oy = h->y;
            const unsigned keys = direction_keys(sign(wx - ox), sign(wy - oy));
            // A key already down is only held, so a straight stretch is one long press and not a
            // new one in each frame.
            frame(keys, keys & ~held_before);
            ++spent;
            h = hero();
            if (h == nullptr || h->x != wx || h->y != wy) break; // pushed, blocked, or elsewhere: plan again
        }
        if (room() != start_room)
            throw Stuck("walking to (" + std::to_string(x) + ", " + std::to_string(y) + ") led out of " + start_room +
                        ": " + where());
    }
    frame(); // let go of the keys
    // Looked up and measured again, since the loop may also have ended with its budget spent, and
    // the frame just run may have changed things.
    const game::obj_player* h = hero();
    if (h == nullptr || std::abs(h->x - x) > 1 || std::abs(h->y - y) > 1)
        throw Stuck("not at (" + std::to_string(x) + ", " + std::to_string(y) + ") within " + std::to_string(budget) +
                    " frames: " + where());
}

// Leaves the room by an exit: walk_to() brings the hero in front of it, and from there the
// direction key alone takes him on until the room's path changes.
void walk_on(int x, int y, unsigned direction, int budget)
{
    walk_to(x, y);
    const std::string from = room();
    wait_until(
        [&] {
            if (room() != from) return true;
            frame(direction, direction & ~held_before);
            return false;
        },
        budget, "leaving " + from + " from (" + std::to_string(x) + ", " + std::to_string(y) + ")", false);
    frame();
}

// One frame of the direction turns the hero and also moves him a step where there is room;
// press_beside() counts on that step.
void face(unsigned direction)
{
    frame(direction, direction);
    frame();
}

// Ends right after the frame that presses Primary, so the caller's next frame sends the release
// and is the first to see later effects.
void press_beside(std::int32_t instance_id, unsigned side)
{
    // Where to stand: two pixels short of touching, so that the turn toward it closes the gap.
    unsigned toward = 0;
    const auto spot = [&]() -> std::pair<int, int> {
        const Object* other = instance_find_by_id(instance_id);
        const game::obj_player* h = hero();
        if (other == nullptr || other->sprite == nullptr || h == nullptr)
            throw Stuck("nothing to come up to with id " + std::to_string(instance_id));
        const Sprite& o = *other->sprite;
        const Sprite& s = *h->sprite;
        // Begins with the middle of one box on the middle of the other. The switch then replaces
        // the coordinate across the chosen side, which leaves the hero centred on that edge.
        int x = other->x + (o.bbox_left + o.bbox_right) / 2 - (s.bbox_left + s.bbox_right) / 2;
        int y = other->y + (o.bbox_top + o.bbox_bottom) / 2 - (s.bbox_top + s.bbox_bottom) / 2;
        switch (side) {
        // An object at y 100 whose box ends at 16, and a hero whose box starts at 4, give 100 + 16
        // - 4 + 2 = 114: his box then starts at 118, two below the object's edge at 116.
        case down: y = other->y + o.bbox_bottom - s.bbox_top + 2, toward = up; break;
        case up: y = other->y + o.bbox_top - s.bbox_bottom - 2, toward = down; break;
        case left: x = other->x + o.bbox_left - s.bbox_right - 2, toward = right; break;
        case right: x = other->x + o.bbox_right - s.bbox_left + 2, toward = left; break;
        default: throw Stuck("press_beside needs one side");
        }
        return {x, y};
    };
    // Someone still walking is followed until he stands.
    for (int tries = 0;; ++tries) {
        const auto [x, y] = spot();
        walk_to(x, y);
        // Worked out anew after the walk, as the object may have moved meanwhile. More than a
        // pixel off means another try, and the eleventh miss gives up.
        const auto [now_x, now_y] = spot();
        if (std::abs(now_x - hero()->x) <= 1 && std::abs(now_y - hero()->y) <= 1) break;
        if (tries == 10) throw Stuck("could not come up to " + std::to_string(instance_id) + ": " + where());
    }
    face(toward);
    frame(0, primary);
}

void talk_to(std::int32_t instance_id, unsigned side, int budget)
{
    press_beside(instance_id, side);
    // Someone who steps before the hero opens the talk in the next frame.
    for (int wait = 0; wait < 3 && !instance_exists(game::type_message_queue) && freeze() == 0; ++wait) frame();
    // A queue or a freeze counts as a start, so a scene that freezes the game before its first
    // page passes as well.
    if (!instance_exists(game::type_message_queue) && freeze() == 0)
        throw Stuck("Primary by " + std::to_string(instance_id) + " started no talk: " + where());
    finish_talk(budget);
}

void choose(int item, int budget)
{
    // Finds the list that can take input: opened, not busy, nothing chosen and not asked to close.
    // Of several, the last one found wins, and its own frame must be fully open.
    const auto live_list = []() -> game::obj_modal_choice* {
        game::obj_modal_choice* newest = nullptr;
        for (Object* obj : instances_of_type(game::type_modal_choice)) {
            auto* list = dynamic_cast<game::obj_modal_choice*>(obj);
            if (list != nullptr && list->opened && !list->busy && !list->chosen && !list->close_request) newest = list;
        }
        // Its frame must have opened too: until then the list reads no input.
        const game::obj_message_box* box = newest != nullptr ? newest->frame() : nullptr;
        return box != nullptr && box->openness >= 1.0f ? newest : nullptr;
    };
    // Confirming is off, since a Primary meant for a page could be taken as the choice.
    wait_until([&] { return live_list() != nullptr; }, budget, "a menu to choose " + std::to_string(item) + " from",
               false);
    // The cursor is read back after each tap and not assumed to have moved by one. An item that is
    // still not reached after 41 taps is given up.
    for (int moves = 0; live_list()->cursor != item; ++moves) {
        if (moves > 40) throw Stuck("the menu's cursor does not reach item " + std::to_string(item));
        tap(live_list()->cursor < item ? down : up);
        idle(2);
        // The loop's condition uses live_list() without a check, so a list that closed during the
        // frames above must be caught here.
        if (live_list() == nullptr) throw Stuck("the menu went while its cursor moved");
    }
    frame(0, primary);
    frame();
}

// Runs no frame and changes nothing in the game, so it can go into any failure message, also when
// there is no hero.
std::string where()
{
    std::ostringstream s;
    s << "in " << room() << " at frame " << frames_run << ", " << hero_line() << ", freeze " << freeze() << ", flags";
    for (int i = 0; i < game::story_flag_count; ++i)
        if (flag(i)) s << ' ' << i;
    s << ", stage " << game::game_progress.story_stage << ", tower " << game::game_progress.tower_progress
      << ", health " << game::game_progress.health;
    // What is in the room besides the scenery.
    std::map<std::string, int> kinds;
    // Slots of the list may be empty or hold objects already destroyed; neither is counted. The
    // map sorts the names, which keeps reports easy to compare.
    for (Object* obj : instance_list)
        if (obj != nullptr && !obj->destroyed) ++kinds[object_type_name(*obj)];
    s << "\n--- objects:";
    for (const auto& [name, count] : kinds)
        if (name != "obj_static_object") s << ' ' << name << (count > 1 ? " x" + std::to_string(count) : "");
    if (const auto* queue = dynamic_cast<const game::obj_message_queue*>(instance_first(game::type_message_queue));
        queue != nullptr && !queue->messages.empty()) {
        const game::Message& m = queue->messages.front();
        s << "\n--- message 1 of " << queue->messages.size() << (m.modal ? ", modal" : "")
          << (m.waiting ? ", waiting" : "") << (m.all_done ? ", done" : "") << ", alpha " << queue->alpha << ": "
          << m.text.substr(0, 60);
    }
    // The last lines of output.
    std::size_t at = output.size();
    for (int lines = 0; lines < 8 && at > 0; ++lines) at = output.rfind('\n', at - 1);
    s << "\n--- last output:\n" << output.substr(at == std::string::npos ? 0 : at);
    return s.str();
}

// Output checks.

std::vector<std::string> missing_text_keys()
{
    std::vector<std::string> keys;
    for (const auto& [key, text] : StringTable)
        if (text.empty()) keys.push_back(key);
    return keys;
}

// The world map and fighting.

namespace {

// The figure may have no waypoints left and still not count as standing, as long as an unlocker is
// on the map.
bool figure_stands(const game::obj_worldmap_player& figure)
{
    return figure.waypoints.empty() && !instance_exists(game::type_worldmap_unlocker);
}

// Where the sword's swing reaches in the frame that strikes, from the hero's position, by facing.
HitBox swing_reach(int facing)
{
    // In the order of the facing numbers: 0 up, 1 right, 2 down, 3 left. key_of_facing and the
    // order of sides in fight() go by the same numbers.
    static constexpr std::array<const char*, 4> names = {"SPR_hero_sword_up", "SPR_hero_sword_right",
                                                         "SPR_hero_sword_down", "SPR_hero_sword_left"};
    const char* name = names[static_cast<std::size_t>(facing & 3)];
    for (const SpriteRecord& record : sprite_database) {
        if (record.name != name) continue;
        // Passes over the first frame and takes the second hit box of the first later frame that
        // has at least two.
        for (const SpriteFrame& f : record.frames)
            if (&f != &record.frames.front() && f.hit_boxes.size() >= 2) return f.hit_boxes[1];
    }
    throw Stuck(std::string("no swing in the sprite ") + name);
}

// Edges in room coordinates, unlike the box from swing_reach(), which is relative to the hero's
// position.
struct Box {
    int left, top, right, bottom;
};

Box box_of(const Object& obj)
{
    return {obj.x + obj.sprite->bbox_left, obj.y + obj.sprite->bbox_top, obj.x + obj.sprite->bbox_right,
            obj.y + obj.sprite->bbox_bottom};
}

bool boxes_meet(const Box& a, const Box& b)
{
    // Strict on all sides, so boxes that only share an edge do not meet: 0 to 10 and 10 to 20 are
    // apart.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Goes by id and not by a kept pointer, so a foe removed during a frame comes back as null. One
// that is dead but still in the room counts as gone too.
game::obj_enemy* live_enemy(std::int32_t id)
{
    auto* enemy = dynamic_cast<game::obj_enemy*>(instance_find_by_id(id));
    return enemy == nullptr || enemy->destroyed || enemy->dead ? nullptr : enemy;
}

constexpr std::array<unsigned, 4> key_of_facing = {up, right, down, left};

} // namespace

game::obj_worldmap_player* map_figure()
{
    return dynamic_cast<game::obj_worldmap_player*>(instance_first(game::type_worldmap_player));
}

void map_walk(unsigned direction, int x, int y, int budget)
{
    const auto standing = [] {
        const game::obj_worldmap_player* f = map_figure();
        return f != nullptr && figure_stands(*f) && freeze() == 0 && !in_transition();
    };
    wait_until(standing, 600, "the figure standing on the map", false);
    // One press is enough, as the figure then walks its waypoints by itself. The wait below asks
    // for it to stand at (x, y), so merely passing the place does not end it.
    frame(0, direction);
    wait_until(
        [&] {
            const game::obj_worldmap_player* f = map_figure();
            return standing() && f->x == x && f->y == y;
        },
        budget, "the figure at (" + std::to_string(x) + ", " + std::to_string(y) + ")", false);
}

void map_enter(const std::string& room_path, int budget)
{
    const game::obj_worldmap_player* f = map_figure();
    // There is no waiting here: the figure must already stand, as map_walk() leaves it.
    if (f == nullptr || !figure_stands(*f)) throw Stuck("no figure standing to enter a level: " + where());
    frame(0, primary);
    wait_for_room(room_path, budget);
}

// Each turn of the loop runs exactly one frame, so spent counts frames: wait while the hero cannot
// act, strike if a swing would reach the foe, or else take one step toward a spot from which it
// would.
void fight(std::int32_t instance_id, int budget)
{
    // A side from which Primary talks to someone standing there too, until the foe has moved on.
    int shunned = -1;
    int shunned_x = 0, shunned_y = 0;
    constexpr std::size_t steps_between_plans = 6;
    std::vector<std::pair<int, int>> way;
    std::size_t next_step = 0;
    for (int spent = 0; spent < budget; ++spent) {
        const game::obj_enemy* enemy = live_enemy(instance_id);
        if (enemy == nullptr) {
            frame();
            return;
        }
        game::obj_player* h = hero();
        if (h == nullptr) throw Stuck("the hero fell fighting " + std::to_string(instance_id) + ": " + where());
        // A swing next to someone who talks opens the talk instead: it is confirmed like any other.
        if (message_waits() || freeze() != 0 || h->scripted || in_transition() || h->attacking || h->throwing) {
            frame(0, message_waits() && spent % 4 == 3 ? unsigned{primary} : 0u);
            continue;
        }
        const Box foe = box_of(*enemy);
        const Box body = box_of(*h);
        const int foe_x = (foe.left + foe.right) / 2, foe_y = (foe.top + foe.bottom) / 2;
        // The side is open again once the foe's middle has moved 16 pixels, across and down added
        // together.
        if (shunned >= 0 && std::abs(foe_x - shunned_x) + std::abs(foe_y - shunned_y) >= 16) shunned = -1;
        // Swing at once where the reach already covers it.
        int strike = -1;
        for (int f = 0; f < 4 && strike < 0; ++f) {
            const HitBox r = swing_reach(f);
            if (f != shunned && boxes_meet({h->x + r.left, h->y + r.top, h->x + r.right, h->y + r.bottom}, foe))
                strike = f;
        }
        if (strike >= 0) {
            frame(key_of_facing[static_cast<std::size_t>(strike)], primary);
            h = hero();
            // A page came up instead of a swing, so this side is remembered along with where the
            // foe stood.
            if (h != nullptr && !h->attacking && message_waits())
                shunned = strike, shunned_x = foe_x, shunned_y = foe_y;
            continue;
        }
        // Otherwise toward the side of it that lies nearest, the reach's middle on its middle; the
        // way is planned again every few steps, as the foe moves.
        if (next_step >= way.size() || next_step >= steps_between_plans) {
            const int dx = foe_x - (body.left + body.right) / 2, dy = foe_y - (body.top + body.bottom) / 2;
            // Facings to strike with, the most direct first and the opposite one last. With dx 30
            // and dy -10 the order is 1, 0, 2, 3: right, up, down, left.
            const std::array<int, 4> order =
                std::abs(dx) >= std::abs(dy)
                    ? std::array<int, 4>{dx > 0 ? 1 : 3, dy > 0 ? 2 : 0, dy > 0 ? 0 : 2, dx > 0 ? 3 : 1}
                    : std::array<int, 4>{dy > 0 ? 2 : 0, dx > 0 ? 1 : 3, dx > 0 ? 3 : 1, dy > 0 ? 0 : 2};
            way.clear();
            next_step = 0;
            WayPlanner planner(*h);
            for (int f : order) {
                if (f == shunned) continue;
                const HitBox r = swing_reach(f);
                // Solved for the hero's position: with a reach from 4 to 24, whose middle is 14,
                // and the foe's middle at 200, he has to stand at 186.
                const int gx = foe_x - (r.left + r.right) / 2, gy = foe_y - (r.top + r.bottom) / 2;
                // A spot in a wall or under the foe would send the planner over the whole room.
                if (!planner.free_at(gx, gy) && !planner.free_at(gx + 1, gy + 1)) continue;
                way = planner.plan(gx, gy);
                if (!way.empty()) break;
            }
        }
        // With no way to any side a frame goes by, and the empty way makes the next turn plan
        // again.
        if (way.empty()) {
            frame();
            continue;
        }
        const auto [wx, wy] = way[next_step++];
        const unsigned keys = direction_keys(sign(wx - h->x), sign(wy - h->y));
        frame(keys, keys & ~held_before);
        h = hero();
        if (h == nullptr || h->x != wx || h->y != wy) way.clear(); // pushed or blocked: plan again
    }
    throw Stuck("not defeated within " + std::to_string(budget) + " frames: " + std::to_string(instance_id) + ", " +
                where());
}

const game::obj_enemy* nearest_enemy(int type_id)
{
    const game::obj_player* h = hero();
    if (h == nullptr) return nullptr;
    const game::obj_enemy* nearest = nullptr;
    std::int64_t best = 0;
    for (Object* obj : instances_of_type(type_id)) {
        const auto* enemy = dynamic_cast<const game::obj_enemy*>(obj);
        if (enemy == nullptr || enemy->destroyed || enemy->dead) continue;
        const std::int64_t dx = obj->x - h->x, dy = obj->y - h->y;
        // Squared distances order the foes as the true ones would, without a root: 3 across and 4
        // down count as 25. Of two equally near, the first found stays.
        if (nearest == nullptr || dx * dx + dy * dy < best) nearest = enemy, best = dx * dx + dy * dy;
    }
    return nearest;
}

void fight_all(int type_id, int budget)
{
    // The budget covers all the foes together: of 12000 frames, a first fight that takes 3000
    // leaves 9000 for the rest.
    const std::int64_t until = frame_count() + budget;
    for (;;) {
        if (hero() == nullptr) throw Stuck("no hero to fight with: " + where());
        // Chosen anew after each fight from where the hero then stands, so a foe that appeared
        // meanwhile is fought too. With none left the call returns without running a frame.
        const game::obj_enemy* nearest = nearest_enemy(type_id);
        if (nearest == nullptr) return;
        const std::int64_t left = until - frame_count();
        if (left <= 0) throw Stuck("the fight not over within " + std::to_string(budget) + " frames: " + where());
        fight(nearest->instance_id, static_cast<int>(left));
    }
}

} // namespace qir_tuln::testing::play
