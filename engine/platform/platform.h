// The few services that differ between operating systems. One implementation per platform.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include <SDL.h>

namespace qir_tuln::platform {

// Chooses the audio driver before SDL's audio starts. On Linux the environment's
// SDL_AUDIODRIVER (or SDL's default) is left alone.
void select_audio_driver();

// Turns on the system-window events the tablet-mode switch needs (Windows only;
// on X11 they would flood the queue).
void enable_system_window_events();

// The tablet-mode flag as the system reports it at window creation (always off on Linux).
bool read_tablet_mode();

// True when a system-window event says the user-interaction mode changed.
bool is_interaction_mode_change(const SDL_Event& event);

// Regular files directly inside folder whose name ends with suffix, sorted by name.
std::vector<std::string> list_files(const std::string& folder, const std::string& suffix);

// Every entry of folder, files and folders alike: "." and ".." first, then the others sorted
// case-insensitively (as the Windows listing came out). Empty when the folder cannot be listed.
std::vector<std::string> list_directory(const std::string& folder);

// How writing a whole file went.
enum class FileWrite { done, cannot_create, cannot_write };

// Creates (or empties) the file at path and writes bytes to it, flushed to the disk before it is
// closed, so that renaming it over an older copy cannot leave a file whose data a power loss took.
// cannot_write: a write, the flush or the close failed.
FileWrite write_file_synced(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Flushes a folder's entries to the disk, so that a rename in it outlives a power loss. No error
// also where the filesystem cannot flush a folder.
std::error_code sync_folder(const std::string& folder);

// Gives the window its icon from an RGBA image (bytes R, G, B, A; rows pitch bytes apart).
void set_window_icon(SDL_Window* window, const unsigned char* rgba, int width, int height, int pitch);

// Name and version of the operating system for the start-up report.
std::string os_name();

// True when the environment asks for a run without dialogs (TULN_HEADLESS=1):
// an error box under a virtual display would block for ever.
bool headless();

// Shows a modal error box unless headless.
void show_error_box(const std::string& title, const std::string& message, SDL_Window* parent);

} // namespace qir_tuln::platform
