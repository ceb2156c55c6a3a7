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

Object* create_object_of_type(int x, int y, int type_id, int custom_int, std::int32_t instance_id)
{
    Object* obj = nullptr;
    int depth = 0;
    switch (type_id) {
    case 1:
        obj = new obj_message_queue(x, y, type_id, custom_int, instance_id);
        depth = -10000;
        break;
    case 2:
        obj = new obj_modal_choice(x, y, type_id, custom_int, instance_id);
        depth = -10001; // in front of its frame box
        break;
    case 4:
        obj = new obj_message_box(x, y, type_id, custom_int, instance_id);
        depth = -10000;
        break;
    case 20:
        obj = new obj_hud(x, y, type_id, custom_int, instance_id);
        depth = -10003;
        break;
    case 21:
        obj = new obj_healthbar_enemy(x, y, type_id, custom_int, instance_id);
        depth = -10000;
        break;
    case 34:
        obj = new obj_popup_pickup_shuriken(x, y, type_id, custom_int, instance_id);
        depth = -10000;
        break;
    case 39:
        obj = new obj_popup_pickup_health(x, y, type_id, custom_int, instance_id);
        depth = -10000;
        break;
    default:
        // The other classes arrive with the rest of the gameplay; until then their ids are unknown.
        log_message("Creation of unknown object of ID " + std::to_string(type_id) +
                    " requested. This will probably crash.");
        return nullptr;
    }
    obj->depth = depth;
    return obj;
}

} // namespace qir_tuln::game
