/*
 * Benchmarks the opto compressor step at 64- and 512-sample blocks. Threshold and output gain are
 * either held at -20 dB and +4 dB, or switched every block between -30 and -10 dB and between +8
 * and 0 dB. The raw parameter pointers let the harness's per-block callback store the new targets
 * just before each process call.
 */
#include "StepBenchmark.h"

#include "helpers/TestProcessor.h"
#include "steps/OptoCompressorStep.h"

namespace
{
void runCompressor(benchmark::State& state, bool glideEveryBlock)
{
    TestAppState app;
    app.set("compressorThreshold", -20.0f);
    app.set("compressorOutputGain", 4.0f);
    OptoCompressorStep step(app.state);
    step.prepare(StepBenchmark::spec(state));
    auto* threshold = app.state.parameters.getRawParameterValue("compressorThreshold");
    auto* outputGain = app.state.parameters.getRawParameterValue("compressorOutputGain");

    StepBenchmark::run(
        state, [&](auto& buffer) { step.process(buffer); },
        [&](int block)
        {
            if (!glideEveryBlock)
                return;
            // A new target in every block keeps both glides running.
            threshold->store(block % 2 == 0 ? -30.0f : -10.0f);
            outputGain->store(block % 2 == 0 ? 8.0f : 0.0f);
        });
}

void BM_CompressorSteady(benchmark::State& state)
{
    runCompressor(state, false);
}

void BM_CompressorGliding(benchmark::State& state)
{
    runCompressor(state, true);
}
} // namespace

BENCHMARK(BM_CompressorSteady)->Arg(64)->Arg(512);
BENCHMARK(BM_CompressorGliding)->Arg(64)->Arg(512);
