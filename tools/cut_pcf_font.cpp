// Cuts a single-byte X11 PCF bitmap font (plain or gzipped) into the glyph blocks of the game
// font's source, content/font/font.txt. Run once by hand; the blocks it writes are then the
// source, edited like any other. Not part of the build.
//
//   g++ -std=c++20 -O2 tools/cut_pcf_font.cpp -o /tmp/cut_pcf_font -lz     (zlib1g-dev)
//   /tmp/cut_pcf_font /usr/share/fonts/X11/misc/7x14-ISO8859-15.pcf.gz 6 14 12 > font_blocks.txt
//
// Arguments: the font, the ink area's width and height (the glyph rows of the source) and the
// ink-area row the font's baseline falls on (the first row below the capitals). The font's own
// encoding is taken as the byte: use a font already in ISO-8859-15 order. Glyphs wider than the
// area are shifted left into it where they have blank columns to spare; whatever still does not
// fit is cut, and named on stderr for mending by hand. Only 33-126 and 161-255 are cut: the
// spacer cells are the source's own.
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Fault {
    std::string what;
};

constexpr std::size_t max_font_bytes = 16u << 20; // misc-fixed fonts are a few tens of KiB

std::vector<std::uint8_t> read_all(const char* path)
{
    gzFile file = gzopen(path, "rb");
    if (file == nullptr) throw Fault{"cannot open the file"};
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (;;) {
        const int got = gzread(file, chunk, sizeof chunk);
        if (got < 0) {
            gzclose(file);
            throw Fault{"cannot read the file"};
        }
        if (got == 0) break;
        if (bytes.size() + static_cast<std::size_t>(got) > max_font_bytes) {
            gzclose(file);
            throw Fault{"too large for a bitmap font"};
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    gzclose(file);
    return bytes;
}

// Reads fixed-width fields from one table; each table states its own byte order.
class Reader {
public:
    Reader(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end)
        : bytes_(bytes), at_(begin), end_(end)
    {}

    void set_big_endian(bool big) { big_ = big; }
    std::size_t left() const { return end_ - at_; }
    std::size_t position() const { return at_; }

    std::uint32_t u32()
    {
        need(4);
        const std::uint8_t* p = bytes_.data() + at_;
        at_ += 4;
        return big_ ? (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3]
                    : (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint16_t u16()
    {
        need(2);
        const std::uint8_t* p = bytes_.data() + at_;
        at_ += 2;
        return static_cast<std::uint16_t>(big_ ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::uint8_t u8()
    {
        need(1);
        return bytes_[at_++];
    }

private:
    void need(std::size_t n) const
    {
        if (left() < n) throw Fault{"a table ends early"};
    }

    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_;
    std::size_t end_;
    bool big_ = false;
};

constexpr std::uint32_t table_metrics = 1u << 2;
constexpr std::uint32_t table_bitmaps = 1u << 3;
constexpr std::uint32_t table_encodings = 1u << 5;
constexpr std::uint32_t format_compressed_metrics = 0x100;
constexpr std::uint32_t format_big_bytes = 1u << 2;
constexpr std::uint32_t format_big_bits = 1u << 3;

struct Metrics {
    int left = 0, right = 0, width = 0, ascent = 0, descent = 0;
};

// A glyph as rows of pixels, x from the origin's left side bearing, y from its top (ascent up).
struct Bitmap {
    Metrics m;
    std::vector<std::vector<bool>> rows;
};

struct Table {
    std::size_t offset = 0, size = 0;
};

class PcfFont {
public:
    explicit PcfFont(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes))
    {
        Reader head(bytes_, 0, bytes_.size());
        if (head.u32() != 0x70636601u) throw Fault{"no PCF font"};
        const std::uint32_t count = head.u32();
        if (count > head.left() / 16) throw Fault{"the table of contents runs past the file"};
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t type = head.u32();
            head.u32(); // the format is repeated at each table's start
            const std::uint32_t size = head.u32();
            const std::uint32_t offset = head.u32();
            if (offset > bytes_.size()) throw Fault{"a table lies past the file"};
            // Writers round the last table's size up past the file's end; the fields tell.
            tables_[type] = Table{offset, std::min<std::size_t>(size, bytes_.size() - offset)};
        }
        read_metrics();
        read_bitmaps();
        read_encodings();
    }

    // The glyph of a byte, if the font has one.
    std::optional<Bitmap> glyph(int code) const
    {
        if (code < first_code_ || code > last_code_) return std::nullopt;
        const std::uint16_t index = glyph_of_code_[static_cast<std::size_t>(code - first_code_)];
        if (index == 0xFFFF || index >= metrics_.size()) return std::nullopt;
        return bitmap(index);
    }

private:
    Reader open(std::uint32_t type, std::uint32_t& format) const
    {
        const auto found = tables_.find(type);
        if (found == tables_.end()) throw Fault{"a table the cutter needs is missing"};
        Reader r(bytes_, found->second.offset, found->second.offset + found->second.size);
        format = r.u32();
        r.set_big_endian((format & format_big_bytes) != 0);
        return r;
    }

    void read_metrics()
    {
        std::uint32_t format = 0;
        Reader r = open(table_metrics, format);
        if (format & format_compressed_metrics) {
            const std::uint16_t count = r.u16();
            if (count > r.left() / 5) throw Fault{"the metrics run past their table"};
            for (std::uint16_t i = 0; i < count; ++i) {
                Metrics m;
                m.left = r.u8() - 0x80;
                m.right = r.u8() - 0x80;
                m.width = r.u8() - 0x80;
                m.ascent = r.u8() - 0x80;
                m.descent = r.u8() - 0x80;
                metrics_.push_back(m);
            }
        } else {
            const std::uint32_t count = r.u32();
            if (count > r.left() / 12) throw Fault{"the metrics run past their table"};
            for (std::uint32_t i = 0; i < count; ++i) {
                Metrics m;
                m.left = r.i16();
                m.right = r.i16();
                m.width = r.i16();
                m.ascent = r.i16();
                m.descent = r.i16();
                r.u16(); // attributes
                metrics_.push_back(m);
            }
        }
        for (const Metrics& m : metrics_)
            if (m.right < m.left || m.right - m.left > 64 || m.ascent + m.descent < 0 || m.ascent + m.descent > 64)
                throw Fault{"a glyph's metrics are out of any bitmap font's range"};
    }

    void read_bitmaps()
    {
        std::uint32_t format = 0;
        Reader r = open(table_bitmaps, format);
        const std::uint32_t count = r.u32();
        if (count != metrics_.size()) throw Fault{"the bitmaps and the metrics count different glyphs"};
        if (count > r.left() / 4) throw Fault{"the bitmap offsets run past their table"};
        for (std::uint32_t i = 0; i < count; ++i) offsets_.push_back(r.u32());
        std::uint32_t sizes[4];
        for (std::uint32_t& s : sizes) s = r.u32();
        row_pad_ = 1u << (format & 3);
        const std::uint32_t data_size = sizes[format & 3];
        if (data_size > r.left()) throw Fault{"the bitmap data runs past its table"};
        data_.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(r.position()),
                     bytes_.begin() + static_cast<std::ptrdiff_t>(r.position() + data_size));
        // Bring every row to most significant bit first, bytes in order.
        const std::uint32_t unit = 1u << ((format >> 4) & 3);
        const bool big_bits = (format & format_big_bits) != 0;
        const bool big_bytes = (format & format_big_bytes) != 0;
        if (unit > 1 && big_bits != big_bytes)
            for (std::size_t i = 0; i + unit <= data_.size(); i += unit) std::reverse(&data_[i], &data_[i] + unit);
        if (!big_bits)
            for (std::uint8_t& b : data_) {
                std::uint8_t flipped = 0;
                for (int bit = 0; bit < 8; ++bit)
                    if (b & (1 << bit)) flipped |= static_cast<std::uint8_t>(0x80 >> bit);
                b = flipped;
            }
    }

    void read_encodings()
    {
        std::uint32_t format = 0;
        Reader r = open(table_encodings, format);
        const int min2 = r.i16(), max2 = r.i16(), min1 = r.i16(), max1 = r.i16();
        r.i16(); // default glyph
        if (min1 != 0 || max1 != 0) throw Fault{"a two-byte font; the game font is one byte a character"};
        if (min2 < 0 || max2 > 255 || max2 < min2) throw Fault{"the encoding's range is no byte range"};
        first_code_ = min2;
        last_code_ = max2;
        for (int c = min2; c <= max2; ++c) glyph_of_code_.push_back(r.u16());
    }

    Bitmap bitmap(std::size_t index) const
    {
        Bitmap out;
        out.m = metrics_[index];
        const int w = out.m.right - out.m.left;
        const int h = out.m.ascent + out.m.descent;
        const std::size_t stride = (static_cast<std::size_t>(w + 7) / 8 + row_pad_ - 1) / row_pad_ * row_pad_;
        const std::size_t at = offsets_[index];
        if (at > data_.size() || stride * static_cast<std::size_t>(h) > data_.size() - at)
            throw Fault{"glyph " + std::to_string(index) + "'s bitmap lies past the data"};
        for (int y = 0; y < h; ++y) {
            std::vector<bool> row(static_cast<std::size_t>(w));
            for (int x = 0; x < w; ++x)
                row[static_cast<std::size_t>(x)] = (data_[at + y * stride + x / 8] & (0x80 >> (x % 8))) != 0;
            out.rows.push_back(std::move(row));
        }
        return out;
    }

    std::vector<std::uint8_t> bytes_;
    std::map<std::uint32_t, Table> tables_;
    std::vector<Metrics> metrics_;
    std::vector<std::uint32_t> offsets_;
    std::vector<std::uint8_t> data_;
    std::size_t row_pad_ = 1;
    int first_code_ = 0, last_code_ = -1;
    std::vector<std::uint16_t> glyph_of_code_;
};

// The glyph placed in the ink area: its origin at column 0, its baseline at the given row.
std::vector<std::string> place(const Bitmap& g, int area_w, int area_h, int baseline, int code)
{
    std::vector<std::string> rows(static_cast<std::size_t>(area_h), std::string(static_cast<std::size_t>(area_w), '.'));
    int ink_left = 1 << 20, ink_right = -1;
    for (const auto& row : g.rows)
        for (std::size_t x = 0; x < row.size(); ++x)
            if (row[x]) {
                ink_left = std::min(ink_left, static_cast<int>(x) + g.m.left);
                ink_right = std::max(ink_right, static_cast<int>(x) + g.m.left);
            }
    if (ink_right < 0) return rows;
    int shift = 0;
    if (ink_right >= area_w) shift = std::min(ink_right - area_w + 1, ink_left);
    if (ink_left < 0) shift = ink_left;
    bool cut = false;
    for (std::size_t y = 0; y < g.rows.size(); ++y)
        for (std::size_t x = 0; x < g.rows[y].size(); ++x) {
            if (!g.rows[y][x]) continue;
            const int ax = static_cast<int>(x) + g.m.left - shift;
            const int ay = baseline - g.m.ascent + static_cast<int>(y);
            if (ax < 0 || ax >= area_w || ay < 0 || ay >= area_h) cut = true;
            else rows[static_cast<std::size_t>(ay)][static_cast<std::size_t>(ax)] = '#';
        }
    if (cut) std::cerr << "cut_pcf_font: glyph " << code << " does not fit the ink area; mend it by hand\n";
    return rows;
}

// The label after the byte: the character itself in UTF-8 (ISO-8859-15 differs from Latin-1 in
// eight places), so the source reads in any editor.
std::string label(int code)
{
    static const std::map<int, unsigned> latin9 = {{164, 0x20AC}, {166, 0x160}, {168, 0x161}, {180, 0x17D},
                                                   {184, 0x17E},  {188, 0x152}, {189, 0x153}, {190, 0x178}};
    if (code == 173) return "(soft hyphen)";
    unsigned cp = static_cast<unsigned>(code);
    if (const auto found = latin9.find(code); found != latin9.end()) cp = found->second;
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

int whole_argument(const char* text, int low, int high)
{
    const char* end = text + std::strlen(text);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text, end, value);
    if (ec != std::errc() || ptr != end || value < low || value > high)
        throw Fault{std::string("\"") + text + "\" is no whole number from " + std::to_string(low) + " to " +
                    std::to_string(high)};
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: cut_pcf_font <font.pcf[.gz]> <ink_width> <ink_height> <baseline_row>\n";
        return 2;
    }
    try {
        const int area_w = whole_argument(argv[2], 1, 64);
        const int area_h = whole_argument(argv[3], 1, 64);
        const int baseline = whole_argument(argv[4], 0, area_h);
        const PcfFont font = [&] {
            try {
                return PcfFont(read_all(argv[1]));
            } catch (const Fault& fault) {
                throw Fault{std::string(argv[1]) + ": " + fault.what};
            }
        }();
        for (int code = 33; code < 256; ++code) {
            if (code == 127) code = 161;
            const auto glyph = font.glyph(code);
            if (!glyph) {
                std::cerr << "cut_pcf_font: the font has no glyph for " << code << '\n';
                continue;
            }
            std::cout << "char " << code << ' ' << label(code) << '\n';
            for (const std::string& row : place(*glyph, area_w, area_h, baseline, code)) std::cout << row << '\n';
            std::cout << '\n';
        }
    } catch (const Fault& fault) {
        std::cerr << "cut_pcf_font: " << fault.what << '\n';
        return 1;
    }
    return 0;
}
