// The cost of the object walk of one game pass with many live objects.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/object.h"

namespace {

struct Walker : qir_tuln::ObjectNoop {
    using ObjectNoop::ObjectNoop;
    int sum = 0;
    // Reading the position and adding it to a member gives each step a little work, so the walk
    // dominates the time.
    void step() override { sum += x + y; }
};

qir_tuln::Object* make_walker(int x, int y, int type_id, int custom_int, std::int32_t id)
{
    return new Walker(x, y, type_id, custom_int, id);
}

void BM_GamePassWalk(benchmark::State& state)
{
    qir_tuln::reset_object_registries();
    qir_tuln::set_object_factory(&make_walker);
    // Type ids cycle through 0 to 61, which spreads the objects over 62 types; i = 700 gives x 60,
    // y 340, type 18.
    for (int i = 0; i < state.range(0); ++i) qir_tuln::instance_create(i % 640, i % 360, i % 62, 0);
    for (auto _ : state) benchmark::DoNotOptimize(qir_tuln::step_objects());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    qir_tuln::reset_object_registries();
}
BENCHMARK(BM_GamePassWalk)->Arg(1000)->Arg(10000);

void BM_FindById(benchmark::State& state)
{
    qir_tuln::reset_object_registries();
    qir_tuln::set_object_factory(&make_walker);
    // All thousand share one type and one position, so only the id tells them apart.
    for (int i = 0; i < 1000; ++i) qir_tuln::instance_create(0, 0, 3, 0);
    for (auto _ : state) benchmark::DoNotOptimize(qir_tuln::instance_find_by_id(999));
    qir_tuln::reset_object_registries();
}
BENCHMARK(BM_FindById);

} // namespace
