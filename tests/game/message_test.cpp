/*
 * Lays out dialogue messages with a made-up font of fixed widths, so that run positions, offsets
 * and page breaks can be worked out by hand. The fixture puts the font and the game tables in
 * place; a test then builds a Message, changes its style first where it needs to, calls set_text
 * and looks at the runs that came out. Text too tall for the rectangle goes on to further pages
 * linked through next_page, and a helper flattens that chain for the checks. Copying, rebuilding,
 * clearing and the done state are tested on such chains too.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "engine/text/font.h"
#include "game/tables.h"
#include "game/ui/message.h"
#include "tests/support/scoped_value.h"

using namespace qir_tuln;
using qir_tuln::game::Message;

namespace {

// Fixed metrics: every glyph 6 px, blank 3 px, 16 px lines.
class MessagePage : public ::testing::Test {
protected:
    // The members at the bottom of the class are constructed before this runs, so they wrap
    // font_cache and the typing setting before the cache is emptied here.
    void SetUp() override
    {
        font_cache.clear();
        Font f;
        for (Glyph& g : f.glyphs) g.width = 6.0f;
        f.space_width = 3;
        f.line_height = 16;
        font_cache.push_back(f);
        set_game_tables(game::game_tables());
    }
    void TearDown() override { set_game_tables({}); }

    // Follows next_page from m, which is itself the first entry, so a message on one page gives a
    // list of size 1. The pointers are borrowed: a later set_text or clear on m makes the list
    // stale.
    static std::vector<const Message*> chain(const Message& m)
    {
        std::vector<const Message*> pages;
        for (const Message* p = &m; p != nullptr; p = p->next_page) pages.push_back(p);
        return pages;
    }

    // As a name this gives four runs with the word as runs[1], so the body of such a page starts
    // at runs[4].
    static const char* olvek() { return "\\>Olvek\\<\r\n"; }

private:
    qir_tuln::testing::ScopedValue<std::deque<Font>> fonts_{font_cache};
    qir_tuln::testing::ScopedValue<bool> typing_sfx_{setting_typing_sfx, true};
};

TEST_F(MessagePage, DefaultsAndStyles)
{
    Message m;
    EXPECT_EQ(m.text_rect().x, 190);
    EXPECT_EQ(m.text_rect().y, 270);
    EXPECT_EQ(m.style.text_width, 437);
    EXPECT_EQ(m.style.text_height, 83);
    EXPECT_EQ(m.style.frame_x, 5);
    EXPECT_EQ(m.style.name_x, -185);
    EXPECT_EQ(m.style.name_centring_width, 174);
    EXPECT_EQ(m.style.marker_offset_x, 621);
    EXPECT_EQ(m.frame_sprite.sprite_id, 2);
    EXPECT_EQ(m.continue_marker.sprite_id, 4);
    EXPECT_EQ(m.portrait.sprite_id, 0);
    EXPECT_TRUE(m.fade);
    EXPECT_TRUE(m.modal);
    // 0 because the fixture turns the typing setting on; with it off a new Message has -1.
    EXPECT_EQ(m.typing_sound_id, 0);
    EXPECT_EQ(m.next_page, nullptr);

    m.set_style(game::fullscreen_message_style);
    EXPECT_EQ(m.style.text_x, 0);
    EXPECT_EQ(m.style.text_y, 0);
    EXPECT_EQ(m.style.text_width, 640);
    EXPECT_EQ(m.style.text_height, 360);
    EXPECT_EQ(m.style.name_centring_width, 0);
    EXPECT_EQ(m.frame_sprite.sprite_id, 2) << "sprite ids are not taken from a style";
    EXPECT_EQ(m.continue_marker.sprite_id, 4);

    const Message copy(m);
    EXPECT_EQ(copy.style.text_width, 640) << "a copy keeps the page's style";
    EXPECT_EQ(copy.style.text_height, 360);
    EXPECT_EQ(copy.frame_sprite.sprite_id, 2);
}

TEST_F(MessagePage, TypingSoundOffSilencesTextButNotSoundRuns)
{
    // Has to come before the Message is built, which takes its typing_sound_id from the setting
    // before set_text is called.
    setting_typing_sfx = false;
    Message m;
    EXPECT_EQ(m.typing_sound_id, -1);
    m.set_text("", "Hello \\p[2]there");
    // Without this flag the test would also pass if \p[2] gave no sound run at all.
    bool sound_run = false;
    for (const TextElement& r : m.runs) {
        if (r.kind == text_kind_sound) {
            EXPECT_EQ(r.sound_id, 2);
            sound_run = true;
        } else {
            EXPECT_EQ(r.sound_id, -1) << '"' << r.text << '"';
        }
    }
    EXPECT_TRUE(sound_run);
}

TEST_F(MessagePage, NamePlacement)
{
    // A name without a line end stays in the text flow and pushes the body right by 5 * 6 + 3 = 33
    // px. A line end sends the body to x 190 on the next line, 270 + 16 = 286, and then the
    // centring width decides which name runs move: with the codes around the word, 174 moves the
    // first two and 0 the first three.
    struct Case {
        const char* name;
        int centring;
        std::vector<bool> moved; // per name run
        int body_x;
        int body_y;
    } cases[] = {
        {"Olvek", 174, {false}, 190 + 33, 270},
        {"Olvek", 0, {false}, 190 + 33, 270},
        {"Olvek\r\n", 174, {false, false}, 190, 286},
        {"Olvek\r\n", 0, {true, false}, 190, 286},
        {"\\>Olvek\\<\r\n", 174, {true, true, false, false}, 190, 286},
        {"\\>Olvek\\<\r\n", 0, {true, true, true, false}, 190, 286},
    };
    for (const Case& c : cases) {
        Message m;
        // The style is set before set_text, because the offsets are worked out there and not when
        // the message is drawn.
        m.style.name_centring_width = c.centring;
        m.style.name_x = -185;
        m.style.name_y = 72;
        m.set_text(c.name, "Hi");
        ASSERT_EQ(m.runs.size(), c.moved.size() + 1) << c.name << " " << c.centring;
        for (std::size_t i = 0; i < c.moved.size(); ++i) {
            const TextElement& r = m.runs[i];
            EXPECT_EQ(r.offset_y, c.moved[i] ? 72 : 0) << c.name << " " << c.centring << " run " << i;
            if (!c.moved[i]) {
                EXPECT_EQ(r.offset_x, 0);
            }
        }
        const TextElement& body = m.runs.back();
        EXPECT_EQ(body.text, "Hi ");
        EXPECT_EQ(body.offset_x, 0);
        EXPECT_EQ(body.x, c.body_x) << c.name << " " << c.centring;
        EXPECT_EQ(body.y, c.body_y) << c.name << " " << c.centring;
    }
    // Centred: "Olvek" is 30 px wide, in a field of 174 at -185.
    Message m;
    m.set_text(olvek(), "");
    // The middle of the field is 87 and half the word is 15, so the word starts 72 px into the
    // field: -185 + 72 = -113.
    EXPECT_EQ(m.runs[1].offset_x, 87 - 15 - 185);
}

TEST_F(MessagePage, TenLinesMakeThreePages)
{
    std::string body;
    for (int i = 0; i < 10; ++i) body += "line" + std::to_string(i) + " \\c[red]word\r\n";
    Message m;
    m.set_text(olvek(), body);
    const auto pages = chain(m);
    // The name takes the line at 270, so body lines sit at 286, 302, 318 and 334. A fifth at 350
    // would end at 366, past the rectangle's end at 270 + 83 = 353, so ten lines split into 4 + 4
    // + 2.
    ASSERT_EQ(pages.size(), 3u);
    std::string all;
    for (const Message* p : pages) {
        // Each page carries the name again, then at most four body lines inside the rectangle.
        ASSERT_GE(p->runs.size(), 4u);
        EXPECT_EQ(p->runs[1].text, "Olvek");
        EXPECT_EQ(p->runs[1].offset_y, 72);
        std::set<int> lines;
        for (std::size_t i = 4; i < p->runs.size(); ++i) {
            const TextElement& r = p->runs[i];
            if (r.text.empty()) continue;
            lines.insert(r.y);
            EXPECT_LT(r.y + 16, p->style.text_y + p->style.text_height);
            all += r.text;
        }
        EXPECT_LE(lines.size(), 4u);
        EXPECT_EQ(*lines.begin(), 286) << "every page's body starts below the name";
    }
    std::string expected;
    // The word before a line end gains a blank, the \r stays, and the \n and the colour code leave
    // no text. Comparing the whole string also shows that no line is lost, repeated or swapped
    // between pages.
    for (int i = 0; i < 10; ++i) expected += "line" + std::to_string(i) + " word \r";
    EXPECT_EQ(all, expected);
}

// Heights of 1, 5 and 10 px are less than one 16 px line, so not even the first line fits. The
// layout must still come to an end, keep the first run at 270 and leave no page without runs.
TEST_F(MessagePage, FirstRunNeverMovesAndTinyRectanglesEnd)
{
    struct Case {
        const char* name;
        int height;
    } cases[] = {{"", 10}, {"", 20}, {olvek(), 20}, {olvek(), 1}, {"Olvek", 5}};
    for (const Case& c : cases) {
        Message m;
        m.style.text_width = 60;
        m.style.text_height = c.height;
        m.set_text(c.name, "one two three four five six seven eight nine ten eleven twelve");
        const auto pages = chain(m);
        EXPECT_GT(pages.size(), 1u) << c.name << " " << c.height;
        EXPECT_EQ(m.runs[0].y, 270) << c.name << " " << c.height;
        std::string all;
        for (const Message* p : pages) {
            EXPECT_FALSE(p->runs.empty());
            // The bar keeps a word from being matched across two runs, so a word that was split
            // counts as lost.
            for (const TextElement& r : p->runs) all += r.text + "|";
        }
        // Every word survives once.
        for (const char* w : {"one", "six", "twelve"}) {
            const std::size_t at = all.find(w);
            EXPECT_NE(at, std::string::npos) << w;
            EXPECT_EQ(all.find(w, at + 1), std::string::npos) << w;
        }
    }
}

TEST_F(MessagePage, LongDialoguePaginates)
{
    std::string body;
    const char* codes[] = {"\\c[red]", "\\s[8]", "\\.", "\\!", "\\a[wave]", "\\>", "\\<", "\r\n", "\\c[#F80]"};
    int words = 0;
    for (; body.size() < 2000; ++words)
        body += "word" + std::to_string(words) + (words % 3 == 0 ? codes[words % 9] : "") + " ";
    Message m;
    m.set_text(olvek(), body);
    const auto pages = chain(m);
    EXPECT_GT(pages.size(), 5u);
    std::string all;
    for (const Message* p : pages)
        for (const TextElement& r : p->runs) all += r.text + " ";
    std::size_t pos = 0;
    for (int i = 0; i < words; ++i) {
        const std::size_t at = all.find("word" + std::to_string(i), pos);
        ASSERT_NE(at, std::string::npos) << "lost word" << i;
        // The next search starts from this hit, so the words are checked for their order as well
        // as their presence.
        pos = at;
    }
}

TEST_F(MessagePage, CopiesAndRebuilds)
{
    std::string body;
    for (int i = 0; i < 10; ++i) body += "line" + std::to_string(i) + "\r\n";
    auto* original = new Message();
    original->set_text(olvek(), body);
    ASSERT_EQ(chain(*original).size(), 3u);
    Message copy(*original);
    // The copy is read only after the original is gone, so it has to have pages of its own.
    delete original;
    const auto pages = chain(copy);
    ASSERT_EQ(pages.size(), 3u);
    // The line end after the last line leaves an empty run behind it.
    EXPECT_EQ(pages[2]->runs.back().text, "");
    EXPECT_NE(pages[2]->runs[4].text.find("line8"), std::string::npos);

    // A second set_text leaves nothing of the first.
    copy.set_text("", "short");
    EXPECT_EQ(copy.next_page, nullptr);
    // An empty name adds no run, so the body is the single one.
    ASSERT_EQ(copy.runs.size(), 1u);
    EXPECT_EQ(copy.runs[0].text, "short ");

    copy.set_text(olvek(), body);
    // clear takes a new name and drops the runs and the further pages, but text still holds the
    // last body with its line ends.
    copy.clear("Helgor");
    EXPECT_EQ(copy.name, "Helgor");
    EXPECT_TRUE(copy.runs.empty());
    EXPECT_EQ(copy.next_page, nullptr);
    EXPECT_EQ(copy.text, body);
}

TEST_F(MessagePage, RestOfChainDone)
{
    struct Case {
        std::vector<std::pair<bool, bool>> following; // all done, waiting
        bool expected;
    } cases[] = {
        {{}, true},
        {{{true, false}, {true, false}}, true},
        {{{true, false}, {false, false}}, false},
        {{{true, true}}, false},
    };
    for (const Case& c : cases) {
        Message m;
        // tail stays on the last page while the chain grows. The flags of m itself are left as
        // constructed, so the result rests on the pages after it: a page that is done but still
        // waiting counts as not done, and no further page counts as done.
        Message* tail = &m;
        for (const auto& [done, waiting] : c.following) {
            tail->next_page = new Message();
            tail = tail->next_page;
            tail->all_done = done;
            tail->waiting = waiting;
        }
        EXPECT_EQ(m.rest_of_chain_done(), c.expected);
    }
}

} // namespace
