/*
 * Benchmarks the saturation step at 64- and 512-sample blocks with the Analog toggle off, on, or
 * flipped before every block. In the switching case block 0 stores on, which the step was already
 * set to, and every later block stores the opposite of the block before.
 */
#include "StepBenchmark.h"

#include "helpers/TestProcessor.h"
#include "steps/SaturationStep.h"

namespace
{
void runSaturation(benchmark::State& state, bool analog, bool toggleEveryBlock)
{
    TestAppState app;
    app.set("analogEnabled", analog ? 1.0f : 0.0f);
    SaturationStep step(app.state, {});
    step.prepare(StepBenchmark::spec(state));
    auto* analogEnabled = app.state.parameters.getRawParameterValue("analogEnabled");

    StepBenchmark::run(
        state, [&](auto& buffer) { step.process(buffer); },
        [&](int block)
        {
            if (toggleEveryBlock)
                analogEnabled->store(block % 2 == 0 ? 1.0f : 0.0f); // a new ramp in every block
        });
}

void BM_SaturationAnalogOff(benchmark::State& state)
{
    runSaturation(state, false, false);
}

void BM_SaturationAnalogOn(benchmark::State& state)
{
    runSaturation(state, true, false);
}

void BM_SaturationAnalogSwitching(benchmark::State& state)
{
    runSaturation(state, true, true);
}
} // namespace

BENCHMARK(BM_SaturationAnalogOff)->Arg(64)->Arg(512);
BENCHMARK(BM_SaturationAnalogOn)->Arg(64)->Arg(512);
BENCHMARK(BM_SaturationAnalogSwitching)->Arg(64)->Arg(512);
