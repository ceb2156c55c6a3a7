#include "game/tables.h"

namespace qir_tuln::game {

namespace {

constexpr SoundTableEntry sounds[] = {
    {0, "SND_type", "sfx/type.wav"},        {1, "SND_cursor", "sfx/cursor.wav"},
    {2, "SND_confirm", "sfx/confirm.wav"},  {3, "SND_cancel", "sfx/cancel.wav"},
    {4, "SND_open2", "sfx/open2.wav"},      {5, "SND_close1", "sfx/close1.wav"},
    {6, "SND_blow1", "sfx/blow1.wav"},      {7, "SND_blow6", "sfx/blow6.wav"},
    {8, "SND_swing", "sfx/swing.wav"},      {9, "SND_throw", "sfx/throw.wav"},
    {10, "SND_item", "sfx/item.wav"},       {11, "SND_tap", "sfx/tap.wav"},
    {12, "SND_tick", "sfx/type.wav"}, // the typing sound again, cached under its own id
    {13, "SND_chicken", "sfx/chicken.wav"}, {14, "SND_game_over", "sfx/go_die.wav"},
    {15, "SND_wind4", "sfx/wind4.wav"},     {16, "SND_gate", "sfx/gate.wav"},
    {17, "SND_switch2", "sfx/switch2.wav"}, {18, "SND_break", "sfx/break.wav"},
    {19, "SND_escape", "sfx/escape.wav"},   {20, "SND_sword1", "sfx/sword1.wav"},
    {21, "SND_sword3", "sfx/sword3.wav"},   {22, "SND_switch2_s", "sfx/switch2_s.wav"},
};

// Each under "bgm/", with the extension of its tracker format.
constexpr MusicTableEntry music[] = {
    {0, "MUS_title", "title screen", "bgm/title.xm"},
    {1, "MUS_map", "world map", "bgm/map.it"},
    {2, "MUS_intro", "intro", "bgm/intro.xm"},
    {3, "MUS_game_over", "game over", "bgm/game_over.it"},
    {4, "MUS_castle", "castle", "bgm/castle.it"},
    {5, "MUS_evil", "evil theme", "bgm/evil.mod"},
    {6, "MUS_tower_outside", "outside the tower", "bgm/tower_outside.it"},
    {7, "MUS_forest", "forest", "bgm/forest.it"},
    {8, "MUS_tower", "inside the tower", "bgm/tower.it"},
    {9, "MUS_flashback", "flashback", "bgm/flashback.it"},
    {10, "MUS_tension", "tension theme", "bgm/tension.s3m"},
    {11, "MUS_credits", "credits", "bgm/credits.it"},
};

} // namespace

const GameTables& game_tables()
{
    static const GameTables tables{
        .collision_groups =
            {
                {1, {0, 11, 27, 33, 50}},          // what the hero can interact with
                {2, {3, 27}},                      // what doors react to
                {3, {3, 27, 35, 46, 52}},          // what presses floor buttons
                {4, {22, 32, 35, 46, 51, 52, 53}}, // what attacks and projectiles hit
                {5, {0}},                          // plain characters that stop projectiles
            },
        .player_type_id = 3,
        .hittable_group = 4,
        .sound_table = sounds,
        .music_table = music,
        .markup_last_sound_id = 22, // every sound but the typing sound
        .banner = {"Quillmarch", "1.0.1623.9064", "Release", 1769},
        .class_namespace = "qir_tuln::game::",
    };
    return tables;
}

} // namespace qir_tuln::game
