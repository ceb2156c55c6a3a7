#include "game/factory.h"

#include <string>

#include "engine/log.h"

namespace qir_tuln::game {

Object* create_object_of_type(int, int, int type_id, int, std::int32_t)
{
    // The object classes arrive with the gameplay; until then every id is unknown.
    log_message("Creation of unknown object of ID " + std::to_string(type_id) +
                " requested. This will probably crash.");
    return nullptr;
}

} // namespace qir_tuln::game
