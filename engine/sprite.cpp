/*
 * Plays and draws one animated sprite cut from a texture sheet. Its position is a Fix16 number
 * with the frame in the upper 16 bits, moving either along one row from first_frame to last_frame
 * at a single speed, or through a list of frames with their own speed, cell, offset and hit boxes.
 * Animation and setters move the position, current_quad turns it into a quad, and the draw methods
 * show that quad. Quads are normally shared through the sprite's record in sprite_database;
 * set_row can give a sprite its own.
 */
#include "engine/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <GL/glew.h>

#include "engine/fix16.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/vbo.h"
#include "engine/int_range.h"
#include "engine/object.h"
#include "engine/texture.h"

namespace qir_tuln {

namespace {

// A Fix16 position reaches frame 32767 at most; frames of a longer list are never shown.
constexpr int max_reachable_frames = 32768;

// Steps are summed in 64 bits (a first or last frame from the file may sit at the edge of the
// Fix16 range) and what stays is brought back into it.
// The number of frames a position can reach in frame-list mode.
int reachable_frames(const std::vector<SpriteFrame>& frames)
{
    return static_cast<int>(std::min(frames.size(), static_cast<std::size_t>(max_reachable_frames)));
}

} // namespace

// Copies the record into the sprite, so later changes of speed, box or frames stay with this
// sprite. The quads are the exception: the first sprite of a record builds them into the record,
// and later ones only point at them.
Sprite::Sprite(int id) : sprite_id(id)
{
    if (id < 0 || static_cast<std::size_t>(id) >= sprite_database.size() || sprite_database[id].id == -1)
        return; // blank: draws nothing, zero box, animates in place
    SpriteRecord& rec = sprite_database[static_cast<std::size_t>(id)];
    texture_file = rec.texture_file;
    origin_x = static_cast<std::int16_t>(rec.origin_x);
    origin_y = static_cast<std::int16_t>(rec.origin_y);
    columns = static_cast<std::int16_t>(rec.columns);
    rows = static_cast<std::int16_t>(rec.rows);
    first_frame = static_cast<std::int16_t>(rec.first_frame);
    last_frame = static_cast<std::int16_t>(rec.last_frame);
    row = static_cast<std::int16_t>(rec.row);
    cell_width = rec.cell_width;
    cell_u = rec.cell_u;
    cell_height = rec.cell_height;
    cell_v = rec.cell_v;
    speed = rec.speed;
    loop = rec.loop;
    bbox_left = rec.hit_box_left;
    bbox_top = rec.hit_box_top;
    bbox_right = rec.hit_box_right;
    bbox_bottom = rec.hit_box_bottom;
    frames = rec.frames;
    // Frame 3 becomes 3 << 16 = 196608. The shift is done unsigned so that a negative frame number
    // keeps its bit pattern.
    frame_position = static_cast<std::int32_t>(static_cast<std::uint32_t>(first_frame) << 16);
    // A box on the first listed frame takes precedence over the record's general one.
    if (!frames.empty() && !frames[0].hit_boxes.empty()) {
        const HitBox& b = frames[0].hit_boxes[0];
        bbox_left = b.left;
        bbox_top = b.top;
        bbox_right = b.right;
        bbox_bottom = b.bottom;
    }
    texture = get_texture(texture_file, rec.colour_key);
    quads = rec.shared_quads.empty() ? nullptr : rec.shared_quads.data();
    if (quads == nullptr) build_frame_quads();
    else {
        columns = static_cast<std::int16_t>(rec.columns);
        rows = static_cast<std::int16_t>(rec.rows);
        cell_u = rec.cell_u;
        cell_v = rec.cell_v;
    }
}

Sprite::Sprite(const Sprite& other)
{
    copy_from(other);
}

Sprite& Sprite::operator=(const Sprite& other)
{
    if (this == &other) return *this; // freeing first would free what is about to be copied
    // Must come before copy_from: free_quads counts the quads from the present frame range and
    // sheet size, which the copy overwrites.
    free_quads();
    copy_from(other);
    return *this;
}

Sprite::~Sprite()
{
    free_quads();
}

void Sprite::copy_from(const Sprite& o)
{
    sprite_id = o.sprite_id;
    texture_file = o.texture_file;
    texture = o.texture;
    origin_x = o.origin_x;
    origin_y = o.origin_y;
    columns = o.columns;
    rows = o.rows;
    frame_position = o.frame_position;
    row = o.row;
    cell_width = o.cell_width;
    cell_u = o.cell_u;
    cell_height = o.cell_height;
    cell_v = o.cell_v;
    speed = o.speed;
    loop = o.loop;
    ended = o.ended;
    backward = o.backward;
    first_frame = o.first_frame;
    last_frame = o.last_frame;
    bbox_left = o.bbox_left;
    bbox_top = o.bbox_top;
    bbox_right = o.bbox_right;
    bbox_bottom = o.bbox_bottom;
    frames = o.frames;
    owns_quads = false;
    quads = nullptr;
    if (o.owns_quads) {
        // Every sprite frees only what it owns: a copy of owned quads builds its own.
        owns_quads = true;
        build_frame_quads();
    } else {
        // Shared quads belong to the record, so copying the pointer is enough and neither sprite
        // deletes them.
        quads = o.quads;
    }
}

// In frame-list mode every cell of the sheet has a quad, as a frame may name any of them.
// Otherwise only the played stretch of one row has: first_frame 2 and last_frame 5 give 4, and a
// range that runs backwards gives 0.
int Sprite::quad_count() const
{
    if (frame_list_mode()) return std::max(0, static_cast<int>(columns)) * std::max(0, static_cast<int>(rows));
    return std::max(0, last_frame - first_frame + 1);
}

// Cuts the sheet into cells and makes a quad for each one quad_count covers. A texture 100 wide
// with origin_x 4 and cells of 32 has (100 - 4) / 32 = 3 columns; the rest at the edge is left
// out.
void Sprite::build_frame_quads()
{
    if (texture == nullptr) return;
    // A zero cell size gives no columns or rows rather than a division by zero.
    columns = static_cast<std::int16_t>(cell_width > 0 ? std::max(0, (texture->width - origin_x) / cell_width) : 0);
    rows = static_cast<std::int16_t>(cell_height > 0 ? std::max(0, (texture->height - origin_y) / cell_height) : 0);
    // Texture coordinates run over the padded size, while the columns and rows above are counted
    // over the real one. A 32 pixel cell in a padded width of 128 spans 0.25.
    const auto pw = static_cast<float>(texture->padded_width);
    const auto ph = static_cast<float>(texture->padded_height);
    cell_u = static_cast<float>(cell_width) / pw;
    cell_v = static_cast<float>(cell_height) / ph;
    const float origin_u = static_cast<float>(origin_x) / pw;
    const float origin_v = static_cast<float>(origin_y) / ph;

    const int n = quad_count();
    // Shared quads live in the record, where later sprites of the record find them.
    SpriteRecord* shared = nullptr;
    // A sprite that owns its quads must not build into the record: that would replace the array
    // other sprites point at.
    if (!owns_quads && sprite_id >= 0 && static_cast<std::size_t>(sprite_id) < sprite_database.size())
        shared = &sprite_database[static_cast<std::size_t>(sprite_id)];
    if (shared != nullptr) {
        // At least one slot, even with no quads to make, so that the vector is not empty and later
        // sprites see the record as already built.
        shared->shared_quads.assign(static_cast<std::size_t>(n > 0 ? n : 1), nullptr);
        quads = shared->shared_quads.data();
    } else {
        quads = new gfx::VBO_Quad*[static_cast<std::size_t>(n > 0 ? n : 1)]();
    }
    const auto cw = static_cast<float>(cell_width);
    const auto ch = static_cast<float>(cell_height);
    auto make = [&](int c, int r) {
        const float left = origin_u + cell_u * static_cast<float>(c);
        const float top = origin_v + cell_v * static_cast<float>(r);
        const float right = origin_u + cell_u * static_cast<float>(c + 1);
        const float bottom = origin_v + cell_v * static_cast<float>(r + 1);
        // Four corners in the order a triangle fan needs, each as texture u, v and then x, y in
        // pixels from the cell's top left.
        const float v[16] = {left, top, 0, 0, right, top, cw, 0, right, bottom, cw, ch, left, bottom, 0, ch};
        return gfx::VBO_Quad::create(v);
    };
    // The list mode stores the sheet row by row, the order in which current_quad computes its
    // index. The other mode puts first_frame in slot 0.
    if (frame_list_mode()) {
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j) quads[j + i * columns] = make(j, i);
    } else {
        for (int i = 0; i < n; ++i) quads[i] = make(first_frame + i, row);
    }
    // Later sprites skip this calculation and take the sheet's size from the record along with the
    // quads.
    if (shared != nullptr) {
        shared->columns = static_cast<std::uint16_t>(columns);
        shared->rows = static_cast<std::uint16_t>(rows);
        shared->cell_u = cell_u;
        shared->cell_v = cell_v;
    }
}

void Sprite::free_quads()
{
    if (!owns_quads || quads == nullptr) return;
    const int n = quad_count();
    for (int i = 0; i < n; ++i) delete quads[i];
    delete[] quads;
    quads = nullptr;
}

// Takes the first hit box of frame f or, if it has none, of the nearest earlier frame at most back
// steps away. With f = 5 and back = 2 it tries 5, 4 and 3; when none has a box, the present one
// stays.
void Sprite::take_box_from(int f, int back)
{
    if (frames.empty()) return;
    f = std::min(f, static_cast<int>(frames.size()) - 1);
    for (int k = f; k >= 0 && k >= f - back; --k) {
        if (!frames[static_cast<std::size_t>(k)].hit_boxes.empty()) {
            const HitBox& b = frames[static_cast<std::size_t>(k)].hit_boxes[0];
            bbox_left = b.left;
            bbox_top = b.top;
            bbox_right = b.right;
            bbox_bottom = b.bottom;
            return;
        }
    }
}

// An end reached one way is no end the other way: a door that has opened still has to close.
void Sprite::turn_play(bool to_backward)
{
    if (backward == to_backward) return;
    backward = to_backward;
    ended = false;
}

void Sprite::animate()
{
    turn_play(false);
    if (!frame_list_mode()) {
        const std::int64_t next = std::int64_t{frame_position} + speed;
        if ((next >> 16) > last_frame)
            frame_position =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(loop ? first_frame : last_frame) << 16);
        else frame_position = clamp_to_int32(next);
        return;
    }
    const int count = reachable_frames(frames);
    // The position may lie outside the list, for instance after a setter was given a negative
    // frame, so the frame that supplies the speed is clamped first.
    int current = std::clamp(frame_position >> 16, 0, count - 1);
    const std::int64_t next = std::int64_t{frame_position} + frames[static_cast<std::size_t>(current)].speed;
    frame_position = clamp_to_int32(next);
    // The end is judged by the unclamped sum. Brought back into the Fix16 range, a step past frame
    // 32767 would look as if it were still on it.
    if (const std::int64_t f = next >> 16; f >= 0 && f < count) {
        current = static_cast<int>(f);
    } else if (loop) {
        frame_position = 0;
        current = 0;
    } else {
        ended = true;
        frame_position = (count - 1) << 16;
        current = count - 1;
    }
    // A frame without a box of its own leaves the box of the frame before in force.
    if (!frames[static_cast<std::size_t>(current)].hit_boxes.empty()) take_box_from(current, 0);
}

void Sprite::animate_backward()
{
    turn_play(true);
    if (!frame_list_mode()) {
        const std::int64_t next = std::int64_t{frame_position} - speed;
        if (next < std::int64_t{first_frame} * fix16_one)
            frame_position =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(loop ? last_frame : first_frame) << 16);
        else frame_position = clamp_to_int32(next);
        return;
    }
    const int count = reachable_frames(frames);
    const int current = std::clamp(frame_position >> 16, 0, count - 1);
    // With speed 0.5, a position of 0.25 becomes -0.25, which counts as the end: a loop goes on
    // from the start of the last frame, and otherwise the position stops at 0.
    frame_position = clamp_to_int32(std::int64_t{frame_position} - frames[static_cast<std::size_t>(current)].speed);
    if (frame_position < 0) {
        if (loop) {
            frame_position = (count - 1) << 16;
        } else {
            ended = true;
            frame_position = 0;
        }
    }
    // Going backward, the present box may come from a later frame, so the search runs back to
    // frame 0. If only frames 0 and 4 have boxes, stepping from 4 to 3 brings back the box of 0,
    // the one forward play shows there.
    take_box_from(std::clamp(frame_position >> 16, 0, count - 1), count);
}

bool Sprite::animation_ended() const
{
    // The flag is set by the step that runs past the end of a list that does not loop. The plain
    // mode has no flag and works the answer out from the position.
    if (frame_list_mode()) return ended;
    // Past the last frame, not onto the one after it: a speed of 2.0 or more jumps over that.
    return ((std::int64_t{frame_position} + speed) >> 16) > last_frame;
}

bool Sprite::animation_ended_backward() const
{
    if (frame_list_mode()) return ended;
    // True as soon as the first frame is showing, whatever the fraction, so before a step has
    // tried to go below it.
    return (frame_position >> 16) == first_frame;
}

void Sprite::set_speed(std::int32_t value)
{
    if (!frame_list_mode()) speed = value;
    else
        for (SpriteFrame& f : frames) f.speed = value;
}

namespace {

// A frame asked for past the end shows the last one instead of nothing.
int clamp_to_last_frame(const Sprite& s, std::int64_t f)
{
    // In the plain mode a last_frame smaller than first_frame leaves first_frame as the limit.
    // Only the upper end is limited: a negative frame passes through, and current_quad then finds
    // nothing to draw.
    const int last = s.frame_list_mode() ? reachable_frames(s.frames) - 1 : std::max(s.first_frame, s.last_frame);
    return static_cast<int>(std::clamp<std::int64_t>(f, INT32_MIN, last));
}

} // namespace

// Counts n from first_frame, whereas set_frame_index takes the frame number itself. With frames 4
// to 7, n = 2 shows frame 6, and n = 9 asks for 13 and shows 7.
void Sprite::set_frame(int n)
{
    ended = false;
    const int f = clamp_to_last_frame(*this, std::int64_t{n} + first_frame);
    frame_position = static_cast<std::int32_t>(static_cast<std::uint32_t>(f) << 16);
    if (frame_list_mode() && f >= 0) take_box_from(f, f);
}

void Sprite::set_frame_position(std::int32_t raw)
{
    ended = false;
    const int f = clamp_to_last_frame(*this, raw >> 16);
    // Only a position past the end is replaced by a whole frame; otherwise the fraction is kept
    // and the animation goes on from the exact point.
    if (f < (raw >> 16)) raw = static_cast<std::int32_t>(static_cast<std::uint32_t>(f) << 16);
    frame_position = raw;
    if (frame_list_mode() && f >= 0) take_box_from(f, f);
}

void Sprite::set_frame_index(int n)
{
    ended = false;
    n = clamp_to_last_frame(*this, n);
    frame_position = static_cast<std::int32_t>(static_cast<std::uint32_t>(n) << 16);
    // Looks back ten frames at most, where the other two setters search down to frame 0. For n =
    // 15 it tries 15 to 5, and a box on frame 4 is not found.
    if (frame_list_mode() && n >= 0) take_box_from(n, 10);
}

void Sprite::set_row(int r)
{
    if (frame_list_mode()) {
        // Enough in this mode, since all rows have quads and current_quad adds row to the frame's
        // own.
        row = static_cast<std::int16_t>(r);
        return;
    }
    // The order matters: free_quads looks at owns_quads, so setting that first would delete quads
    // other sprites share. Building after it gives this sprite a private set for the new row and
    // leaves the record's alone.
    free_quads();
    row = static_cast<std::int16_t>(r);
    owns_quads = true;
    build_frame_quads();
}

// Sets one side of the box, named by member pointers so that the four setters share the code. In
// frame-list mode the current frame's first hit box is changed too; otherwise the next
// take_box_from on this frame would undo the change.
void Sprite::set_bbox_side(std::int32_t HitBox::*side, std::int32_t Sprite::*own, std::int32_t v)
{
    this->*own = v;
    if (!frame_list_mode()) return;
    const int f = frame_position >> 16;
    if (f < 0 || f >= static_cast<int>(frames.size())) return;
    std::vector<HitBox>& boxes = frames[static_cast<std::size_t>(f)].hit_boxes;
    if (boxes.empty()) boxes.push_back(HitBox{});
    boxes[0].*side = v;
}

void Sprite::set_bbox_left(std::int32_t v)
{
    set_bbox_side(&HitBox::left, &Sprite::bbox_left, v);
}
void Sprite::set_bbox_top(std::int32_t v)
{
    set_bbox_side(&HitBox::top, &Sprite::bbox_top, v);
}
void Sprite::set_bbox_right(std::int32_t v)
{
    set_bbox_side(&HitBox::right, &Sprite::bbox_right, v);
}
void Sprite::set_bbox_bottom(std::int32_t v)
{
    set_bbox_side(&HitBox::bottom, &Sprite::bbox_bottom, v);
}

// Returns null whenever the position has no quad, which draw_quad takes as nothing to draw. In
// frame-list mode a sprite row of 1 and a frame row of 2 pick sheet row 3.
gfx::VBO_Quad* Sprite::current_quad() const
{
    if (quads == nullptr) return nullptr;
    const int f = frame_position >> 16;
    int index = 0;
    if (frame_list_mode()) {
        if (f < 0 || f >= static_cast<int>(frames.size())) return nullptr;
        const SpriteFrame& fr = frames[static_cast<std::size_t>(f)];
        const int r = row + fr.row;
        // Column and row are tested apart, since a column past the edge would otherwise give a
        // valid index in the next row.
        if (fr.column < 0 || fr.column >= columns || r < 0 || r >= rows) return nullptr; // outside the sheet
        index = columns * r + fr.column;
    } else {
        index = f - first_frame;
    }
    if (index < 0 || index >= quad_count()) return nullptr;
    return quads[index];
}

void Sprite::draw_quad(float tx, float ty, float angle, float scale_x, float scale_y) const
{
    gfx::VBO_Quad* quad = current_quad();
    if (quad == nullptr) return;
    // OpenGL applies these to the corners in reverse: scaled first, then turned about the cell's
    // top left corner, then moved into place. They build on the current matrix, and the identity
    // loaded at the end keeps them from adding up over sprites.
    glTranslatef(tx, ty, 0.0f);
    if (angle != 0.0f) glRotatef(angle, 0.0f, 0.0f, 1.0f);
    if (scale_x != 1.0f || scale_y != 1.0f) glScalef(scale_x, scale_y, 1.0f);
    gfx::bind_texture(texture->gl_name);
    quad->bind();
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glLoadIdentity();
}

namespace {

// The current frame's draw offset in frame-list mode.
const SpriteFrame* frame_at(const std::vector<SpriteFrame>& frames, std::int32_t position)
{
    // Null also when the sprite has no frame list; the draw methods then add no offset.
    const int f = position >> 16;
    if (frames.empty() || f < 0 || f >= static_cast<int>(frames.size())) return nullptr;
    return &frames[static_cast<std::size_t>(f)];
}

} // namespace

// Positions are summed in 64 bits: room data may put an object at the edge of the int range.

void Sprite::draw(int x, int y, int y_offset) const
{
    if (sprite_id == 0 || texture == nullptr) return;
    std::int64_t left = x;
    std::int64_t top = std::int64_t{y} + y_offset;
    if (!rect_in_view(left, top, cell_width, cell_height)) return;
    if (const SpriteFrame* fr = frame_at(frames, frame_position)) {
        left += fr->offset_x;
        top += fr->offset_y;
    }
    // The view is subtracted while both are whole numbers. A float is exact only up to 16777216,
    // so converting first could shift sprites far from the origin by pixels.
    draw_quad(static_cast<float>(left - view.x), static_cast<float>(top - view.y), 0.0f, 1.0f, 1.0f);
}

void Sprite::draw_transformed(int x, int y, int dx, int dy, float scale_x, float scale_y, float angle) const
{
    if (sprite_id == 0 || texture == nullptr) return;
    const std::int64_t left = std::int64_t{x} + dx;
    const std::int64_t top = std::int64_t{y} + dy;
    // The bounds below hold only for an upright sprite, so a turned one is drawn without this
    // test.
    if (angle == 0.0f) {
        const float y0 = static_cast<float>(top);
        const float y1 = y0 + scale_y * static_cast<float>(cell_height);
        const float x0 = static_cast<float>(left);
        const float x1 = x0 + scale_x * static_cast<float>(cell_width);
        // A negative scale mirrors the sprite and swaps its edges: at x 100, a 32 pixel cell with
        // scale -1 spans 68 to 100. Hence the smaller and larger edge are picked first.
        if (std::max(y0, y1) < static_cast<float>(view.y) ||
            std::min(y0, y1) >= static_cast<float>(std::int64_t{view.y} + view.height) ||
            std::max(x0, x1) < static_cast<float>(view.x) ||
            std::min(x0, x1) >= static_cast<float>(std::int64_t{view.x} + view.width))
            return;
    }
    // The scaled offsets stay floats, truncated as whole pixels: a large scale cannot pass the int range.
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    if (const SpriteFrame* fr = frame_at(frames, frame_position)) {
        // A scale of 1.5 and an offset of 3 give 4.5, cut to 4; an offset of -3 gives -4.
        offset_x = std::trunc(scale_x * static_cast<float>(fr->offset_x));
        offset_y = std::trunc(scale_y * static_cast<float>(fr->offset_y));
    }
    draw_quad(static_cast<float>(left - view.x) + offset_x, static_cast<float>(top - view.y) + offset_y, angle, scale_x,
              scale_y);
}

// Leaves out the view test, and unlike the other two draw methods it does not turn away sprite 0.
void Sprite::draw_unculled(int x, int y, int dx, int dy) const
{
    if (texture == nullptr) return;
    std::int64_t left = std::int64_t{x} + dx;
    std::int64_t top = std::int64_t{y} + dy;
    if (const SpriteFrame* fr = frame_at(frames, frame_position)) {
        left += fr->offset_x;
        top += fr->offset_y;
    }
    draw_quad(static_cast<float>(left - view.x), static_cast<float>(top - view.y), 0.0f, 1.0f, 1.0f);
}

} // namespace qir_tuln
