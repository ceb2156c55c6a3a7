// Reads arbitrary bytes as "sprites.tdb" and checks what the loader stored.
#include <cstddef>
#include <cstdint>

#include "engine/database.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::quiet_stdout();
    static const fuzz_support::InputFile input("fuzz_sprite_database", ".tdb");
    if (!input.write(data, size)) return 0;

    qir_tuln::reset_databases();
    // A refused file stores nothing.
    const bool loaded = qir_tuln::load_sprite_database(input.path());
    if (!loaded && !qir_tuln::sprite_database.empty()) __builtin_trap();
    fuzz_support::check_keyed_by_id(qir_tuln::sprite_database);
    return 0;
}
