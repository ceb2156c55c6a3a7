#include "engine/database.h"

#include "engine/archive.h"
#include "engine/log.h"

namespace qir_tuln {

namespace {

// Until the record formats are read, a database is looked up and reported, never parsed.
bool load_database(const std::string& path)
{
    log_stdout("Attempting to load TDB \"") << path << "\"...\n";
    if (!find_resource(path).found) {
        log_stdout("TDB does not exist.\n");
        return false;
    }
    return false;
}

} // namespace

bool load_background_database(const std::string& path) { return load_database(path); }
bool load_sprite_database(const std::string& path) { return load_database(path); }
bool load_location_database(const std::string& path) { return load_database(path); }

} // namespace qir_tuln
