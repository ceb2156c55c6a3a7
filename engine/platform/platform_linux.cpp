#include "engine/platform/platform.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace qir_tuln::platform {

void select_audio_driver() {}

void enable_system_window_events() {}

bool read_tablet_mode()
{
    return false;
}

bool is_interaction_mode_change(const SDL_Event&)
{
    return false;
}

std::vector<std::string> list_files(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec);
    if (ec) return names;
    for (const auto& entry : it) {
        std::error_code type_ec;
        if (!entry.is_regular_file(type_ec)) continue;
        std::string name = entry.path().filename().string();
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// Names compared with ASCII letters folded to lower case; names equal but for case in byte order.
bool folded_name_less(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

} // namespace

std::vector<std::string> list_directory(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return names;
    // Stepping with an error code: a folder that fails mid-listing ends the list instead of throwing.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end(), folded_name_less);
    // The iterator leaves out the two entries every folder has.
    names.insert(names.begin(), {".", ".."});
    return names;
}

FileWrite write_file_synced(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return FileWrite::cannot_create;
    bool written = true;
    std::size_t done = 0;
    while (written && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR) written = false;
    }
    // The flush goes through the descriptor that wrote: an error in writing the data back is
    // reported to it, not to one opened later.
    written = written && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    return written && closed ? FileWrite::done : FileWrite::cannot_write;
}

std::error_code sync_folder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::error_code(errno, std::generic_category());
    std::error_code error;
    // EINVAL: a filesystem that cannot flush a folder; nothing more can be done there.
    if (::fsync(fd) != 0 && errno != EINVAL) error = std::error_code(errno, std::generic_category());
    ::close(fd);
    return error;
}

void set_window_icon(SDL_Window* window, const unsigned char* rgba, int width, int height, int pitch)
{
    if (window == nullptr || rgba == nullptr) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba), width, height, 32, pitch,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

std::string os_name()
{
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

bool headless()
{
    const char* v = std::getenv("TULN_HEADLESS");
    return v != nullptr && std::strcmp(v, "1") == 0;
}

void show_error_box(const std::string& title, const std::string& message, SDL_Window* parent)
{
    if (headless()) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), parent);
}

} // namespace qir_tuln::platform
