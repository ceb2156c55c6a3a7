// String tables: text keys to text in the current language.
#pragma once

#include <string>

namespace qir_tuln {

// Loads the string tables of the current language.
void load_string_tables();

// The text for key; empty when the key is missing.
const std::string& translate(const std::string& key);

} // namespace qir_tuln
