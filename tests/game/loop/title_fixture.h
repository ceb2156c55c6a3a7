// The title screen and the save menu through whole frames, in a fresh working folder (its saves/,
// rooms/ and config.ini), with the game's string tables and its own title room.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/room.h"
#include "engine/text/font.h"
#include "engine/text/strings.h"
#include "game/factory.h"
#include "game/tables.h"
#include "game/ui/message_box.h"
#include "game/ui/modal_choice.h"
#include "game/ui/title.h"
#include "tests/game/loop/play_fixture.h"
#include "tests/harness/harness.h"
#include "tests/support/temp_folder.h"

namespace qir_tuln::testing {

struct TitleTest : PlayTest {
    // Frames until a menu's frame box has opened and its list takes input.
    static constexpr int frame_opening = 10;

    TempFolder folder{"qm_title_"};
    void SetUp() override
    {
        ASSERT_TRUE(folder.made());
        PlayTest::SetUp();
        load_string_tables();
    }

    // The game's title room, its menu open and taking input.
    static game::obj_title* enter_title()
    {
        if (!load_room(game::title_room)) return nullptr;
        auto* title = dynamic_cast<game::obj_title*>(instance_first(game::type_title));
        if (title == nullptr) return nullptr;
        EXPECT_TRUE(run_passes(frame_opening));
        take_music();
        sounds();
        return title;
    }

    // Passes until the list's frame has opened (at most a few more than it takes).
    static bool open_list(const game::obj_modal_choice* list)
    {
        for (int frame = 0; frame < frame_opening + 3; ++frame) {
            const game::obj_message_box* box = list->frame();
            if (box != nullptr && box->openness >= 1.0f) return true;
            if (!run_passes(1)) return false;
        }
        return false;
    }

    // One pass with a real key down in it; it goes up in the next pass.
    static void pass_with_key(int scancode)
    {
        push_key_down(scancode);
        run_passes(1);
        push_key_up(scancode);
    }
};

} // namespace qir_tuln::testing
