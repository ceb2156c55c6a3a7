// Opens arbitrary bytes as a resource archive and reads every member it lists.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/archive.h"

namespace {

// One file per fuzzing process, removed when the process exits.
struct InputFile {
    std::string path = "/tmp/fuzz_archive_" + std::to_string(getpid()) + ".tra";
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

    qir_tuln::Archive archive(input_path());
    std::vector<std::string> names;
    for (const auto& [name, entry] : archive.directory) names.push_back(name);
    std::vector<std::uint8_t> out;
    for (const std::string& name : names) {
        const bool readable = archive.member_readable(name);
        const bool read = archive.read_member(out, name);
        // The file does not change under the fuzzer, so a readable member must read whole.
        if (readable != read || (read && out.size() != archive.member_size(name))) __builtin_trap();
    }
    return 0;
}
