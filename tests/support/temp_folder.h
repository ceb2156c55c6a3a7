// Scaffolding for tests that work on files: a fresh working folder, captured standard output,
// and files read and written whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace qir_tuln::testing {

// Makes a fresh folder "/tmp/<prefix>XXXXXX" and the working directory; on destruction the
// previous working directory is back and the folder is gone with all in it. made() is false
// (and the working directory unchanged) when the folder could not be made.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool made() const { return !folder_.empty(); }
    const std::filesystem::path& path() const { return folder_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

// Sends std::cout into a string for as long as it lives.
class CoutCapture {
public:
    CoutCapture();
    ~CoutCapture();
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;

    // What was written since the last take.
    std::string take();

private:
    std::ostringstream captured_;
    std::streambuf* previous_;
};

// Writes bytes to path, replacing it; a failed write fails the test.
void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The whole file; empty when it cannot be read.
std::vector<std::uint8_t> read_file(const std::string& path);

} // namespace qir_tuln::testing
