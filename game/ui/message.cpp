/*
 * Turns a name and a marked-up body into pages of positioned text runs. set_text() parses the
 * name, moves its runs into place, then parses the body behind them; a parse ends in paginate(),
 * which moves what does not fit onto a fresh page linked through next_page. A page owns the one
 * after it, and chains are copied and freed by walking the links in a loop.
 */
#include "game/ui/message.h"

#include "engine/settings.h"
#include "engine/text/strings.h"

namespace qir_tuln::game {

MessageStyle default_message_style{
    .frame_x = 5,
    .frame_y = 151,
    .text_x = 190,
    .text_y = 270,
    .text_width = 437,
    .text_height = 83,
    .portrait_x = 96,
    .portrait_y = 164,
    .name_x = -185,
    .name_y = 72,
    .name_centring_width = 174,
    .frame_sprite_id = 2,
    .marker_sprite_id = 4,
    .marker_offset_x = 621,
    .marker_offset_y = 192,
};
// Text over the whole screen; everything but the text and the continue marker at 0.
MessageStyle fullscreen_message_style{
    .text_width = 640,
    .text_height = 360,
    .marker_sprite_id = 4,
    .marker_offset_x = 621,
    .marker_offset_y = 192,
};

// The sprites can read their ids from style because it is declared before them and so is
// initialised first.
Message::Message()
    : style(default_message_style), frame_sprite(style.frame_sprite_id), continue_marker(style.marker_sprite_id),
      portrait(0)
{
    // Confirm input: message_confirm_binding follows ButtonPrimary itself, nothing to copy.
    typing_sound_id = setting_typing_sfx ? 0 : -1;
}

Message::Message(const Message& other) : frame_sprite(0), continue_marker(0), portrait(0)
{
    copy_page(other);
    // The chain is copied page by page, so a long chain needs no deep recursion.
    Message* tail = this;
    for (const Message* src = other.next_page; src != nullptr; src = src->next_page) {
        tail->next_page = new Message();
        tail->next_page->copy_page(*src);
        tail = tail->next_page;
    }
}

Message& Message::operator=(const Message& other)
{
    // Self-assignment would otherwise free this page's chain. For the same reason other must not
    // be a page of that chain.
    if (this == &other) return *this;
    destroy_chain();
    copy_page(other);
    return *this;
}

Message::~Message()
{
    destroy_chain();
}

// Leaves next_page alone, which the callers handle. A field added to the class has to be added
// here as well, or copies and continuation pages miss it.
void Message::copy_page(const Message& o)
{
    style = o.style;
    name = o.name;
    text = o.text;
    fade = o.fade;
    modal = o.modal;
    notify_flag = o.notify_flag;
    typing_sound_id = o.typing_sound_id;
    copy_text_elements(o.runs, runs);
    waiting = o.waiting;
    all_done = o.all_done;
    notified = o.notified;
    frame_sprite = o.frame_sprite;
    continue_marker = o.continue_marker;
    portrait = o.portrait;
}

void Message::destroy_chain()
{
    Message* page = next_page;
    next_page = nullptr;
    while (page != nullptr) {
        Message* after = page->next_page;
        // Unlinked before the delete, so the page's destructor finds no chain and the calls do not
        // nest.
        page->next_page = nullptr;
        delete page;
        page = after;
    }
}

// Runs already laid out keep their places, so the style has to be set before set_text().
void Message::set_style(const MessageStyle& new_style)
{
    style = new_style;
}

void Message::set_portrait(const Sprite& sprite)
{
    portrait = sprite;
}

void Message::place_name_runs()
{
    const int n = static_cast<int>(runs.size());
    if (style.name_centring_width != 0) {
        // The last two runs are the line end's; they stay where the body continues.
        if (n <= 2) return;
        int sum = 0;
        for (int i = 0; i <= n - 3; ++i) sum += runs[static_cast<std::size_t>(i)].width;
        // Centres the name in its field: runs 30 and 40 wide in the default style give 87 - 35 -
        // 185 = -133.
        const int ox = style.name_centring_width / 2 - sum / 2 + style.name_x;
        for (int i = 0; i <= n - 3; ++i) {
            runs[static_cast<std::size_t>(i)].offset_x = ox;
            runs[static_cast<std::size_t>(i)].offset_y = style.name_y;
        }
        return;
    }
    if (n <= 1) return;
    for (int i = 0; i <= n - 2; ++i) {
        runs[static_cast<std::size_t>(i)].offset_x = style.name_x;
        runs[static_cast<std::size_t>(i)].offset_y = style.name_y;
    }
}

void Message::set_text(const std::string& new_name, const std::string& new_text)
{
    name = new_name;
    text = new_text;
    runs.clear();
    destroy_chain();
    parse_markup(*this, name);
    // Must run between the two parses, while runs holds the name alone; later it would move body
    // runs too.
    place_name_runs();
    parse_markup(*this, text);
}

void Message::set_body(const std::string& new_text)
{
    const std::string current_name = name; // set_text stores it again
    set_text(current_name, new_text);
}

void Message::clear(const std::string& new_name)
{
    name = new_name;
    runs.clear();
    destroy_chain();
}

void Message::parse_markup(Message& page, const std::string& markup)
{
    if (markup.empty()) return;
    parse_markup_runs(page.runs, markup, page.text_rect(), page.typing_sound_id);
    page.paginate();
}

void Message::paginate()
{
    // Continuation pages always keep the first line moved onto them, so a rectangle too low for
    // the name plus one line still ends: every page takes at least one run off the rest.
    Message* page = this;
    std::size_t keep_from = static_cast<std::size_t>(-1);
    while (page != nullptr) {
        const std::size_t n = find_page_overflow(page->runs, page->text_rect(), keep_from);
        if (n >= page->runs.size()) return;

        Message* fresh = new Message();
        *fresh = *page;
        page->destroy_chain();
        page->next_page = fresh;
        // The name runs again, without a body and without paginating them once more.
        fresh->text.clear();
        fresh->runs.clear();
        if (!fresh->name.empty()) {
            parse_markup_runs(fresh->runs, fresh->name, fresh->text_rect(), fresh->typing_sound_id);
            fresh->place_name_runs();
        }

        // d lifts the moved runs to where the body starts. With text_y 270 and the first
        // overflowing run at 340, a name whose last run is at 290 gives d = 50 and lands the run
        // at 290. If that last run is still at 270, the name runs are dropped and d = 70 lands the
        // run at 270.
        const int ny = page->runs[n].y;
        int d = ny - fresh->style.text_y;
        if (!fresh->runs.empty()) {
            if (fresh->runs.back().y != fresh->style.text_y) d = ny - fresh->runs.back().y;
            else fresh->runs.clear();
        }
        // Index of the first moved run, which the next pass hands to find_page_overflow.
        keep_from = fresh->runs.size();
        for (std::size_t i = n; i < page->runs.size(); ++i) {
            page->runs[i].y -= d;
            fresh->runs.push_back(std::move(page->runs[i]));
        }
        page->runs.erase(page->runs.begin() + static_cast<std::ptrdiff_t>(n), page->runs.end());
        page = fresh;
    }
}

bool Message::rest_of_chain_done() const
{
    // This page itself is not checked, and an empty chain counts as done.
    for (const Message* page = next_page; page != nullptr; page = page->next_page)
        if (!page->all_done || page->waiting) return false;
    return true;
}

Message speaker_page(int portrait_frame, const std::string& name_key)
{
    Message page;
    Sprite bust(portrait_sheet_sprite_id);
    bust.set_frame_index(portrait_frame);
    page.set_portrait(bust);
    // Only stores the name; a later set_body() parses it together with the text.
    page.clear(translate(name_key));
    return page;
}

} // namespace qir_tuln::game
