// Save files: the progress record on disk, the header the save menu shows of a slot, and a save
// loaded back into the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/progress.h"

namespace qir_tuln::game {

// Slots 1..save_slot_count, one file each in save_folder.
inline constexpr int save_slot_count = 10;

// save_folder + "save_" + slot + ".sav".
std::string save_slot_path(int slot);

// What the save menu knows of one save file: the values of its header.
struct SaveSlotInfo {
    std::string path;
    int header_value = 0;
    std::int64_t saved_at = 0;
    std::string location_name;
    int save_slot = -1;
    int completion_percent = 0;

    // path := file, then read_header.
    bool read(const std::string& file);
    // The header of the file at path. False, and nothing changed, when there is no such file, it is
    // not a save of this version or its header is cut short. save_slot is never touched.
    bool read_header();
};

// The file image of progress, into out. False, out untouched, when a name is too long for its
// length field: the location past 65535 bytes, the room past 65527.
[[nodiscard]] bool write_savegame_bytes(const GameProgress& progress, std::vector<std::uint8_t>& out);

// Reads a save file's data fields over progress; the header is checked and skipped. False, and
// progress untouched, unless the magic and version are right and the file is whole: every field
// complete, and each data field this writer always writes there. A field shorter than its value
// replaces only the value's first (low) bytes; a longer one has the rest skipped. A room field
// below 8 bytes, or a level field below 4, names nothing and is skipped. Prints the header line.
[[nodiscard]] bool read_savegame_bytes(const std::vector<std::uint8_t>& bytes, GameProgress& progress);

// Reads a save file's header into info as read_header does (and prints as it does).
[[nodiscard]] bool read_save_header_bytes(const std::vector<std::uint8_t>& bytes, SaveSlotInfo& info);

// Writes game_progress to its save_path, stamped with the time; the folder is made when missing.
// The old file is replaced only by a whole new one: false, and the old file as it was, when any
// step failed.
[[nodiscard]] bool write_savegame();
// save_path := path, then write_savegame.
[[nodiscard]] bool save_game_to(const std::string& path);

// Reads game_progress.save_path into a new-game record that keeps game_progress's header values,
// and goes to its respawn point behind the black fade. Only a file read whole whose room loads
// becomes the game, and the checkpoint too; otherwise false and the game as it was.
bool load_savegame();
// load_savegame for the slot's file, its header values taken in. False leaves the game as it was.
bool load_save_slot(const SaveSlotInfo& info);

} // namespace qir_tuln::game
