/*
 * Reads JSON sources so that an error can name the file and line it concerns. JsonSource parses
 * the text with nlohmann::json, then LineScanner walks the same text a second time and maps the
 * JSON pointer of each value to its line. JsonObject stands for the object at one pointer and
 * hands out fields checked for type and range; a failed check goes through JsonSource::fail, which
 * looks the pointer up in that map and throws SourceError. root_array and array return pointers
 * rather than values, so the position stays with the data.
 */
#include "tools/content/json_source.h"

#include "tools/content/source_error.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace qir_tuln::content {

namespace {

// Escapes a key for use in a JSON pointer, where "/" separates the parts: "a/b~c" becomes
// "a~1b~0c". One pass over the input keeps the "~" of a fresh "~1" from being escaped again.
std::string escape_pointer_token(const std::string& key)
{
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// Walks text that the JSON parser has already accepted and notes the line where each value
// starts, by pointer. Being given valid JSON, it only needs to find the shapes.
class LineScanner {
public:
    LineScanner(const std::string& text, std::map<std::string, int>& lines) : text_(text), lines_(lines) {}

    void run()
    {
        skip_blank();
        if (pos_ < text_.size()) value("");
    }

private:
    void skip_blank()
    {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                // Lines are counted only between values and inside block comments. That is enough,
                // because a JSON string cannot hold a raw line break. A "//" comment stops in
                // front of its line break, which is then counted here.
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
                pos_ += 2;
                while (pos_ + 1 < text_.size() && !(text_[pos_] == '*' && text_[pos_ + 1] == '/')) {
                    if (text_[pos_] == '\n') ++line_;
                    ++pos_;
                }
                pos_ += 2;
            } else {
                return;
            }
        }
    }

    // Expects pos_ on the opening quote and leaves it just past the closing one.
    std::string string_token()
    {
        std::string raw;
        ++pos_; // opening quote
        while (pos_ < text_.size() && text_[pos_] != '"') {
            // Takes a backslash together with the character after it, so an escaped quote does not
            // end the string.
            if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) raw += text_[pos_++];
            raw += text_[pos_++];
        }
        ++pos_;
        // Keys are compared after decoding, as the parser sees them.
        return nlohmann::json::parse("\"" + raw + "\"").get<std::string>();
    }

    // Notes one value's line and then moves past it, calling itself for members and items. For
    // {"a": [1, 2]} the pointers noted are "", "/a", "/a/0" and "/a/1". pos_ ends just behind the
    // value, where the caller looks for a comma.
    void value(const std::string& pointer)
    {
        skip_blank();
        if (pos_ >= text_.size()) return;
        // emplace keeps the first line when a key is repeated in an object.
        lines_.emplace(pointer, line_);
        const char c = text_[pos_];
        if (c == '{') {
            ++pos_;
            skip_blank();
            while (pos_ < text_.size() && text_[pos_] != '}') {
                const std::string key = string_token();
                skip_blank();
                ++pos_; // ':'
                value(pointer + "/" + escape_pointer_token(key));
                skip_blank();
                if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
                skip_blank();
            }
            ++pos_;
        } else if (c == '[') {
            ++pos_;
            skip_blank();
            // Counts items from 0, as JSON pointers do, so the keys match those that root_array
            // and array make.
            for (int index = 0; pos_ < text_.size() && text_[pos_] != ']'; ++index) {
                value(pointer + "/" + std::to_string(index));
                skip_blank();
                if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
                skip_blank();
            }
            ++pos_;
        } else if (c == '"') {
            // Called only to move past the string; the decoded text is not needed.
            string_token();
        } else {
            while (pos_ < text_.size() && std::string_view(",]} \t\r\n/").find(text_[pos_]) == std::string_view::npos)
                ++pos_;
        }
    }

    const std::string& text_;
    std::map<std::string, int>& lines_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

int line_at_offset(const std::string& text, std::size_t offset)
{
    int line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

std::string type_name(const nlohmann::json& v)
{
    // Has to come before is_number, which is true for whole numbers too.
    if (v.is_number_integer()) return "a whole number";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_boolean()) return "true or false";
    if (v.is_array()) return "an array";
    if (v.is_object()) return "an object";
    return "null";
}

} // namespace

JsonSource::JsonSource(const std::string& text, std::string file) : file_(std::move(file))
{
    try {
        // The arguments after the text mean no callback, throw on errors, and skip comments.
        // LineScanner has to skip comments as well, or its lines would drift.
        root_ = nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        // The byte is where the parser gave up, which is on or just after the fault.
        const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
        std::string what = e.what();
        // The library puts its error id and position before the first ": ". Only the text after it
        // is kept, as SourceError carries the line itself.
        const std::size_t cut = what.find(": ");
        if (cut != std::string::npos) what = what.substr(cut + 2);
        throw SourceError(file_, line_at_offset(text, at), "not valid JSON: " + what);
    }
    // Only reached after a successful parse, which the scanner depends on.
    LineScanner(text, lines_).run();
}

JsonSource JsonSource::load(const std::string& path)
{
    // Binary mode keeps the bytes as they are in the file. An empty file gives empty text, which
    // the parser then rejects.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError(path, 0, "cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    return JsonSource(text.str(), path);
}

// Falls back to the nearest enclosing value with a known line, so a missing field is reported
// where its object starts: "/3/tile" is tried, then "/3", then "". Returns 0 when not even the
// root is known. A non-empty pointer must contain a "/", since erase throws when rfind finds none.
int JsonSource::line_of(const std::string& pointer) const
{
    std::string p = pointer;
    while (true) {
        const auto found = lines_.find(p);
        if (found != lines_.end()) return found->second;
        if (p.empty()) return 0;
        p.erase(p.rfind('/'));
    }
}

// Never returns normally; the callers carry on as if the failed case could not occur after it.
void JsonSource::fail(const std::string& pointer, const std::string& what) const
{
    throw SourceError(file_, line_of(pointer), what);
}

// Uses pointer_ for the lookup because the argument has been moved from. at() throws the library's
// own exception if nothing stands there, so pass a pointer known to exist, such as one from
// array() or root_array().
JsonObject::JsonObject(const JsonSource& source, std::string pointer)
    : source_(source), pointer_(std::move(pointer)), json_(source.root().at(nlohmann::json::json_pointer(pointer_)))
{
    if (!json_.is_object()) source_.fail(pointer_, "expected an object ({ ... }), found " + type_name(json_));
}

bool JsonObject::has(const std::string& key) const
{
    return json_.contains(key);
}

// For required fields. A missing one is reported at the object, as it has no line of its own.
const nlohmann::json& JsonObject::value(const std::string& key) const
{
    const auto found = json_.find(key);
    if (found == json_.end()) source_.fail(pointer_, "\"" + key + "\" is missing");
    return *found;
}

void JsonObject::fail(const std::string& key, const std::string& what) const
{
    source_.fail(child(key), "\"" + key + "\": " + what);
}

std::string JsonObject::string(const std::string& key) const
{
    const nlohmann::json& v = value(key);
    if (!v.is_string()) fail(key, "expected a string, found " + type_name(v));
    return v.get<std::string>();
}

// The fallback covers only an absent key; a null or a value of another type still fails. The other
// getters with a fallback work the same way.
std::string JsonObject::string(const std::string& key, const std::string& fallback) const
{
    return has(key) ? string(key) : fallback;
}

namespace {

// Accepts only numbers written as whole numbers, so 3.0 is refused. low and high are both allowed
// values. out may have been set even when the result is false.
bool whole_in(const nlohmann::json& v, std::int64_t low, std::int64_t high, std::int64_t& out)
{
    // The parser stores non-negative whole numbers as unsigned, and is_number_integer is true for
    // those too, so this test comes first. The limit is checked before the cast, which would
    // otherwise turn 18446744073709551615 into -1.
    if (v.is_number_unsigned()) {
        const std::uint64_t u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return false;
        out = static_cast<std::int64_t>(u);
    } else if (v.is_number_integer()) {
        out = v.get<std::int64_t>();
    } else {
        return false;
    }
    return out >= low && out <= high;
}

std::string range_text(std::int64_t low, std::int64_t high)
{
    return "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

std::string range_text(double low, double high)
{
    std::ostringstream s;
    s << "a number from " << low << " to " << high;
    return s.str();
}

} // namespace

std::int64_t JsonObject::integer(const std::string& key, std::int64_t low, std::int64_t high) const
{
    std::int64_t out = 0;
    if (!whole_in(value(key), low, high, out)) fail(key, "expected " + range_text(low, high));
    return out;
}

std::int64_t JsonObject::integer(const std::string& key, std::int64_t low, std::int64_t high,
                                 std::int64_t fallback) const
{
    // The fallback is not held to the range, so a caller can use a value outside it to mean "not
    // given".
    return has(key) ? integer(key, low, high) : fallback;
}

double JsonObject::number(const std::string& key, double low, double high, double fallback) const
{
    if (!has(key)) return fallback;
    const nlohmann::json& v = value(key);
    // A NaN would pass both range comparisons, so isfinite is needed to refuse it. Whole numbers
    // are accepted as well.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < low || v.get<double>() > high)
        fail(key, "expected " + range_text(low, high));
    return v.get<double>();
}

bool JsonObject::boolean(const std::string& key, bool fallback) const
{
    if (!has(key)) return fallback;
    const nlohmann::json& v = value(key);
    if (!v.is_boolean()) fail(key, "expected true or false, found " + type_name(v));
    return v.get<bool>();
}

std::vector<std::int64_t> JsonObject::integers(const std::string& key, std::size_t count, std::int64_t low,
                                               std::int64_t high) const
{
    const nlohmann::json& v = value(key);
    // The length has to match exactly; a shorter array is not filled up.
    if (!v.is_array() || v.size() != count)
        fail(key, "expected an array of " + std::to_string(count) + " whole numbers");
    std::vector<std::int64_t> out(count);
    for (std::size_t i = 0; i < count; ++i)
        if (!whole_in(v[i], low, high, out[i]))
            source_.fail(child(key) + "/" + std::to_string(i),
                         "\"" + key + "\" item " + std::to_string(i + 1) + ": expected " + range_text(low, high));
    return out;
}

std::vector<double> JsonObject::numbers(const std::string& key, std::size_t count, double low, double high) const
{
    const nlohmann::json& v = value(key);
    if (!v.is_array() || v.size() != count) fail(key, "expected an array of " + std::to_string(count) + " numbers");
    std::vector<double> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!v[i].is_number() || !std::isfinite(v[i].get<double>()) || v[i].get<double>() < low ||
            v[i].get<double>() > high)
            source_.fail(child(key) + "/" + std::to_string(i),
                         "\"" + key + "\" item " + std::to_string(i + 1) + ": expected " + range_text(low, high));
        out[i] = v[i].get<double>();
    }
    return out;
}

// Returns the pointers of the items, to be opened with JsonObject. An absent key gives the same
// result as an empty array.
std::vector<std::string> JsonObject::array(const std::string& key) const
{
    if (!has(key)) return {};
    const nlohmann::json& v = value(key);
    if (!v.is_array()) fail(key, "expected an array, found " + type_name(v));
    std::vector<std::string> out;
    for (std::size_t i = 0; i < v.size(); ++i) out.push_back(child(key) + "/" + std::to_string(i));
    return out;
}

// Refuses any field that is not in known, so a misspelt optional field is reported instead of
// quietly taking its fallback.
void JsonObject::only(const std::vector<std::string>& known) const
{
    for (const auto& item : json_.items()) {
        bool found = false;
        for (const std::string& k : known) found = found || k == item.key();
        if (!found) {
            std::string list;
            for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k;
            // This key comes from the file and may hold "/" or "~", so it is escaped the way
            // LineScanner did it; otherwise its line would not be found.
            source_.fail(child(escape_pointer_token(item.key())),
                         "unknown field \"" + item.key() + "\" (known: " + list + ")");
        }
    }
}

// The counterpart of array() for a source whose top level is the list itself, giving "/0", "/1"
// and so on. An empty list is accepted.
std::vector<std::string> root_array(const JsonSource& source)
{
    if (!source.root().is_array()) source.fail("", "expected an array of records ([ ... ])");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < source.root().size(); ++i) out.push_back("/" + std::to_string(i));
    return out;
}

} // namespace qir_tuln::content
