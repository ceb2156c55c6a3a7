// A fault in a content source, reported as "file:line: what" so the build stops at the place to
// mend. Line 0 means the file as a whole.
#pragma once

#include <stdexcept>
#include <string>

namespace qir_tuln::content {

class SourceError : public std::runtime_error {
public:
    SourceError(std::string file, int line, const std::string& what)
        : std::runtime_error(format(file, line, what)), file_(std::move(file)), line_(line)
    {}

    const std::string& file() const { return file_; }
    int line() const { return line_; }

private:
    static std::string format(const std::string& file, int line, const std::string& what)
    {
        return line > 0 ? file + ":" + std::to_string(line) + ": " + what : file + ": " + what;
    }

    std::string file_;
    int line_;
};

} // namespace qir_tuln::content
