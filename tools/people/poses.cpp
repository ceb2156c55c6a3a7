#include "tools/people/poses.h"

#include "tools/people/cast.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qir_tuln::people {

namespace {

// ---- Evonag's poses in the finale (cell rows 0 to 31, the figure at columns 8 to 23).

// 77: speaking, one hand raised before his chest; the eyes flare on the second frame.
const Rows evonag_speak[2] = {
    middle({"", "", "", "", "", "", "", "", "", "", "", "", "", "",
            "..oAA...........",
            "..oAa...........",
            "..oAaoSSo.......",
            "..oaoSSso.......",
            "...oooo.........",
            "................"}),
    middle({"", "", "", "", "", "", "", "", "", "", "", "", "", "",
            "..oAA...........",
            "..oAaoSSo.......",
            "..oAaSSso.......",
            "..oaoooo........",
            "...oo...........",
            "................"}),
};

// 78: a hand lifted high with a violet flame in it.
const Rows evonag_flame[2] = {
    middle({"", "", "", ".P..............", "oPPo............", "oPiPo...........", ".oPo............",
            ".oSSo...........", ".oSso...........", "..oAo...........", "..oAo...........", "..oAo...........",
            "..oAo...........", "..oAAo..........", "..oAa...........", "..oa............", "................",
            "................", "................", "................"}),
    middle({"", "", ".P..P...........", "..PP............", ".PiPo...........", "oPiiPo..........",
            ".oPPo...........", ".oSSo...........", ".oSso...........", "..oAo...........", "..oAo...........",
            "..oAo...........", "..oAo...........", "..oAAo..........", "..oAa...........", "..oa............",
            "................", "................", "................", "................"}),
};

// 79: both hands at the hood, shaken.
const Rows evonag_shaken = middle({"", "", "", "", "", "", "",
    "..oSSo....oSSo..",
    "..oSso....oSso..",
    "..oAAo....oAao..",
    "..oAAo....oAao..",
    "..oAAo....oAao..",
    "..oAAo....oaao..",
    "...oAo....oao...",
    "...oa......ao...",
    "................",
    "................",
    "................",
    "................",
    "................"});

// 80: arms thrown wide, a ball of light in each hand that swells and fades. The arms are the
// same in every frame, from row 13; the lights stand on them.
const Rows cast_arms = {
    ".....oSSo..............oSSo.....",
    "......oSAoo..........ooAaSo.....",
    ".......oAAAo........oAAao.......",
    ".........oo..........oo.........",
    ".........___........___.........",
    "..........__........__..........",
};
const Rows cast_lights[4] = {
    {"....oPo..................oPo....",
     "...oPiPo................oPiPo...",
     "....oPo..................oPo...."},
    {"....P.P..................P.P....",
     "...oPPPo................oPPPo...",
     "..oPiiiPo..............oPiiiPo..",
     "...oPPPo................oPPPo..."},
    {"...P.....................P......",
     "....P.P................P..P.....",
     "..oPPPPPo............oPPPPPo....",
     "..oPiWiPo............oPiWiPo....",
     "..oPPPPPo............oPPPPPo...."},
    {"......P..................P......",
     "...oPPPo................oPPPo...",
     "..oPiiiPo..............oPiiiPo..",
     "...oPPPo................oPPPo..."},
};

Rows cast_frame(int f)
{
    const Rows& lights = cast_lights[f];
    Rows out(13 - lights.size(), "");
    out.insert(out.end(), lights.begin(), lights.end());
    out.insert(out.end(), cast_arms.begin(), cast_arms.end());
    return out;
}

// 81: struck, he sinks to his knees (drawn facing right, shown facing left).
const Rows kneel_right = {
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    ".....oAAAAo.....",
    "....oAAAAAAo....",
    "....oAaAAAAAo...",
    "....oAoaAAAAo...",
    "...oaAoSsAAAo...",
    "...oaAAooAAAAo..",
    "..oaAAAAAAAAAo..",
    "..oaAAAAAAAAAAo.",
    ".oaAAAAAAAAAAAo.",
    ".oaAAAAAAAAAAAAo",
    ".ojKKKKKKKKKKKKo",
    ".oojjjjjjjjjjjjo",
    "..oooooooooooooo",
    "................",
};

} // namespace

namespace {

// Evonag as the poses show him, and with his eyes flaring.
Person evonag_flaring()
{
    Person p = evonag();
    p.look.colours['e'] = 'Y';
    return p;
}

} // namespace

Grid evonag_speak_sheet()
{
    Grid g(64, 32);
    draw_pose(g, 0, 0, evonag(), down, robe_down_pass, &no_left_arm_down, evonag_speak[0]);
    draw_pose(g, 32, 0, evonag_flaring(), down, robe_down_pass, &no_left_arm_down, evonag_speak[1]);
    return g;
}

Grid evonag_flame_sheet()
{
    Grid g(64, 32);
    for (int f = 0; f < 2; ++f) draw_pose(g, f * 32, 0, evonag(), down, robe_down_pass, &no_left_arm_down, evonag_flame[f]);
    return g;
}

Grid evonag_shaken_sheet()
{
    // The second frame is the first a pixel to the right: he trembles.
    Grid g(64, 32);
    draw_pose(g, 0, 0, evonag_flaring(), down, robe_down_pass, &no_arms_down, evonag_shaken, false, 1, 0);
    draw_pose(g, 32, 0, evonag_flaring(), down, robe_down_pass, &no_arms_down, evonag_shaken, false, 1, 1);
    return g;
}

Grid evonag_cast_sheet()
{
    Grid g(128, 32);
    for (int f = 0; f < 4; ++f)
        draw_pose(g, f * 32, 0, f == 2 ? evonag_flaring() : evonag(), down, robe_down_pass, &no_arms_down, cast_frame(f));
    return g;
}

Grid evonag_fall_sheet()
{
    // Struck: he reels back, sinks to his knees, bows his head; drawn facing right, shown left.
    Grid g(96, 32);
    draw_pose(g, 0, 0, evonag(), right, robe_right_step_back_arm, nullptr, {}, true, 0, -1);
    draw_pose(g, 32, 0, evonag(), right, kneel_right, nullptr, {}, true, 5);
    draw_pose(g, 64, 0, evonag(), right, kneel_right, nullptr, {}, true, 7, 1);
    return g;
}

// 82: the hero, facing right, draws his sword and stands on guard. Built on his own walk sheet's
// right-facing contact frame, so it is his body to the pixel.
Grid hero_on_guard(const Grid& walk)
{
    Grid g(96, 32);
    for (int f = 0; f < 3; ++f) {
        Grid cell(32, 32);
        cell.blit(walk.crop(0, 32, 16, 32), 8, 0);
        // His hanging hand goes: the arm is drawn anew.
        for (int y = 18; y < 25; ++y)
            for (int x = 10; x < 16; ++x)
                if (cell.at(x, y) == 's' || cell.at(x, y) == 'S') cell.set(x, y, 'u');
        if (f == 0) {
            // The hand on the hilt, the blade still sheathed at his side.
            cell.line(10, 25, 15, 22, 'b');
            cell.set(16, 22, 'h');
            cell.set(16, 21, 'h');
            cell.set(17, 21, 'b');
            cell.set(17, 22, 's');
            cell.set(18, 22, 's');
        } else if (f == 1) {
            // Drawn, held low before him.
            cell.line(14, 20, 18, 22, 'u');
            cell.line(14, 21, 18, 23, 'c');
            cell.set(19, 22, 's');
            cell.set(19, 23, 's');
            cell.set(20, 21, 'h');
            cell.set(20, 22, 'b');
            cell.set(20, 24, 'h');
            cell.line(21, 23, 28, 26, 'W');
            cell.line(21, 24, 27, 26, 'V');
        } else {
            // On guard: the blade up and forward.
            cell.line(13, 19, 18, 20, 'U');
            cell.line(13, 20, 18, 21, 'u');
            cell.set(19, 19, 's');
            cell.set(19, 20, 's');
            cell.set(20, 20, 's');
            cell.set(20, 18, 'h');
            cell.set(21, 19, 'b');
            cell.set(22, 20, 'h');
            cell.line(22, 18, 28, 12, 'W');
            cell.line(23, 18, 28, 13, 'V');
        }
        close_outline(cell);
        g.blit(cell, f * 32, 0);
    }
    return g;
}

// 85: a guard asleep on his feet, head nodding, with the z's rising.
Grid sleeping_guard()
{
    Person p = guard();
    p.look.colours['e'] = 'S'; // eyes shut: the upper row goes
    const Rows shut = {"", "", "", "", "", "", "", "......o..o......"};
    Grid g(128, 32);
    for (int f = 0; f < 4; ++f) {
        Grid cell(32, 32);
        const int nod = f == 1 || f == 2 ? 1 : 0;
        draw_figure(cell, 8, 0, p, down, tunic_down_pass, false, nod);
        stamp(cell, 8, p.body->head_row + nod, shut, p.look);
        Grid fitted = refit(cell, *p.body);
        // The z's, after the fit so the letters keep their shape; in their own colour, not the
        // guard's.
        const Rows small = {"WW", ".W", "WW"};
        const Rows big = {"WWW", "..W", ".W.", "WWW"};
        if (f >= 1) stamp(fitted, 23, 6 - f, small, Look{});
        if (f >= 2) stamp(fitted, 26, 4 - f, big, Look{});
        finish_figure(fitted, 16, p.outline);
        g.blit(fitted, f * 32, 0);
    }
    return g;
}

// 86: a maid sweeping the floor with a broom.
Grid sweeping_maid()
{
    const Rows kerchief = {
        "................",
        ".....oooooo.....",
        "....oWWWWWWo....",
        "...oWWWWWWWwo...",
        "...owwwwwwwwo...",
        "...oHHhHHhHho...",
        "...oH......Ho...",
        "...oh......ho...",
    };
    const Rows apron = {
        "", "", "",
        "......WWWW......",
        "......WWWw......",
        "......WWWw......",
        "......wwww......",
        "......WWWW......",
        ".....WWWWWw.....",
        ".....WWWWWw.....",
        ".....WWWWWw.....",
        ".....WWWWww.....",
        "....WWWWWWww....",
        "....wwwwwwww....",
    };
    Person p = dressed(robe_body,
                       {{'S', 's'}, {'s', 'S'}, {'A', 'n'}, {'a', 'B'}, {'T', 'w'}, {'K', 'w'}, {'j', 'G'},
                        {'F', 'b'}, {'f', 'k'}, {'H', 'B'}, {'h', 'b'}, {'W', 'w'}, {'w', 'G'}},
                       {}, {}, kerchief);
    p.torso[down] = apron;
    const int sweep[4] = {5, 8, 11, 8};
    Grid g(128, 32);
    for (int f = 0; f < 4; ++f) {
        Grid cell(32, 32);
        draw_figure(cell, 8, 0, p, down, robe_down_pass, false);
        Grid fitted = refit(cell, robe_body);
        const int bx = sweep[f];
        fitted.line(20, 19, bx + 3, 27, 'B');
        for (int x = bx; x < bx + 6; ++x) {
            fitted.set(x, 28, 'y');
            fitted.set(x, 29, 'o');
        }
        fitted.set(bx + 2, 27, 'b');
        fitted.set(bx + 3, 27, 'b');
        fitted.set(19, 19, 's');
        fitted.set(20, 20, 's');
        finish_figure(fitted, 16, p.outline);
        g.blit(fitted, f * 32, 0);
    }
    return g;
}

// 83: the credits' sign board, 192 x 104: hung on two chains, a frame of light wood round dark
// planks that the blue titles and orange names read well on. The texts start 13 (title) and 29
// (names) below its top and keep 19 pixels from its sides.
Grid sign_board()
{
    const int w = 192, h = 104, top = 6;
    Grid g(w, h);
    for (int x : {28, 161})
        for (int y = 0; y < top + 2; ++y) {
            g.set(x, y, 'k');
            g.set(x + 1, y, y % 3 == 0 ? 'q' : 'V');
            g.set(x + 2, y, y % 3 == 0 ? 'q' : 'v');
            g.set(x + 3, y, 'k');
        }
    for (int y = top; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int d = std::min({x, y - top, w - 1 - x, h - 1 - y}); // depth into the board
            char k;
            if (d == 0) k = 'k';
            else if (d <= 3) {
                const bool lit = x - 0 <= 3 || y - top <= 3; // the top and left of the frame
                const bool grain = (x * 7 + y * 3) % 23 == 0;
                k = lit ? (grain ? 'B' : 'n') : (grain ? 'b' : 'B');
            } else if (d == 4) k = 'k';
            else {
                const int py = y - top - 5;
                k = py % 16 == 15 ? 'k' : py % 16 == 0 ? 't' : 'b'; // seams between the boards
                if (py == 0) k = 'k'; // the frame's shadow on the boards
            }
            g.set(x, y, k);
        }
    // Long streaks of grain along the boards, the same every run.
    unsigned seed = 12345;
    auto next = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int i = 0; i < 70; ++i) {
        const int y = top + 5 + 2 + static_cast<int>(next(h - top - 12));
        if ((y - top - 5) % 16 == 15 || (y - top - 5) % 16 == 0) continue;
        const int x0 = 5 + static_cast<int>(next(w - 20)), len = 6 + static_cast<int>(next(24));
        for (int x = x0; x < std::min(w - 5, x0 + len); ++x)
            if (g.at(x, y) == 'b') g.set(x, y, 't');
    }
    // A knot here and there.
    for (const auto& [kx, ky] : std::vector<std::pair<int, int>>{{40, top + 30}, {131, top + 62}, {88, top + 84}}) {
        g.set(kx, ky, 'k');
        g.set(kx + 1, ky, 't');
        g.set(kx - 1, ky, 't');
    }
    // Iron studs in the corners of the frame.
    for (const auto& [sx, sy] : std::vector<std::pair<int, int>>{{1, top + 1}, {w - 4, top + 1}, {1, h - 4}, {w - 4, h - 4}}) {
        g.set(sx + 1, sy, 'V');
        g.set(sx, sy + 1, 'V');
        g.set(sx + 1, sy + 1, 'v');
        g.set(sx + 2, sy + 1, 'q');
        g.set(sx + 1, sy + 2, 'q');
    }
    return g;
}

} // namespace qir_tuln::people
