#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>

/**
    The de-esser's gain stage: turns a frame down, all frequencies alike, by an amount that grows
    with the detected sibilance level. The gain moves in dB with a fast attack while it falls and
    a slower release while it rises, and is applied as a linear ramp of the factor across the frame.
*/
class DeEsser
{
public:
    /** Stores the sample rate and resets. */
    void prepare(double newSampleRate);

    /** Returns both smoothers to 0 dB with ramp lengths for the prepared sample rate. */
    void reset();

    /**
        Lowers the buffer in place for a detected level on a scale from `floorDb` (nothing) to 0 dB.
        Returns the target gain in dB for this level and the gain in dB reached at the buffer's end.
    */
    std::pair<float, float> processBuffer(juce::AudioBuffer<float>& buffer, float levelDb, float floorDb,
                                          float reduction);

    /**
        The gain in dB that a level calls for: 0 at or below the floor and for a level that is not a
        number, else -50 x reduction x position².
    */
    static float targetGainDb(float levelDb, float floorDb, float reduction);

private:
    juce::SmoothedValue<float> attackSmoother;
    juce::SmoothedValue<float> releaseSmoother;
    int activeSmoother = 1; // 0: attack in charge, 1: release in charge
    double sampleRate = 0.0;
    float attackTimeSeconds = 0.003f;
    float releaseTimeSeconds = 0.01f;

    juce::SmoothedValue<float>& smoother(int index) { return index == 0 ? attackSmoother : releaseSmoother; }
    static void applyRamp(juce::AudioBuffer<float>& buffer, float startGain, float endGain);
};
