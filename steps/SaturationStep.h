#pragma once

#include "core/AppState.h"
#include "core/RawParameter.h"
#include "steps/AnalogShaper.h"
#include "steps/AudioProcessingStep.h"
#include "steps/FourLanes.h"
#include "steps/FourTimesOversampler.h"
#include "steps/ShelfCascade.h"

#include <functional>
#include <vector>

/**
    The "Analog" stage: every block runs through a 4x oversampler (so the latency is the same
    whether the stage is on or off). While the switch is on, a tanh shaper works on the oversampled
    signal, mixed in by an amount that glides between 0 and 0.4, and two gentle shelves (70 Hz and
    11.5 kHz) cut in proportion to the amount after down-sampling. Channels are processed in stereo
    pairs, both channels in one vector.
*/
class SaturationStep : public AudioProcessingStep
{
public:
    SaturationStep(AppState& state, std::function<void(int)> latencyCallback);
    ~SaturationStep() override;

    /** Builds the oversampler, reports its latency and jumps the amount to the switch position. */
    void prepare(const juce::dsp::ProcessSpec& spec) override;

    /** Processes the block in place; longer blocks than prepared are taken in pieces. */
    void process(juce::AudioBuffer<float>& buffer) override;

    /** Clears the oversampler's and both shelves' filter states. */
    void reset() override;

    /** Sets both shelves' coefficients for the given amount, without allocating. */
    void updateEQFilters(float amountToUse) noexcept;

    /** The shaper's current mix amount (0 when off, 0.4 when fully on). */
    float getCurrentAmount() const noexcept { return amount.getCurrentValue(); }

    /** The shaper's output for one oversampled sample at the given amount, computed as in processing. */
    static float shape(float x, float a) noexcept
    {
        return AnalogShaper::shape(FourLanes(x), FourLanes(a)).get(0);
    }

private:
    RawParameter analogEnabledValue;

    static constexpr float analogAmount = 0.4f;

    double sampleRate = 0.0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> amount;
    FourTimesOversampler oversampler;

    ShelfCascade toneShelves;
    static constexpr float lowShelfCutoff = 70.0f;
    static constexpr float lowShelfQ = 0.707f;
    static constexpr float lowShelfGainAtFull = 0.73f;
    static constexpr float highShelfCutoff = 11500.0f;
    static constexpr float highShelfQ = 0.67f;
    static constexpr float highShelfGainAtFull = 0.66f;

    std::vector<float> amountBuffer; // per oversampled frame, twice: for the left and the right lane
    std::vector<float> pairFrames;   // one channel pair's block, interleaved
    static constexpr float rampLengthSeconds = 0.05f;

    int preparedChannels = 0;
    int preparedBlockSize = 0;

    float targetAmount() const noexcept;
    void processPiece(juce::dsp::AudioBlock<float> piece);
    void processPair(juce::dsp::AudioBlock<float> piece, int pair, bool ramping, float a) noexcept;
};
