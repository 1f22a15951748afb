#pragma once

#include "steps/HalfBandAllpassStage.h"

#include <array>
#include <vector>

/**
    A 4x oversampler for stereo pairs of channels: two polyphase half-band IIR stages (0.05 / -90 dB
    up, 0.06 / -75 dB down; then 0.10 / -80 dB, 0.12 / -65 dB), followed, like JUCE's oversampler in
    integer-latency mode, by a first-order Thiran allpass that rounds the latency up to whole samples.
    Its response and latency are those of juce::dsp::Oversampling built with the same two stages.
    Frames are interleaved pairs (left, right); a lone last channel goes with a silent partner. Both
    stages and the delay run frame by frame in one loop, so their recursions overlap.
*/
class FourTimesOversampler
{
public:
    static constexpr size_t factor = 4;

    /** Designs the stages and allocates for numChannels channels and blocks of up to maximumBlockSize
     * samples. */
    void prepare(int numChannels, int maximumBlockSize);

    /** Clears all filter and delay states. */
    void reset() noexcept;

    /** The delay of the signal, a whole number of samples, as a float (as JUCE reports it). */
    float getLatencyInSamples() const noexcept { return latency; }

    int getNumPairs() const noexcept { return (int)fractionalDelays.size(); }

    /** Up-samples numFrames frames of the pair; returns the 4 * numFrames oversampled frames, to be changed
     * in place. */
    float* up(int pair, const float* frames, size_t numFrames) noexcept;

    /** Down-samples the pair's oversampled frames into numFrames frames and delays them to the whole latency.
     */
    void down(int pair, float* frames, size_t numFrames) noexcept;

private:
    // The vector sections that the stages' designs give (checked when prepared): the first stage's
    // up and down cascades, then the second's.
    static constexpr size_t firstUpSections = 4, firstDownSections = 3;
    static constexpr size_t secondUpSections = 3, secondDownSections = 2;

    struct FractionalDelay
    {
        FourLanes lastInput = FourLanes(0.0f), lastOutput = FourLanes(0.0f); // lanes 0 and 1
    };

    std::array<HalfBandAllpassStage, 2> stages;
    std::vector<FractionalDelay> fractionalDelays;
    float latency = 0.0f;
    float fraction = 0.0f; // the Thiran allpass's delay in samples, 0 when none is needed
    float thiranAlpha = 0.0f;

    std::vector<float> fourTimesRate;

    void designFractionalDelay(int numChannels);
};
