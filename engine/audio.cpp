#include "engine/audio.h"

#include <SDL_mixer.h>

namespace qir_tuln {

bool audio_open = false;

void release_music()
{
    if (!audio_open) return;
    Mix_HaltMusic();
}

} // namespace qir_tuln
