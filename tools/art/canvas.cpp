/*
 * Holds a picture as a grid of one-character keys, draws shapes into it and converts it to and
 * from a text file. The drawing methods that place shapes go through set, which drops what falls
 * outside, so none of them clips for itself. The key '.' means clear throughout: blit skips it,
 * crop fills with it and outline looks for it. Reading checks the header before it builds the
 * canvas and then each row's width, so a returned canvas is complete.
 */
#include "tools/art/canvas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qir_tuln::art {

// Neither size may be negative: the cast to size_t would turn it into a huge number.
Canvas::Canvas(int width, int height, char fill)
    : width_(width), height_(height), keys_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill)
{}

char Canvas::at(int x, int y) const
{
    // Keys lie row by row: on a canvas 16 wide, (3, 2) is at index 35.
    return inside(x, y) ? keys_[static_cast<std::size_t>(y) * width_ + x] : '.';
}

void Canvas::set(int x, int y, char key)
{
    if (inside(x, y)) keys_[static_cast<std::size_t>(y) * width_ + x] = key;
}

void Canvas::fill(int x, int y, int w, int h, char key)
{
    // A width or height of zero or less paints nothing. Filling with '.' erases, which blit cannot
    // do.
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) set(i, j, key);
}

void Canvas::frame(int x, int y, int w, int h, char key)
{
    for (int i = x; i < x + w; ++i) {
        set(i, y, key);
        set(i, y + h - 1, key);
    }
    for (int j = y; j < y + h; ++j) {
        set(x, j, key);
        set(x + w - 1, j, key);
    }
}

void Canvas::line(int x0, int y0, int x1, int y1, char key)
{
    // Bresenham: no gaps and no doubled corners.
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // dy is kept negative, so err weighs the steps in x against those in y. From (0, 0) to (4, 2)
    // it starts at 2, and the line visits (0, 0), (1, 1), (2, 1), (3, 2) and (4, 2).
    int err = dx + dy;
    for (;;) {
        set(x0, y0, key);
        if (x0 == x1 && y0 == y1) break;
        // Taken once per step, so both tests judge the same error; when both pass, the step is
        // diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::disk(double cx, double cy, double r, char key)
{
    ellipse(cx, cy, r, r, key);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, char key)
{
    // Also keeps the divisions below from dividing by zero.
    if (rx <= 0 || ry <= 0) return;
    const int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
    const int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Tests the pixel's centre, hence the 0.5. A radius of 1 around (8, 8) covers the four
            // pixels 7 and 8 each way; around (7.5, 7.5) it covers pixel (7, 7) and its four
            // direct neighbours.
            const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
            if (u * u + v * v <= 1.0) set(x, y, key);
        }
}

void Canvas::blit(const Canvas& source, int x, int y)
{
    for (int j = 0; j < source.height(); ++j)
        for (int i = 0; i < source.width(); ++i) {
            const char key = source.at(i, j);
            if (key != '.') set(x + i, y + j, key);
        }
}

Canvas Canvas::crop(int x, int y, int w, int h) const
{
    Canvas out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.set(i, j, at(x + i, y + j));
    return out;
}

void Canvas::replace(char from, char to)
{
    // '.' counts like any other key here: as from it fills the clear pixels, as to it clears a
    // key.
    std::replace(keys_.begin(), keys_.end(), from, to);
}

void Canvas::flip_x()
{
    for (int y = 0; y < height_; ++y) {
        auto row = keys_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
        std::reverse(row, row + width_);
    }
}

void Canvas::outline(char key, std::string_view inert)
{
    // Neighbours are judged on the picture as it was before the first outline pixel. A shape that
    // touches the canvas edge gets no outline on that side, so leave a clear pixel around it.
    const Canvas before = *this;
    auto body = [&](int x, int y) {
        const char k = before.at(x, y);
        return k != '.' && k != key && inert.find(k) == std::string_view::npos;
    };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (before.at(x, y) == '.' && (body(x - 1, y) || body(x + 1, y) || body(x, y - 1) || body(x, y + 1)))
                set(x, y, key);
}

namespace {

// Larger than any sheet of the game; a size beyond it is a broken header, not a picture.
constexpr int max_side = 4096;

// A line without its CR and trailing blanks, so files edited anywhere read the same.
void trim_end(std::string& text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
}

[[noreturn]] void fault(const std::filesystem::path& file, int line, const std::string& what)
{
    throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + what);
}

} // namespace

Canvas read_text_image(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::string text;
    int number = 0, width = 0, height = 0;
    bool grid = false;
    while (!grid && std::getline(in, text)) {
        ++number;
        // Cuts a comment off; without a ';' find returns npos and the whole line stays. Lines that
        // start with another word, such as palette or colour, are passed over.
        std::istringstream words(text.substr(0, text.find(';')));
        std::string word;
        if (!(words >> word)) continue;
        if (word == "image") {
            std::string format;
            if (!(words >> width >> height >> format) || width < 1 || height < 1 || width > max_side ||
                height > max_side || (format != "rgb" && format != "rgba"))
                fault(file, number, "expected \"image <width> <height> rgb|rgba\"");
        } else if (word == "grid") {
            // An accepted image line has a width of at least 1, so 0 means none has come yet.
            if (width == 0) fault(file, number, "\"grid\" before the \"image\" line");
            grid = true;
        }
    }
    if (!grid) fault(file, number, "no \"grid\" line");
    Canvas canvas(width, height);
    int y = 0;
    while (y < height && std::getline(in, text)) {
        ++number;
        trim_end(text);
        // Blank lines and those starting with ';' are not counted as rows, so ';' cannot be the
        // first key of a row. As trim_end cuts blanks, a space cannot be the last.
        if (text.empty() || text[0] == ';') continue;
        if (static_cast<int>(text.size()) != width)
            fault(file, number, "row is " + std::to_string(text.size()) + " keys wide, needs " + std::to_string(width));
        for (int x = 0; x < width; ++x) canvas.set(x, y, text[static_cast<std::size_t>(x)]);
        ++y;
    }
    if (y < height) fault(file, number, "the grid has " + std::to_string(y) + " rows, needs " + std::to_string(height));
    return canvas;
}

void write_text_image(const std::filesystem::path& file, const Canvas& canvas, const std::vector<std::string>& notes,
                      const std::vector<std::string>& own_colours)
{
    std::string text;
    // Each note must be a single line, as only its start gets the "; " that marks a comment.
    for (const std::string& note : notes) text += "; " + note + "\n";
    text += "image " + std::to_string(canvas.width()) + " " + std::to_string(canvas.height()) + " rgba\n";
    text += "palette palette.txt\n";
    for (const std::string& colour : own_colours) text += "colour " + colour + "\n";
    text += "grid\n";
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) text += canvas.at(x, y);
        text += '\n';
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close(); // a full disk shows only once the last bytes are flushed
    // One check covers opening, writing and closing, since a failed stream stays failed.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

} // namespace qir_tuln::art
