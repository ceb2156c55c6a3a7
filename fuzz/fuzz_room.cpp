// Reads arbitrary bytes as a room file: whatever the bytes, the load ends, registers only what
// the factory made, and a flush deletes the whole old room.
#include <cstddef>
#include <cstdint>

#include "engine/collision.h"
#include "engine/engine.h"
#include "engine/gfx/background.h"
#include "engine/object.h"
#include "engine/room.h"
#include "fuzz/fuzz_support.h"

namespace {

qir_tuln::Object* make_object(int x, int y, int type_id, int custom_int, std::int32_t id)
{
    if (type_id > 61) return nullptr; // beyond the game's type ids: refused, as the factory does
    return new qir_tuln::ObjectNoop(x, y, type_id, custom_int, id);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::quiet_stdout();
    static const fuzz_support::InputFile input("fuzz_room", ".trm");
    static const bool factory = (qir_tuln::set_object_factory(&make_object), true);
    (void)factory;
    if (!input.write(data, size)) return 0;

    // No background records: backgrounds stay empty and need no GL.
    const bool loaded = qir_tuln::load_room(input.path());
    for (const qir_tuln::Object* obj : qir_tuln::instance_list) {
        if (!obj->destroyed && obj->type_id > 61) __builtin_trap();
    }
    if (loaded && !qir_tuln::room_changed) __builtin_trap();
    qir_tuln::reset_loop_state();
    qir_tuln::flush_destroy_queue();
    // Every input starts from an empty world; the game itself never frees its last room.
    qir_tuln::reset_object_registries();
    qir_tuln::clear_background_list();
    qir_tuln::clear_collision_layers();
    return 0;
}
