// JSON content sources that remember where each value stands, so a fault in a value is
// reported at its line. Comments (// and /* */) are allowed, since the sources are for people.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qir_tuln::content {

class JsonSource {
public:
    // Parses text; a syntax fault throws SourceError at its line.
    JsonSource(const std::string& text, std::string file);
    // Reads and parses a file.
    static JsonSource load(const std::string& path);

    const nlohmann::json& root() const { return root_; }
    const std::string& file() const { return file_; }

    // The line of the value at a JSON pointer ("/3/frames/0"); the nearest enclosing value's line
    // when that one is absent, and 0 when nothing is known.
    int line_of(const std::string& pointer) const;

    // Throws SourceError at the line of the value at pointer.
    [[noreturn]] void fail(const std::string& pointer, const std::string& what) const;

private:
    std::string file_;
    nlohmann::json root_;
    std::map<std::string, int> lines_;
};

// Typed access to one object of a source, with faults reported at the value's line. Keys that
// the reader does not know are faults too, so a misspelt field never passes unnoticed.
class JsonObject {
public:
    JsonObject(const JsonSource& source, std::string pointer);

    const std::string& pointer() const { return pointer_; }
    bool has(const std::string& key) const;

    std::string string(const std::string& key) const;
    std::string string(const std::string& key, const std::string& fallback) const;
    std::int64_t integer(const std::string& key, std::int64_t low, std::int64_t high) const;
    std::int64_t integer(const std::string& key, std::int64_t low, std::int64_t high, std::int64_t fallback) const;
    double number(const std::string& key, double low, double high, double fallback) const;
    bool boolean(const std::string& key, bool fallback) const;
    // A fixed-length array of integers ([x, y], [left, top, right, bottom]).
    std::vector<std::int64_t> integers(const std::string& key, std::size_t count, std::int64_t low,
                                       std::int64_t high) const;
    std::vector<double> numbers(const std::string& key, std::size_t count, double low, double high) const;
    // The pointers of the members of an array field (empty when the field is absent).
    std::vector<std::string> array(const std::string& key) const;

    // Throws for any key not in known.
    void only(const std::vector<std::string>& known) const;
    [[noreturn]] void fail(const std::string& key, const std::string& what) const;

private:
    const nlohmann::json& value(const std::string& key) const;
    std::string child(const std::string& key) const { return pointer_ + "/" + key; }

    const JsonSource& source_;
    std::string pointer_;
    const nlohmann::json& json_;
};

// The pointers of the members of the source's root array, which every record file is.
std::vector<std::string> root_array(const JsonSource& source);

} // namespace qir_tuln::content
