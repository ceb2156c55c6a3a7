// The debug menu's Load Room screen: a browser over the room files, from the working folder down.
#pragma once

#include <string>
#include <vector>

namespace qir_tuln {

// The folder shown, "." at first; choosing a folder appends "/" and its name.
extern std::string room_browser_folder;
// The names shown; emptied to list the folder again in the next pass.
extern std::vector<std::string> room_file_list;

// Appends every entry of the folder ("." and ".." included) to room_file_list; nothing when the
// folder cannot be listed.
void list_directory(const std::string& path);
// Keeps, in order, the names ending with extension, "..", and names without any '.' (folders).
void filter_file_list(const std::string& extension);
void clear_room_file_list();

// Screen 1: lists room_browser_folder, pages through it, enters folders and loads a room.
void debug_menu_load_room();

// Browser back to "." with an empty list (tests).
void reset_room_browser();

} // namespace qir_tuln
