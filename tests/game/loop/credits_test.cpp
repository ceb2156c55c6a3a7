// The credits through whole frames: a sign's slide, rest and leave (with a board of any height or
// none), the controller's scene from the first caption to the title room, and the closing cover
// wherever the view stands.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/gfx/screen.h"
#include "engine/input/bindings.h"
#include "engine/object.h"
#include "engine/room.h"
#include "engine/sprite.h"
#include "engine/text/font.h"
#include "engine/text/strings.h"
#include "game/character.h"
#include "game/credits.h"
#include "game/factory.h"
#include "game/tables.h"
#include "game/ui/message_queue.h"
#include "tests/game/loop/play_fixture.h"
#include "tests/harness/pictures.h"

using namespace qir_tuln;
using qir_tuln::game::obj_character;
using qir_tuln::game::obj_credits_controller;
using qir_tuln::game::obj_credits_sign;
using qir_tuln::testing::run_passes;
using qir_tuln::testing::take_music;

namespace {

struct Credits : qir_tuln::testing::PlayTest {
    // Passes until the controller reaches the phase; false past the budget.
    static bool run_to_phase(const obj_credits_controller& c, int phase, int budget)
    {
        for (int n = 0; n < budget && c.phase != phase; ++n)
            if (!run_passes(1)) return false;
        return c.phase == phase;
    }
};

} // namespace

TEST_F(Credits, ASignSlidesDownRestsAndLeaves)
{
    ASSERT_EQ(target_fps, 60);
    struct Case {
        const char* what;
        int page;
        int board_height; // -1: the game's board; -2: a picture that is missing
        int drop;         // how far it comes down
        bool leaves;
    };
    const Case cases[] = {
        {"the game's board", 0, -1, 104, true},
        {"a 40-pixel board", 2, 40, 40, true},
        {"no picture still stops", 1, -2, 1, true},
        {"the last page stays", 5, 40, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_object_registries();
        auto* sign = create<obj_credits_sign>(224, 4, game::type_credits_sign, c.page);
        ASSERT_NE(sign, nullptr);
        if (c.board_height >= 0) sign->sprite->cell_height = c.board_height;
        if (c.board_height == -2) {
            sign->set_sprite(9999);
            ASSERT_EQ(sign->sprite->cell_height, 0);
        }
        // Down one pixel a frame, 480 frames at rest, then up to 60 above the start.
        std::vector<int> expected;
        for (int k = 1; k <= c.drop; ++k) expected.push_back(4 + k);
        expected.insert(expected.end(), 479, 4 + c.drop);
        if (c.leaves)
            for (int y = 4 + c.drop - 1; y >= -55; --y) expected.push_back(y);
        else expected.insert(expected.end(), 200, 4 + c.drop);
        std::vector<int> seen;
        for (std::size_t n = 0; n < expected.size(); ++n) {
            ASSERT_TRUE(run_passes(1));
            ASSERT_TRUE(instance_is_registered(sign)) << n;
            seen.push_back(sign->y);
        }
        EXPECT_EQ(seen, expected);
        ASSERT_TRUE(run_passes(1));
        EXPECT_EQ(instance_is_registered(sign), !c.leaves) << "gone in the step from -55 to -56";
        EXPECT_EQ(instance_exists(game::type_credits_sign), !c.leaves);
    }
}

TEST_F(Credits, TheSceneRunsFromTheFirstCaptionToTheTitle)
{
    // The three who walk together, then the controller, as in the ending room.
    const std::pair<int, int> starts[] = {{100, 214}, {120, 212}, {176, 212}};
    std::vector<obj_character*> cast;
    for (const auto& [x, y] : starts) cast.push_back(create<obj_character>(x, y, game::type_character));
    ASSERT_EQ(cast[2]->instance_id, 2);
    auto* credits = create<obj_credits_controller>(0, 0, game::type_credits_controller);
    ASSERT_NE(credits, nullptr);
    take_music();

    // The first caption, right-aligned at 590 on line 300, neither fading nor waiting for confirm.
    for (int n = 0; n < 200 && !instance_exists(game::type_message_queue); ++n) ASSERT_TRUE(run_passes(1));
    auto* queue = dynamic_cast<game::obj_message_queue*>(instance_first(game::type_message_queue));
    ASSERT_NE(queue, nullptr);
    ASSERT_FALSE(queue->messages.empty());
    const game::Message& caption = queue->messages.front();
    EXPECT_EQ(caption.style.text_x, 590 - default_font()->measure_width(translate("END_SCENE_1")));
    EXPECT_EQ(caption.style.text_y, 300);
    EXPECT_FALSE(caption.fade);
    EXPECT_FALSE(caption.modal);

    ASSERT_TRUE(run_to_phase(*credits, 5, 3000));
    const int ends[][2] = {{144, 214}, {144, 212}, {144, 212}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cast[i]->x, ends[i][0]);
        EXPECT_EQ(cast[i]->y, ends[i][1]);
        EXPECT_TRUE(cast[i]->no_clip);
        EXPECT_EQ(cast[i]->fixed_facing, i > 0);
        EXPECT_EQ(cast[i]->sprite->sprite_id == 84, i > 0);
    }
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(take_music(), std::vector<int>{game::mus_credits});

    // Each board comes in the very frame the one before it goes; presses meanwhile do nothing.
    for (int page = 0; page < 6; ++page) {
        SCOPED_TRACE(page);
        auto* sign = dynamic_cast<obj_credits_sign*>(instance_first(game::type_credits_sign));
        if (sign == nullptr) {
            ASSERT_TRUE(run_passes(1));
        }
        sign = dynamic_cast<obj_credits_sign*>(instance_first(game::type_credits_sign));
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(sign->custom_int, page);
        EXPECT_EQ(credits->phase, 7 + page);
        if (page == 5) break;
        pass_with(ButtonPrimary, forced_pressed);
        for (int n = 0; n < 2000 && instance_is_registered(sign); ++n) ASSERT_TRUE(run_passes(1));
        ASSERT_FALSE(instance_is_registered(sign));
        ASSERT_EQ(instance_count(game::type_credits_sign), 1) << "no gap between two boards";
    }
    ASSERT_TRUE(run_to_phase(*credits, 12, 3000));

    // A press, 255 frames of cover, then the title.
    pass_with(ButtonPrimary, forced_pressed);
    ASSERT_EQ(credits->phase, 13);
    ASSERT_TRUE(run_passes(255));
    EXPECT_EQ(credits->overlay_alpha, 255);
    EXPECT_EQ(current_room_path, "");
    ASSERT_TRUE(run_passes(1));
    EXPECT_EQ(current_room_path, "rooms/title.trm");
    EXPECT_EQ(transition_callback, &transition_fade_black);
}

TEST_F(Credits, TheCoverFillsTheScreenWhereverTheViewStands)
{
    zoom = 0.0f;
    set_viewport(640, 360, 1);
    make_room(1600, 1200);
    auto* credits = create<obj_credits_controller>(0, 0, game::type_credits_controller);
    ASSERT_NE(credits, nullptr);
    credits->overlay_alpha = 255;
    // Pixels still white after the draw: none under the cover, all without it.
    glClearColor(1, 1, 1, 1);
    for (const auto& [vx, vy] : {std::pair{0, 0}, std::pair{400, 300}, std::pair{960, 840}}) {
        for (const int phase : {12, 13}) {
            SCOPED_TRACE(std::to_string(vx) + ", " + std::to_string(vy) + " phase " + std::to_string(phase));
            credits->phase = phase;
            set_view_position(vx, vy);
            reset_projection();
            glClear(GL_COLOR_BUFFER_BIT);
            credits->draw();
            EXPECT_EQ(qir_tuln::testing::count_red(0, 0, 640, 360), phase == 13 ? 0 : 640 * 360);
        }
    }
    glClearColor(0, 0, 0, 0);
    set_view_position(0, 0);
}
