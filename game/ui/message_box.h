// A plain framed box that grows open and shrinks shut about its vertical centre, with an optional
// one-piece caption. Menus put one behind their choice lists.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/text/font.h"

namespace qir_tuln::game {

// Type id 4. x and y are the screen position of its top-left corner.
class obj_message_box : public Object {
public:
    int width = 0;
    int height = 0;
    float openness = 0.0f; // 0 closed, 1 open; ten steps of 0.1 end just above 1
    bool closing = false;  // set by the owner; the box shrinks and destroys itself
    TextMesh caption;      // font 0

    obj_message_box(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

    void draw() override;
    void on_create() override;
    void step() override;
    void on_destroy() override {}

    // Captions the box and sizes it around the text; the owner moves it afterwards.
    void set_text(const std::string& text);
};

} // namespace qir_tuln::game
