// The content builder: turns the sources in content/ into the game folder the executable runs
// in. Every output is made in memory first; a file is written only when its bytes change, so a
// rebuild after one edit touches only what that edit changed, and each write goes through a
// temporary file so an old file stays whole until the new one is complete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qir_tuln::content {

// Where an output ends up in the game folder.
enum class Destination { data_archive, gfx_archive, audio_archive, loose };

struct BuiltFile {
    std::string name; // the resource path, "/" as separator ("gfx/font.png", "sprites.tdb")
    std::vector<std::uint8_t> bytes;
    Destination destination = Destination::loose;
};

// Makes every output of the sources under content_dir, in a fixed order. A bad source throws
// SourceError with its file and line.
std::vector<BuiltFile> build_content(const std::string& content_dir);

struct FolderReport {
    int written = 0;
    int unchanged = 0;
    int removed = 0;
};

// Writes outputs into game_dir: the three archives ("data.tra", "gfx.tra", "audio.tra") and the
// loose files. Files this builder wrote before and no longer makes are removed (the list is kept
// in game_dir/.content_files); nothing else in the folder (saves, settings) is touched. Throws
// std::runtime_error when a file cannot be written.
FolderReport write_game_folder(const std::vector<BuiltFile>& outputs, const std::string& game_dir);

// The width and height from a PNG's header; false when the bytes are no PNG.
bool png_size(const std::vector<std::uint8_t>& png, int& width, int& height);

} // namespace qir_tuln::content
