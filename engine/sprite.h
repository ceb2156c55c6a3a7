// An object's animated picture. Until the sprite database is read, every sprite is blank.
#pragma once

#include <cstdint>
#include <string>

namespace qir_tuln {

class Sprite {
public:
    explicit Sprite(int sprite_id);

    std::int32_t sprite_id = 0; // 0 is the invisible placeholder
    std::string texture_file;
    std::int16_t origin_x = 0;
    std::int16_t origin_y = 0;
    std::int16_t columns = 1;
    std::int16_t rows = 1;
    std::int32_t frame_position = 0; // Fix16
    std::int16_t row = 0;
    std::int32_t cell_width = 0;
    float cell_u = 0.0f;
    std::int32_t cell_height = 0;
    float cell_v = 0.0f;
    std::int32_t speed = 0; // Fix16 frames per step
    bool loop = false;
    bool ended = false;
    std::int16_t first_frame = 0;
    std::int16_t last_frame = 0;
    std::int32_t bbox_left = 0;
    std::int32_t bbox_top = 0;
    std::int32_t bbox_right = 0;
    std::int32_t bbox_bottom = 0;

    // Draws the current cell at the object's position; a blank sprite draws nothing.
    void draw(int x, int y, int y_offset) const;
};

} // namespace qir_tuln
