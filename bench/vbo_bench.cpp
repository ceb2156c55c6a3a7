// The cost of freeing many vertex buffers, as shutdown (newest first) and a large sprite sheet
// (its cells in creation order) do. The quads are never uploaded, so only the registry's share
// of the work is measured and no display is needed.
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/gfx/vbo.h"

namespace {

enum FreeOrder : int { newest_first = 0, oldest_first = 1 };

void BM_FreeQuads(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    const bool oldest = state.range(1) == oldest_first;
    std::vector<qir_tuln::gfx::VBO_Quad*> quads(count);
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& q : quads) q = new qir_tuln::gfx::VBO_Quad();
        state.ResumeTiming();
        if (oldest) {
            for (auto* q : quads) delete q;
        } else {
            for (auto it = quads.rbegin(); it != quads.rend(); ++it) delete *it;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
// Up to a sheet of one-pixel cells in a 512 x 512 image.
BENCHMARK(BM_FreeQuads)
    ->ArgsProduct({{1 << 12, 1 << 15, 1 << 18}, {newest_first, oldest_first}})
    ->Unit(benchmark::kMillisecond);

} // namespace
