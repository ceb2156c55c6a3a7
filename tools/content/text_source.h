// Text sources: string tables and other texts the game reads as ISO-8859-15, written in UTF-8
// so that they can hold real characters (ä, ß, €) and still be edited with any editor.
#pragma once

#include <string>

namespace qir_tuln::content {

// The ISO-8859-15 bytes of a UTF-8 source. A BOM at the start is dropped and CR LF becomes LF.
// Throws SourceError(file, line, ...) at the first character Latin-9 cannot hold (naming it as
// U+xxxx), at malformed UTF-8 (stray or missing continuation bytes, overlong forms, surrogates)
// and at a NUL byte: the game would show '?', drop it or cut the text short.
std::string text_source_to_latin9(const std::string& utf8, const std::string& file);

// Throws SourceError at the first line of a string table the game would read other than its
// author meant: a line that is not blank, a comment (';') or a section ('[') and has no '=',
// an empty key, a key with blanks at either end, and a key defined twice in the file.
// Works on the source as written or as converted; lines may end in LF or CR LF.
void check_string_table_source(const std::string& text, const std::string& file);

} // namespace qir_tuln::content
