/*
 * Gives a settings screen its choice list and draws the value column beside it. The list is made
 * by make_menu() and ends with the screen, either through close() or through on_destroy() when
 * something else removes the screen.
 */
#include "game/ui/settings_screen.h"

#include "engine/gfx/screen.h"
#include "engine/text/font.h"
#include "game/factory.h"
#include "game/ui/message_box.h"
#include "game/ui/modal_choice.h"

namespace qir_tuln::game {

SettingsScreen::SettingsScreen(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_)
    : Object(x_, y_, type_id_, custom_int_, instance_id_)
{}

void SettingsScreen::draw()
{
    if (menu == nullptr || !menu->opened || value_column.empty()) return;
    const obj_message_box* box = menu->frame();
    if (box == nullptr || box->closing || box->openness < 1.0f) return;
    const ScreenSpaceDrawing screen_space;
    default_font()->draw_text(menu->x + value_x, menu->y, value_column, 240, 250, 255, 255);
}

void SettingsScreen::on_destroy()
{
    if (menu != nullptr && instance_is_registered(menu)) menu->close();
    menu = nullptr;
}

bool SettingsScreen::make_menu()
{
    menu = dynamic_cast<obj_modal_choice*>(instance_create(0, 0, type_modal_choice, 0));
    if (menu == nullptr) {
        instance_destroy(this);
        return false;
    }
    // One further back than the screen, so the values are drawn over the list: a screen at -3 has
    // its list at -2.
    menu->depth = depth + 1;
    draw_list_mark_dirty();
    return true;
}

void SettingsScreen::close()
{
    if (menu != nullptr) menu->close();
    // Null before the screen is destroyed, so on_destroy() does not close the list a second time.
    menu = nullptr;
    instance_destroy(this);
}

} // namespace qir_tuln::game
