// Reads arbitrary bytes as "sprites.tdb" and checks what the loader stored.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include <unistd.h>

#include "engine/database.h"

namespace {

// One file per fuzzing process, removed when the process exits.
struct InputFile {
    std::string path = "/tmp/fuzz_sprite_database_" + std::to_string(getpid()) + ".tdb";
    ~InputFile() { std::remove(path.c_str()); }
};

const std::string& input_path()
{
    static const InputFile file;
    return file.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The loader's progress lines would drown the fuzzer's own output.
    static const bool quiet = (std::cout.rdbuf(nullptr), true);
    (void)quiet;

    {
        std::ofstream file(input_path(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!file) return 0;
    }

    qir_tuln::reset_databases();
    // A refused file stores nothing.
    const bool loaded = qir_tuln::load_sprite_database(input_path());
    if (!loaded && !qir_tuln::sprite_database.empty()) __builtin_trap();
    // Every entry sits at its own id or is a blank, blanks only fill gaps; ids are capped.
    const auto& table = qir_tuln::sprite_database;
    if (table.size() > qir_tuln::max_database_id + 1u) __builtin_trap();
    if (!table.empty() && table.back().id == -1) __builtin_trap();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].id != -1 && table[i].id != static_cast<std::int32_t>(i)) __builtin_trap();
    }
    return 0;
}
