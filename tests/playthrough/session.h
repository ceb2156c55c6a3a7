// The game as a player plays it: started in a copy of the built game folder from its start-up
// room, driven only through the seven bindings one frame at a time, and watched (never changed)
// from outside: rooms, story flags, freeze bits, the hero. The moves a player makes are built on
// that: walking a planned way round the walls, talking, fighting, confirming messages.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace qir_tuln::game {
class obj_enemy;
class obj_player;
class obj_worldmap_player;
} // namespace qir_tuln::game

namespace qir_tuln::testing::play {

// The seven bindings, one bit each.
enum Button : unsigned {
    primary = 1u << 0,
    secondary = 1u << 1,
    up = 1u << 2,
    down = 1u << 3,
    left = 1u << 4,
    right = 1u << 5,
    pause = 1u << 6,
};

// A move that cannot go on: the play stops there and the test says where and why.
struct Stuck : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Starts the engine in a copy of the game folder (the working directory from then on), as the
// game's executable does with no arguments: the start-up room leads to the title.
void start_game();
// Shuts the engine down and removes the copy.
void stop_game();

// Everything the game wrote on standard output and to the log since start, in order.
const std::string& game_output();
// Frames run since start.
std::int64_t frame_count();

// One frame with these bindings held; a binding in `pressed` goes down in this frame (an edge).
// A binding held in the frame before and not now is released in this one.
void frame(unsigned held = 0, unsigned pressed = 0);
// Frames with nothing held.
void idle(int frames);
// Presses and releases a binding: one frame down, one frame up.
void tap(Button button);
// Holds bindings for that many frames, then lets go.
void hold(unsigned buttons, int frames);

// Frames until done() holds (checked before each frame), at most budget of them; while a page that
// waits for confirmation is up and confirm is set, Primary is tapped every fourth frame (a comment
// that floats by itself is left alone). Throws Stuck with what when the budget runs out. Returns
// the frames it took.
int wait_until(const std::function<bool()>& done, int budget, const std::string& what, bool confirm = true);
// Confirms messages until no message queue is up, nothing is frozen and the hero is his own.
void finish_talk(int budget = 6000);

// What is watched.
game::obj_player* hero(); // null when the room has none
std::string room();       // the room the game is in
bool in_transition();
int freeze();
bool flag(int index);
// The room and no transition running, within budget frames.
void wait_for_room(const std::string& path, int budget = 600);
// Checks each flag listed as set and each other one of 0..17 as clear.
void expect_story_flags(const std::vector<int>& set, const std::string& where);

// Walking. The way is planned over the room's walls (layer 0, the hero's own box left out) and
// around the pads that send the hero elsewhere (layer 1), 2 pixels a frame on each axis, and
// followed by holding the direction keys; a way blocked by someone walking is planned again.
// Ends with the hero within a pixel of (x, y). Throws Stuck when there is no way or the budget runs out.
void walk_to(int x, int y, int budget = 3000);
// Walks to (x, y), then holds the direction until the game is in another room (or done() holds).
void walk_on(int x, int y, unsigned direction, int budget = 600);
// Turns the hero without moving: a single frame's tap of the direction he should face
// (walls may let him move a pixel or two).
void face(unsigned direction);
// Walks next to the object with that instance id on the given side of it (the side the hero
// stands on: up means above it), following it while it walks, turns to it and presses Primary.
void press_beside(std::int32_t instance_id, unsigned side);
// press_beside a character, then confirms until the talk it starts ends.
void talk_to(std::int32_t instance_id, unsigned side, int budget = 6000);

// Menus: waits for the list that takes input (the newest open one no sub-menu holds), moves its
// cursor to the item and presses Primary.
void choose(int item, int budget = 600);
// A line about where the play stands, for failures: the room, the frame, the hero, the freeze bits
// and flags, the last lines of output.
std::string where();

// Output checks.

// The text keys asked for since start that no string table holds: translate() files each such
// key with an empty text, which no table of the game has.
std::vector<std::string> missing_text_keys();

// The world map's figure, null when the room has none.
game::obj_worldmap_player* map_figure();
// Presses the direction while the figure stands on a node and waits until it stands again, on the
// node at (x, y) (the top-left corner of its tile).
void map_walk(unsigned direction, int x, int y, int budget = 1200);
// Enters the level under the standing figure and waits until its room is there.
void map_enter(const std::string& room_path, int budget = 600);

// Fights the enemy with that instance id with the sword until it dies: walks up on the side of it
// that lies nearest and swings whenever the swing's reach covers it; a swing that opens a talk
// instead (someone standing by) is confirmed and that side shunned. Throws Stuck when the budget
// runs out or the hero falls.
void fight(std::int32_t instance_id, int budget = 4000);
// The nearest live enemy of that type, null when none.
const game::obj_enemy* nearest_enemy(int type_id);
// Fights every enemy of that type in the room, the nearest first, within budget frames in all.
void fight_all(int type_id, int budget);

} // namespace qir_tuln::testing::play
