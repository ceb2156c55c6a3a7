// Frame timers: every duration in the game is counted in frames at target_fps.
#pragma once

namespace qir_tuln {

struct Timer {
    int frames = 0;
    bool count_up = false;
    bool paused = true;
    bool finished = true;
    bool fired = false; // set with finished; the owner reads and clears it
    bool one_shot = true;

    // Runs the timer again; a timer that has not finished keeps its remaining frames.
    void restart();
    // Runs the timer again for that many frames, or that long at the current target_fps.
    void restart_frames(int n);
    void restart_ms(int ms);
    // Length in frames at the current target_fps, never less than 1.
    void set_ms(int ms);
    // One step: counts down (or up); returns the new count.
    int tick();
};

// frames for a duration in ms at fps, as set_ms computes it (at least 1, at most INT_MAX).
int frames_for_ms(int fps, int ms);

} // namespace qir_tuln
