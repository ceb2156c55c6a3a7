// The bodies every walk sheet is made of, the person drawn on them, and the poses built on the
// same figure.
#pragma once

#include "tools/people/grid.h"

#include <vector>

namespace qir_tuln::people {

enum Direction { up = 0, right = 1, down = 2, left = 3 };

// A body kind: its templates by direction and pose (contact, pass, other contact), where the
// head goes and how far the whole figure is moved down in its cell.
struct Body {
    const Rows* pose[3][3]; // [up, right, down][contact, pass, contact]
    bool mirror_second_contact[3];
    int head_row;
    int body_row;
    // The templates are drawn tall and narrow-headed; refit() widens the head by two columns,
    // adds a row to it and drops these cell rows, for the hero's stocky build.
    bool widen_head;
    std::vector<int> dropped_rows;
};

extern const Body tunic_body;
extern const Body child_body;
extern const Body robe_body;

// Body templates the poses start from.
extern const Rows tunic_down_pass;
extern const Rows robe_down_pass;
extern const Rows robe_right_step_back_arm;

// One person: colours, a body, and overlays per direction (up, right, down; left mirrors right)
// for the head (hair, hats, beards) and for the body (cloaks, tabards).
struct Person {
    Look look;
    const Body* body = &tunic_body;
    Rows head[3];
    Rows torso[3];
    char outline = 'k';
    bool floats = false; // drifts: no feet, rises a pixel on the contact frames
};

// A person of a body and colours, wearing head overlays in the up, right and down views.
Person dressed(const Body& body, std::map<char, char> colours, const Rows& up_head, const Rows& right_head,
               const Rows& down_head);

// The final cell from one drawn in the template layout (see Body).
Grid refit(const Grid& drawn, const Body& b);

// Closes the outline of a fitted figure, then lays a soft shadow on the ground under the feet of
// it (16 wide, its middle at cx); in this order the shadow cannot keep the outline open.
void finish_figure(Grid& g, int cx, char outline);

// The figure of a person in one view (up, right or down), from a body template, at (x0, y0) of a
// 16 x 32 cell in the template layout; head_dy moves the head alone. Mirrored for the left.
void draw_figure(Grid& g, int x0, int y0, const Person& p, int view, const Rows& body, bool mirror,
                 int head_dy = 0, bool mirror_body = false);

// Four frames in four rows: up, right, down, left; frames 0 and 2 step, 1 and 3 pass.
Grid walk_sheet(const Person& p);

// Rows of a 32-wide cell from a 16-wide drawing of its middle (the figure stands at 8 to 23).
Rows middle(const Rows& rows);

// The front view's hanging arms taken away (the one on the left of the picture, or both), for
// poses that draw their own.
extern const Rows no_left_arm_down;
extern const Rows no_arms_down;

// One 32 x 32 pose frame at (x0, y0): the person's figure, arms cleared when asked, then the
// overlay of the whole cell; dx moves the figure and overlay together.
void draw_pose(Grid& g, int x0, int y0, const Person& p, int view, const Rows& body, const Rows* clear_arms,
               const Rows& overlay, bool mirror = false, int head_dy = 0, int dx = 0);

} // namespace qir_tuln::people
