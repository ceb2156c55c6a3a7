#include "game/factory.h"

#include <string>

#include "engine/log.h"
#include "game/ui/healthbar_enemy.h"
#include "game/ui/hud.h"
#include "game/ui/message_box.h"
#include "game/ui/message_queue.h"
#include "game/ui/modal_choice.h"
#include "game/ui/popup_pickup.h"

namespace qir_tuln::game {

namespace {

template <typename T>
Object* make(int x, int y, int type_id, int custom_int, std::int32_t instance_id)
{
    return new T(x, y, type_id, custom_int, instance_id);
}

struct ObjectType {
    int type_id;
    Object* (*create)(int x, int y, int type_id, int custom_int, std::int32_t instance_id);
    int depth;
};

constexpr ObjectType object_types[] = {
    {type_message_queue, &make<obj_message_queue>, -10000},          // dialogue pages
    {type_modal_choice, &make<obj_modal_choice>, -10001},            // in front of its frame box
    {type_message_box, &make<obj_message_box>, -10000},              // menu frames, captions
    {type_hud, &make<obj_hud>, -10003},                              // over every other interface
    {type_healthbar_enemy, &make<obj_healthbar_enemy>, -10000},      // over an enemy's head
    {type_popup_shuriken, &make<obj_popup_pickup_shuriken>, -10000}, // "+N" on a pick-up
    {type_popup_health, &make<obj_popup_pickup_health>, -10000},     // "+N%" on a pick-up
};

} // namespace

Object* create_object_of_type(int x, int y, int type_id, int custom_int, std::int32_t instance_id)
{
    for (const ObjectType& type : object_types) {
        if (type.type_id != type_id) continue;
        Object* obj = type.create(x, y, type_id, custom_int, instance_id);
        obj->depth = type.depth;
        return obj;
    }
    // The other classes arrive with the rest of the gameplay; until then their ids are unknown.
    log_message("Creation of unknown object of ID " + std::to_string(type_id) +
                " requested. This will probably crash.");
    return nullptr;
}

} // namespace qir_tuln::game
