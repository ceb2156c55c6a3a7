/*
 * Builds eight walking characters by pairing one of the shared bodies with a map of colours and
 * three head overlays, for the up, right and down views. The overlays are text templates in which
 * a dot leaves the head or body beneath visible, and their letters go through the same colour map
 * as the body's. Each builder passes these to dressed(), and walk_sheet() later turns the
 * resulting Person into frames. Left has no overlay of its own, because the right view is mirrored
 * for it.
 */
#include "tools/people/cast.h"

namespace qir_tuln::people {

namespace {

// Overlays use the head's rows (0 is one row above the head's outline) and
// the body's rows (0 is the shoulders).

// Short hair, as the boy wears it.
const Rows short_hair_down = {
    "................",
    ".....oooooo.....",
    "....oHHHHHHo....",
    "...oHHHHHHHHo...",
    "...oHHHHHHHho...",
    "...oHhHHhHhho...",
    "...oh......ho...",
};
// From behind the hair runs down to row 8 without a gap, while the front view ends at row 6 and
// leaves the face open.
const Rows short_hair_up = {
    "................",
    ".....oooooo.....",
    "....oHHHHHHo....",
    "...oHHHHHHHHo...",
    "...oHHHHHHHho...",
    "...oHHHHHHHho...",
    "...oHHHHHHhho...",
    "...oHhHHhHhho...",
    "...ohhhhhhhho...",
};
// From row 6 on, the cells right of the hair are dots, so the eye that head_right has at column 11
// in rows 6 and 7 stays visible. A letter placed there would hide it in the left view as well.
const Rows short_hair_right = {
    "................",
    ".....oooooo.....",
    "....oHHHHHHo....",
    "...oHHHHHHHHo...",
    "...oHHHHHHHHHo..",
    "...oHHHHhHhhho..",
    "...oHHHh........",
    "...oHhh.........",
    "...ohh..........",
};

// Long fair hair tied in two bunches, the girl's.
const Rows bunches_down = {
    "................",
    ".....oooooo.....",
    "....oHHHHHHo....",
    "...oHHHHHHHHo...",
    "..ooHHHHHHHhoo..",
    ".oHoHHhHHhHhoHo.",
    ".oHhh......hhho.",
    ".oHho......ohho.",
    "..oo........oo..",
};
const Rows bunches_up = {
    "................",
    ".....oooooo.....",
    "....oHHHHHHo....",
    "...oHHHHHHHHo...",
    "..ooHHHHHHHhoo..",
    ".oHoHHHHHHHhoHo.",
    ".oHhoHHHHHhhohho",
    ".oHhoHhHHhhhohho",
    "..oooohhhhhoooo.",
};
// A single bunch hangs behind the head at columns 1 to 4; mirroring puts it on the other side for
// left.
const Rows bunches_right = {
    "................",
    ".....oooooo.....",
    "....oHHHHHHo....",
    "...oHHHHHHHHo...",
    "..ooHHHHHHHHHo..",
    ".oHoHHHHhHhhho..",
    ".oHhoHHh........",
    ".oHhoHh.........",
    "..oo.oo.........",
};

// A steel cap with a brim, the guards'.
const Rows helmet_down = {
    "................",
    ".....oooooo.....",
    "....oMMMMMmo....",
    "...oMWMMMMMmo...",
    "...oMMMMMMmmo...",
    "..ommmmmmmmmmo..",
    "...oh......ho...",
};
const Rows helmet_up = {
    "................",
    ".....oooooo.....",
    "....oMMMMMmo....",
    "...oMWMMMMMmo...",
    "...oMMMMMMmmo...",
    "..ommmmmmmmmmo..",
    "...oMMMMMMmmo...",
    "...oMmMmMmMmo...",
    "...ommmmmmmmo...",
};
// The peak reaches column 14, which refit() moves to 15, the last column of a walk cell. One
// column more and it would be cut off.
const Rows helmet_right = {
    "................",
    ".....oooooo.....",
    "....oMMMMMmo....",
    "...oMWMMMMMmo...",
    "...oMMMMMMmmo...",
    "..ommmmmmmmmmmo.",
    "...oHHh.........",
    "...oHh..........",
    "...ohh..........",
};
// The red tabard over the mail, with the castle's yellow stripe.
const Rows tabard_down = {
    "................",
    "......XXXX......",
    "......XyyX......",
    "......XXXX......",
    "......XXXX......",
    "......XxxX......",
    "................",
    "......XXXX......",
    "......XXXx......",
    "......xxxx......",
};
// Stamped from template row 12, this overlay has its row 3 on template row 15, which tunic_body
// drops. The yellow cell sits in row 2 and so survives.
const Rows tabard_right = {
    "................",
    ".........XX.....",
    ".........yX.....",
    ".........XX.....",
    ".........Xx.....",
    ".........Xx.....",
    "................",
    ".........XX.....",
    ".........Xx.....",
    ".........xx.....",
};

// The king: a crown on white hair, and a white beard over his chest.
const Rows crown_down = {
    "....o.oooo.o....",
    "...oGoGGGGoGo...",
    "...oGGGGGGGGo...",
    "...oGgRGGRgGo...",
    "...oggggggggo...",
    "...oWWWWWWWWo...",
    "...oW......Wo...",
    "...oW......Wo...",
    "...oWw....wWo...",
    "...oWWWwWWWWo...",
    "....oWWWWWwo....",
    ".....oWWWwo.....",
    "......oWwo......",
    ".......oo.......",
};
// Row 4, the crown's lower band, falls on the head row that refit() doubles, so it comes out two
// rows deep.
const Rows crown_up = {
    "....o.oooo.o....",
    "...oGoGGGGoGo...",
    "...oGGGGGGGGo...",
    "...oGgGGGGgGo...",
    "...oggggggggo...",
    "...oWWWWWWWWo...",
    "...oWWWWWWWwo...",
    "...oWWWWWWWwo...",
    "...oWWWWWWwwo...",
    "...owwwwwwwwo...",
};
// Beard rows 11 to 13 land on template rows 12 to 14, below the head band, so they keep their
// drawn width while the rows above are widened by two columns.
const Rows crown_right = {
    "....o.oooo.o....",
    "...oGoGGGGoGo...",
    "...oGGGGGGGGo...",
    "...oGgGGGRgGo...",
    "...oggggggggo...",
    "...oWWWWWWWWo...",
    "...oWWWWw.......",
    "...oWWWw........",
    "...oWWw...WWo...",
    "...oWWw.WWWWWo..",
    "....oWwWWWWWo...",
    ".....oo.oWWWo...",
    ".........oWo....",
    "..........o.....",
};

// Helgor: bald on top, grey at the sides, a long grey beard.
const Rows sage_down = {
    "................",
    ".....oooooo.....",
    "....oSSSSSSo....",
    "...oSSSSSSSSo...",
    "...oGSSSSSSGo...",
    "...oGggSSggGo...",
    "...oG......Go...",
    "...oG......Go...",
    "...oWw....wWo...",
    "...oWWWWWWWWo...",
    "....oWWwWWWo....",
    ".....oWWWWo.....",
    ".....oWwWWo.....",
    "......oWWo......",
    ".......oo.......",
};
const Rows sage_up = {
    "................",
    ".....oooooo.....",
    "....oSSSSSSo....",
    "...oSSSSSSSSo...",
    "...oGSSSSSSGo...",
    "...oGGSSSSGGo...",
    "...oGGGGGGGgo...",
    "...oGGGGGGggo...",
    "...oGGgGGgggo...",
    "....ogggggg.....",
};
// Row 14 lands on template row 15, which robe_body drops, so on the sheet the beard ends with row
// 13.
const Rows sage_right = {
    "................",
    ".....oooooo.....",
    "....oSSSSSSo....",
    "...oSSSSSSSSo...",
    "...oGSSSSSSSo...",
    "...oGGGSSSggSo..",
    "...oGGG.........",
    "...oGGg.........",
    "...oGg....WWo...",
    "....og..WWWWWo..",
    ".....o.oWWWWWo..",
    ".......oWWWwo...",
    "........oWWo....",
    "........oWo.....",
    ".........o......",
};

// Evonag: a deep hood, a black pointed beard, and eyes that glow under it.
const Rows hood_down = {
    "......oooo......",
    ".....oXXXXo.....",
    "....oXXXXXXo....",
    "...oXXXXXXXXo...",
    "..oXXXxxxxXXXo..",
    "..oXxxkkkkxxXo..",
    "..oXxk....kxXo..",
    "..oXx......xXo..",
    "..oXxK....KxXo..",
    "..oXXoKKKKoXXo..",
    "...oXXoKKoXXo...",
    "....oxXooXxo....",
};
// Row 0 is used here but blank in the hair and helmet overlays, which makes the hood stand one row
// taller.
const Rows hood_up = {
    "......oooo......",
    ".....oXXXXo.....",
    "....oXXXXXXo....",
    "...oXXXXXXXXo...",
    "..oXXXXXXXXXXo..",
    "..oXXXXXXXXXxo..",
    "..oXXXXXXXXXxo..",
    "..oXXXXXXXXxxo..",
    "..oXXXXXXXXxxo..",
    "..oXXXXXXXxxxo..",
    "...oXXXXXxxxo...",
    "....oxxxxxxo....",
};
const Rows hood_right = {
    "......oooo......",
    ".....oXXXXo.....",
    "....oXXXXXXo....",
    "...oXXXXXXXXo...",
    "..oXXXXXXxxxXo..",
    "..oXXXXXxkkkxo..",
    "..oXXXXxk.......",
    "..oXXXXxk.......",
    "..oXXXXxk..KKo..",
    "..oXXXXXxoKKKo..",
    "...oXXXXXooKo...",
    "....oxxxxo.o....",
};

// Nisemono: swept silver hair and a red scarf drawn up over his mouth.
const Rows scarf_down = {
    "................",
    ".....oooooo.....",
    "....oHHHHHHo....",
    "...oHHHHHHHHo...",
    "...oHHHHHHHHHo..",
    "...oHHhHHHHhho..",
    "...oHh.....hho..",
    "...oh.......ho..",
    "...oXXXXXXXXo...",
    "...oXxXXXXxXo...",
    "..oXXXXXXXXXXo..",
    "..oxXXXXXXXXxo..",
};
const Rows scarf_up = {
    "................",
    ".....oooooo.....",
    "....oHHHHHHo....",
    "...oHHHHHHHHo...",
    "...oHHHHHHHHo...",
    "...oHHHHHHHho...",
    "...oHHHHHHhho...",
    "...oHhHHHhhho...",
    "...oXXXXXXXXo...",
    "...oXXXXXXXxo...",
    "..oXXXXXXXXXxo..",
    "..oxXXXXXXXXxo..",
};
// The scarf begins at row 8, right under the eyes in rows 6 and 7. Its row 11 already lies on the
// shoulders, so it needs the head layers to be stamped after the body.
const Rows scarf_right = {
    "................",
    ".....oooooo.....",
    "....oHHHHHHo....",
    "...oHHHHHHHHo...",
    "..oHHHHHHHHHHo..",
    "..oHHHHHhHhhho..",
    "..oHHHh.........",
    "...oHh..........",
    "...oXXXXXXXXXo..",
    "...oXxXXXXXXxo..",
    "...oXXXXXXXXo...",
    "...oxXXXXXXxo...",
};

} // namespace

Person boy()
{
    // Each pair runs from a template letter to a palette key, and the two alphabets overlap: S to
    // s and s to S is a real exchange of the two tones, not a redundant entry.
    return dressed(child_body,
                   {{'S', 's'}, {'s', 'S'}, {'H', 'o'}, {'h', 't'}, {'A', 'F'}, {'a', 'f'}, {'T', 'b'},
                    {'K', 'F'}, {'j', 'f'}, {'L', 'B'}, {'l', 'b'}, {'F', 'b'}, {'f', 'k'}},
                   short_hair_up, short_hair_right, short_hair_down);
}

Person girl()
{
    // The legs L and l get the same two keys as the skin S and s, so they look bare.
    return dressed(child_body,
                   {{'S', 's'}, {'s', 'S'}, {'H', 'y'}, {'h', 'o'}, {'A', 'R'}, {'a', 'r'}, {'T', 'w'},
                    {'K', 'R'}, {'j', 'r'}, {'L', 's'}, {'l', 'S'}, {'F', 'r'}, {'f', 'k'}},
                   bunches_up, bunches_right, bunches_down);
}

// Sets the torso overlays after dressed(), which takes head overlays only and leaves the torso
// empty.
Person guard()
{
    // M, m and W colour the helmet, X and x the tabard. H and h are still needed for the hair
    // showing below the brim.
    Person p = dressed(tunic_body,
                       {{'S', 's'}, {'s', 'S'}, {'H', 'B'}, {'h', 'b'}, {'A', 'G'}, {'a', 'g'}, {'T', 'b'},
                        {'K', 'G'}, {'j', 'g'}, {'L', 'b'}, {'l', 'k'}, {'F', 'K'}, {'f', 'k'},
                        {'M', 'V'}, {'m', 'v'}, {'W', 'w'}, {'X', 'R'}, {'x', 'r'}},
                       helmet_up, helmet_right, helmet_down);
    // The back reuses the front's tabard, since both upright bodies have the chest at columns 6 to
    // 9.
    p.torso[up] = tabard_down;
    p.torso[right] = tabard_right;
    p.torso[down] = tabard_down;
    return p;
}

Person king()
{
    // There are no entries for H, h, L or l, because neither the robe nor the crown overlays use
    // those letters.
    return dressed(robe_body,
                   {{'S', 's'}, {'s', 'S'}, {'A', 'R'}, {'a', 'r'}, {'T', 'h'}, {'K', 'w'}, {'j', 'G'},
                    {'F', 'b'}, {'f', 'k'}, {'G', 'H'}, {'g', 'h'}, {'W', 'w'}, {'w', 'G'}},
                   crown_up, crown_right, crown_down);
}

Person helgor()
{
    return dressed(robe_body,
                   {{'S', 's'}, {'s', 'S'}, {'A', 'f'}, {'a', 'e'}, {'T', 'n'}, {'K', 'F'}, {'j', 'f'},
                    {'F', 'b'}, {'f', 'k'}, {'G', 'G'}, {'g', 'g'}, {'W', 'w'}, {'w', 'G'}},
                   sage_up, sage_right, sage_down);
}

Person evonag()
{
    // The beard in the hood overlays is drawn with K, the robe hem's letter, so a new hem colour
    // recolours the beard too. X and x repeat the keys of A and a to make hood and robe one cloth.
    return dressed(robe_body,
                   {{'S', 'G'}, {'s', 'g'}, {'e', 'y'}, {'A', 'p'}, {'a', 'c'}, {'T', 'h'}, {'K', 'P'},
                    {'j', 'p'}, {'F', 'k'}, {'f', 'k'}, {'X', 'p'}, {'x', 'c'}},
                   hood_up, hood_right, hood_down);
}

Person nisemono()
{
    return dressed(tunic_body,
                   {{'S', 's'}, {'s', 'S'}, {'H', 'V'}, {'h', 'v'}, {'A', 'q'}, {'a', 'K'}, {'T', 'b'},
                    {'K', 'q'}, {'j', 'K'}, {'L', 'K'}, {'l', 'k'}, {'F', 'b'}, {'f', 'k'},
                    {'X', 'R'}, {'x', 'r'}},
                   scarf_up, scarf_right, scarf_down);
}

// Shares the robe and the hood overlays with evonag(), so an edit to those templates shows on both
// sheets.
Person ghost()
{
    // F and f turn into the empty cell '.', which leaves the spirit without shoe colours. With K
    // on the same key as x, the beard cells merge into the hood's shade.
    Person p = dressed(robe_body,
                       {{'o', '3'}, {'k', '3'}, {'e', 'c'}, {'S', '1'}, {'s', '2'}, {'A', '1'}, {'a', '2'},
                        {'T', '2'}, {'K', '2'}, {'j', '3'}, {'F', '.'}, {'f', '.'}, {'X', '1'}, {'x', '2'}},
                       hood_up, hood_right, hood_down);
    // Makes draw_walk_frame() lift the contact frames by one row, which gives the drifting motion.
    p.floats = true;
    // Must equal the key that o maps to above, or the contour closed by finish_figure() would
    // differ from the drawn one.
    p.outline = '3';
    return p;
}

// The keys 1, 2 and 3 are the ones used in ghost()'s colour map, so the two must change together.
// A const at namespace scope is private to its file unless declared extern, as cast.h does.
const std::vector<std::string> ghost_colours = {
    "1 214 234 250 170 ; what the palette lacks: a spirit's see-through light",
    "2 150 190 232 150",
    "3 70 90 150 200",
};

} // namespace qir_tuln::people
