// Sound effects and music through the mixer.
#pragma once

namespace qir_tuln {

// True once the mixer opened; every mixer call is skipped while it is clear.
extern bool audio_open;

// Halts and frees the current music with the memory it streams from (shutdown).
void release_music();

} // namespace qir_tuln
