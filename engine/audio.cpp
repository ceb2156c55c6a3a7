#include "engine/audio.h"

#include <algorithm>
#include <climits>
#include <iostream>

#include <SDL.h>

#include "engine/archive.h"
#include "engine/log.h"
#include "engine/platform/platform.h"

namespace qir_tuln {

bool audio_open = false;

std::span<const SoundTableEntry> sound_table;
std::span<const MusicTableEntry> music_table;

std::map<int, Mix_Chunk*> sound_cache;

Mix_Music* current_music = nullptr;
std::string current_music_path;
std::vector<std::uint8_t> music_buffer;
SDL_RWops* music_stream = nullptr;

namespace {

// Whether the music was paused before the window lost focus; only the first loss of a run
// of losses records it, so a second loss cannot make the music stay paused for good.
bool music_paused_before_focus_loss = false;
bool paused_for_focus_loss = false;

// SDL memory streams take an int size.
bool streamable(const std::vector<std::uint8_t>& bytes)
{
    return !bytes.empty() && bytes.size() <= static_cast<std::size_t>(INT_MAX);
}

std::string sound_path(int id)
{
    if (id < 0 || id >= static_cast<int>(sound_table.size())) return "Unknown Sound";
    return sound_table[static_cast<std::size_t>(id)].file;
}

std::string music_path(int id)
{
    if (id < 0 || id >= static_cast<int>(music_table.size())) return "Unknown Music";
    return music_table[static_cast<std::size_t>(id)].file;
}

// The stream is closed by the mixer whether decoding works or not.
Mix_Chunk* decode_sound(const std::string& path)
{
    const ResourceLocation location = find_resource(path);
    if (!location.found) return nullptr;
    if (location.on_disk) {
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        return file != nullptr ? Mix_LoadWAV_RW(file, 1) : nullptr;
    }
    // The chunk keeps its own converted copy of the samples, so the member bytes can go.
    std::vector<std::uint8_t> bytes;
    if (!location.archive->read_member(bytes, path) || !streamable(bytes)) return nullptr;
    SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return memory != nullptr ? Mix_LoadWAV_RW(memory, 1) : nullptr;
}

// The mixer streams an archive track from music_buffer through music_stream, so both are kept.
Mix_Music* open_music(const std::string& path)
{
    const ResourceLocation location = find_resource(path);
    if (!location.found) return nullptr;
    if (location.on_disk) return Mix_LoadMUS(path.c_str());
    if (!location.archive->read_member(music_buffer, path) || !streamable(music_buffer)) return nullptr;
    music_stream = SDL_RWFromConstMem(music_buffer.data(), static_cast<int>(music_buffer.size()));
    if (music_stream == nullptr) return nullptr;
    return Mix_LoadMUS_RW(music_stream, 0);
}

// Halting first matters: freeing music that is fading out waits until the fade has ended.
// The music goes before the bytes it reads.
void free_music()
{
    if (current_music != nullptr) {
        if (audio_open) Mix_HaltMusic();
        Mix_FreeMusic(current_music);
        current_music = nullptr;
    }
    if (music_stream != nullptr) {
        SDL_RWclose(music_stream);
        music_stream = nullptr;
    }
    std::vector<std::uint8_t>().swap(music_buffer);
}

int clamp_volume(int volume)
{
    return std::clamp(volume, 0, MIX_MAX_VOLUME);
}

} // namespace

void set_sound_tables(std::span<const SoundTableEntry> sounds, std::span<const MusicTableEntry> music)
{
    sound_table = sounds;
    music_table = music;
}

void open_audio()
{
    platform::select_audio_driver();
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        log_message(std::string("Couldn't init audio: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) != 0) {
        log_message(std::string("Couldn't init mixer: ") + SDL_GetError());
        return;
    }
    audio_open = true;
    Mix_AllocateChannels(16);
    Mix_Init(MIX_INIT_OGG);
    std::cout << SDL_GetError() << "\n";
}

void close_audio()
{
    release_music();
    if (audio_open) {
        Mix_CloseAudio();
        audio_open = false;
    }
}

void pause_audio_on_focus_loss()
{
    if (!paused_for_focus_loss && audio_open) {
        music_paused_before_focus_loss = Mix_PausedMusic() != 0;
        Mix_PauseMusic();
        Mix_Pause(-1);
    }
    paused_for_focus_loss = true;
}

void resume_audio_on_focus_gain()
{
    if (paused_for_focus_loss && audio_open) {
        if (!music_paused_before_focus_loss) Mix_ResumeMusic();
        Mix_Resume(-1);
    }
    paused_for_focus_loss = false;
}

void play_sound(int id)
{
    const auto it = sound_cache.find(id);
    Mix_Chunk* chunk = it != sound_cache.end() ? it->second : load_sound(id);
    if (chunk == nullptr || !audio_open) return;
    Mix_PlayChannel(-1, chunk, 0);
}

Mix_Chunk* load_sound(int id)
{
    const std::string path = sound_path(id);
    // Without a device the mixer refuses every load; it is not asked.
    Mix_Chunk* chunk = audio_open ? decode_sound(path) : nullptr;
    if (chunk == nullptr) {
        log_message("Couldn't load sound \"" + path + "\"");
        return nullptr;
    }
    const auto [it, inserted] = sound_cache.try_emplace(id, chunk);
    if (!inserted) Mix_FreeChunk(chunk);
    return it->second;
}

int sound_id_from_name(const std::string& name)
{
    for (const SoundTableEntry& entry : sound_table)
        if (name == entry.name) return entry.id;
    return -1;
}

bool play_music(int id)
{
    const std::string path = music_path(id);
    // A paused track stays paused: asking for it again is not a resume.
    if (audio_open && path == current_music_path && (Mix_PlayingMusic() || Mix_PausedMusic())) return true;

    free_music();
    current_music_path.clear();

    current_music = audio_open ? open_music(path) : nullptr;
    if (current_music != nullptr && Mix_PlayMusic(current_music, -1) != 0) free_music();
    if (current_music == nullptr) {
        free_music();
        log_message("Couldn't load music \"" + path + "\"");
        return false;
    }
    current_music_path = path;
    return true;
}

void stop_music()
{
    if (!audio_open) return;
    // Halting leaves a pause set, which would make the next play_music of this track a no-op.
    Mix_ResumeMusic();
    Mix_HaltMusic();
}

void release_music()
{
    free_music();
    current_music_path.clear();
}

void set_music_volume(int volume)
{
    if (!audio_open) return;
    Mix_VolumeMusic(clamp_volume(volume));
}

void set_sound_volume(int volume)
{
    // Without a device Mix_Volume(-1, ...) divides by its channel count of 0.
    if (!audio_open) return;
    Mix_Volume(-1, clamp_volume(volume));
}

void apply_volumes(int music, int sound)
{
    set_music_volume(music);
    set_sound_volume(sound);
}

} // namespace qir_tuln
