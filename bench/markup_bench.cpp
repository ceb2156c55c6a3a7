// The cost of turning a long marked-up dialogue into laid-out runs, finding its page breaks,
// and building the runs' glyph geometry (the CPU side without GL, the text meshes with it).
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "engine/game_tables.h"
#include "engine/text/font.h"
#include "engine/text/markup.h"

namespace {

// A metric font in place of the game font: layout needs only the widths.
void use_metric_font()
{
    for (const qir_tuln::Font& f : qir_tuln::font_cache)
        if (f.id == 0) return;
    qir_tuln::Font f;
    for (qir_tuln::Glyph& g : f.glyphs) g.width = 6.0f;
    f.space_width = 3;
    f.line_height = 16;
    qir_tuln::font_cache_add(f);
}

// A small sound table, so that the dialogue's sound code finds its sound as in the game.
void use_sound_table()
{
    static constexpr qir_tuln::SoundTableEntry sounds[] = {
        {0, "SND_type", "sfx/type.wav"},
        {1, "SND_item", "sfx/item.wav"},
    };
    qir_tuln::set_game_tables({.sound_table = sounds, .markup_last_sound_id = 1});
}

std::string long_dialogue()
{
    const char* codes[] = {"\\c[red]", "\\s[8]",    "\\.",           "\\!",        "\\a[wave]", "\\>",         "\\<",
                           "\r\n",     "\\c[#F80]", "\\p[SND_item]", "\\a[shake]", "\\|",       "\\c[default]"};
    std::string text;
    for (int i = 0; text.size() < 2000; ++i) {
        text += "word";
        text += std::to_string(i % 97);
        if (i % 3 == 0) text += codes[i % 13];
        text += ' ';
    }
    return text;
}

const qir_tuln::TextRect page_rect{190, 270, 437, 83};

std::vector<qir_tuln::TextElement> laid_out(const std::string& text)
{
    std::vector<qir_tuln::TextElement> runs;
    qir_tuln::parse_markup_runs(runs, text, page_rect, 0);
    return runs;
}

void BM_MarkupLayout(benchmark::State& state)
{
    use_metric_font();
    use_sound_table();
    const std::string text = long_dialogue();
    for (auto _ : state) benchmark::DoNotOptimize(laid_out(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_MarkupLayout);

// Page breaks of the laid-out runs: each page's overflow found, the rest moved up.
void BM_MarkupPageBreaks(benchmark::State& state)
{
    use_metric_font();
    const std::vector<qir_tuln::TextElement> runs = laid_out(long_dialogue());
    int pages = 0;
    for (auto _ : state) {
        std::vector<qir_tuln::TextElement> rest = runs;
        pages = 1;
        for (;;) {
            const std::size_t n = qir_tuln::find_page_overflow(rest, page_rect, 0);
            if (n >= rest.size()) break;
            const int d = rest[n].y - page_rect.y;
            rest.erase(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(n));
            for (qir_tuln::TextElement& r : rest) r.y -= d;
            ++pages;
        }
        benchmark::DoNotOptimize(rest);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_MarkupPageBreaks);

void BM_MarkupRunGeometry(benchmark::State& state)
{
    use_metric_font();
    const std::vector<qir_tuln::TextElement> runs = laid_out(long_dialogue());
    const qir_tuln::Font* font = qir_tuln::get_font(0);
    for (auto _ : state)
        for (const qir_tuln::TextElement& r : runs) benchmark::DoNotOptimize(font->layout(r.text));
}
BENCHMARK(BM_MarkupRunGeometry);

void BM_MarkupTextMesh(benchmark::State& state)
{
    if (!bench::bring_up_gl()) {
        state.SkipWithError("no display");
        return;
    }
    use_metric_font();
    const std::vector<qir_tuln::TextElement> runs = laid_out(long_dialogue());
    std::vector<qir_tuln::TextMesh> meshes(runs.size());
    for (auto _ : state)
        for (std::size_t i = 0; i < runs.size(); ++i) meshes[i].set_text(runs[i].text);
}
BENCHMARK(BM_MarkupTextMesh);

} // namespace
