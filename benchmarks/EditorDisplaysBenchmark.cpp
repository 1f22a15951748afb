// Message-thread cost of the editor's displays: one spectrum analysis (ring copy, window, 2048-point
// FFT, smoothing of 1023 bins, path of about 930 points), which runs for two traces every 30 ms, and
// one recalculation of the equaliser curve (impulse through low cut, bell and shelf, 8192-point FFT,
// 92 points), which runs after a change of an equaliser parameter.

#include "editor/viewers/EqVisualizationPanel.h"
#include "editor/viewers/SpectrumVisualizer.h"
#include "helpers/Signals.h"
#include "helpers/TestProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int width = 277, height = 138; // the displays' size in the editor

void SpectrumReAnalyze(benchmark::State& state)
{
    StylesStore styles;
    LastBuffer ring(2048);
    ring.addBlockFromAudioBuffer(Signals::noise(2, 2048));
    SpectrumVisualizer visualizer(styles, ring, juce::Colour(0xff6575b6), {});
    visualizer.setBounds(0, 0, width, height);

    const auto newAudio = Signals::noise(2, 64);

    for (auto _ : state)
    {
        state.PauseTiming();
        ring.addBlockFromAudioBuffer(newAudio); // without new audio a settled trace skips the analysis
        state.ResumeTiming();
        visualizer.reAnalyze(30.0f);
    }
}

// Argument: the low cut's slope choice (0 "12", 2 "48").
void EqCurveReCalculateLine(benchmark::State& state)
{
    StylesStore styles;
    TestAppState app;
    app.set("lowCutSlope", (float)state.range(0));
    app.set("bellGain", 4.0f);
    app.set("highShelfGain", -3.0f);
    EqVisualizationPanel panel(styles, app.state, [] { return 48000.0; });
    panel.setBounds(0, 0, width, height);
    auto& curve = dynamic_cast<FilterVisualizer&>(*panel.getChildComponent(0));

    for (auto _ : state)
    {
        curve.reCalculateLine();
        benchmark::DoNotOptimize(curve.getResponsePath().getBounds());
    }
}
} // namespace

BENCHMARK(SpectrumReAnalyze)->Unit(benchmark::kMicrosecond);
BENCHMARK(EqCurveReCalculateLine)->Arg(0)->Arg(2)->ArgName("slope")->Unit(benchmark::kMicrosecond);
