// The castle's tileset (background 3): pale stone walls over wooden wainscot, flagstones and
// oak floors, the red carpet with its gold trim, the courtyard's grass; windows, banners, torches.
#include "tools/art/area_tiles.h"
#include "tools/art/sheets.h"

namespace qir_tuln::art {

namespace {

// Paints the castle's 256 x 256 sheet pixel by pixel with palette keys and writes it out as text.
// The floor, wall, carpet and grass painters are handed to paint_area_layout through an AreaLook,
// and that call lays out the shared part of the sheet. The wall pieces are then painted over the
// finished faces, so they must come after the layout. Most of them are composed on their own 16 x
// 32 canvas, two tiles high, and blitted at the upper tile's origin. Fixed seeds give the same
// sheet on every run.
const BrickStyle castle_stone{'V', 'G', 'w', 'G', 'w'};
const BrickStyle flagstone{'V', 'g', 'w', 'G', 'G'};
const BrickStyle oak{'B', 'b', 'n', 't', 'k'};

void castle_floor(Canvas& c, int x, int y, int variant)
{
    // Slabs of 8 pixels put four in a tile. Adding the variant to the seed gives each variant its
    // own tones while a rerun stays identical.
    paint_slabs(c, x, y, 16, 16, flagstone, 8, 40 + variant);
    if (variant == 3) {
        // A crack running over two slabs.
        c.line(x + 2, y + 3, x + 5, y + 6, 'g');
        c.line(x + 5, y + 6, x + 5, y + 10, 'g');
        c.line(x + 5, y + 10, x + 9, y + 12, 'g');
    }
}

void castle_oak(Canvas& c, int x, int y, int variant)
{
    paint_planks(c, x, y, 16, 16, oak, 4, 50 + variant);
    if (variant == 3) {
        c.ellipse(x + 9, y + 6, 2, 1.2, 'b');
        c.set(x + 9, y + 6, 't');
    }
}

void castle_top(Canvas& c, int x, int y)
{
    paint_speckle(c, x, y, 16, 16, 'g', 'K', 0.08, 61);
}

// Stone above, oak wainscot below with a gold rail.
void castle_face(Canvas& c, int x, int y, int row, int variant)
{
    // Row 0 is the upper tile, any other row the lower one. The 'G' line replaces the top pixel
    // row of the bricks, so it is drawn after them.
    if (row == 0) {
        paint_bricks(c, x, y, 16, 16, castle_stone, 4, 8, 70 + variant);
        for (int i = 0; i < 16; ++i) c.set(x + i, y, 'G');
        return;
    }
    // The same seed as the upper tile and a phase of 16 carry the brickwork on from 16 pixels
    // higher up. Seven rows show one full course and three rows of the next; the rail begins in
    // place of the fourth.
    paint_bricks(c, x, y, 16, 7, castle_stone, 4, 8, 70 + variant, 16);
    c.fill(x, y + 7, 16, 1, 'h');
    c.fill(x, y + 8, 16, 1, 'H');
    for (int j = 9; j < 15; ++j)
        for (int i = 0; i < 16; ++i) {
            // Panels are 8 pixels wide, two to a tile, and the order of the tests settles the
            // corners: at i = 8, j = 9 the groove 'b' wins over the light top edge, and at i = 9,
            // j = 14 the light side 'n' wins over the dark bottom edge.
            char key = 'B';
            if (i % 8 == 0) key = 'b';
            else if (i % 8 == 1 || j == 9) key = 'n';
            else if (j == 14) key = 'b';
            c.set(x + i, y + j, key);
        }
    c.fill(x, y + 15, 16, 1, 'k');
}

void red_carpet(Canvas& c, int x, int y)
{
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            // The pattern follows canvas coordinates, not the tile's own corner; at tile origins,
            // which are multiples of 16, the two agree.
            const int u = (x + i) % 16, v = (y + j) % 16;
            char key = 'R';
            if ((u + v) % 8 == 0 || (u - v + 16) % 8 == 0) key = 'r';
            // Studs sit where two diagonals cross, as at (4, 4), where u + v is 8 and u - v + 16
            // is 16. This test comes last so that the stud replaces the diagonal's 'r'.
            if ((u == 4 || u == 12) && (v == 4 || v == 12)) key = 'o';
            c.set(x + i, y + j, key);
        }
}

void courtyard_grass(Canvas& c, int x, int y)
{
    paint_ground(c, x, y, 16, 16, Ground{'F', 'f', 'l', 'e', 0.16, 0.08, 0.01}, 81);
}

// A tall window over two face tiles, with lead lines and a stone sill.
void paint_window(Canvas& sheet, int x, int y)
{
    Canvas w(16, 32);
    w.fill(3, 5, 10, 22, 'k');
    w.fill(4, 6, 8, 20, 'U');
    // The dark ellipse rounds the head of the frame and covers some glass; the smaller one then
    // opens the glass again inside it.
    w.ellipse(8, 7, 4.6, 3, 'k');
    w.ellipse(8, 7.4, 3.6, 2.4, 'U');
    // Only pixels still 'U' change, so the lattice never marks the frame. At (4, 14) the sum 18
    // divides by 6 and gives 'u'; (5, 14) meets neither test and stays glass.
    for (int j = 4; j < 26; ++j)
        for (int i = 4; i < 12; ++i)
            if (w.at(i, j) == 'U' && ((i + j) % 6 == 0 || (i - j + 30) % 6 == 0)) w.set(i, j, 'u');
    w.set(5, 8, 'i');
    w.set(6, 7, 'i');
    w.set(5, 9, 'i');
    w.line(8, 5, 8, 25, 'K');
    // The sill starts on row 26, replacing the frame's last row, and is one pixel wider than the
    // frame on either side.
    w.fill(2, 26, 12, 2, 'w');
    w.fill(2, 28, 12, 1, 'G');
    sheet.blit(w, x, y);
}

// A red banner with a gold crown, hung from a rod over two face tiles.
void paint_banner(Canvas& sheet, int x, int y)
{
    Canvas b(16, 32);
    b.fill(1, 2, 14, 1, 'K');
    b.set(0, 2, 'h');
    b.set(15, 2, 'h');
    b.fill(3, 3, 10, 23, 'R');
    b.fill(3, 3, 1, 23, 'o');
    b.fill(12, 3, 1, 23, 'r');
    // The body ends with row 25, so starting the point at 25.5 leaves no gap between them.
    fill_polygon(b, {{3, 25.5}, {13, 25.5}, {8, 29.5}}, 'R');
    b.fill(4, 5, 8, 1, 'h');
    b.fill(4, 24, 8, 1, 'h');
    // The crown.
    b.fill(5, 13, 6, 3, 'y');
    b.set(5, 11, 'y');
    b.set(5, 12, 'y');
    b.set(8, 10, 'y');
    b.set(7, 11, 'y');
    b.set(8, 11, 'y');
    b.set(8, 12, 'y');
    b.set(10, 11, 'y');
    b.set(10, 12, 'y');
    b.set(7, 14, 'R');
    b.fill(5, 15, 6, 1, 'h');
    b.outline('k');
    sheet.blit(b, x, y);
}

// Fixes the castle's keys, which gives the signature that paint_torch_frames takes as its
// callback.
void paint_torch(Canvas& sheet, int x, int y, int frame)
{
    paint_sconce(sheet, x, y, frame, 'K', 'o', 'y', 'Y');
}

// A gold-framed painting of the castle's hills, over two tiles.
void paint_painting(Canvas& sheet, int x, int y)
{
    Canvas p(16, 32);
    p.fill(1, 8, 14, 14, 'h');
    // The frame recolours only the rim of the 'h' square; with the picture inset by two pixels,
    // one ring of 'h' stays visible between them.
    p.frame(1, 8, 14, 14, 'B');
    p.fill(3, 10, 10, 10, 'i');
    p.fill(3, 16, 10, 4, 'F');
    p.ellipse(6, 16, 4, 2, 'f');
    p.ellipse(11, 17, 3, 2, 'F');
    p.set(10, 12, 'Y');
    p.set(2, 9, 'H');
    p.outline('k');
    sheet.blit(p, x, y);
}

// A shield with two crossed swords.
void paint_shield(Canvas& sheet, int x, int y)
{
    Canvas s(16, 32);
    // The swords go first so that the shield hides the place where they cross.
    s.line(2, 6, 13, 17, 'V');
    s.line(13, 6, 2, 17, 'V');
    s.set(2, 6, 'w');
    s.set(13, 6, 'w');
    s.fill(1, 16, 3, 1, 'b');
    s.fill(12, 16, 3, 1, 'b');
    fill_polygon(s, {{3.5, 7}, {12.5, 7}, {12.5, 13}, {8, 18}, {3.5, 13}}, 'u');
    // Repaints the left half in the second tone; the cross comes later because it spans both
    // halves.
    fill_polygon(s, {{3.5, 7}, {8, 7}, {8, 17.5}, {3.5, 13}}, 'U');
    s.fill(7, 9, 2, 6, 'y');
    s.fill(5, 11, 6, 2, 'y');
    s.outline('k');
    sheet.blit(s, x, y);
}

// A fireplace: stone mantel, black hearth, fire (three frames at 110, 111, 127 for the lower tile).
void paint_fireplace(Canvas& sheet, int x, int y, int frame, bool lower_only)
{
    Canvas f(16, 32);
    f.fill(0, 10, 16, 22, 'v');
    f.fill(0, 10, 16, 2, 'w');
    f.fill(0, 12, 16, 1, 'G');
    f.fill(3, 16, 10, 16, 'k');
    f.fill(3, 15, 10, 1, 'g');
    f.fill(4, 29, 8, 2, 'b');
    paint_flame(f, 6, 22, frame, 'o', 'y', 'Y');
    // The second flame runs one frame ahead, and the modulo wraps frame 2 to 0, so the two never
    // show the same frame together.
    paint_flame(f, 9, 23, (frame + 1) % 3, 'R', 'o', 'y');
    f.outline('k');
    // With lower_only, y is the top of the lower tile, since the crop drops the upper 16 rows.
    if (lower_only) sheet.blit(f.crop(0, 16, 16, 16), x, y);
    else sheet.blit(f, x, y);
}

void paint_stairs(Canvas& sheet, int x, int y)
{
    for (int step = 0; step < 4; ++step) {
        const int top = y + step * 4;
        // Each step is 4 pixels: step 1 fills rows 4 to 7, then row 4 turns light and row 7 dark.
        // The tones alternate, so the tile repeats downward without a break.
        sheet.fill(x, top, 16, 4, step % 2 ? 'G' : 'V');
        sheet.fill(x, top, 16, 1, 'w');
        sheet.fill(x, top + 3, 16, 1, 'g');
    }
}

} // namespace

void make_castle_tiles(const std::string& gfx_dir)
{
    Canvas sheet(256, 256);
    AreaLook look;
    look.name = "castle";
    look.seed = 3;
    look.floor = castle_floor;
    look.alt_floor = castle_oak;
    look.top_fill = castle_top;
    look.top_rim = 'V';
    look.top_outline = 'k';
    look.face = castle_face;
    look.patch_a_inside = red_carpet;
    look.patch_a_inset = 2;
    look.patch_a_border = 'h';
    look.patch_a_outer = 'g';
    // No wobble keeps the carpet's edges straight; the grass patch sets none and keeps the default
    // of AreaLook.
    look.patch_a_wobble = 0;
    look.patch_b_inside = courtyard_grass;
    look.patch_b_inset = 4;
    look.patch_b_border = 'f';
    look.patch_b_outer = 'g';
    look.opening = 'k';

    Legend legend;
    paint_area_layout(sheet, look, legend);
    legend.push_back("  68/84 a window, 69/85 a banner, 70/86 a torch (70 burns: frames 70 76 77),");
    legend.push_back("  74/90 a pilaster, 75/91 a painting, 78/94 a shield with swords, 79/95 a fireplace");
    legend.push_back("  (95 burns: frames 95 110 111).");
    legend.push_back("Patch A is the red carpet (straight, gold-trimmed edges), B courtyard grass.");

    using namespace area;
    // For example, id 79 is column 15, row 4, so its origin is (240, 64). A piece 32 pixels high
    // placed there runs on into id 95.
    auto at = [](int id) { return tile_origin(id); };
    paint_window(sheet, at(face_upper + face_feature).x, at(face_upper + face_feature).y);
    paint_banner(sheet, at(face_upper + face_hanging).x, at(face_upper + face_hanging).y);
    paint_torch_frames(sheet, look, paint_torch);
    // The pilaster: a column set into the wall.
    for (int row = 0; row < 2; ++row) {
        const TileOrigin o = at((row == 0 ? face_upper : face_lower) + 10);
        sheet.fill(o.x + 3, o.y, 10, 16, 'w');
        sheet.fill(o.x + 10, o.y, 3, 16, 'G');
        sheet.fill(o.x + 4, o.y, 1, 16, 'W');
        for (int j = 0; j < 16; ++j) {
            sheet.set(o.x + 2, o.y + j, 'k');
            sheet.set(o.x + 13, o.y + j, 'k');
        }
        // The capital and the base are wider than the shaft and overwrite its ends and side lines,
        // so they are painted last.
        if (row == 0) {
            sheet.fill(o.x + 1, o.y, 14, 3, 'V');
            sheet.fill(o.x + 1, o.y + 3, 14, 1, 'k');
        } else {
            sheet.fill(o.x + 1, o.y + 12, 14, 3, 'V');
            sheet.fill(o.x + 1, o.y + 11, 14, 1, 'k');
            sheet.fill(o.x + 1, o.y + 15, 14, 1, 'k');
        }
    }
    paint_painting(sheet, at(face_upper + 11).x, at(face_upper + 11).y);
    paint_shield(sheet, at(face_upper + 14).x, at(face_upper + 14).y);
    paint_fireplace(sheet, at(face_upper + 15).x, at(face_upper + 15).y, 0, false);
    // Frame 0 already stands in the wall from the call above; f = 1 goes to id 110 and f = 2 to
    // 111, lower tile only.
    for (int f = 1; f < 3; ++f) {
        castle_face(sheet, at(109 + f).x, at(109 + f).y, 1, 0);
        paint_fireplace(sheet, at(109 + f).x, at(109 + f).y, f, true);
    }
    // Row 6: stairs, the dais of the throne, a drain.
    paint_stairs(sheet, at(96).x, at(96).y);
    for (int i = 0; i < 3; ++i) {
        const TileOrigin o = at(97 + i);
        red_carpet(sheet, o.x, o.y);
        sheet.fill(o.x, o.y + 10, 16, 6, 'V');
        sheet.fill(o.x, o.y + 10, 16, 1, 'w');
        sheet.fill(o.x, o.y + 15, 16, 1, 'g');
        sheet.fill(o.x, o.y + 9, 16, 1, 'h');
        // Only the outer tiles get a dark side edge, so the middle one can be repeated for a wider
        // dais.
        if (i == 0) sheet.fill(o.x, o.y, 1, 16, 'k');
        if (i == 2) sheet.fill(o.x + 15, o.y, 1, 16, 'k');
    }
    {
        const TileOrigin o = at(100);
        castle_floor(sheet, o.x, o.y, 1);
        sheet.fill(o.x + 4, o.y + 4, 8, 8, 'k');
        // Bars at 5, 7, 9 and 11 stay inside the hole, which spans columns 4 to 11.
        for (int i = 5; i < 12; i += 2) sheet.fill(o.x + i, o.y + 4, 1, 8, 'g');
    }
    {
        // The star set into the throne room's floor.
        const TileOrigin o = at(101);
        castle_floor(sheet, o.x, o.y, 2);
        fill_polygon(sheet,
                     {{o.x + 8.0, o.y + 1.0},
                      {o.x + 10.0, o.y + 6.0},
                      {o.x + 15.0, o.y + 8.0},
                      {o.x + 10.0, o.y + 10.0},
                      {o.x + 8.0, o.y + 15.0},
                      {o.x + 6.0, o.y + 10.0},
                      {o.x + 1.0, o.y + 8.0},
                      {o.x + 6.0, o.y + 6.0}},
                     'h');
        sheet.disk(o.x + 8, o.y + 8, 2, 'R');
    }
    legend.push_back("96 stairs, 97 98 99 the throne dais (left, middle, right; carpet above the step),");
    legend.push_back("100 a drain, 101 the gold star of the throne room.");

    // Nothing reaches the disk before this call, so all painting and legend lines must precede it;
    // it throws std::runtime_error if the file cannot be written.
    write_sheet(gfx_dir + "/tiles/castle.txt", sheet, "The castle's tileset (background 3).", legend);
}

} // namespace qir_tuln::art
