// Message-thread cost of an open editor: one tick of the main panel's 30 ms timer (two spectrum
// analyses) with the repaint it asks for (the spectrum area drawn with everything that lies over it),
// while audio plays and once it has stopped and the traces have settled. `percentOfTick` is that cost
// as a share of the 30 ms between ticks.

#include "editor/Editor.h"
#include "editor/panels/MainPanel.h"
#include "helpers/Signals.h"
#include "plugin/Processor.h"

#include <benchmark/benchmark.h>

namespace
{
/** A prepared processor with its editor open, as a host shows it. */
struct OpenEditor
{
    OpenEditor() { processor.prepareToPlay(48000.0, 512); }

    /** Processes one block of noise: audio-thread work that fills the analysis rings. */
    void playBlock(int64_t seed)
    {
        auto block = Signals::noise(2, 512, 0.3f, seed);
        processor.processBlock(block, midi);
    }

    Processor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor{processor.createEditor()};
    MainPanel& panel = dynamic_cast<Editor&>(*editor).getMainPanel();
    juce::MidiBuffer midi;
};

/** The time per tick as a share of the 30 ms between ticks: elapsed / (iterations x 0.3 ms). */
void reportShareOfTick(benchmark::State& state)
{
    state.counters["percentOfTick"] = benchmark::Counter(
        (double)state.iterations() * 0.0003, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void EditorTickWithRepaint(benchmark::State& state)
{
    OpenEditor open;
    const juce::Rectangle<int> spectrumArea(80, 31, 277, 138);
    juce::Image canvas(juce::Image::ARGB, 1250, 200, true);
    double now = 1000.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        open.playBlock((int64_t)now); // not counted
        state.ResumeTiming();

        now += 30.0;
        open.panel.tick(now);
        juce::Graphics g(canvas);
        g.reduceClipRegion(spectrumArea);
        open.panel.paintEntireComponent(g, true);
    }

    reportShareOfTick(state);
}

// No new audio: once the traces have settled a tick neither analyses nor asks for a repaint.
void EditorTickIdle(benchmark::State& state)
{
    OpenEditor open;
    open.playBlock(1);
    double now = 1000.0;
    for (int tick = 0; tick < 1000; ++tick) // ample time for both traces to settle
        open.panel.tick(now += 30.0);

    for (auto _ : state)
        open.panel.tick(now += 30.0);

    reportShareOfTick(state);
}
} // namespace

BENCHMARK(EditorTickWithRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(EditorTickIdle)->Unit(benchmark::kMicrosecond);
