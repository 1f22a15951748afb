#pragma once

#include "steps/FourLanes.h"

#include <cstddef>
#include <vector>

/**
    One 2x stage of a polyphase half-band IIR oversampler, the design of JUCE's polyphase IIR
    oversampling stage (two paths of first-order allpass sections, computed in the same order), for
    stereo pairs of channels. Frames are interleaved pairs; a vector holds both channels of both
    paths: lanes 0 and 1 the direct path, lanes 2 and 3 the delayed one.
*/
class HalfBandAllpassStage
{
public:
    /** Designs the up- and down-sampling filters and gives numPairs channel pairs a cleared state. */
    void prepare(float transitionUp, float stopbandUpDb, float transitionDown, float stopbandDownDb,
                 int numPairs);

    /** Clears every pair's filter state. */
    void reset() noexcept;

    /** Writes 2 * numFrames frames to `out`, interpolating numFrames frames of `in`. */
    void up(int pair, const float* in, float* out, size_t numFrames) noexcept;

    /** Writes numFrames frames to `out`, decimating 2 * numFrames frames of `in`. */
    void down(int pair, const float* in, float* out, size_t numFrames) noexcept;

    /** Allpass sections run per frame and channel on the way up plus on the way down. */
    size_t numSections() const noexcept { return upCascade.numSections + downCascade.numSections; }

private:
    struct Cascade
    {
        std::vector<FourLanes>
            alphas; // per vector section: the direct path's coefficient twice, then the delayed's
        FourLanes::batch_bool_type lastSectionLanes; // the direct path may have one section more
        std::vector<FourLanes> states;               // the sections of pair 0, then of pair 1, ...
        size_t numSections = 0;                      // scalar sections per frame and channel

        void design(float transition, float stopbandDb, int numPairs);
        FourLanes* statesOf(int pair) noexcept { return states.data() + (size_t)pair * alphas.size(); }
        void snapStatesToZero(int pair) noexcept;
    };

    Cascade upCascade, downCascade;
    std::vector<FourLanes>
        lastDelayedOutputs; // per pair, in lanes 2 and 3: it joins the next frame's direct output
};
