/*
 * Checks the page arithmetic, key handling and drawn places that the debug list screens share. The
 * tables put a page and cursor into the global debug_menu, let debug_menu_page correct them
 * against the length of the list, and hand the DebugPage it returns to debug_menu_list_keys
 * together with simulated key presses. Results are read back partly from return values and partly
 * from debug_menu itself. The drawing cases compare recorded text calls, position included, so a
 * layout change of one pixel fails them.
 */
#include "engine/debug/debug_screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "tests/support/engine_state.h"
#include "tests/support/key_edges.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/scoped_value.h"

namespace qir_tuln {
namespace {

class DebugScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The menu, the input arrays and the view are globals, so whatever an earlier test left
        // behind has to go before the key arrays are set up, one slot for each SDL scancode.
        testing::reset_engine_state();
        allocate_input_state(SDL_NUM_SCANCODES);
    }
    void TearDown() override { testing::reset_engine_state(); }
};

TEST_F(DebugScreen, RowsPerPageAndPageCount)
{
    EXPECT_EQ(debug_rows_per_page(360, 10), 27);
    EXPECT_EQ(debug_rows_per_page(720, 10), 55);
    // A screen far too low for a list still gives one row, which keeps the row count usable as a
    // divisor.
    EXPECT_EQ(debug_rows_per_page(20, 10), 1);
    const struct {
        int count, rows, pages;
    } cases[] = {{0, 27, 0}, {1, 27, 1}, {27, 27, 1}, {28, 27, 2}, {54, 27, 2}, {55, 27, 3}};
    // The division rounds up: 54 entries fill two pages of 27, the 55th opens a third, and an
    // empty list has no pages at all.
    for (const auto& c : cases) EXPECT_EQ(debug_page_count(c.count, c.rows), c.pages) << c.count;
}

TEST_F(DebugScreen, PageRowsAndTheCorrectionOfCursorAndPage)
{
    testing::RecordingCanvas canvas;
    const struct {
        const char* name;
        int count, page, cursor;
        int first, rows, page_after, cursor_after;
    } cases[] = {
        {"first page of 28", 28, 1, 5, 0, 27, 1, 5},
        {"second page of 28 shows one", 28, 2, 0, 27, 1, 2, 0},
        {"cursor past the rows shown", 28, 2, 3, 27, 1, 2, 0},
        {"page left over from a longer list", 5, 3, 2, 0, 0, 1, 0},
        {"empty list", 0, 1, 0, 0, 0, 1, 0},
    };
    // With 27 rows to a page, page 2 of 28 entries starts at index 27 and holds one row, so a
    // cursor on 3 falls back to 0. Page 3 of a five-entry list does not exist: that call returns
    // no rows and only puts page and cursor back to 1 and 0.
    for (const auto& c : cases) {
        debug_menu_set_page(c.page);
        debug_menu_set_cursor(c.cursor);
        const DebugPage page = debug_menu_page(c.count);
        EXPECT_EQ(page.first, c.first) << c.name;
        EXPECT_EQ(page.rows, c.rows) << c.name;
        EXPECT_EQ(debug_menu.page, c.page_after) << c.name;
        EXPECT_EQ(debug_menu.cursor, c.cursor_after) << c.name;
    }
    // The pass after the empty one shows page 1.
    debug_menu_set_page(3);
    debug_menu_page(5);
    EXPECT_EQ(debug_menu_page(5).rows, 5);
}

TEST_F(DebugScreen, ListKeysMoveAndWrap)
{
    testing::RecordingCanvas canvas;
    const struct {
        const char* name;
        std::initializer_list<SDL_Scancode> keys;
        int page, cursor;
        int page_after, cursor_after, chosen;
        bool escape;
    } cases[] = {
        {"down", {SDL_SCANCODE_DOWN}, 1, 0, 1, 1, -1, false},
        {"down from the last row", {SDL_SCANCODE_DOWN}, 1, 26, 1, 0, -1, false},
        {"up from the first row", {SDL_SCANCODE_UP}, 1, 0, 1, 26, -1, false},
        {"down wins over up", {SDL_SCANCODE_DOWN, SDL_SCANCODE_UP}, 1, 3, 1, 4, -1, false},
        {"up on a one-row page", {SDL_SCANCODE_UP}, 2, 0, 2, 0, -1, false},
        {"right", {SDL_SCANCODE_RIGHT}, 1, 0, 2, 0, -1, false},
        {"right from the last page", {SDL_SCANCODE_RIGHT}, 2, 0, 1, 0, -1, false},
        {"left from the first page", {SDL_SCANCODE_LEFT}, 1, 0, 2, 0, -1, false},
        {"return", {SDL_SCANCODE_RETURN}, 1, 4, 1, 4, 4, false},
        {"return on page 2", {SDL_SCANCODE_RETURN}, 2, 0, 2, 0, 27, false},
        {"return after the move", {SDL_SCANCODE_UP, SDL_SCANCODE_RETURN}, 1, 0, 1, 26, 26, false},
        {"right then return picks from the new page", {SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN}, 1, 0, 2, 0, 27, false},
        {"escape", {SDL_SCANCODE_ESCAPE}, 1, 2, 1, 2, -1, true},
    };
    for (const auto& c : cases) {
        debug_menu_set_page(c.page);
        debug_menu_set_cursor(c.cursor);
        // The page is worked out before the keys arrive, as the list handler needs its row count
        // to wrap the cursor: up from row 0 of 27 lands on 26.
        const DebugPage page = debug_menu_page(28);
        testing::press_keys(c.keys);
        // Arrows act before Return, so the choice is made from the corrected place. Right and
        // Return together from page 1 give page 2, cursor 0 and index (2 - 1) x 27 + 0 = 27.
        // Without a choice the index is -1.
        const DebugListKeys keys = debug_menu_list_keys(page);
        EXPECT_EQ(debug_menu.page, c.page_after) << c.name;
        EXPECT_EQ(debug_menu.cursor, c.cursor_after) << c.name;
        EXPECT_EQ(keys.chosen, c.chosen) << c.name;
        EXPECT_EQ(keys.escape, c.escape) << c.name;
    }
}

TEST_F(DebugScreen, CursorOrderDecidesWhenBothArrowsWentDown)
{
    const struct {
        DebugKeyOrder order;
        std::initializer_list<SDL_Scancode> keys;
        int cursor, after;
    } cases[] = {
        {DebugKeyOrder::down_first, {SDL_SCANCODE_DOWN, SDL_SCANCODE_UP}, 2, 3},
        {DebugKeyOrder::up_first, {SDL_SCANCODE_DOWN, SDL_SCANCODE_UP}, 2, 1},
        {DebugKeyOrder::up_first, {SDL_SCANCODE_UP}, 0, 8},
        {DebugKeyOrder::down_first, {SDL_SCANCODE_DOWN}, 8, 0},
        {DebugKeyOrder::down_first, {}, 4, 4},
    };
    for (const auto& c : cases) {
        debug_menu_set_cursor(c.cursor);
        testing::press_keys(c.keys);
        // One call moves one step even with both arrows down; the order argument names the key
        // that wins. In a list of 9, up from 0 wraps to 8 and down from 8 wraps to 0.
        debug_menu_move_cursor(9, c.order);
        EXPECT_EQ(debug_menu.cursor, c.after) << c.cursor;
    }
}

TEST_F(DebugScreen, SharedPlacesOnTheLogicalScreen)
{
    testing::RecordingCanvas canvas;
    debug_draw_title("Overlay");
    debug_draw_title_note("room.trm");
    debug_draw_settings_labels({"One", "Two"});
    debug_draw_settings_value(1, "Yes");
    debug_draw_cursor(debug_layout().list_top(), 2);
    debug_draw_total(28);
    debug_draw_page_line(2, 2);
    debug_draw_nothing_to_display();
    // On the 640 x 360 view the right-hand texts end at x = 608, with characters 6 wide:
    // "room.trm" starts at 608 - 8 x 6 = 560 and "Yes" at 608 - 3 x 6 = 590. The centred line of
    // 19 characters starts at (640 - 114) / 2 = 263. Value row 1 lies 10 below the first label, at
    // 46.
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{
                                "text 32 18 Overlay",
                                "text 560 18 room.trm",
                                "text 64 36 One\nTwo",
                                "text 590 46 Yes",
                                "text 32 56 >",
                                "text 64 346 Total: 28",
                                "text 542 346 Page 2 of 2",
                                "text 263 175 Nothing to display.",
                            }));
}

TEST_F(DebugScreen, PlacesFollowTheViewSize)
{
    testing::RecordingCanvas canvas;
    // Sizes that give fractions show that places are truncated: rounding would put the title at 17
    // and the total at 90.
    testing::ScopedValue w(view.width, 333);
    testing::ScopedValue h(view.height, 101);
    debug_draw_title("T");
    debug_draw_total(0);
    // 0.05 x 333 = 16.65, 0.05 x 101 = 5.05; 0.99 x 101 - 10 = 89.99.
    EXPECT_EQ(canvas.texts(), (std::vector<std::string>{"16 5 T", "33 89 Total: 0"}));
}

} // namespace
} // namespace qir_tuln
