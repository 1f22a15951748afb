/*
 * Runs two biquads in one four-lane vector: lanes 0 and 1 carry the low shelf for left and right,
 * and lanes 2 and 3 carry the high shelf. setCoefficients divides by a0 and spreads each
 * coefficient over the lanes. process pipelines the frames, so that each step filters a new frame
 * through the low shelf while the high shelf filters the previous frame's low-shelf output. Each
 * channel pair keeps its own state between calls, so prepare must size the states before process
 * is given a pair.
 */
#include "steps/ShelfCascade.h"

#include <algorithm>

namespace
{
// Lane masks that stepOnly uses to let only one filter's state advance.
const auto lowShelfLanes = FourLanes{1.0f, 1.0f, 0.0f, 0.0f} > 0.0f;
const auto highShelfLanes = FourLanes{0.0f, 0.0f, 1.0f, 1.0f} > 0.0f;

/** The coefficient at `index`, divided by a0 as JUCE's coefficient objects store it, for both filters. */
FourLanes normalised(const ShelfCascade::Design& low, const ShelfCascade::Design& high, size_t index) noexcept
{
    auto scaled = [index](const ShelfCascade::Design& d)
    { return d[index] * (d[3] != 0.0f ? 1.0f / d[3] : 0.0f); };
    const float l = scaled(low), h = scaled(high);
    return FourLanes{l, l, h, h};
}
} // namespace

void ShelfCascade::prepare(int numPairs)
{
    states.assign((size_t)numPairs, {});
}

void ShelfCascade::reset() noexcept
{
    std::fill(states.begin(), states.end(), State{});
}

void ShelfCascade::setCoefficients(const Design& lowShelf, const Design& highShelf) noexcept
{
    b0 = normalised(lowShelf, highShelf, 0);
    b1 = normalised(lowShelf, highShelf, 1);
    b2 = normalised(lowShelf, highShelf, 2);
    // Indices 4 and 5 skip a0, which sits at index 3.
    a1 = normalised(lowShelf, highShelf, 4);
    a2 = normalised(lowShelf, highShelf, 5);
}

FourLanes ShelfCascade::step(FourLanes input, State& state) const noexcept
{
    // Transposed direct form II: the output comes from the input and s1, and both state terms are
    // then rebuilt from the input and the output.
    const FourLanes output = (input * b0) + state.s1;
    state.s1 = (input * b1) - (output * a1) + state.s2;
    state.s2 = (input * b2) - (output * a2);
    return output;
}

// A step in which only some lanes' filters advance: the first frame of a block has no high-shelf
// work yet, the last leaves none for the low shelf.
FourLanes ShelfCascade::stepOnly(FourLanes input, State& state,
                                 FourLanes::batch_bool_type lanes) const noexcept
{
    // Steps a copy of the state, then keeps the new state only in the selected lanes.
    State next = state;
    const FourLanes output = step(input, next);
    state.s1 = xsimd::select(lanes, next.s1, state.s1);
    state.s2 = xsimd::select(lanes, next.s2, state.s2);
    return output;
}

void ShelfCascade::process(int pair, float* frames, size_t numFrames) noexcept
{
    if (numFrames == 0)
        return;

    State& state = states[(size_t)pair];
    const FourLanes silence(0.0f);
    // First frame: only the low shelf advances, because the high shelf has no filtered frame to
    // work on yet.
    FourLanes lastOutput = stepOnly(FourLaneOps::loadFrameTwice(frames), state, lowShelfLanes);

    for (size_t i = 1; i < numFrames; ++i)
    {
        const FourLanes input =
            FourLaneOps::lowerFrames(FourLaneOps::loadFrameTwice(frames + 2 * i), lastOutput);
        lastOutput = step(input, state);
        // What is stored here is the high-shelf output for the previous frame, i - 1, which has
        // now passed through both filters.
        FourLaneOps::storeLowerFrame(frames + 2 * (i - 1), FourLaneOps::upperFrames(lastOutput, lastOutput));
    }

    // Flush: the low lanes get silence and are not advanced, while the high shelf filters the last
    // frame.
    lastOutput = stepOnly(FourLaneOps::lowerFrames(silence, lastOutput), state, highShelfLanes);
    FourLaneOps::storeLowerFrame(frames + 2 * (numFrames - 1),
                                 FourLaneOps::upperFrames(lastOutput, lastOutput));

    state.s1 = FourLaneOps::snapToZero(state.s1);
    state.s2 = FourLaneOps::snapToZero(state.s2);
}
