// Opens arbitrary bytes as a resource archive and reads every member it lists.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::quiet_stdout();
    static const fuzz_support::InputFile input("fuzz_archive", ".tra");
    if (!input.write(data, size)) return 0;

    qir_tuln::Archive archive(input.path());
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
