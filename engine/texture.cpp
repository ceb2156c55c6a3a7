#include "engine/texture.h"

namespace qir_tuln {

std::map<std::string, Texture> texture_registry;

} // namespace qir_tuln
