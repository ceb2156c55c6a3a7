// A debug canvas that writes down what the debug screens draw, one line per call, so tests can
// check the layout without GL; previews as the texture's name or the sprite's id. Text is 6
// pixels per byte of its widest line (unless glyph_widths says otherwise), lines 10 apart.
// Installs itself for its scope.
#pragma once

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/debug/debug_screen.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace qir_tuln::testing {

// Construction registers this object's address with set_debug_canvas and destruction registers
// nullptr, not whatever was registered before. Keep only one alive at a time: once an inner one
// ends, an outer one is no longer registered.
class RecordingCanvas final : public DebugCanvas {
public:
    static constexpr int glyph_width = 6;

    RecordingCanvas() { set_debug_canvas(this); }
    ~RecordingCanvas() override { set_debug_canvas(nullptr); }
    // A copy would register nothing itself, yet its end would unregister the canvas still in use.
    RecordingCanvas(const RecordingCanvas&) = delete;
    RecordingCanvas& operator=(const RecordingCanvas&) = delete;

    // In call order. Nothing in this class empties it, so a test that checks a second pass on its
    // own has to clear it first.
    std::vector<std::string> calls;
    // Bytes measured other than glyph_width wide, as in a font of proportional letters.
    std::map<char, int> glyph_widths;

    // The calls that drew text, as "x y text".
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        // Searching from position 0 matches only at the start of the entry, so labels stay out.
        // "text 4 20 Hi" becomes "4 20 Hi"; a colour suffix, if there is one, stays on.
        for (const std::string& call : calls)
            if (call.rfind("text ", 0) == 0) out.push_back(call.substr(5));
        return out;
    }

    int text_width(const std::string& text) const override
    {
        // A newline starts a new line and adds no width itself: two letters, a newline and four
        // letters measure 12 and 24, so the result is 24. An empty string gives 0.
        int widest = 0;
        int line = 0;
        for (const char c : text) {
            if (c == '\n') {
                line = 0;
                continue;
            }
            // The lookup is per byte, so a letter of two UTF-8 bytes counts as 12 pixels unless
            // glyph_widths names one of those bytes.
            const auto found = glyph_widths.find(c);
            line += found != glyph_widths.end() ? found->second : glyph_width;
            widest = std::max(widest, line);
        }
        return widest;
    }

    int line_height() const override { return 10; }

    void text(int x, int y, const std::string& text, DebugColour c) override
    {
        std::string call = "text " + std::to_string(x) + " " + std::to_string(y) + " " + text;
        // Opaque white leaves no suffix; red text, for example, ends in "(255 0 0 255)".
        if (c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255) call += " " + colour(c);
        calls.push_back(call);
    }

    void label(int x, int y, const std::string& text, std::uint8_t g, std::uint8_t b) override
    {
        std::string call = "label " + std::to_string(x) + " " + std::to_string(y) + " " + text;
        // Red is not a parameter, so it is written as a fixed 255: g 128 with b 0 gives "(255 128
        // 0)", and 255 with 255 gives no suffix.
        if (g != 255 || b != 255) call += " (255 " + std::to_string(g) + " " + std::to_string(b) + ")";
        calls.push_back(call);
    }

    void rectangle(int x1, int y1, int x2, int y2, DebugColour c, DebugShapeStyle style) override
    {
        // The corners are written as passed, neither sorted nor turned into a size, so an expected
        // line must give them in the caller's order.
        calls.push_back(std::string(style_name(style)) + " " + std::to_string(x1) + " " + std::to_string(y1) + " " +
                        std::to_string(x2) + " " + std::to_string(y2) + " " + colour(c));
    }

    void triangle(int x1, int y1, int x2, int y2, int x3, int y3, bool filled) override
    {
        calls.push_back(std::string(filled ? "triangle fill " : "triangle outline ") + std::to_string(x1) + " " +
                        std::to_string(y1) + " " + std::to_string(x2) + " " + std::to_string(y2) + " " +
                        std::to_string(x3) + " " + std::to_string(y3));
    }

    void ellipse(int cx, int cy, int rx, int ry, DebugColour c, bool filled) override
    {
        calls.push_back(std::string(filled ? "ellipse fill " : "ellipse outline ") + std::to_string(cx) + " " +
                        std::to_string(cy) + " " + std::to_string(rx) + " " + std::to_string(ry) + " " + colour(c));
    }

    void image(int x, int y, const Texture& texture, float scale) override
    {
        // The name is copied into the line, so the texture need not outlive the call.
        calls.push_back("image " + std::to_string(x) + " " + std::to_string(y) + " " + texture.name + " " +
                        number(scale));
    }

    void sprite(int x, int y, const Sprite& sprite, float scale_x, float scale_y) override
    {
        calls.push_back("sprite " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(sprite.sprite_id) + " " + number(scale_x) + " " + number(scale_y));
    }

private:
    // Shortest form: "1", "0.5".
    static std::string number(float value)
    {
        // A stream drops trailing zeros and keeps six significant digits; std::to_string would
        // give "0.500000" for 0.5.
        std::ostringstream out;
        out << value;
        return out.str();
    }

    static std::string colour(DebugColour c)
    {
        return "(" + std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " +
               std::to_string(c.a) + ")";
    }

    static const char* style_name(DebugShapeStyle style)
    {
        switch (style) {
        case DebugShapeStyle::fill: return "rect fill";
        case DebugShapeStyle::fill_culled: return "rect fill_culled";
        case DebugShapeStyle::outline: return "rect outline";
        case DebugShapeStyle::outline_culled: return "rect outline_culled";
        }
        // Reached only by a value outside the four named styles.
        return "rect";
    }
};

} // namespace qir_tuln::testing
