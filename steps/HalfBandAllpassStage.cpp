/*
 * Designs both cascades with JUCE's polyphase half-band allpass method and packs the direct and
 * delayed coefficients side by side into four-lane vectors. It also sizes and zeroes the per-pair
 * states. prepare must run before any Runner is built, because a Runner reads the alphas and
 * statesOf.
 */
#include "steps/HalfBandAllpassStage.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

void HalfBandAllpassStage::Cascade::design(float transition, float stopbandDb, int numPairs)
{
    const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod(
        transition, stopbandDb);

    // The delayed path starts with a plain one-sample delay (its first entry), which the polyphase
    // split supplies; the rest of each path is a chain of allpass sections.
    const int direct = structure.directPath.size();
    // The minus one drops the delayed path's leading delay, so both counts are allpass sections
    // only.
    const int delayed = structure.delayedPath.size() - 1;
    jassert(direct == delayed || direct == delayed + 1);

    alphas.clear();
    for (int n = 0; n < direct; ++n)
    {
        const float d = structure.directPath.getObjectPointer(n)->coefficients[0];
        // For example, with 3 direct and 2 delayed sections, the third vector holds the direct
        // coefficient in lanes 0 and 1, and 1 in lanes 2 and 3.
        const float e = n < delayed ? structure.delayedPath.getObjectPointer(n + 1)->coefficients[0] : 1.0f;
        alphas.push_back(FourLanes{d, d, e, e});
    }

    // One state per vector section per pair, laid out pair after pair to match statesOf.
    states.assign(alphas.size() * (size_t)numPairs, FourLanes(0.0f));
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
