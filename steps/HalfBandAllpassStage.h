#pragma once

#include "steps/FourLanes.h"

#include <array>
#include <cstddef>
#include <vector>

/**
    One 2x stage of a polyphase half-band IIR oversampler, the design of JUCE's polyphase IIR
    oversampling stage (two paths of first-order allpass sections, computed in the same order), for
    stereo pairs of channels. A vector holds both channels of both paths: lanes 0 and 1 the direct
    path, lanes 2 and 3 the delayed one. The oversampler runs its stages frame by frame through
    `Runner`s, so that the stages' recursions overlap.
*/
class HalfBandAllpassStage
{
public:
    /** Designs the up- and down-sampling filters and gives numPairs channel pairs a cleared state. */
    void prepare(float transitionUp, float stopbandUpDb, float transitionDown, float stopbandDownDb,
                 int numPairs);

    /** Clears every pair's filter state. */
    void reset() noexcept;

    /** Vector sections of the up- and the down-sampling cascade (the longer path's count). */
    size_t numUpSections() const noexcept { return upCascade.alphas.size(); }
    size_t numDownSections() const noexcept { return downCascade.alphas.size(); }

private:
    struct Cascade
    {
        // Per vector section: the direct path's coefficient twice, then the delayed path's. Where the
        // direct path has one section more, the delayed path's last is 1, which passes its input on.
        std::vector<FourLanes> alphas;
        std::vector<FourLanes> states; // the sections of pair 0, then of pair 1, ...

        void design(float transition, float stopbandDb, int numPairs);
        FourLanes* statesOf(int pair) noexcept { return states.data() + (size_t)pair * alphas.size(); }
    };

    Cascade upCascade, downCascade;
    // Per pair, in lanes 2 and 3: the delayed path's output joins the next frame's direct output.
    std::vector<FourLanes> lastDelayedOutputs;

public:
    /**
        One cascade of one pair with its coefficients and states in locals while a block runs;
        Sections must be the cascade's vector section count. `finish` stores the states back.
    */
    template <size_t Sections>
    class Runner
    {
    public:
        Runner(Cascade& cascade, int pair) noexcept
            : stored(cascade.statesOf(pair))
        {
            for (size_t n = 0; n < Sections; ++n)
            {
                alphas[n] = cascade.alphas[n];
                complements[n] = FourLanes(1.0f) - alphas[n] * alphas[n];
                states[n] = stored[n];
            }
        }

        /** Both paths' outputs for a vector of both paths' inputs. */
        FourLanes operator()(FourLanes input) noexcept
        {
            for (size_t n = 0; n < Sections; ++n)
                input = section(input, n);
            return input;
        }

        /** Stores the states, snapped to zero near it as JUCE's filters leave theirs after a block. */
        void finish() noexcept
        {
            for (size_t n = 0; n < Sections; ++n)
                stored[n] = FourLaneOps::snapToZero(states[n]);
        }

    private:
        FourLanes* stored;
        std::array<FourLanes, Sections> alphas, complements, states; // complements: 1 - alpha^2

        // The state update in - alpha * output, with the output expanded, depends on the previous
        // state through one product and one difference only: the loop carries a shorter chain. With
        // alpha 1 the state stays 0 and the section passes its input on unchanged.
        FourLanes section(FourLanes input, size_t n) noexcept
        {
            const FourLanes output = alphas[n] * input + states[n];
            states[n] = complements[n] * input - alphas[n] * states[n];
            return output;
        }
    };

    template <size_t Sections>
    Runner<Sections> upRunner(int pair) noexcept
    {
        return {upCascade, pair};
    }

    template <size_t Sections>
    Runner<Sections> downRunner(int pair) noexcept
    {
        return {downCascade, pair};
    }

    /** The last delayed-path output of the pair's down-sampling, which `decimate` updates. */
    FourLanes& lastDelayedOutput(int pair) noexcept { return lastDelayedOutputs[(size_t)pair]; }

    /**
        An output frame (lanes 0 and 1) of the down-sampling: the mean of this frame's direct-path
        output and the previous frame's delayed-path output.
    */
    static FourLanes decimate(FourLanes paths, FourLanes& lastDelayed) noexcept
    {
        const FourLanes output =
            (FourLaneOps::upperFrames(lastDelayed, lastDelayed) + paths) * FourLanes(0.5f);
        lastDelayed = paths;
        return output;
    }
};
