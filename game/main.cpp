/*
 * Registers the game's object factory and tables, then runs the engine and returns its result as
 * the exit code.
 */
#include "engine/engine.h"
#include "engine/game_tables.h"
#include "engine/object.h"
#include "game/factory.h"
#include "game/tables.h"

int main(int argc, char** argv)
{
    qir_tuln::set_object_factory(&qir_tuln::game::create_object_of_type);
    qir_tuln::set_game_tables(qir_tuln::game::game_tables());
    return qir_tuln::engine_main(argc, argv);
}
