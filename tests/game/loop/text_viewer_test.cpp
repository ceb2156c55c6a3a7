// The text-file viewer through whole frames: reading the file (line ends, no file, a folder by its
// name, odd bytes), paging with Up and Down and the held-key repeat, closing, and the text drawn in
// the box's own screen coordinates wherever the camera is.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "engine/gfx/draw.h"
#include "engine/gfx/screen.h"
#include "engine/input/bindings.h"
#include "engine/text/font.h"
#include "game/ui/message_box.h"
#include "game/ui/modal_choice.h"
#include "game/ui/text_viewer.h"
#include "tests/game/loop/play_fixture.h"

using namespace qir_tuln;
using qir_tuln::game::obj_message_box;
using qir_tuln::game::obj_modal_choice;
using qir_tuln::game::obj_text_file_box;
using qir_tuln::game::text_lines_window;
using qir_tuln::testing::run_passes;

namespace {

// The viewer is created without a path, so a test decides what it reads by putting something under
// this name in the working folder before the viewer's first step.
const std::string text_file = "oss_attributions.txt";
const std::vector<std::string> cursor_sound{"sfx/cursor.wav"};
const std::vector<std::string> no_sound{};

// "line 0" to "line <n - 1>", one a line, no final line break.
std::string numbered_lines(int first, int count)
{
    std::string text;
    for (int i = first; i < first + count; ++i) {
        if (!text.empty()) text += '\n';
        text += "line " + std::to_string(i);
    }
    return text;
}

struct TextViewer : qir_tuln::testing::PlayTest {
    void TearDown() override
    {
        std::error_code ignored;
        // remove_all takes a file as well as the folder one test makes, and the error_code form
        // does not throw when there is nothing to remove.
        std::filesystem::remove_all(text_file, ignored);
        PlayTest::TearDown();
    }

    static void write_file(const std::string& bytes)
    {
        // Binary mode writes the line ends as the test spells them, where a text stream may turn a
        // line feed into CR LF on some platforms. Truncating drops the bytes of the case before.
        std::ofstream out(text_file, std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good());
    }

    // A viewer past its first step with its box fully open, and nothing heard yet.
    obj_text_file_box* open_viewer()
    {
        auto* viewer = create<obj_text_file_box>(0, 0, game::type_text_file_box);
        if (viewer == nullptr) return nullptr;
        // The box is there only after the viewer has run a pass, so it is not read before this
        // one.
        EXPECT_TRUE(run_passes(1));
        EXPECT_NE(viewer->box, nullptr);
        // The limit of twelve passes turns a box that never opens into a failed check below
        // instead of an endless loop, and the null test covers a box that went away meanwhile.
        for (int pass = 0; pass < 12 && viewer->box != nullptr && viewer->box->openness < 1.0f; ++pass) run_passes(1);
        EXPECT_TRUE(viewer->box == nullptr || viewer->box->openness >= 1.0f);
        sounds();
        return viewer;
    }
};

} // namespace

TEST(TextViewerWindow, TakesTheLinesAskedForOrWhatIsLeft)
{
    struct Case {
        const char* text;
        int first;
        int count;
        const char* window;
    } cases[] = {
        {"a\nb\nc\nd", 0, 2, "a\nb"},
        {"a\nb\nc\nd", 1, 2, "b\nc"},
        {"a\nb\nc\nd", 2, 20, "c\nd"},
        {"a\nb\nc\nd", 3, 1, "d"},
        {"a\nb\nc\nd", 4, 1, ""},
        {"a\nb\n", 2, 1, ""},
        {"a\n\nc", 1, 2, "\nc"},
        {"", 0, 20, ""},
        {"a\nb", 0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text_lines_window(c.text, c.first, c.count), c.window)
            << c.text << " from " << c.first << ", " << c.count;
}

TEST_F(TextViewer, CountsLinesAndDropsTheCarriageReturns)
{
    // The count is the number of line feeds plus one, so a final break adds an empty line and an
    // empty file still has one. A carriage return goes only when a line feed follows it.
    struct Case {
        const char* what;
        std::string bytes;
        int line_count;
        std::string text;
    } cases[] = {
        {"no final break", "a\nb", 2, "a\nb"},
        {"a final break", "a\nb\n", 3, "a\nb\n"},
        {"CR LF", "a\r\nb\r\n", 3, "a\nb\n"},
        {"a lone CR stays", "a\rb", 1, "a\rb"},
        {"empty", "", 1, ""},
        {"a leading blank line", "\nb", 2, "\nb"},
    };
    for (const Case& c : cases) {
        // The viewer of the case before is still open, and without this it would go on running in
        // the passes of the new one.
        reset_object_registries();
        write_file(c.bytes);
        obj_text_file_box* viewer = open_viewer();
        ASSERT_NE(viewer, nullptr) << c.what;
        EXPECT_EQ(viewer->line_count, c.line_count) << c.what;
        EXPECT_EQ(viewer->full_text, c.text) << c.what;
        EXPECT_EQ(viewer->window_text, c.text) << c.what;
    }
}

TEST_F(TextViewer, NoFileOrAFolderByItsNameGivesAnEmptyBoxThatStillCloses)
{
    // The order matters: the first round needs nothing under the name, the second puts a folder
    // there, and TearDown takes it away.
    for (const bool folder : {false, true}) {
        reset_object_registries();
        if (folder) {
            ASSERT_TRUE(std::filesystem::create_directory(text_file));
        }
        obj_text_file_box* viewer = open_viewer();
        ASSERT_NE(viewer, nullptr) << folder;
        obj_message_box* box = viewer->box;
        ASSERT_NE(box, nullptr) << folder;
        EXPECT_EQ(viewer->line_count, 0) << folder;
        EXPECT_EQ(viewer->full_text, "") << folder;
        // With no text to measure only the 16 pixels added to the text width are left, while the
        // height stays that of a full page of twenty lines.
        EXPECT_EQ(box->width, 16) << folder;
        EXPECT_EQ(box->height, 20 * 16 + 11) << folder;
        pass_with(ButtonDown, forced_pressed);
        EXPECT_EQ(sounds(), no_sound) << folder;
        pass_with(ButtonPrimary, forced_pressed);
        EXPECT_EQ(sounds(), std::vector<std::string>{"sfx/cancel.wav"}) << folder;
        EXPECT_FALSE(instance_exists(game::type_text_file_box)) << folder;
    }
}

TEST_F(TextViewer, TheBoxIsAsWideAsTheWidestLineOfTheWholeFileAndCentred)
{
    const Font* font = default_font();
    ASSERT_EQ(font->line_height, 16);
    const std::string widest = "the widest line, far below the first page";
    // The widest line is the thirty-first, outside the first page of twenty, so a width taken from
    // the visible lines alone would come out too small.
    write_file(numbered_lines(0, 30) + "\n" + widest + "\nshort");
    obj_text_file_box* viewer = open_viewer();
    ASSERT_NE(viewer, nullptr);
    obj_message_box* box = viewer->box;
    ASSERT_NE(box, nullptr);
    const int width = font->measure_width(widest) + 16;
    // Keeps the test meaningful: if the first page were as wide as the long line, the width check
    // below could not tell a page from the whole file.
    ASSERT_GT(width, font->measure_width(numbered_lines(0, 20)) + 16);
    EXPECT_EQ(box->width, width);
    EXPECT_EQ(box->height, 331);
    EXPECT_EQ(box->x, 320 - width / 2);
    // The centre is that of a 640 by 360 screen. The odd height is halved downwards: 331 / 2 is
    // 165, so the box starts at y 15.
    EXPECT_EQ(box->y, 180 - 331 / 2);
    EXPECT_EQ(box->depth, -19999);
    EXPECT_EQ(viewer->window_text, numbered_lines(0, 20));
}

TEST_F(TextViewer, PagesForwardToTheLastLineAndBackToTheFirst)
{
    write_file(numbered_lines(0, 45));
    obj_text_file_box* viewer = open_viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->line_count, 45);
    // Down 30 times: 25 lines scroll, then the last line is the twentieth shown.
    for (int press = 1; press <= 30; ++press) {
        pass_with(ButtonDown, forced_pressed);
        const int first = press <= 25 ? press : 25;
        EXPECT_EQ(viewer->first_line, first) << press;
        EXPECT_EQ(viewer->window_text, numbered_lines(first, 20)) << press;
        EXPECT_EQ(sounds(), press <= 25 ? cursor_sound : no_sound) << press;
        // The release makes the next round a new press. Without it the button might count as held
        // and fall under the repeat delay.
        pass_with(ButtonDown, forced_released);
    }
    for (int press = 1; press <= 27; ++press) {
        pass_with(ButtonUp, forced_pressed);
        const int first = press <= 25 ? 25 - press : 0;
        EXPECT_EQ(viewer->first_line, first) << press;
        EXPECT_EQ(viewer->window_text, numbered_lines(first, 20)) << press;
        EXPECT_EQ(sounds(), press <= 25 ? cursor_sound : no_sound) << press;
        pass_with(ButtonUp, forced_released);
    }
}

TEST_F(TextViewer, TwentyLinesOrFewerDoNotScroll)
{
    // Twenty lines are the largest text that fits a page; the first that scrolls has twenty-one.
    // Up is pressed as well, since neither end may give way.
    for (const std::string& text : {numbered_lines(0, 20), numbered_lines(0, 3)}) {
        reset_object_registries();
        write_file(text);
        obj_text_file_box* viewer = open_viewer();
        ASSERT_NE(viewer, nullptr);
        pass_with(ButtonDown, forced_pressed);
        pass_with(ButtonUp, forced_pressed);
        EXPECT_EQ(viewer->first_line, 0) << text;
        EXPECT_EQ(viewer->window_text, text);
        EXPECT_EQ(sounds(), no_sound) << text;
    }
}

TEST_F(TextViewer, HoldingDownScrollsAtOnceThenAfterHalfASecondThenEveryFiveFrames)
{
    write_file(numbered_lines(0, 26)); // six lines to scroll
    obj_text_file_box* viewer = open_viewer();
    ASSERT_NE(viewer, nullptr);
    pass_with(ButtonDown, forced_pressed);
    std::vector<int> scrolled_at{0};
    ButtonDown.forced_state = forced_held;
    // Sixty frames reach past the last possible scroll. The six lines are used up at frame 50, so
    // the repeats due at 55 and 60 must do nothing.
    for (int frame = 1; frame <= 60; ++frame) {
        const int before = viewer->first_line;
        ASSERT_TRUE(run_passes(1));
        if (viewer->first_line != before) scrolled_at.push_back(frame);
    }
    ButtonDown.forced_state = forced_none;
    EXPECT_EQ(scrolled_at, (std::vector<int>{0, 30, 35, 40, 45, 50}));
    EXPECT_EQ(viewer->first_line, 6);

    // Let go and hold again: the first repeat waits the full half second once more.
    pass_with(ButtonUp, forced_pressed);
    pass_with(ButtonUp, forced_released);
    pass_with(ButtonUp, forced_pressed);
    ButtonUp.forced_state = forced_held;
    ASSERT_TRUE(run_passes(29));
    EXPECT_EQ(viewer->first_line, 4);
    ASSERT_TRUE(run_passes(1));
    ButtonUp.forced_state = forced_none;
    EXPECT_EQ(viewer->first_line, 3);
}

TEST_F(TextViewer, LongLinesAndBytesOutsideLatin9AreShownAsTheyAre)
{
    std::string odd;
    // The line feed is left out because it would split the line. The carriage return stays in the
    // text, as byte 14 and not a line feed follows it, and the zero byte must not end the string.
    for (int byte = 0; byte < 256; ++byte)
        if (byte != '\n') odd += static_cast<char>(byte);
    // Sequences of two, three and four bytes, which have to come through byte for byte.
    const std::string utf8 = "na\xc3\xafve \xe2\x82\xac \xf0\x9f\x98\x80";
    const std::string long_line(20000, 'W');
    write_file(utf8 + "\n" + odd + "\n" + long_line + "\n" + numbered_lines(0, 25));
    obj_text_file_box* viewer = open_viewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->box, nullptr);
    // Three odd lines and twenty-five numbered ones.
    EXPECT_EQ(viewer->line_count, 28);
    EXPECT_EQ(viewer->box->width, default_font()->measure_width(long_line) + 16);
    EXPECT_EQ(text_lines_window(viewer->window_text, 0, 3), utf8 + "\n" + odd + "\n" + long_line);
    // Drawn, scrolled past the odd lines and drawn again.
    render_draw_list();
    for (int press = 0; press < 4; ++press) {
        pass_with(ButtonDown, forced_pressed);
        pass_with(ButtonDown, forced_released);
    }
    EXPECT_EQ(viewer->first_line, 4);
    render_draw_list();
    EXPECT_EQ(viewer->window_text, numbered_lines(1, 20));
}

TEST_F(TextViewer, ClosingLeavesTheListUnderneathToItsOwner)
{
    struct Case {
        const char* what;
        InputBinding& binding;
    } cases[] = {{"Primary", ButtonPrimary}, {"Secondary", ButtonSecondary}, {"Pause", ButtonPause}};
    write_file(numbered_lines(0, 30));
    for (const Case& c : cases) {
        reset_object_registries();
        // The owner's list, busy while the viewer is open.
        auto* list = create<obj_modal_choice>(100, 100, game::type_modal_choice);
        ASSERT_NE(list, nullptr);
        list->set_items({"one", "two", "three"});
        list->cancellable = true;
        list->open_frame();
        // A list that took input now would react to the same press that closes the viewer; the
        // check of chosen below would show it.
        list->busy = true;
        obj_text_file_box* viewer = open_viewer();
        ASSERT_NE(viewer, nullptr) << c.what;
        obj_message_box* box = viewer->box;
        ASSERT_NE(box, nullptr) << c.what;
        // The id is kept because the box is destroyed later in the test: looking it up then needs
        // no access through the old pointer.
        const std::int32_t box_id = box->instance_id;

        pass_with(c.binding, forced_pressed);
        EXPECT_EQ(sounds(), std::vector<std::string>{"sfx/cancel.wav"}) << c.what;
        EXPECT_FALSE(instance_exists(game::type_text_file_box)) << c.what;
        // The viewer goes in the pass of the press, but its box outlives it while it closes and is
        // gone after eleven more passes.
        ASSERT_EQ(instance_find_by_id(box_id), box) << c.what << ": the box shrinks away";
        EXPECT_TRUE(box->closing) << c.what;
        EXPECT_FALSE(list->chosen) << c.what;
        ASSERT_TRUE(run_passes(11));
        EXPECT_EQ(instance_find_by_id(box_id), nullptr) << c.what;

        // The owner sees the viewer gone and hands the list back: it takes input again.
        list->busy = false;
        pass_with(ButtonDown, forced_pressed);
        EXPECT_EQ(list->cursor, 1) << c.what;
        EXPECT_EQ(sounds(), cursor_sound) << c.what;
    }
}

namespace {

// The frame read back as RGB, row by row from the top.
std::vector<unsigned char> read_frame()
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(view.width * view.height * 3));
    // The buffer has no gaps between rows, while OpenGL by default pads each row to a multiple of
    // four bytes: a width of 642 would take 1928 bytes a row instead of 1926 and overrun it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, view.width, view.height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::vector<unsigned char> render_at(int view_x, int view_y)
{
    // The clear matters as much as the view: pixels left from the draw before would hide or fake a
    // difference between two frames.
    set_view_position(view_x, view_y);
    glClear(GL_COLOR_BUFFER_BIT);
    render_draw_list();
    EXPECT_EQ(view.x, view_x) << "the view comes back after the draw";
    EXPECT_EQ(view.y, view_y);
    std::vector<unsigned char> frame = read_frame();
    set_view_position(0, 0);
    return frame;
}

// The start values mean no difference: right stays -1 for equal frames, and the large left and top
// give way to the first pixel that differs.
struct Bounds {
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
};

// Where two frames differ, in screen pixels from the top-left.
Bounds difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    Bounds d;
    for (int row = 0; row < view.height; ++row)
        for (int col = 0; col < view.width; ++col) {
            const std::size_t i = static_cast<std::size_t>((row * view.width + col) * 3);
            if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2]) continue;
            // OpenGL delivers the bottom row first, so the row is turned over to match the box's
            // coordinates: at a height of 360, row 0 is y 359.
            const int y = view.height - 1 - row;
            d.left = std::min(d.left, col);
            d.right = std::max(d.right, col);
            d.top = std::min(d.top, y);
            d.bottom = std::max(d.bottom, y);
        }
    return d;
}

} // namespace

TEST_F(TextViewer, TheTextStandsInTheBoxWhereverTheCameraIs)
{
    zoom = 0.0f;
    // At scale 1 without zoom a pixel read back is a pixel of the view, so the bounds can be
    // compared with the box directly.
    set_viewport(640, 360, 1);
    glClearColor(0, 0, 0, 1);
    write_file(numbered_lines(0, 30));
    obj_text_file_box* viewer = open_viewer();
    ASSERT_NE(viewer, nullptr);
    obj_message_box* box = viewer->box;
    ASSERT_NE(box, nullptr);
    pass_with(ButtonDown, forced_pressed);
    ASSERT_EQ(viewer->first_line, 1);

    const std::vector<unsigned char> unscrolled = render_at(0, 0);
    const std::vector<unsigned char> scrolled = render_at(300, 200);
    const std::string shown = viewer->window_text;
    // Drawing the same box without its text leaves the ink as the only difference to the frame
    // before. The text is put back afterwards, as the viewer is still open.
    viewer->window_text.clear();
    const std::vector<unsigned char> box_alone = render_at(300, 200);
    viewer->window_text = shown;
    glClearColor(0, 0, 0, 0);

    EXPECT_EQ(difference(unscrolled, scrolled).right, -1) << "the camera moved the picture";
    // The text's ink begins within the first glyph cell at (box x + 8, box y + 4) and stays in the box.
    const Bounds text = difference(scrolled, box_alone);
    const Font* font = default_font();
    EXPECT_GE(text.left, box->x + 8);
    EXPECT_LT(text.left, box->x + 16);
    EXPECT_GE(text.top, box->y + 4);
    EXPECT_LT(text.top, box->y + 4 + font->line_height);
    // The width of several lines is that of the widest, so it bounds the ink of the whole page.
    EXPECT_LE(text.right, box->x + 8 + font->measure_width(shown));
    EXPECT_LT(text.bottom, box->y + 4 + 20 * font->line_height);
}
