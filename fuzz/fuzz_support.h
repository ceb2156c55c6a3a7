// What the loaders' fuzz targets share around their own checks: the input as a file on disk, a
// quiet standard output, and the check of a table keyed by id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/database.h"

namespace fuzz_support {

// One file per fuzzing process, named after the target, removed when the process exits.
class InputFile {
public:
    InputFile(const std::string& stem, const std::string& extension)
        : path_("/tmp/" + stem + "_" + std::to_string(getpid()) + extension)
    {}
    ~InputFile() { std::remove(path_.c_str()); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& path() const { return path_; }

    // Replaces the file's contents with the input; false when it could not be written.
    bool write(const std::uint8_t* data, std::size_t size) const
    {
        std::ofstream file(path_, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return static_cast<bool>(file);
    }

private:
    std::string path_;
};

// The loaders' progress lines would drown the fuzzer's own output.
inline void quiet_stdout()
{
    static const bool quiet = (std::cout.rdbuf(nullptr), true);
    (void)quiet;
}

// A table keyed by id: every entry sits at its own id or is a blank, blanks only fill gaps,
// and ids are capped.
template <class Record>
void check_keyed_by_id(const std::vector<Record>& table)
{
    if (table.size() > qir_tuln::max_database_id + 1u) __builtin_trap();
    if (!table.empty() && table.back().id == -1) __builtin_trap();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].id != -1 && table[i].id != static_cast<std::int32_t>(i)) __builtin_trap();
    }
}

} // namespace fuzz_support
