// Brings the engine up once per test binary (window and GL context under Xvfb, dummy audio),
// in a fresh temporary game folder, with a recording object factory and the test tables installed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/game_tables.h"
#include "engine/object.h"

namespace qir_tuln::testing {

// An object whose behaviour a test sets through hooks.
struct TestObject : ObjectNoop {
    using ObjectNoop::ObjectNoop;
    std::function<void(TestObject&)> on_step;
    std::function<void(TestObject&)> on_draw;
    std::function<void(TestObject&)> on_destroying;
    int steps = 0;
    int draws = 0;
    void step() override;
    void draw() override;
    void on_destroy() override;
};

struct FactoryCall {
    int x, y, type_id, custom_int;
    std::int32_t instance_id;
};

// Every call the recording factory saw, in order. Type ids below 0 are refused.
extern std::vector<FactoryCall> factory_calls;

// The small tables installed before start-up in place of a game's (harness.cpp lists them): the
// banner "Harness Version 0.2.4.8 Debug, Build 42.", one collision group with the player type in it,
// seven sounds (1 repeats the file of 0) that markup may all play, three tracks.
const GameTables& test_tables();

// The folder the engine runs in (the working directory while tests run).
const std::string& game_folder();

// Standard output written during start-up.
const std::string& startup_output();

// SDL log lines written since the last call (start-up's are dropped).
std::vector<std::string> take_log();

// The sound ids and track ids play_sound and play_music were asked for since the last call, in
// order (start-up's are dropped).
std::vector<int> take_sounds();
std::vector<int> take_music();

// Runs n passes of the main loop back to back, without pacing. False when the loop ended.
bool run_passes(int n);

// Queues a key press (and, with release, the key going up in a later pump).
void push_key_down(int scancode);
void push_key_up(int scancode);

// Every engine service back to a fresh start (reset_engine_state) and the factory log cleared,
// between tests.
void reset_world();

} // namespace qir_tuln::testing
