// Sound effects and music through the mixer.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <SDL_mixer.h>

namespace qir_tuln {

// True once the mixer opened; every mixer call is skipped while it is clear.
extern bool audio_open;

// Start-up: opens the audio device and the mixer with 16 channels. On failure one log line, and
// audio_open stays clear.
void open_audio();
// Shutdown: release_music, then the mixer is closed.
void close_audio();

// The window lost focus: the music and every channel pause. Only the first loss of a run of losses
// counts, and it remembers whether the music was paused already.
void pause_audio_on_focus_loss();
// The window regained focus after a loss: the channels resume, and the music unless it was paused
// before the loss.
void resume_audio_on_focus_gain();

struct SoundTableEntry {
    int id;
    const char* name;
    const char* file;
};

struct MusicTableEntry {
    int id;
    const char* name;
    const char* role;
    const char* file; // under "bgm/", with the extension of its tracker format
};

inline constexpr std::array<SoundTableEntry, 23> sound_table{{
    {0, "SND_type", "sfx/type.wav"},
    {1, "SND_cursor", "sfx/cursor.wav"},
    {2, "SND_confirm", "sfx/confirm.wav"},
    {3, "SND_cancel", "sfx/cancel.wav"},
    {4, "SND_open2", "sfx/open2.wav"},
    {5, "SND_close1", "sfx/close1.wav"},
    {6, "SND_blow1", "sfx/blow1.wav"},
    {7, "SND_blow6", "sfx/blow6.wav"},
    {8, "SND_swing", "sfx/swing.wav"},
    {9, "SND_throw", "sfx/throw.wav"},
    {10, "SND_item", "sfx/item.wav"},
    {11, "SND_tap", "sfx/tap.wav"},
    {12, "SND_tick", "sfx/type.wav"}, // the typing sound again, cached under its own id
    {13, "SND_chicken", "sfx/chicken.wav"},
    {14, "SND_game_over", "sfx/go_die.wav"},
    {15, "SND_wind4", "sfx/wind4.wav"},
    {16, "SND_gate", "sfx/gate.wav"},
    {17, "SND_switch2", "sfx/switch2.wav"},
    {18, "SND_break", "sfx/break.wav"},
    {19, "SND_escape", "sfx/escape.wav"},
    {20, "SND_sword1", "sfx/sword1.wav"},
    {21, "SND_sword3", "sfx/sword3.wav"},
    {22, "SND_switch2_s", "sfx/switch2_s.wav"},
}};

inline constexpr std::array<MusicTableEntry, 12> music_table{{
    {0, "MUS_title", "title screen", "bgm/title.xm"},
    {1, "MUS_map", "world map", "bgm/map.it"},
    {2, "MUS_intro", "intro", "bgm/intro.xm"},
    {3, "MUS_game_over", "game over", "bgm/game_over.it"},
    {4, "MUS_castle", "castle", "bgm/castle.it"},
    {5, "MUS_evil", "evil theme", "bgm/evil.mod"},
    {6, "MUS_tower_outside", "outside the tower", "bgm/tower_outside.it"},
    {7, "MUS_forest", "forest", "bgm/forest.it"},
    {8, "MUS_tower", "inside the tower", "bgm/tower.it"},
    {9, "MUS_flashback", "flashback", "bgm/flashback.it"},
    {10, "MUS_tension", "tension theme", "bgm/tension.s3m"},
    {11, "MUS_credits", "credits", "bgm/credits.it"},
}};

// Loaded sounds by id. Entries stay until the process ends; failures are never stored.
extern std::map<int, Mix_Chunk*> sound_cache;

// The music being played (null when none) and its file ("" when none or after a failure).
extern Mix_Music* current_music;
extern std::string current_music_path;
// The bytes of the current music when it came from an archive, and the stream the mixer reads
// them through; both live exactly as long as that music.
extern std::vector<std::uint8_t> music_buffer;
extern SDL_RWops* music_stream;

// Plays the sound once on the first free channel, loading it first when it is not cached.
// Nothing plays when it cannot be loaded; with every channel busy the mixer drops it.
void play_sound(int id);

// Loads the sound into the cache and returns the cached chunk; null (and one log line) when it
// cannot be found or decoded, so the next call tries again.
Mix_Chunk* load_sound(int id);

// Index of the sound_table entry with exactly this name, or -1.
int sound_id_from_name(const std::string& name);

// Starts the track, looped. The running (or paused) track is left as it is and gives true.
// Otherwise the current track stops; false (and one log line) when the new one cannot be loaded.
bool play_music(int id);

// Stops the music and clears a pause, so that playing the same track again restarts it.
// The current music path is kept.
void stop_music();

// Halts and frees the current music with the memory it streams from (shutdown).
void release_music();

// Mixer volumes 0..128 (values outside are clamped): the music, every sound channel, or both.
void set_music_volume(int volume);
void set_sound_volume(int volume);
void apply_volumes(int music, int sound);

} // namespace qir_tuln
