// Event triggers of the forest and the tower, picked by the custom int: the shuriken supply, the
// ladder on the ground, the dead end, the ladder mark, the hunter's chicken hunt, the camera glance,
// the rope and the room exit. The hero sets them off by walking in or by talking to them.
#pragma once

#include <cstdint>

#include "game/character.h"

namespace qir_tuln::game {

// The events by custom int.
inline constexpr int event_shuriken_supply = 0;
inline constexpr int event_ladder_ground = 1;
inline constexpr int event_dead_end = 2;
inline constexpr int event_ladder_mark = 3;
inline constexpr int event_chicken_hunt = 4;
inline constexpr int event_camera_glance = 5;
inline constexpr int event_rope = 6;
inline constexpr int event_exit = 7;

// The hunt's phases. The running ones (1, 5, 7, 9) play the script the phase before them built.
inline constexpr int hunt_first_talk = 0;
inline constexpr int hunt_first_talk_running = 1;
inline constexpr int hunt_chasing = 2;
inline constexpr int hunt_all_caught = 3;
inline constexpr int hunt_second_talk = 4;
inline constexpr int hunt_second_talk_running = 5;
inline constexpr int hunt_rope_down = 6;
inline constexpr int hunt_rope_climb = 7;
inline constexpr int hunt_rope_pulled = 8;
inline constexpr int hunt_rope_handed = 9;
inline constexpr int hunt_checkpoint = 10;
inline constexpr int hunt_done = 11;

class obj_simple_event : public obj_character {
public:
    std::int32_t phase = 0;      // the chicken hunt's, mirrored into story_stage; 1 once the ladder spoke
    int saved_health = 0;        // the hero's health when the hunt last looked
    int saved_chicken_count = 0; // chickens left when the hunt last looked

    obj_simple_event(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}
    void interact(int dir) override;

private:
    void place();
    void enter_hunt_room();
    void climb_ladder();
    void place_ladder();
    void talk_to_hunter();
    void step_hunt();
    void watch_the_hunt();
    void let_rope_down();
    void pull_rope_down();
    // A line floating over the hunter's spot that goes by itself.
    void remark(const char* key);
};

} // namespace qir_tuln::game
