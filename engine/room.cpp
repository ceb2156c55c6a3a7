#include "engine/room.h"

#include "engine/archive.h"
#include "engine/log.h"
#include "engine/object.h"

namespace qir_tuln {

std::string current_room_path;

bool load_room(const std::string& path)
{
    log_stdout("Attempting to load room \"") << path << "\"...\n";
    if (!destroy_queue.empty()) {
        log_stdout("Old room not cleaned up yet. Please let the current step finish first.\n");
        return false;
    }
    if (!find_resource(path).found) {
        log_stdout("The room does not exist.\n");
        return false;
    }
    // Room records are not read yet: a found room still loads nothing.
    return false;
}

} // namespace qir_tuln
