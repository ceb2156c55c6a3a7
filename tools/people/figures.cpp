/*
 * Holds the body and head templates and composes them into finished frames. walk_sheet() fills its
 * sixteen 16 x 32 cells through draw_walk_frame(), while draw_pose() makes one 32 x 32 cell. Both
 * have draw_figure() stamp the layers in the template layout, then refit() changes the proportions
 * and finish_figure() adds outline and shadow. The order matters: the row numbers in a Body refer
 * to the template layout, the shadow's to the final one. Templates are initialised in source
 * order, so an upper half must stand above the bodies joined from it.
 */
#include "tools/people/figures.h"

#include <algorithm>
#include <utility>

namespace qir_tuln::people {

// ---- Heads: 16 x 11, drawn at the body's head row. Skin S/s, eyes e; hair overlays come on top.

const Rows head_down = {
    "................",
    ".....oooooo.....",
    "....oSSSSSSo....",
    "...oSSSSSSSSo...",
    "...oSSSSSSSSo...",
    "...oSSSSSSSSo...",
    "...oSSeSSeSSo...",
    "...oSSeSSeSSo...",
    "...osSSSSSSso...",
    "....osSSSSso....",
    ".....oooooo.....",
};

const Rows head_up = {
    "................",
    ".....oooooo.....",
    "....oSSSSSSo....",
    "...oSSSSSSSSo...",
    "...oSSSSSSSSo...",
    "...oSSSSSSSSo...",
    "...oSSSSSSSSo...",
    "...oSSSSSSSSo...",
    "...osSSSSSSso...",
    "....osssssso....",
    ".....oooooo.....",
};

// The eye is at column 11 in rows 6 and 7, and the face bulges one column to the right there. The
// same rows serve left when mirrored.
const Rows head_right = {
    "................",
    ".....oooooo.....",
    "....oSSSSSSo....",
    "...oSSSSSSSSo...",
    "...oSSSSSSSSo...",
    "...oSSSSSSSSo...",
    "...oSSSSSSSeSo..",
    "...osSSSSSSeSo..",
    "...osSSSSSSSSo..",
    "....osSSSSSso...",
    ".....oooooo.....",
};

namespace {

// A template from its upper and lower rows.
Rows join(const Rows& upper, const Rows& lower)
{
    // Works on a copy, because each upper half is shared by a tunic and a robe.
    Rows out = upper;
    out.insert(out.end(), lower.begin(), lower.end());
    return out;
}

} // namespace

// ---- The upper body that the tunic and the robe share (from the shoulders, seven rows): A/a the
// garment, T belt or sash, S/s hands. Poses: contact, pass, contact.

const Rows upper_down_pass = {
    "....oAAAAAAo....",
    "...oAAAAAAAAo...",
    "..oAAaAAAAaAao..",
    "..oAAaAAAAaAao..",
    "..oAAaAAAAaAao..",
    "..oAaoAAAAoaao..",
    "..oSSoTTTToSso..",
};
// The arms swing in opposite directions: the hand at the left is up in rows 5 and 6, while the one
// at the right falls in rows 7 and 8, which belong to the lower half. A step upper therefore has
// to be joined to a step lower. In the passing pose both hands are in rows 6 and 7.
const Rows upper_down_step = {
    "....oAAAAAAo....",
    "...oAAAAAAAAo...",
    "..oAAaAAAAaAao..",
    "..oAAaAAAAaAao..",
    "..oAAaAAAAaAao..",
    "..oSaoAAAAoaao..",
    "..oSSoTTTToaao..",
};
const Rows upper_up_pass = {
    "....oAAAAAAo....",
    "...oAAAAAAAAo...",
    "..oAaAAAAAAaAo..",
    "..oAaAAAAAAaAo..",
    "..oAaAAAAAAaAo..",
    "..oAaoAAAAoaAo..",
    "..oSSoTTTToSSo..",
};
const Rows upper_up_step = {
    "....oAAAAAAo....",
    "...oAAAAAAAAo...",
    "..oAaAAAAAAaAo..",
    "..oAaAAAAAAaAo..",
    "..oAaAAAAAAaAo..",
    "..oSaoAAAAoaAo..",
    "..oSSoTTTToaAo..",
};
const Rows upper_right_pass = {
    ".....oAAAAo.....",
    "....oAAAAAAo....",
    "....oAAAAAAo....",
    "....oAaAAAAo....",
    "....oAoaAAAo....",
    "....oAoaAAAo....",
    "....oAoaAAAo....",
};
// The near arm swings behind the back, at columns 2 to 5, and its hand follows in the first two
// rows of the lower half.
const Rows upper_right_back_arm = {
    ".....oAAAAo.....",
    "....oAAAAAAo....",
    "....oAAAAAAo....",
    "...oaAAAAAAo....",
    "...oaoAAAAAo....",
    "..oaaoAAAAAo....",
    "..oaoTTTTTTo....",
};
const Rows upper_right_front_arm = {
    ".....oAAAAo.....",
    "....oAAAAAAo....",
    "....oAAAAAAo....",
    "....oAAAAAAao...",
    "....oAAAAAoao...",
    "....oAAAAAoaao..",
    "....oTTTTTToao..",
};

// ---- Adult bodies in a tunic, from the shoulders (row 12 of the template layout, see Body) to
// the feet; below the upper body: K/j the tunic's skirt, L/l legs, F/f shoes.
// A/a tunic, T belt, K/j the tunic's skirt, L/l legs, F/f shoes, S/s hands.

const Rows tunic_down_pass = join(upper_down_pass, {
    "..oSsoKKKKoSso..",
    "...ooKKKKKKoo...",
    "....oKKjKKjo....",
    "....oLLooLlo....",
    "....oLLooLlo....",
    "....oLloolLo....",
    "....oLloolLo....",
    "....oLloolLo....",
    "....oLloolLo....",
    "....oFFooFFo....",
    "...oFFfooFFfo...",
    "...offfoofffo...",
    "....ooo..ooo....",
    "................",
});

// The right foot ends two rows above the left one, which puts it further away. The second contact
// is this same drawing mirrored, so no other step is needed for this view.
const Rows tunic_down_step = join(upper_down_step, {
    "...ooKKKKKoSso..",
    "...oKKKKKKKoso..",
    "....oKKjKKjoo...",
    "....oLLooLlo....",
    "....oLLooLlo....",
    "....oLloolLo....",
    "....oLloolLo....",
    "....oLlooFFo....",
    "....oLloFFffo...",
    "....oFFoofffo...",
    "...oFFfo.ooo....",
    "...offfo........",
    "....ooo.........",
    "................",
});

const Rows tunic_up_pass = join(upper_up_pass, {
    "..oSsoKKKKoSso..",
    "...ooKKKKKKoo...",
    "....oKjKKjKo....",
    "....oLLooLlo....",
    "....oLLooLlo....",
    "....oLloolLo....",
    "....oLloolLo....",
    "....oLloolLo....",
    "....oLloolLo....",
    "....oFFooFFo....",
    "...ofFFoofFFo...",
    "...offfoofffo...",
    "....ooo..ooo....",
    "................",
});

const Rows tunic_up_step = join(upper_up_step, {
    "...ooKKKKKoSSo..",
    "...oKjKKjKKoso..",
    "....oKKKKKKoo...",
    "....oLLooLlo....",
    "....oLLooLlo....",
    "....oLloolLo....",
    "....oLloolLo....",
    "....oLlooFFo....",
    "....oLloFFffo...",
    "....oFFoofffo...",
    "...ofFFo.ooo....",
    "...offfo........",
    "....ooo.........",
    "................",
});

const Rows tunic_right_pass = join(upper_right_pass, {
    "....oToSSTTo....",
    "....oKoSsKKo....",
    "....oKKooKKo....",
    "....ojKKKjKo....",
    ".....oLLLLo.....",
    ".....oLLLlo.....",
    ".....olLLlo.....",
    ".....olLLlo.....",
    ".....olLLlo.....",
    ".....olLLlo.....",
    ".....oFFFFFo....",
    ".....oFFFfffo...",
    "......oooooo....",
    "................",
});

// The leading shoe has lit F cells and the trailing leg is edged with shade, so the near leg leads
// while the near arm is back.
const Rows tunic_right_step_back_arm = join(upper_right_back_arm, {
    "..oSSoKKKKKo....",
    "..oSsoKKKKKo....",
    "...ooKKKKKKo....",
    "...oKjKKKjKKo...",
    "....olLooLLo....",
    "...olLo..oLLo...",
    "...olLo..oLLo...",
    "..olLo....oLLo..",
    "..olLo....oLLo..",
    "..olLo....oLLo..",
    ".oFFFo....oFFFo.",
    ".offfo....oFFffo",
    "..ooo......oooo.",
    "................",
});

// Here the leading shoe is all f, marking it as the far leg. Since arm and shading both change,
// this contact is a drawing of its own and not a mirror image, which would also turn the figure
// round.
const Rows tunic_right_step_front_arm = join(upper_right_front_arm, {
    "....oKKKKKoSSo..",
    "....oKKKKKoSso..",
    "....oKKKKKKoo...",
    "...oKjKKKjKKo...",
    "....oLLooLlo....",
    "...oLLo..oLlo...",
    "...oLLo..oLlo...",
    "..oLLo....oLlo..",
    "..oLLo....oLlo..",
    "..oLLo....oLlo..",
    ".oFFFo....offfo.",
    ".oFFff....offffo",
    "..ooo......oooo.",
    "................",
});


// ---- Adult bodies in a long robe, from row 12 likewise: A/a robe, T belt or sash, K/j the hem,
// F/f shoes showing under it.

const Rows robe_down_pass = join(upper_down_pass, {
    "..oSsoAAAAoSso..",
    "...ooAAAAAAoo...",
    "....oAAAAAao....",
    "....oAAAAAao....",
    "...oAAAaAAAao...",
    "...oAAAaAAAao...",
    "...oAAAaAAAaao..",
    "..oAAAAaAAAaao..",
    "..oAAAAaAAAaao..",
    "..oKKKKKKKKKjo..",
    "..oojjjjjjjjoo..",
    "...oFFfooFFfo...",
    "....ooo..ooo....",
});

// The hem is stepped: its left part starts one row higher than its right part, so the stride shows
// although the legs are hidden.
const Rows robe_down_step = join(upper_down_step, {
    "...ooAAAAAoSso..",
    "...oAAAAAAAoso..",
    "....oAAAAAaoo...",
    "....oAAAAAao....",
    "...oAAAaAAAao...",
    "...oAAAaAAAao...",
    "...oAAAaAAAaao..",
    "..oAAAAaAAAaao..",
    "..oKKKKaAAAaao..",
    "..ojjjjKKKKKjo..",
    "..oFFfooojjjoo..",
    "..oFFffo.oooo...",
    "...oooo.........",
});

const Rows robe_up_pass = join(upper_up_pass, {
    "..oSsoAAAAoSso..",
    "...ooAAAAAAoo...",
    "....oAAAAAao....",
    "....oAAAAAao....",
    "...oAAAaAAAao...",
    "...oAAAaAAAao...",
    "...oAAAaAAAaao..",
    "..oAAAAaAAAaao..",
    "..oAAAAaAAAaao..",
    "..oKKKKKKKKKjo..",
    "..oojjjjjjjjoo..",
    "...ofFFoofFFo...",
    "....ooo..ooo....",
});

const Rows robe_up_step = join(upper_up_step, {
    "...ooAAAAAoSSo..",
    "...oAAAAAAAoso..",
    "....oAAAAAaoo...",
    "....oAAAAAao....",
    "...oAAAaAAAao...",
    "...oAAAaAAAao...",
    "...oAAAaAAAaao..",
    "..oAAAAaAAAaao..",
    "..oKKKKaAAAaao..",
    "..ojjjjKKKKKjo..",
    "..ofFFooojjjoo..",
    "..offFFo.oooo...",
    "...oooo.........",
});

const Rows robe_right_pass = join(upper_right_pass, {
    "....oToSSTTo....",
    "....oAoSsAAo....",
    "....oAAooAAo....",
    "....oaAAAAAo....",
    "...oaAAAAAAo....",
    "...oaAAAAAAAo...",
    "...oaAAAAAAAo...",
    "..oaAAAAAAAAo...",
    "..oaAAAAAAAAo...",
    "..ojKKKKKKKKKo..",
    "..oojjjjjjjjjo..",
    "......ooFFFFfo..",
    ".......oooooo...",
});

const Rows robe_right_step_back_arm = join(upper_right_back_arm, {
    "..oSSoAAAAAo....",
    "..oSsoAAAAAo....",
    "...ooAAAAAAo....",
    "....oaAAAAAAo...",
    "...oaAAAAAAAo...",
    "..oaAAAAAAAAAo..",
    "..oaAAAAAAAAAo..",
    "..oaAAAAAAAAAAo.",
    ".oaAAAAAAAAAAAo.",
    ".ojKKKKKKKKKKKo.",
    ".oojjjjjjjjjjjo.",
    ".offo....oFFFFfo",
    "..oo......ooooo.",
});

// From the fourth row down this equals the back-arm version; only the arm tells the two contacts
// apart.
const Rows robe_right_step_front_arm = join(upper_right_front_arm, {
    "....oAAAAAoSSo..",
    "....oAAAAAoSso..",
    "....oAAAAAAoo...",
    "....oaAAAAAAo...",
    "...oaAAAAAAAo...",
    "..oaAAAAAAAAAo..",
    "..oaAAAAAAAAAo..",
    "..oaAAAAAAAAAAo.",
    ".oaAAAAAAAAAAAo.",
    ".ojKKKKKKKKKKKo.",
    ".oojjjjjjjjjjjo.",
    ".offo....oFFFFfo",
    "..oo......ooooo.",
});

// ---- Children: the same build, shorter (from row 18), the head at row 7.

const Rows child_down_pass = {
    "....oAAAAAAo....",
    "...oAAAAAAAAo...",
    "..oAAaAAAAaAao..",
    "..oAaoAAAAoaao..",
    "..oSSoTTTToSso..",
    "..oSsoKKKKoSso..",
    "...ooKKKKKKoo...",
    "....oKKjKKjo....",
    "....oLLooLlo....",
    "....oLloolLo....",
    "....oFFooFFo....",
    "...oFFfooFFfo...",
    "...offfoofffo...",
    "....ooo..ooo....",
};

// The children's rows are written out whole instead of joined, because their belt is in row 4, two
// rows higher than in the shared upper halves. The hands still alternate: rows 3 and 4 at the
// left, 5 and 6 at the right.
const Rows child_down_step = {
    "....oAAAAAAo....",
    "...oAAAAAAAAo...",
    "..oAAaAAAAaAao..",
    "..oSaoAAAAoaao..",
    "..oSSoTTTToaao..",
    "...ooKKKKKoSso..",
    "...oKKKKKKKoso..",
    "....oKKjKKjoo...",
    "....oLLooLlo....",
    "....oLlooFFo....",
    "....oLloFFffo...",
    "...oFFfoofffo...",
    "...offfo.ooo....",
    "....ooo.........",
};

const Rows child_up_pass = {
    "....oAAAAAAo....",
    "...oAAAAAAAAo...",
    "..oAaAAAAAAaAo..",
    "..oAaoAAAAoaAo..",
    "..oSSoTTTToSSo..",
    "..oSsoKKKKoSso..",
    "...ooKKKKKKoo...",
    "....oKjKKjKo....",
    "....oLLooLlo....",
    "....oLloolLo....",
    "....oFFooFFo....",
    "...ofFFoofFFo...",
    "...offfoofffo...",
    "....ooo..ooo....",
};

const Rows child_up_step = {
    "....oAAAAAAo....",
    "...oAAAAAAAAo...",
    "..oAaAAAAAAaAo..",
    "..oSaoAAAAoaAo..",
    "..oSSoTTTToaAo..",
    "...ooKKKKKoSSo..",
    "...oKjKKjKKoso..",
    "....oKKKKKKoo...",
    "....oLLooLlo....",
    "....oLlooFFo....",
    "....oLloFFffo...",
    "...ofFFoofffo...",
    "...offfo.ooo....",
    "....ooo.........",
};

const Rows child_right_pass = {
    ".....oAAAAo.....",
    "....oAAAAAAo....",
    "....oAaAAAAo....",
    "....oAoaAAAo....",
    "....oToSSTTo....",
    "....oKoSsKKo....",
    "....oKKooKKo....",
    "....ojKKKjKo....",
    ".....oLLLLo.....",
    ".....olLLlo.....",
    ".....olLLlo.....",
    ".....oFFFFFo....",
    ".....oFFFfffo...",
    "......oooooo....",
};

const Rows child_right_step_back_arm = {
    ".....oAAAAo.....",
    "....oAAAAAAo....",
    "...oaAAAAAAo....",
    "..oaaoAAAAAo....",
    "..oSSoTTTTTo....",
    "..oSsoKKKKKo....",
    "...ooKKKKKKo....",
    "...oKjKKKjKKo...",
    "....olLooLLo....",
    "...olLo..oLLo...",
    "..olLo....oLLo..",
    ".oFFFo....oFFFo.",
    ".offfo....oFFffo",
    "..ooo......oooo.",
};

const Rows child_right_step_front_arm = {
    ".....oAAAAo.....",
    "....oAAAAAAo....",
    "....oAAAAAAao...",
    "....oAAAAAoaao..",
    "....oTTTTTToao..",
    "....oKKKKKoSSo..",
    "....oKKKKKoSso..",
    "...oKjKKKjKKoo..",
    "....oLLooLlo....",
    "...oLLo..oLlo...",
    "..oLLo....oLlo..",
    ".oFFFo....offfo.",
    ".oFFff....offffo",
    "..ooo......oooo.",
};

// The pose table is indexed [view][pose] with views in the order up, right, down and poses
// contact, pass, contact. Up and down list the same step twice and mirror the second; right has
// two drawings, hence false in the middle. The head's 11 rows start at row 1 and end just above
// the body at row 12. Dropping three rows and doubling one head row turns 32 rows into 30.
const Body tunic_body = {
    {{&tunic_up_step, &tunic_up_pass, &tunic_up_step},
     {&tunic_right_step_back_arm, &tunic_right_pass, &tunic_right_step_front_arm},
     {&tunic_down_step, &tunic_down_pass, &tunic_down_step}},
    {true, false, true},
    1,
    12,
    true,
    {15, 25, 26},
};

// The head is not widened, so no head row is doubled either, and dropping just two rows gives the
// same 30 rows as the adults have.
const Body child_body = {
    {{&child_up_step, &child_up_pass, &child_up_step},
     {&child_right_step_back_arm, &child_right_pass, &child_right_step_front_arm},
     {&child_down_step, &child_down_pass, &child_down_step}},
    {true, false, true},
    7,
    18,
    false,
    {25, 27},
};

// Rows 23 and 24 come from the narrow part of the skirt above the flare, so dropping them shortens
// the robe without touching the hem.
const Body robe_body = {
    {{&robe_up_step, &robe_up_pass, &robe_up_step},
     {&robe_right_step_back_arm, &robe_right_pass, &robe_right_step_front_arm},
     {&robe_down_step, &robe_down_pass, &robe_down_step}},
    {true, false, true},
    1,
    12,
    true,
    {15, 23, 24},
};

// The final cell from one drawn in the template layout: the head band (the rows above the body)
// is widened by doubling its two middle columns and one head row is doubled; the body's dropped
// rows go; the figure is set down so its feet end on row 30, with a shadow on rows 30 and 31.
Grid refit(const Grid& drawn, const Body& b)
{
    const int w = drawn.width();
    const int mid = w / 2; // columns mid - 1 and mid are doubled
    std::vector<std::string> rows;
    for (int y = 0; y < drawn.height(); ++y) {
        // Row numbers refer to the drawn cell, before anything is removed or doubled, so the
        // entries do not shift one another.
        if (std::find(b.dropped_rows.begin(), b.dropped_rows.end(), y) != b.dropped_rows.end()) continue;
        std::string row;
        for (int x = 0; x < w; ++x) {
            // The test is on the row alone, so whatever lies above the body is widened, overlays
            // and raised hands included, while a beard hanging below that line is not.
            if (b.widen_head && y < b.body_row) {
                // Output column x reads x + 1 left of the middle, x - 1 right of it.
                const int sx = x < mid - 1 ? x + 1 : x > mid ? x - 1 : x;
                // In a 16-column cell, columns 7 and 8 each appear twice, at 6 and 7 and at 8 and
                // 9. A head at columns 3 to 12 comes out at 2 to 13, and source columns 0 and 15
                // are lost, so nothing in the head band may rely on them.
                row += drawn.at(sx, y);
            } else {
                row += drawn.at(x, y);
            }
        }
        rows.push_back(row);
        // The fifth head row is plain forehead in the three head templates, so the face grows
        // taller without stretching the eyes, which start two rows below.
        if (b.widen_head && y == b.head_row + 4) rows.push_back(row);
    }
    Grid out(w, 32);
    // With the present bodies there are 30 rows, so top is 2. A body that widened its head but
    // dropped nothing would give 33 rows and a top of -1, outside the cell.
    const int top = 30 - (static_cast<int>(rows.size()) - 2); // the last drawn row (31) is blank
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        for (int x = 0; x < w; ++x)
            if (const char k = rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(x)]; k != '.') out.set(x, top + i, k);
    return out;
}

// The three overlays have the same type, so swapping them compiles and only shows in the picture:
// the order is up, right, down. The torso stays empty, which draw_figure() takes as no torso
// overlay.
Person dressed(const Body& body, std::map<char, char> colours, const Rows& up_head, const Rows& right_head,
               const Rows& down_head)
{
    Person p;
    // Only the address is kept, so the body has to outlive the Person; the ones used here are
    // constants at namespace scope.
    p.body = &body;
    p.look.colours = std::move(colours);
    p.head[up] = up_head;
    p.head[right] = right_head;
    p.head[down] = down_head;
    return p;
}

void finish_figure(Grid& g, int cx, char outline)
{
    // Has to come before the shadow, so that the contour is closed around the figure alone.
    close_outline(g, outline);
    // Fills empty cells only, so feet stay in front of the shadow. For cx = 8 it covers columns 3
    // to 12 in row 30 and 4 to 11 in row 31.
    for (int x = cx - 5; x < cx + 5; ++x)
        if (g.at(x, 30) == '.') g.set(x, 30, 'z');
    for (int x = cx - 4; x < cx + 4; ++x)
        if (g.at(x, 31) == '.') g.set(x, 31, 'z');
}

// Stamps from back to front: body, torso overlay, head, head overlay. The body must come first
// because beards, hood and scarf hang over the shoulders, and a positive head_dy lowers the head
// onto them.
void draw_figure(Grid& g, int x0, int y0, const Person& p, int view, const Rows& body, bool mirror,
                 int head_dy, bool mirror_body)
{
    const Body& b = *p.body;
    // The two flags cancel out when both are set. mirror turns the whole figure, whereas
    // mirror_body swaps just the arms and legs for the second contact, so the tabard and head
    // below ignore it and keep their highlights in place.
    stamp(g, x0, y0 + b.body_row, body, p.look, mirror != mirror_body);
    if (!p.torso[view].empty()) stamp(g, x0, y0 + b.body_row, p.torso[view], p.look, mirror);
    const Rows& head = view == up ? head_up : view == right ? head_right : head_down;
    stamp(g, x0, y0 + b.head_row + head_dy, head, p.look, mirror);
    if (!p.head[view].empty()) stamp(g, x0, y0 + b.head_row + head_dy, p.head[view], p.look, mirror);
}

namespace {

// Left has no templates, so it must be mapped to right before it indexes the pose, head or torso
// arrays.
int view_of(int direction) { return direction == left ? right : direction; }

// One cell of a walk sheet at (x0, y0): frames 0 and 2 are the contacts, 1 and 3 the passing pose.
void draw_walk_frame(Grid& g, int x0, int y0, const Person& p, int direction, int frame)
{
    const int v = view_of(direction);
    const bool mirror = direction == left;
    // Frames 1 and 3 both give pose 1, so the cycle reads contact, pass, other contact, pass.
    const int pose = frame == 0 ? 0 : frame == 2 ? 2 : 1;
    const Body& b = *p.body;
    const int rise = p.floats && pose != 1 ? -1 : 0;
    // A scratch cell in the template layout is needed, because refit() works on a whole cell with
    // the figure at its origin.
    Grid drawn(16, 32);
    draw_figure(drawn, 0, 0, p, v, *b.pose[v][pose], mirror, 0, pose == 2 && b.mirror_second_contact[v]);
    Grid cell = refit(drawn, b);
    finish_figure(cell, 8, p.outline);
    // A rise of -1 crops from row 1, which moves figure and shadow up together. Nothing is cut
    // from the head, since a refitted adult starts no higher than row 3.
    g.blit(cell.crop(0, -rise, 16, 32), x0, y0);
}

} // namespace

Grid walk_sheet(const Person& p)
{
    Grid g(64, 128);
    // The direction's number is also its row on the sheet, so direction 2 with frame 3 goes to x =
    // 48, y = 64.
    for (int d = 0; d < 4; ++d)
        for (int f = 0; f < 4; ++f) draw_walk_frame(g, f * 16, d * 32, p, d, f);
    return g;
}

Rows middle(const Rows& rows)
{
    Rows out;
    // 8 + 16 + 8 makes 32 columns, and template column 0 becomes 8, matching the offset at which
    // draw_pose() stamps the figure.
    for (const std::string& r : rows) out.push_back("........" + r + "........");
    return out;
}

// The marked cells cover the arm at the cell's left in the down view, from row 2 of the body to
// the hand. Column 5, the edge of the torso, is left alone.
const Rows no_left_arm_down = {
    "................",
    "................",
    "..___...........",
    "..___...........",
    "..___...........",
    "..___...........",
    "..___...........",
    "..___...........",
    "...__...........",
};
const Rows no_arms_down = {
    "................",
    "................",
    "..___......___..",
    "..___......___..",
    "..___......___..",
    "..___......___..",
    "..___......___..",
    "..___......___..",
    "...__......__...",
};

// Composes everything facing the template's way and mirrors the finished cell once, so the body,
// arm mask and overlay cannot end up turned differently.
void draw_pose(Grid& g, int x0, int y0, const Person& p, int view, const Rows& body, const Rows* clear_arms,
               const Rows& overlay, bool mirror, int head_dy, int dx)
{
    Grid cell(32, 32);
    draw_figure(cell, 8 + dx, 0, p, view, body, false, head_dy);
    // Must run after the figure and before the overlay, otherwise it would act on the arms that
    // the overlay supplies.
    if (clear_arms) stamp(cell, 8 + dx, p.body->body_row, *clear_arms, p.look);
    // The overlay spans the full 32 columns and starts at row 0 of the cell, not at the head or
    // body row. It is still in the template layout, so refit() also drops and widens its rows.
    stamp(cell, dx, 0, overlay, p.look, false, 32);
    Grid fitted = refit(cell, *p.body);
    // The shadow stays centred on column 16 whatever dx is, so a figure that leans or shifts moves
    // over it.
    finish_figure(fitted, 16, p.outline);
    if (mirror) fitted.flip_x();
    g.blit(fitted, x0, y0);
}

} // namespace qir_tuln::people
