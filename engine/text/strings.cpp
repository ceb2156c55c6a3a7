#include "engine/text/strings.h"

#include <map>

namespace qir_tuln {

namespace {
std::map<std::string, std::string> strings;
const std::string empty_text;
} // namespace

void load_string_tables() {}

const std::string& translate(const std::string& key)
{
    auto it = strings.find(key);
    return it == strings.end() ? empty_text : it->second;
}

} // namespace qir_tuln
