#include "engine/text/strings.h"

#include <cstdint>
#include <set>

#include "engine/archive.h"
#include "engine/gfx/display.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/text/latin9.h"

namespace qir_tuln {

std::map<std::string, std::string> StringTable;

namespace {

// Load order matters: within a language the file read last wins.
constexpr const char* english_files[] = {"input_names_en.ini", "vkm_strings_main_en.ini", "vkm_strings_dialogs_en.ini",
                                         "vkm_strings_comments_en.ini"};
constexpr const char* german_files[] = {"input_names_de.ini", "vkm_strings_main_de.ini", "vkm_strings_dialogs_de.ini",
                                        "vkm_strings_comments_de.ini"};

// Every text translate() has handed out, each once. A language change empties StringTable while
// objects may still hold references from before it; they point here instead. Bounded by the
// distinct texts of both languages, so switching back and forth adds nothing.
std::set<std::string> handed_out_texts;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

void normalize_line_endings(std::string& text)
{
    std::size_t write = 0;
    for (std::size_t read = 0; read < text.size(); ++read) {
        if (text[read] == '\r' && read + 1 < text.size() && text[read + 1] == '\n') continue;
        text[write++] = text[read];
    }
    text.resize(write);
}

std::string unescape_text(std::string_view written)
{
    std::string out;
    out.reserve(written.size());
    const std::size_t n = written.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = written[i];
        if (c != '\\') {
            if (c != '\0') out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < n && written[i + 1] == 'n') {
            out += "\r\n";
            i += 2;
            continue;
        }
        if (i + 1 < n && is_digit(written[i + 1])) {
            // Reduced as it goes: a long run of digits must not overflow.
            unsigned code = 0;
            for (i += 1; i < n && is_digit(written[i]); ++i)
                code = (code * 10 + static_cast<unsigned>(written[i] - '0')) % 256;
            if (code != 0) out.push_back(static_cast<char>(code));
            continue;
        }
        if (i + 2 < n && written[i + 1] == '\\' && (written[i + 2] == 'n' || is_digit(written[i + 2]))) {
            // A cancelled escape: one backslash, then the 'n' or the digits as plain text.
            out.push_back('\\');
            i += 2;
            continue;
        }
        out.push_back('\\');
        ++i;
    }
    return out;
}

void read_translation_text(std::string text, std::map<std::string, std::string>& table)
{
    normalize_line_endings(text);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (line.empty() || line.front() == ';' || line.front() == '[') continue;
        const std::size_t equals = line.find('=');
        const std::string_view key = equals == std::string_view::npos ? line : line.substr(0, equals);
        const std::string_view written = equals == std::string_view::npos ? line : line.substr(equals + 1);
        table[std::string(key)] = unescape_text(written);
    }
}

bool load_translation_file(const std::string& name)
{
    log_stdout("Attempting to load translation \"") << name << "\"...\n";
    std::vector<std::uint8_t> bytes;
    switch (read_resource(name, bytes)) {
    case ResourceRead::ok: break;
    case ResourceRead::not_found: log_stdout("The translation does not exist.\n"); return false;
    case ResourceRead::archive_failed:
        log_stdout("An error occured trying to load the translation from a TRA.\n");
        return false;
    case ResourceRead::open_failed: return false; // found but unreadable: nothing was loaded
    }
    read_translation_text(std::string(bytes.begin(), bytes.end()), StringTable);
    return true;
}

void reset_string_tables()
{
    StringTable.clear();
}

void load_string_tables()
{
    reset_string_tables();
    for (const char* name : english_files) load_translation_file(name);
    if (current_language == "de") {
        for (const char* name : german_files) load_translation_file(name);
    }
    // Asked only with a window to retitle: translate() adds the key when it is missing.
    if (window != nullptr) set_window_title(window_title());
}

std::string window_title()
{
    // SDL wants UTF-8; the table holds Latin-9.
    return latin9_to_utf8(translate("GAME_TITLE"));
}

const std::string& translate(const std::string& key)
{
    const std::string& text = StringTable[key];
    return *handed_out_texts.insert(text).first;
}

std::string translate_with_substitutions(const std::string& key, const std::vector<TextSubstitution>& substitutions)
{
    std::string text = translate(key);
    if (text.empty()) return text;
    for (const TextSubstitution& s : substitutions) {
        const std::size_t at = text.find(s.placeholder);
        if (at != std::string::npos) text.replace(at, s.placeholder.size(), s.value);
    }
    return text;
}

std::string translate_with_arg(const std::string& key, const std::string& placeholder, const std::string& value)
{
    return translate_with_substitutions(key, {{placeholder, value}});
}

} // namespace qir_tuln
