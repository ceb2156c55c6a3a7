// Sound-effect parameters from their JSON sources (content/sfx/<name>.json becomes
// sfx/<name>.wav). Field names follow EffectParams, Voice and Envelope; anything left out keeps
// the synthesizer's default.
#pragma once

#include "tools/content/json_source.h"
#include "tools/content/sfx_synth.h"

namespace qir_tuln::content {

EffectParams read_effect(const JsonSource& source);

} // namespace qir_tuln::content
