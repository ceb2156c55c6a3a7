#include "engine/gfx/background.h"

namespace qir_tuln {

std::vector<Background*> background_list;

} // namespace qir_tuln
