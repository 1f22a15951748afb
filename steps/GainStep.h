#pragma once

#include "core/AppState.h"
#include "core/RawParameter.h"
#include "steps/AudioProcessingStep.h"

/**
    The strip's output level: applies the `outputLevel` parameter as a linear gain, ramped in a
    straight line across each block from the gain of the previous block. The first block takes the
    level as it is: the audio starts at its level instead of fading in from silence.
*/
class GainStep : public AudioProcessingStep
{
public:
    explicit GainStep(AppState& state);
    ~GainStep() override;

    using AudioProcessingStep::process;

    /** Applies the output level to every channel of the block. */
    void process(juce::AudioBuffer<float>& buffer) override;

private:
    RawParameter outputLevelValue;
    float previousGain = 0.0f;
    bool hasProcessed = false;
};
