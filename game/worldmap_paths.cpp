// The world map's path table: how the figure crosses each path piece of the tileset.
#include <cstddef>
#include <vector>

#include "game/worldmap.h"

namespace qir_tuln::game {

namespace {

// The waypoints of one way into a tile and where a path piece leads on after them.
struct Way {
    // Positions in the order they are walked, the last one on the edge or corner by which the
    // figure leaves a path piece. An empty list means the tile has no such way in.
    std::vector<PathPoint> points;
    int then = map_standing; // none: straight on
};

// Its empty list is what shuts the way; the direction beside it stays map_standing, so path()
// leaves the row's default in place.
const Way closed;

// A node stops the figure at the tile's centre; each open side can be entered.
PathTile node(bool left, bool right, bool up, bool down)
{
    PathTile row;
    row.kind = path_kind_node;
    // Same order as the entered_moving_* indexes. The flags name the direction of travel, not the
    // side of the tile: t[19] has false for right, so a figure moving right, coming in over the
    // left edge, is refused.
    const bool open[4] = {left, right, up, down};
    for (std::size_t i = 0; i < 4; ++i)
        if (open[i]) row.lists[i] = {{8, 8}};
    return row;
}

PathTile path(const Way& left, const Way& right, const Way& up, const Way& down)
{
    PathTile row;
    row.kind = path_kind_path;
    // The order has to match entered_moving_*, as in node(), because i indexes both the lists and
    // the continue directions.
    const Way* ways[4] = {&left, &right, &up, &down};
    for (std::size_t i = 0; i < 4; ++i) {
        row.lists[i] = ways[i]->points;
        if (ways[i]->then != map_standing) row.continue_direction[i] = ways[i]->then;
    }
    return row;
}

} // namespace

std::vector<PathTile> build_worldmap_path_table()
{
    // Rows not set here cannot be entered at all.
    std::vector<PathTile> t(worldmap_path_rows);
    // Each path row: the ways in when moving left, right, up and down.
    t[0] = node(true, true, true, true);
    // A straight piece needs only its far edge: moving left starts at the right side, so the one
    // waypoint has x 0.
    t[1] = path({{{0, 8}}, map_left}, {{{15, 8}}, map_right}, closed, closed);
    t[2] = path(closed, closed, {{{8, 0}}, map_up}, {{{8, 15}}, map_down});
    // A bend holds one curve walked from either end. Moving left goes through (9, 9) to the bottom
    // edge and on down; moving up passes the same (9, 9) to the right edge and on right. A changed
    // bend point must be changed in both lists.
    t[3] = path({{{9, 9}, {8, 15}}, map_down}, closed, {{{9, 9}, {15, 8}}, map_right}, closed);
    t[4] = node(true, true, true, true);
    t[5] = path(closed, {{{7, 9}, {8, 15}}, map_down}, {{{7, 9}, {0, 8}}, map_left}, closed);
    t[6] = path({{{13, 12}, {10, 15}}, map_down}, closed, {{{13, 12}, {15, 10}}, map_right}, closed);
    t[7] = path({{{8, 8}, {3, 9}, {0, 10}}, map_left}, {{{3, 9}, {8, 8}, {15, 8}}, map_right}, closed, closed);
    // Edge heights have to agree between neighbours or the figure jogs at the seam: moving right
    // this piece ends at (15, 10), and t[7], moving left, ends at (0, 10).
    t[8] = path({{{12, 9}, {7, 8}, {0, 8}}, map_left}, {{{7, 8}, {12, 9}, {15, 10}}, map_right}, closed, closed);
    t[9] = path(closed, {{{3, 12}, {5, 15}}, map_down}, {{{3, 12}, {0, 10}}, map_left}, closed);
    t[10] = path({{{9, 10}, {7, 6}, {7, 0}}, map_up}, closed, closed, {{{7, 6}, {9, 10}, {15, 15}}, map_down_right});
    // There are four lists but eight directions, so diagonal pieces file their ways under left and
    // right: down-left is in the left list, up-right in the right one.
    t[12] = path({{{0, 15}}, map_down_left}, {{{15, 0}}, map_up_right}, closed, closed);
    t[16] = node(true, true, true, true);
    t[17] = path({{{0, 8}}, map_left}, {{{15, 8}}, map_right}, closed, closed);
    t[18] = path(closed, closed, {{{8, 0}}, map_up}, {{{8, 15}}, map_down});
    t[19] = node(true, false, true, true);
    t[20] = node(true, true, true, true);
    t[21] = node(false, true, true, true);
    t[22] = path(closed, closed, {{{8, 6}, {9, 0}}, map_up}, {{{8, 6}, {8, 15}}, map_down});
    t[25] = path(closed, closed, {{{7, 6}, {6, 0}}, map_up}, {{{7, 6}, {8, 15}}, map_down});
    t[26] = path({{{9, 6}, {8, 9}, {8, 15}}, map_down}, closed, {{{8, 9}, {9, 6}, {15, 0}}, map_up_right}, closed);
    t[27] = path({{{0, 0}}, map_up_left}, {{{15, 15}}, map_down_right}, closed, closed);
    t[29] = node(true, true, true, true);
    t[35] = path({{{9, 6}, {8, 0}}, map_up}, closed, closed, {{{9, 6}, {15, 7}}, map_right});
    t[36] = node(true, true, false, true);
    t[37] = path(closed, {{{7, 6}, {8, 0}}, map_up}, closed, {{{7, 6}, {0, 7}}, map_left});
    t[38] = path(closed, closed, {{{8, 8}, {8, 0}}, map_up}, {{{8, 8}, {10, 15}}, map_down});
    t[41] = path(closed, closed, {{{7, 8}, {8, 0}}, map_up}, {{{7, 8}, {6, 15}}, map_down});
    t[42] = path(closed, {{{7, 8}, {8, 5}, {8, 0}}, map_up}, closed, {{{8, 5}, {7, 8}, {0, 15}}, map_down_left});
    t[44] = path(closed, {{{7, 7}, {8, 9}, {8, 15}}, map_down}, {{{8, 9}, {7, 7}, {0, 0}}, map_up_left}, closed);
    t[54] = path({{{13, 3}, {10, 0}}, map_up}, closed, closed, {{{13, 3}, {15, 5}}, map_right});
    t[55] = path({{{10, 8}, {5, 7}, {0, 5}}, map_left}, {{{5, 7}, {10, 8}, {15, 8}}, map_right}, closed, closed);
    t[56] = path({{{10, 7}, {5, 8}, {0, 8}}, map_left}, {{{5, 8}, {10, 7}, {15, 5}}, map_right}, closed, closed);
    t[57] = path(closed, {{{3, 3}, {5, 0}}, map_up}, closed, {{{3, 3}, {0, 5}}, map_left});
    t[58] = path({{{10, 8}, {6, 9}, {0, 15}}, map_down_left}, {{{6, 9}, {10, 8}, {15, 8}}, map_right}, closed, closed);
    t[59] = path({{{9, 9}, {5, 8}, {0, 8}}, map_left}, {{{5, 8}, {9, 9}, {15, 0}}, map_up_right}, closed, closed);
    t[60] = path({{{10, 8}, {7, 7}, {0, 0}}, map_up_left}, {{{7, 7}, {10, 8}, {15, 8}}, map_right}, closed, closed);
    t[61] = path({{{9, 9}, {5, 8}, {0, 8}}, map_left}, {{{5, 8}, {9, 9}, {15, 15}}, map_down_right}, closed, closed);
    return t;
}

} // namespace qir_tuln::game
