// Cost of one stereo block at 48 kHz through each equaliser step and the output gain, with steady
// parameters and with parameters that change every block (so the smoothing ramps all the time).

#include "StepBenchmark.h"

#include "helpers/TestProcessor.h"
#include "steps/BellStep.h"
#include "steps/GainStep.h"
#include "steps/HighShelfStep.h"
#include "steps/LowCutFilterStep.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// One parameter that a benchmark sets: its ID, the value stored before the step is made, and the
// value that a ramping run alternates to.
struct Setting
{
    const char* id;
    float steady, alternate; // a ramping run switches between the two every block
};

using StepFactory = std::function<std::unique_ptr<AudioProcessingStep>(AppState&)>;

// Arguments: block size, and whether the parameters change every block.
void processBlocks(benchmark::State& state, const StepFactory& make, const std::vector<Setting>& settings)
{
    // The second benchmark argument; 0 keeps every parameter at its steady value for the whole
    // run.
    const bool ramping = state.range(1) != 0;

    TestAppState app;
    std::vector<std::atomic<float>*> parameters;
    for (const auto& setting : settings)
    {
        app.set(setting.id, setting.steady);
        // The raw atomic pointers let the per-block callback store new values without a lookup by
        // ID. They follow the order of settings, and the index loop below relies on that order.
        parameters.push_back(app.state.parameters.getRawParameterValue(setting.id));
    }

    // The step is made only after the steady values are stored, so whatever it reads from the
    // state at construction or in prepare is already the steady value.
    auto step = make(app.state);
    step->prepare(StepBenchmark::spec(state));

    StepBenchmark::run(
        state, [&](auto& block) { step->process(block); },
        [&](int blockIndex)
        {
            if (!ramping)
                return;
            // Even block indices store the alternate value and odd ones the steady value. Block 0
            // therefore gets the alternate value, block 1 the steady one, and so on, so each block
            // brings a new target wherever the two values differ.
            for (size_t i = 0; i < settings.size(); ++i)
                parameters[i]->store(blockIndex % 2 == 0 ? settings[i].alternate : settings[i].steady);
        });
}

template <typename Step>
StepFactory factory()
{
    return [](AppState& appState) { return std::make_unique<Step>(appState); };
}

void LowCutSlope12(benchmark::State& state)
{
    // Slope choice 0 is "12" in filterSlopeValues. The slope stays fixed, and when ramping only
    // the frequency alternates between 80 and 200 Hz.
    processBlocks(state, factory<LowCutFilterStep>(), {{"lowCutSlope", 0, 0}, {"lowCutFrequency", 80, 200}});
}

void LowCutSlope48(benchmark::State& state)
{
    // Choice 2 is the "48" slope.
    processBlocks(state, factory<LowCutFilterStep>(), {{"lowCutSlope", 2, 2}, {"lowCutFrequency", 80, 200}});
}

void LowCutSlopeSwitching(benchmark::State& state)
{
    // Here the slope alternates between choices 0 and 2 along with the frequency, so this
    // benchmark is registered with ramping on only.
    processBlocks(state, factory<LowCutFilterStep>(), {{"lowCutSlope", 0, 2}, {"lowCutFrequency", 80, 200}});
}

void Bell(benchmark::State& state)
{
    processBlocks(state, factory<BellStep>(),
                  {{"bellFrequency", 1000, 3000}, {"bellGain", 4, -4}, {"bellQ", 1, 2}});
}

void HighShelf(benchmark::State& state)
{
    processBlocks(state, factory<HighShelfStep>(),
                  {{"highShelfFrequency", 8000, 12000}, {"highShelfGain", 4, -4}});
}

void OutputGain(benchmark::State& state)
{
    processBlocks(state, factory<GainStep>(), {{"outputLevel", 3, -3}});
}

void blockSizesAndRamping(benchmark::internal::Benchmark* benchmark)
{
    // Registers four runs: blocks of 64 and of 512 samples, each both steady and ramping.
    benchmark->ArgsProduct({{64, 512}, {0, 1}})->ArgNames({"block", "ramping"});
}
} // namespace

BENCHMARK(LowCutSlope12)->Apply(blockSizesAndRamping);
BENCHMARK(LowCutSlope48)->Apply(blockSizesAndRamping);
BENCHMARK(LowCutSlopeSwitching)->ArgsProduct({{64, 512}, {1}})->ArgNames({"block", "ramping"});
BENCHMARK(Bell)->Apply(blockSizesAndRamping);
BENCHMARK(HighShelf)->Apply(blockSizesAndRamping);
BENCHMARK(OutputGain)->Apply(blockSizesAndRamping);
