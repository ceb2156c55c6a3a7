// Sound effects and music through the mixer.
#pragma once

#include <cstdint>
#include <map>
#include <span>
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
// Every sound channel (not the music) pauses or resumes: the debug menu freezes the game's sounds.
void pause_sound_channels();
void resume_sound_channels();

struct SoundTableEntry {
    int id;
    const char* name;
    const char* file;
};

struct MusicTableEntry {
    int id;
    const char* name;
    const char* role;
    const char* file; // with the extension of its tracker format
};

// The installed sounds and music, ids equal to their positions; empty until the game installs them.
// Only a view is kept: the installer's arrays must outlive their use.
extern std::span<const SoundTableEntry> sound_table;
extern std::span<const MusicTableEntry> music_table;

// Installs the game's tables at start-up, before any sound or track is asked for (chunks already
// cached stay under their ids).
void set_sound_tables(std::span<const SoundTableEntry> sounds, std::span<const MusicTableEntry> music);

// Most bytes a sound may take once the mixer has converted it to its output format: at 44.1 kHz,
// stereo and 16 bits, about 95 seconds, where the game's longest effect is about two. A sound
// that would pass it is refused as one that cannot be decoded, so that a few hostile bytes (a
// WAV at 10 Hz, a data size that claims gigabytes) never become gigabytes held for the run.
constexpr std::uint32_t max_sound_bytes = 16 * 1024 * 1024;

// Loaded sounds by id. Entries stay until the process ends; failures are never stored.
extern std::map<int, Mix_Chunk*> sound_cache;

// The music being played (null when none) and its file ("" when none or after a failure).
extern Mix_Music* current_music;
extern std::string current_music_path;
// The bytes of the current music when it came from an archive, and the stream the mixer reads
// them through; both live exactly as long as that music.
extern std::vector<std::uint8_t> music_buffer;
extern SDL_RWops* music_stream;

// Told of every sound and track asked for, before anything is loaded or played: the tests record
// what the game asks to hear, with or without a device and files. None by default.
using AudioRequestObserver = void (*)(bool music, int id);
void set_audio_request_observer(AudioRequestObserver observer);

// Plays the sound once on the first free channel, loading it first when it is not cached.
// Nothing plays when it cannot be loaded; with every channel busy the mixer drops it.
void play_sound(int id);

// True while the cached chunk of this sound plays on some channel (false without a device).
bool sound_playing(int id);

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
// The music's mixer volume; 0 while the mixer is closed.
int music_volume();
void set_sound_volume(int volume);
void apply_volumes(int music, int sound);

} // namespace qir_tuln
