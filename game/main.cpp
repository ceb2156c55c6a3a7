#include "engine/engine.h"
#include "engine/object.h"
#include "game/factory.h"

int main(int argc, char** argv)
{
    qir_tuln::set_object_factory(&qir_tuln::game::create_object_of_type);
    return qir_tuln::engine_main(argc, argv);
}
