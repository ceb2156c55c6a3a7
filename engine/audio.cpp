#include "engine/audio.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iostream>
#include <optional>

#include <SDL.h>

#include "engine/archive.h"
#include "engine/binary_io.h"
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
AudioRequestObserver audio_request_observer = nullptr;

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

// The mixer's WAV reader gives up after as many chunks; so does the size check.
constexpr int most_wav_chunks = 10000;

// What the header of a WAV says: its sample layout and the bytes its data chunk claims.
struct WavLayout {
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
    std::uint32_t data_size = 0;
};

bool read_exactly(SDL_RWops* stream, std::uint8_t* out, std::size_t n)
{
    return SDL_RWread(stream, out, 1, n) == n;
}

// The first "fmt " chunk and the first "data" chunk after it, walked as the mixer's reader walks
// them (a chunk of odd size is followed by a pad byte). Nothing when the header is cut short or
// lacks either chunk: the mixer cannot load such a file.
std::optional<WavLayout> read_wav_layout(SDL_RWops* stream, Sint64 first_chunk)
{
    std::optional<WavLayout> layout;
    Sint64 at = first_chunk;
    for (int chunk = 0; chunk < most_wav_chunks; ++chunk) {
        std::uint8_t header[8];
        if (SDL_RWseek(stream, at, RW_SEEK_SET) != at || !read_exactly(stream, header, sizeof header)) break;
        ByteReader fields(header + 4, 4);
        std::uint32_t size = 0;
        fields.u32(size);
        if (std::memcmp(header, "data", 4) == 0) {
            if (!layout) break;
            layout->data_size = size;
            return layout;
        }
        if (std::memcmp(header, "fmt ", 4) == 0 && !layout) {
            std::uint8_t format[16];
            if (size < sizeof format || !read_exactly(stream, format, sizeof format)) break;
            ByteReader f(format, sizeof format);
            layout.emplace();
            f.skip(2); // the encoding
            f.u16(layout->channels);
            f.u32(layout->rate);
            f.skip(6); // bytes per second, block size
            f.u16(layout->bits);
        }
        at += 8 + Sint64{size} + (size & 1);
    }
    return std::nullopt;
}

// Whether the sound stays within max_sound_bytes: the data chunk, which the reader holds whole,
// and the samples converted to the mixer's output. Taking bits x channels of data per frame
// counts at least the frames the reader decodes: PCM stores exactly that, the compressed
// encodings spend more on their block headers.
bool wav_within_bound(const WavLayout& wav)
{
    int out_rate = 0, out_channels = 0;
    Uint16 out_format = 0;
    if (Mix_QuerySpec(&out_rate, &out_format, &out_channels) == 0) return false;
    if (wav.data_size > max_sound_bytes) return false;
    // No reader takes these; they would only divide by zero here.
    if (wav.channels == 0 || wav.bits == 0 || wav.rate == 0) return false;
    const std::uint64_t frames = std::uint64_t{wav.data_size} * 8 / (std::uint64_t{wav.bits} * wav.channels);
    const auto to_rate = static_cast<std::uint64_t>(out_rate);
    const std::uint64_t out_frames = (frames * to_rate + wav.rate - 1) / wav.rate;
    if (out_frames > max_sound_bytes) return false;
    const std::uint64_t frame_bytes = static_cast<std::uint64_t>(out_channels) * (SDL_AUDIO_BITSIZE(out_format) / 8);
    return out_frames * frame_bytes <= max_sound_bytes;
}

enum class SizeCheck { within_bound, refused, not_a_wav };

// A stream the mixer reads as a WAV (it starts with "RIFF" or with "WAVE") is sized from its
// header; anything else is left to the chunk the mixer makes of it.
SizeCheck check_wav_size(SDL_RWops* stream)
{
    std::uint8_t magic[12];
    const std::size_t got = SDL_RWread(stream, magic, 1, sizeof magic);
    if (got < 4) return SizeCheck::not_a_wav;
    Sint64 first_chunk = 4; // a file that starts with "WAVE" has no RIFF header
    if (std::memcmp(magic, "RIFF", 4) == 0) {
        if (got < sizeof magic || std::memcmp(magic + 8, "WAVE", 4) != 0) return SizeCheck::refused;
        first_chunk = 12;
    } else if (std::memcmp(magic, "WAVE", 4) != 0) {
        return SizeCheck::not_a_wav;
    }
    const std::optional<WavLayout> layout = read_wav_layout(stream, first_chunk);
    return layout && wav_within_bound(*layout) ? SizeCheck::within_bound : SizeCheck::refused;
}

// Decodes the stream and closes it, or refuses a sound past max_sound_bytes: a WAV from its
// header before the mixer reads or converts any of it; other formats (Ogg, modules, ...) say
// nothing of their decoded length up front, so their chunk is measured once made and not kept.
Mix_Chunk* decode_within_bound(SDL_RWops* stream)
{
    const SizeCheck size = check_wav_size(stream);
    if (size == SizeCheck::refused || SDL_RWseek(stream, 0, RW_SEEK_SET) != 0) {
        SDL_RWclose(stream);
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 1);
    if (chunk != nullptr && size == SizeCheck::not_a_wav && chunk->alen > max_sound_bytes) {
        Mix_FreeChunk(chunk);
        return nullptr;
    }
    return chunk;
}

// The stream is closed whether decoding works or not.
Mix_Chunk* decode_sound(const std::string& path)
{
    const ResourceLocation location = find_resource(path);
    if (!location.found) return nullptr;
    if (location.on_disk) {
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        return file != nullptr ? decode_within_bound(file) : nullptr;
    }
    // The chunk keeps its own converted copy of the samples, so the member bytes can go.
    std::vector<std::uint8_t> bytes;
    if (!location.archive->read_member(bytes, path) || !streamable(bytes)) return nullptr;
    SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return memory != nullptr ? decode_within_bound(memory) : nullptr;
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

void pause_sound_channels()
{
    if (audio_open) Mix_Pause(-1);
}

void resume_sound_channels()
{
    if (audio_open) Mix_Resume(-1);
}

void set_audio_request_observer(AudioRequestObserver observer)
{
    audio_request_observer = observer;
}

void play_sound(int id)
{
    if (audio_request_observer != nullptr) audio_request_observer(false, id);
    const auto it = sound_cache.find(id);
    Mix_Chunk* chunk = it != sound_cache.end() ? it->second : load_sound(id);
    if (chunk == nullptr || !audio_open) return;
    Mix_PlayChannel(-1, chunk, 0);
}

bool sound_playing(int id)
{
    if (!audio_open) return false;
    const auto it = sound_cache.find(id);
    if (it == sound_cache.end()) return false;
    const int channels = Mix_AllocateChannels(-1);
    for (int channel = 0; channel < channels; ++channel)
        if (Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == it->second) return true;
    return false;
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
    if (audio_request_observer != nullptr) audio_request_observer(true, id);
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

int music_volume()
{
    return audio_open ? Mix_VolumeMusic(-1) : 0;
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
