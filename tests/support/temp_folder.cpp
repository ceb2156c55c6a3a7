/*
 * Moves a test into a throwaway folder, diverts std::cout into a string, and moves whole files
 * between disk and byte vectors; the two classes undo their change on destruction.
 */
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

#include <gtest/gtest.h>

namespace qir_tuln::testing {

TempFolder::TempFolder(const std::string& prefix) : previous_(std::filesystem::current_path())
{
    // mkdtemp overwrites the six X in place, so it needs this writable string.
    std::string name = "/tmp/" + prefix + "XXXXXX";
    if (mkdtemp(name.data()) == nullptr) return;
    // Set only after success, since made() and the destructor go by it.
    folder_ = name;
    std::filesystem::current_path(folder_);
}

TempFolder::~TempFolder()
{
    if (!made()) return;
    // A destructor must not throw; a folder left behind in /tmp is harmless.
    std::error_code ignored;
    // Step out first, so the process does not stay in a removed directory.
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(folder_, ignored);
}

CoutCapture::CoutCapture() : previous_(std::cout.rdbuf(captured_.rdbuf())) {}

CoutCapture::~CoutCapture()
{
    // std::cout must let go of the buffer before captured_ is destroyed.
    std::cout.rdbuf(previous_);
}

std::string CoutCapture::take()
{
    std::string text = captured_.str();
    captured_.str("");
    return text;
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

std::vector<std::uint8_t> read_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

} // namespace qir_tuln::testing
