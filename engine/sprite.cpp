#include "engine/sprite.h"

namespace qir_tuln {

Sprite::Sprite(int id) : sprite_id(id) {}

void Sprite::draw(int, int, int) const {}

} // namespace qir_tuln
