/*
 * Browses the disk through a folder path and a cached list of names. The folder is read only while
 * the list is empty, so emptying the list is how a fresh listing is requested. Choosing a folder
 * extends the path and empties the list, while choosing a room tries to load it and closes the
 * menu.
 */
#include "engine/debug/debug_load_room.h"

#include <algorithm>

#include "engine/debug/debug_menu.h"
#include "engine/debug/debug_screen.h"
#include "engine/platform/platform.h"
#include "engine/room.h"

namespace qir_tuln {

std::string room_browser_folder = ".";
std::vector<std::string> room_file_list;

namespace {

constexpr const char* room_extension = ".trm";
// Assigned from a string rather than a literal, which g++ 12 misreads as an overlapping copy.
const std::string browser_root = ".";

// The size test must come first: with a name shorter than the ending, the unsigned subtraction
// would wrap round.
bool ends_with(const std::string& name, const std::string& end)
{
    return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

// A name is a room when its last four characters are ".trm"; names of four or fewer are compared
// whole (so ".trm" itself is a room and "x.trm" too).
bool names_room(const std::string& name)
{
    const std::string tail = name.size() < 5 ? name : name.substr(name.size() - 4);
    return tail == room_extension;
}

// Plain concatenation: ".." stays in the path as it is.
std::string joined_path(const std::string& folder, const std::string& name)
{
    std::string path = folder;
    path += '/';
    path += name;
    return path;
}

// Cuts at the last slash, so "./levels/a.trm" gives "a.trm"; a path without a slash is returned
// whole.
std::string loaded_room_name()
{
    const std::size_t slash = current_room_path.rfind('/');
    return slash == std::string::npos ? current_room_path : current_room_path.substr(slash + 1);
}

} // namespace

void list_directory(const std::string& path)
{
    const std::vector<std::string> names = platform::list_directory(path);
    room_file_list.insert(room_file_list.end(), names.begin(), names.end());
}

void filter_file_list(const std::string& extension)
{
    std::erase_if(room_file_list, [&](const std::string& name) {
        // With ".trm", the names "a.trm", ".." and "levels" stay, while "." and "v1.0" go.
        const bool keep = ends_with(name, extension) || name == ".." || name.find('.') == std::string::npos;
        return !keep;
    });
}

void clear_room_file_list()
{
    room_file_list.clear();
}

void debug_menu_load_room()
{
    debug_draw_title("Load Room");
    debug_draw_title_note(loaded_room_name());
    if (room_file_list.empty()) {
        list_directory(room_browser_folder);
        filter_file_list(room_extension);
    }
    if (room_file_list.empty()) {
        // With nothing left to show, the next pass lists the starting folder instead.
        room_browser_folder = browser_root;
        return;
    }

    const DebugPage page = debug_menu_page(static_cast<int>(room_file_list.size()));
    std::string rows;
    for (int i = 0; i < page.rows; ++i) {
        if (i != 0) rows += '\n';
        rows += room_file_list[static_cast<std::size_t>(page.first + i)];
    }
    const DebugLayout layout = debug_layout();
    debug_canvas().text(layout.x(0.1f), layout.list_top(), rows, debug_white);
    debug_draw_cursor(layout.list_top(), debug_menu.cursor);
    debug_draw_page_line(debug_menu.page, page.page_count);

    const DebugListKeys keys = debug_menu_list_keys(page);
    if (keys.chosen >= 0) {
        const std::string name = room_file_list[static_cast<std::size_t>(keys.chosen)];
        // Whatever is not a room is entered as a folder, so ".." chosen in "./levels" makes the
        // path "./levels/..".
        if (!names_room(name)) {
            room_browser_folder = joined_path(room_browser_folder, name);
            room_file_list.clear();
        } else {
            // Only a successful load marks the room as loaded. The menu closes either way, and
            // without the mark closing it restores the view from the opening.
            if (load_room(joined_path(room_browser_folder, name))) debug_menu_room_loaded();
            debug_menu_set_open(false);
        }
    } else if (keys.escape) {
        debug_menu_back_to_main(0);
    }
}

void reset_room_browser()
{
    room_browser_folder = browser_root;
    room_file_list.clear();
}

} // namespace qir_tuln
