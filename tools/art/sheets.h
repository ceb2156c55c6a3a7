// The sheets the art generator makes, each written as a text image below content/gfx/.
#pragma once

#include <string>

namespace qir_tuln::art {

// gfx_dir is content/gfx; each writes its own files there and returns nothing but throws
// std::runtime_error when a file cannot be written.
void make_world_tiles(const std::string& gfx_dir);   // tiles/worldmap.txt
void make_castle_tiles(const std::string& gfx_dir);  // tiles/castle.txt
void make_tower_tiles(const std::string& gfx_dir);   // tiles/tower.txt
void make_forest_tiles(const std::string& gfx_dir);  // tiles/forest.txt
void make_layers(const std::string& gfx_dir);        // tiles/rope.txt, tiles/fog.txt
void make_title_art(const std::string& gfx_dir);     // ui/title_backdrop.txt, ui/title_logo.txt, ui/game_over.txt
void make_message_frame(const std::string& gfx_dir); // ui/message_frame.txt
void make_touch_art(const std::string& gfx_dir);     // ui/touch_*.txt

} // namespace qir_tuln::art
