/*
 * Passes every member of one GameTables to a setter of the service that uses it, unchecked and
 * unmerged, so members left at their defaults are handed over too, not skipped.
 */
#include "engine/game_tables.h"

#include "engine/collision.h"
#include "engine/object.h"
#include "engine/text/markup.h"

namespace qir_tuln {

void set_game_tables(const GameTables& tables)
{
    set_collision_tables(tables.collision_groups, tables.player_type_id, tables.hittable_group);
    set_sound_tables(tables.sound_table, tables.music_table);
    set_markup_last_sound_id(tables.markup_last_sound_id);
    set_game_banner(tables.banner);
    set_object_class_namespace(tables.class_namespace);
}

} // namespace qir_tuln
