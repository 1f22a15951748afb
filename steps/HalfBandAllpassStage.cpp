#include "steps/HalfBandAllpassStage.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>

namespace
{
FourLanes allpassSection(FourLanes input, FourLanes alpha, FourLanes& state) noexcept
{
    const FourLanes output = alpha * input + state;
    state = input - alpha * output;
    return output;
}

template <typename States>
FourLanes runSections(FourLanes input, const FourLanes* alphas, States& states, size_t count,
                      FourLanes::batch_bool_type lastSectionLanes) noexcept
{
    for (size_t n = 0; n + 1 < count; ++n)
        input = allpassSection(input, alphas[n], states[n]);

    return xsimd::select(lastSectionLanes, allpassSection(input, alphas[count - 1], states[count - 1]),
                         input);
}

// The states live in registers while a block runs through a cascade of known length.
template <size_t Count, typename Input, typename Output>
void runFramesWithCount(const FourLanes* alphas, FourLanes* stored,
                        FourLanes::batch_bool_type lastSectionLanes, size_t numFrames, Input&& input,
                        Output&& output) noexcept
{
    std::array<FourLanes, Count> states;
    std::copy(stored, stored + Count, states.begin());

    for (size_t i = 0; i < numFrames; ++i)
        output(i, runSections(input(i), alphas, states, Count, lastSectionLanes));

    std::copy(states.begin(), states.end(), stored);
}

template <typename Input, typename Output>
void runFrames(const std::vector<FourLanes>& alphas, FourLanes* states,
               FourLanes::batch_bool_type lastSectionLanes, size_t numFrames, Input&& input,
               Output&& output) noexcept
{
    const auto* a = alphas.data();
    switch (alphas.size())
    {
    case 2:
        return runFramesWithCount<2>(a, states, lastSectionLanes, numFrames, input, output);
    case 3:
        return runFramesWithCount<3>(a, states, lastSectionLanes, numFrames, input, output);
    case 4:
        return runFramesWithCount<4>(a, states, lastSectionLanes, numFrames, input, output);
    case 5:
        return runFramesWithCount<5>(a, states, lastSectionLanes, numFrames, input, output);
    case 6:
        return runFramesWithCount<6>(a, states, lastSectionLanes, numFrames, input, output);
    default:
        for (size_t i = 0; i < numFrames; ++i)
            output(i, runSections(input(i), a, states, alphas.size(), lastSectionLanes));
    }
}
} // namespace

void HalfBandAllpassStage::Cascade::design(float transition, float stopbandDb, int numPairs)
{
    const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod(
        transition, stopbandDb);

    // The delayed path starts with a plain one-sample delay (its first entry), which the polyphase
    // split supplies; the rest of each path is a chain of allpass sections.
    const int direct = structure.directPath.size();
    const int delayed = structure.delayedPath.size() - 1;
    jassert(direct == delayed || direct == delayed + 1);

    alphas.clear();
    for (int n = 0; n < direct; ++n)
    {
        const float d = structure.directPath.getObjectPointer(n)->coefficients[0];
        const float e = n < delayed ? structure.delayedPath.getObjectPointer(n + 1)->coefficients[0] : 0.0f;
        alphas.push_back(FourLanes{d, d, e, e});
    }

    const bool delayedHasLast = delayed == direct;
    lastSectionLanes =
        FourLanes{1.0f, 1.0f, delayedHasLast ? 1.0f : 0.0f, delayedHasLast ? 1.0f : 0.0f} > 0.0f;
    numSections = (size_t)(direct + delayed);
    states.assign(alphas.size() * (size_t)numPairs, FourLanes(0.0f));
}

void HalfBandAllpassStage::Cascade::snapStatesToZero(int pair) noexcept
{
    auto* pairStates = statesOf(pair);
    for (size_t n = 0; n < alphas.size(); ++n)
        pairStates[n] = FourLaneOps::snapToZero(pairStates[n]);
}

void HalfBandAllpassStage::prepare(float transitionUp, float stopbandUpDb, float transitionDown,
                                   float stopbandDownDb, int numPairs)
{
    upCascade.design(transitionUp, stopbandUpDb, numPairs);
    downCascade.design(transitionDown, stopbandDownDb, numPairs);
    lastDelayedOutputs.assign((size_t)numPairs, FourLanes(0.0f));
}

void HalfBandAllpassStage::reset() noexcept
{
    std::fill(upCascade.states.begin(), upCascade.states.end(), FourLanes(0.0f));
    std::fill(downCascade.states.begin(), downCascade.states.end(), FourLanes(0.0f));
    std::fill(lastDelayedOutputs.begin(), lastDelayedOutputs.end(), FourLanes(0.0f));
}

void HalfBandAllpassStage::up(int pair, const float* in, float* out, size_t numFrames) noexcept
{
    // Each input frame feeds both paths; their outputs are the even and the odd output frame.
    runFrames(
        upCascade.alphas, upCascade.statesOf(pair), upCascade.lastSectionLanes, numFrames,
        [in](size_t i) { return FourLaneOps::loadFrameTwice(in + 2 * i); },
        [out](size_t i, FourLanes paths) { paths.store_unaligned(out + 4 * i); });
    upCascade.snapStatesToZero(pair);
}

void HalfBandAllpassStage::down(int pair, const float* in, float* out, size_t numFrames) noexcept
{
    // The even input frame runs through the direct path, the odd one through the delayed path; an
    // output frame is the mean of the direct output and the previous delayed output.
    FourLanes& lastDelayed = lastDelayedOutputs[(size_t)pair];
    const FourLanes half(0.5f);
    runFrames(
        downCascade.alphas, downCascade.statesOf(pair), downCascade.lastSectionLanes, numFrames,
        [in](size_t i) { return FourLanes::load_unaligned(in + 4 * i); },
        [out, &lastDelayed, half](size_t i, FourLanes paths)
        {
            FourLaneOps::storeLowerFrame(out + 2 * i,
                                         (FourLaneOps::upperFrames(lastDelayed, lastDelayed) + paths) * half);
            lastDelayed = paths;
        });
    downCascade.snapStatesToZero(pair);
}
