#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/**
    Decides when an equaliser step may go quiet: once its input has stayed silent for as long as
    the step's filters take to ring out, the step clears its output instead of filtering zeros.
*/
class SilenceGate
{
public:
    /** Sets the rate and the silence needed before the gate closes, and opens the gate. */
    void prepare(double newSampleRate, double newTailSeconds);

    /** Opens the gate and forgets the silence counted so far. */
    void reset();

    /** Counts a block with the given peak; returns true while the step must stay quiet. */
    bool update(float peak, int numSamples);

    /** Counts a block by its peak over all channels (0 for a cleared one); true while quiet. */
    bool update(const juce::AudioBuffer<float>& block);

    double tailSeconds = 0.0;
    int holdSamples = 0;
    int silentSamples = 0;
    bool isSilent = false;
    float threshold = 1.0e-12f;
    double sampleRate = 0.0;
};
