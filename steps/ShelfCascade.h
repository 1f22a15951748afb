#pragma once

#include "steps/FourLanes.h"

#include <array>
#include <cstddef>
#include <vector>

/**
    A low-shelf biquad followed by a high-shelf biquad (JUCE's transposed direct form II, in its order
    of operations) for stereo pairs of interleaved frames. One vector carries both channels of both
    filters: the high shelf works one frame behind the low shelf, on the frame it has just filtered.
*/
class ShelfCascade
{
public:
    /** Coefficients as JUCE's ArrayCoefficients give them: b0, b1, b2, a0, a1, a2. */
    using Design = std::array<float, 6>;

    /** Gives numPairs channel pairs a cleared state. */
    void prepare(int numPairs);

    /** Clears every pair's state. */
    void reset() noexcept;

    /** Sets both filters' coefficients; the states stay as they are. */
    void setCoefficients(const Design& lowShelf, const Design& highShelf) noexcept;

    /** Filters numFrames frames of the pair in place. */
    void process(int pair, float* frames, size_t numFrames) noexcept;

private:
    struct State
    {
        FourLanes s1 = FourLanes(0.0f), s2 = FourLanes(0.0f);
    };

    FourLanes b0 = FourLanes(1.0f), b1 = FourLanes(0.0f), b2 = FourLanes(0.0f), a1 = FourLanes(0.0f),
              a2 = FourLanes(0.0f);
    std::vector<State> states;

    FourLanes step(FourLanes input, State& state) const noexcept;
    FourLanes stepOnly(FourLanes input, State& state, FourLanes::batch_bool_type lanes) const noexcept;
};
