// A grid of palette keys that both art generators (make_art, make_people) paint into, and the
// text images (content/gfx/README.md) it is read from and written as. Keys are the shared
// palette's one-character names; '.' is clear.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qir_tuln::art {

class Canvas {
public:
    Canvas(int width, int height, char fill = '.');

    int width() const { return width_; }
    int height() const { return height_; }

    // Outside the canvas reads as clear and writes are dropped, so shapes may hang over an edge.
    char at(int x, int y) const;
    void set(int x, int y, char key);
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    void fill(int x, int y, int w, int h, char key);
    void frame(int x, int y, int w, int h, char key);
    void line(int x0, int y0, int x1, int y1, char key);
    void disk(double cx, double cy, double r, char key);
    void ellipse(double cx, double cy, double rx, double ry, char key);
    // Every pixel of another canvas that is not clear, placed with its top-left at (x, y).
    void blit(const Canvas& source, int x, int y);
    // Parts that lie outside this canvas come out clear.
    Canvas crop(int x, int y, int w, int h) const;
    void replace(char from, char to);
    void flip_x();
    // Puts key on every clear pixel that touches a non-clear one (4-neighbourhood): the outline
    // that figures and props carry. Neighbours holding key or one of `inert` (a shadow, say)
    // draw no outline.
    void outline(char key, std::string_view inert = {});

private:
    int width_;
    int height_;
    std::vector<char> keys_;
};

// The keys of a text image's grid; its colours are not read. Throws std::runtime_error on a
// file that cannot be read or is no text image (no size, no grid, rows of the wrong width).
Canvas read_text_image(const std::filesystem::path& file);

// Writes a text image on the shared palette: the notes as comment lines, the header, the colours
// of this image alone ("K r g b a", each written as a colour line), then the grid. Throws
// std::runtime_error when the file cannot be written.
void write_text_image(const std::filesystem::path& file, const Canvas& canvas, const std::vector<std::string>& notes,
                      const std::vector<std::string>& own_colours = {});

} // namespace qir_tuln::art
