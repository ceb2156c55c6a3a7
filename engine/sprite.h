// An object's animated picture, made from a record of the sprite database: a strip of cells in
// one sheet row, or a list of frames each with its own cell, offset, speed and hit boxes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/database.h"

namespace qir_tuln {

struct Texture;
namespace gfx {
class VBO_Quad;
}

class Sprite {
public:
    std::int32_t sprite_id = 0; // 0 is the invisible placeholder
    std::string texture_file;
    Texture* texture = nullptr;
    std::int16_t origin_x = 0;
    std::int16_t origin_y = 0;
    std::int16_t columns = 1;
    std::int16_t rows = 1;
    std::int32_t frame_position = 0; // Fix16; the integer part is the current frame
    std::int16_t row = 0;
    std::int32_t cell_width = 0;
    float cell_u = 0.0f;
    std::int32_t cell_height = 0;
    float cell_v = 0.0f;
    std::int32_t speed = 0; // Fix16 frames per step (strip mode)
    bool loop = false;
    bool ended = false;    // frame list: the last step ran into the end; cleared when the play turns or a frame is set
    bool backward = false; // the last step was animate_backward
    std::int16_t first_frame = 0;
    std::int16_t last_frame = 0;
    std::int32_t bbox_left = 0;
    std::int32_t bbox_top = 0;
    std::int32_t bbox_right = 0;
    std::int32_t bbox_bottom = 0;
    std::vector<SpriteFrame> frames; // own copy; empty in strip mode
    gfx::VBO_Quad** quads = nullptr;
    bool owns_quads = false;

    // Never fails: an id without a record gives a blank sprite that keeps the id.
    explicit Sprite(int sprite_id);
    Sprite(const Sprite& other);
    Sprite& operator=(const Sprite& other);
    ~Sprite();

    bool frame_list_mode() const { return !frames.empty(); }
    // The number of entries of quads: strip last - first + 1, frame list columns x rows.
    int quad_count() const;

    void animate();
    void animate_backward();
    // Strip: the next forward step passes the last frame; frame list: the ended flag, so the end
    // of the way the sprite last played.
    bool animation_ended() const;
    bool animation_ended_backward() const;

    void set_speed(std::int32_t value);
    void set_frame(int n);
    void set_frame_position(std::int32_t raw);
    void set_frame_index(int n);
    void set_row(int r);
    void set_bbox_left(std::int32_t v);
    void set_bbox_top(std::int32_t v);
    void set_bbox_right(std::int32_t v);
    void set_bbox_bottom(std::int32_t v);

    void draw(int x, int y, int y_offset) const;
    void draw_transformed(int x, int y, int dx, int dy, float scale_x, float scale_y, float angle) const;
    void draw_unculled(int x, int y, int dx, int dy) const;

    void build_frame_quads();
    void free_quads();

private:
    void copy_from(const Sprite& other);
    void turn_play(bool to_backward);
    // The quad of the current frame, or null when the frame or its cell lies outside.
    gfx::VBO_Quad* current_quad() const;
    // Hit box from frame f, or the nearest earlier frame with one, looking at most `back` frames back.
    void take_box_from(int f, int back);
    void set_bbox_side(std::int32_t HitBox::*side, std::int32_t Sprite::*own, std::int32_t v);
    void draw_quad(float tx, float ty, float angle, float scale_x, float scale_y) const;
};

} // namespace qir_tuln
