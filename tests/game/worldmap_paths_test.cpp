// The world map's path table: which rows can be entered which way, and that every path piece
// leads out across the edge of its tile it continues through.
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fix16.h"
#include "game/worldmap.h"

using namespace qir_tuln;
using qir_tuln::game::PathPoint;
using qir_tuln::game::PathTile;

namespace {

// Per row: '.' a row that cannot be entered, else its kind (N node, P path) and the open ways in
// when moving left, right, up and down (L R U D, '-' closed).
std::string shape_of(const PathTile& row)
{
    std::string ways;
    const char open[4] = {'L', 'R', 'U', 'D'};
    for (std::size_t i = 0; i < 4; ++i) ways += row.lists[i].empty() ? '-' : open[i];
    if (ways == "----") return ".";
    return (row.kind == game::path_kind_node ? "N" : "P") + ways;
}

// Whether a point lies on the edge of a 16-pixel tile that a move in direction d crosses.
bool on_leaving_edge(const PathPoint& p, int d)
{
    const bool left = p.x == 0, right = p.x == 15, top = p.y == 0, bottom = p.y == 15;
    switch (d) {
    case game::map_up: return top;
    case game::map_up_right: return top && right;
    case game::map_right: return right;
    case game::map_down_right: return bottom && right;
    case game::map_down: return bottom;
    case game::map_down_left: return bottom && left;
    case game::map_left: return left;
    case game::map_up_left: return top && left;
    default: return false;
    }
}

} // namespace

TEST(WorldMapPaths, EachRowOpensTheWaysItsPieceIsDrawnWith)
{
    const std::vector<std::string> expected = {
        "NLRUD", "PLR--", "P--UD", "PL-U-", "NLRUD", "P-RU-", "PL-U-", "PLR--", // 0
        "PLR--", "P-RU-", "PL--D", ".",     "PLR--", ".",     ".",     ".",     // 8
        "NLRUD", "PLR--", "P--UD", "NL-UD", "NLRUD", "N-RUD", "P--UD", ".",     // 16
        ".",     "P--UD", "PL-U-", "PLR--", ".",     "NLRUD", ".",     ".",     // 24
        ".",     ".",     ".",     "PL--D", "NLR-D", "P-R-D", "P--UD", ".",     // 32
        ".",     "P--UD", "P-R-D", ".",     "P-RU-", ".",     ".",     ".",     // 40
        ".",     ".",     ".",     ".",     ".",     ".",     "PL--D", "PLR--", // 48
        "PLR--", "P-R-D", "PLR--", "PLR--", "PLR--", "PLR--", ".",     ".",     // 56
    };
    const std::vector<PathTile> table = game::build_worldmap_path_table();
    ASSERT_EQ(table.size(), 64u);
    std::vector<std::string> shapes;
    for (const PathTile& row : table) shapes.push_back(shape_of(row));
    EXPECT_EQ(shapes, expected);
    for (const PathTile& row : table) EXPECT_EQ(row.speed, fix16_one);
}

TEST(WorldMapPaths, EveryWayThroughAPieceStaysInsideAndEndsOnTheEdgeItLeavesBy)
{
    const std::vector<PathTile> table = game::build_worldmap_path_table();
    for (std::size_t id = 0; id < table.size(); ++id) {
        const PathTile& row = table[id];
        for (std::size_t way = 0; way < 4; ++way) {
            SCOPED_TRACE("row " + std::to_string(id) + ", way " + std::to_string(way));
            for (const PathPoint& p : row.lists[way]) {
                EXPECT_TRUE(p.x >= 0 && p.x < 16 && p.y >= 0 && p.y < 16) << p.x << ", " << p.y;
            }
            if (row.kind == game::path_kind_node) {
                // Straight on, for an unlocker crossing it.
                const int straight[4] = {game::map_left, game::map_right, game::map_up, game::map_down};
                EXPECT_EQ(row.continue_direction[way], straight[way]);
                if (!row.lists[way].empty()) {
                    EXPECT_EQ(row.lists[way], (std::vector<PathPoint>{{8, 8}}));
                }
            } else if (!row.lists[way].empty()) {
                EXPECT_TRUE(on_leaving_edge(row.lists[way].back(), row.continue_direction[way]))
                    << "continues " << row.continue_direction[way];
            }
        }
    }
}
