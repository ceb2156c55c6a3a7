/*
 * Ties a remark to the static object it stands on and turns it into message pages when the hero
 * interacts with it. Creation takes over that object's box and decides whether the hero's facing
 * matters. Each accepted interaction then discards the old queues and fills a new one.
 */
#include "game/comment.h"

#include <string>

#include "engine/collision.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/text/strings.h"
#include "game/factory.h"
#include "game/ui/message.h"
#include "game/ui/message_queue.h"

namespace qir_tuln::game {

namespace {

// A static object showing this sprite hangs on a wall.
constexpr int wall_picture_sprite_id = 58;

} // namespace

obj_comment::obj_comment(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : obj_character(x_, y_, type_id_, custom_int_, instance_id_)
{}

void obj_comment::draw()
{
    sprite->draw(x, y, 0);
}

void obj_comment::on_create()
{
    sprite->set_bbox_right(16);
    sprite->set_bbox_bottom(16);
    facing_up_only = false;
    if (Object* thing = instance_place(*this, type_static_object, 0, 0)) {
        snap_to(*thing);
        facing_up_only = thing->sprite->sprite_id == wall_picture_sprite_id;
    }
    // Runs last, so that the base set-up starts from the position and box taken from the thing.
    obj_character::on_create();
}

void obj_comment::interact(int dir)
{
    if (facing_up_only && dir != facing_up) return;
    // A remark made again starts over.
    while (Object* old = instance_first(type_message_queue)) instance_destroy(old);
    auto* queue = dynamic_cast<obj_message_queue*>(instance_create(0, 0, type_message_queue, 0));
    if (queue == nullptr) return;
    Message page = speaker_page(portrait_hero, "NAME_OLVEK");
    const std::string prefix = "EVENT_COMMENT_" + std::to_string(custom_int) + "_";
    // With custom int 7 the keys run EVENT_COMMENT_7_0, EVENT_COMMENT_7_1 and so on. A gap hides
    // the pages after it, and without page 0 the queue stays empty.
    for (int n = 0;; ++n) {
        const std::string& text = translate(prefix + std::to_string(n));
        if (text.empty()) break;
        page.set_body(text);
        queue->messages.push_back(page);
    }
}

} // namespace qir_tuln::game
