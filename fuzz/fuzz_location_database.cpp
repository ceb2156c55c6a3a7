// Reads arbitrary bytes as "locations.tdb" and checks what the loader stored.
#include <cstddef>
#include <cstdint>

#include "engine/database.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::quiet_stdout();
    static const fuzz_support::InputFile input("fuzz_location_database", ".tdb");
    if (!input.write(data, size)) return 0;

    qir_tuln::reset_databases();
    // A refused file stores nothing.
    const bool loaded = qir_tuln::load_location_database(input.path());
    if (!loaded && !qir_tuln::location_database.empty()) __builtin_trap();
    // Locations are numbered by their position.
    for (std::size_t i = 0; i < qir_tuln::location_database.size(); ++i) {
        if (qir_tuln::location_database[i].index != static_cast<std::int32_t>(i)) __builtin_trap();
    }
    return 0;
}
