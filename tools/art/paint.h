// Brushes the tile sheets share: ground textures, edges of regions, shaded round shapes. Every
// texture is periodic in 16 pixels, so a tile sits seamlessly beside itself.
#pragma once

#include "tools/art/canvas.h"

#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace qir_tuln::art {

// Deterministic hash noise in [0, 1): the same seed gives the same sheet on every machine.
double hash01(int x, int y, int seed);
// Smooth value noise in [0, 1) at a given cell size (in pixels); with a period (a multiple of the
// cell) it repeats every period pixels in x and y.
double value_noise(double x, double y, double cell, int seed, int period = 0);

// Paints a tile of one sheet: tile id n of a sheet 16 tiles wide lies at column n % 16, row n / 16.
struct TileOrigin {
    int x;
    int y;
};
inline TileOrigin tile_origin(int id, int tile = 16, int columns = 16)
{
    return {id % columns * tile, id / columns * tile};
}

// One line of a sheet's legend: which tile ids hold what.
using Legend = std::vector<std::string>;

// Writes a sheet as a text image: a header saying it is generated, the legend as comments, the
// shared palette, any colours of this image alone, then the grid. Throws std::runtime_error when
// the file cannot be written.
void write_sheet(const std::string& path, const Canvas& canvas, const std::string& about, const Legend& legend = {},
                 const std::vector<std::string>& own_colours = {});

// The palette keys of one ground texture, darkest to lightest, with how often each is used.
struct Ground {
    char base;
    char dark;
    char light;
    char speck; // rare single pixels
    double dark_share = 0.18;
    double light_share = 0.12;
    double speck_share = 0.02;
};

// Fills a rectangle with a ground; seed picks the variant. Noise is taken modulo 16 so tiles repeat.
void paint_ground(Canvas& c, int x, int y, int w, int h, const Ground& g, int seed);
// Grass tufts ("v" marks) scattered over the rectangle.
void paint_tufts(Canvas& c, int x, int y, int w, int h, char dark, char light, int count, int seed);
// A few flowers of the given keys.
void paint_flowers(Canvas& c, int x, int y, int w, int h, const std::string& keys, int count, int seed);

// Fills a polygon (pixel centres inside it), points in pixels.
void fill_polygon(Canvas& c, const std::vector<std::pair<double, double>>& points, char key);

// A round crown (a tree top, a bush, a boulder): dark rim, body, lit top-left.
void paint_blob(Canvas& c, double cx, double cy, double r, char rim, char body, char light, char shine);

// A 16 x 16 tile of tree crowns on dark green, each crown also drawn 16 pixels over in every
// direction so the tile repeats seamlessly; later crowns lie on top.
struct Crown {
    double x, y, r;
};
void paint_crowns(Canvas& c, int x, int y, const std::vector<Crown>& crowns);

// Fills a rectangle with base, a share of its pixels (by hash noise of the seed) with speck.
void paint_speckle(Canvas& c, int x, int y, int w, int h, char base, char speck, double share, int seed);

// Rows of '#' (other characters are ground) drawn in key, each pixel a scale x scale block, the
// top-left at (x, y).
void paint_glyph(Canvas& c, std::span<const char* const> rows, int x, int y, int scale, char key);

// Which pixels of a 3 x 3 block of tiles (48 x 48) belong to a region whose edge runs about
// `inset` pixels inside the block's outer border, wobbling with a period of 16 so that edge tiles
// repeat. Piece p (0..8, row by row) of the block is the usual corner/edge/centre; pieces 9..12
// are the inner corners (the region fills the tile but for its NW, NE, SW or SE corner).
bool region_pixel(int piece, int x, int y, double inset, int seed, double wobble = 1.0);

// Paints a 13-piece edged region: for every piece, `outside` then `inside` painted where
// region_pixel holds; `border` runs along the edge on the inside. Pieces land at the tile ids
// given (by piece number).
struct RegionSheet {
    int ids[13];
};
// wobble 0 gives straight edges (a carpet), 1 a natural shore.
void paint_region(Canvas& sheet, const RegionSheet& where, double inset, int seed,
                  const std::function<void(Canvas&, int, int)>& outside,
                  const std::function<void(Canvas&, int, int)>& inside, char border, char outer_border,
                  double wobble = 1.0);

// The palette key one step darker (for shadows cast on a tile), or the same key when none is.
char shade(char key);
// Darkens every pixel of the box one step: a shadow cast on it.
void shade_box(Canvas& c, int x, int y, int w, int h);

// Bricks in courses of course_h pixels, each brick brick_w wide, every other course shifted by
// half a brick; mortar lines, a lit top-left edge and a shaded bottom edge per brick.
struct BrickStyle {
    char brick;
    char mortar;
    char light;
    char dark;
    char accent; // a few bricks in another tone ('.' for none)
};
void paint_bricks(Canvas& c, int x, int y, int w, int h, const BrickStyle& s, int course_h, int brick_w, int seed,
                  int phase_y = 0);
// Floor slabs on a grid of size x size with seams and per-slab tone.
void paint_slabs(Canvas& c, int x, int y, int w, int h, const BrickStyle& s, int size, int seed);
// Floor planks running across (horizontal) of the given height, with nails and joints.
void paint_planks(Canvas& c, int x, int y, int w, int h, const BrickStyle& s, int plank_h, int seed);

} // namespace qir_tuln::art
