// Message-thread cost of an open editor while audio plays: one tick of the main panel's 30 ms timer
// (two spectrum analyses) with the repaint it asks for (the spectrum area drawn with everything that
// lies over it). `percentOfTick` is that cost as a share of the 30 ms between ticks.

#include "editor/Editor.h"
#include "editor/panels/MainPanel.h"
#include "helpers/Signals.h"
#include "plugin/Processor.h"

#include <benchmark/benchmark.h>

namespace
{
void EditorTickWithRepaint(benchmark::State& state)
{
    Processor processor;
    processor.prepareToPlay(48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    auto& panel = dynamic_cast<Editor&>(*editor).getMainPanel();
    juce::MidiBuffer midi;

    const juce::Rectangle<int> spectrumArea(80, 31, 277, 138);
    juce::Image canvas(juce::Image::ARGB, 1250, 200, true);
    double now = 1000.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto block = Signals::noise(2, 512, 0.3f, (int64_t)now);
        processor.processBlock(block, midi); // audio-thread work, not counted
        state.ResumeTiming();

        now += 30.0;
        panel.tick(now);
        juce::Graphics g(canvas);
        g.reduceClipRegion(spectrumArea);
        panel.paintEntireComponent(g, true);
    }

    // elapsed / (iterations x 0.3 ms) = the time per tick in percent of 30 ms.
    state.counters["percentOfTick"] = benchmark::Counter(
        (double)state.iterations() * 0.0003, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(EditorTickWithRepaint)->Unit(benchmark::kMicrosecond);
