// Reads arbitrary bytes as a save file: whatever the bytes, a refused read changes nothing, and a
// record read whole writes and reads back to the same bytes. The header reads through a file, as
// the save menu reads it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/savegame.h"

namespace {

using qir_tuln::game::GameProgress;

std::vector<std::uint8_t> image_of(const GameProgress& p)
{
    std::vector<std::uint8_t> bytes;
    // Every name a file can hold fits its length field again.
    if (!qir_tuln::game::write_savegame_bytes(p, bytes)) __builtin_trap();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::quiet_stdout();
    static const fuzz_support::InputFile input("fuzz_savegame", ".sav");
    static const std::vector<std::uint8_t> new_game = image_of(GameProgress());
    const std::vector<std::uint8_t> bytes(data, data + size);

    if (input.write(data, size)) {
        qir_tuln::game::SaveSlotInfo info;
        info.save_slot = 4;
        if (!info.read(input.path()) && (!info.location_name.empty() || info.saved_at != 0)) __builtin_trap();
        if (info.save_slot != 4 || info.path != input.path()) __builtin_trap();
    }

    GameProgress read;
    if (!qir_tuln::game::read_savegame_bytes(bytes, read)) {
        if (image_of(read) != new_game) __builtin_trap();
        return 0;
    }
    const std::vector<std::uint8_t> written = image_of(read);
    GameProgress again;
    if (!qir_tuln::game::read_savegame_bytes(written, again)) __builtin_trap();
    if (image_of(again) != written) __builtin_trap();
    return 0;
}
