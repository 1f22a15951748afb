#pragma once

#include "core/AppState.h"
#include "core/RawParameter.h"
#include "steps/AudioProcessingStep.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

/**
    The "Analog" stage: every block runs through a 4x oversampler (so the latency is the same
    whether the stage is on or off). While the switch is on, a tanh shaper works on the oversampled
    signal, mixed in by an amount that glides between 0 and 0.4, and two gentle shelves (70 Hz and
    11.5 kHz) cut in proportion to the amount after down-sampling.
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

    /** Sets both shelves' coefficients for the given amount, in place, without allocating. */
    void updateEQFilters(float amountToUse) const;

    /** The shaper's current mix amount (0 when off, 0.4 when fully on). */
    float getCurrentAmount() const noexcept { return amount.getCurrentValue(); }

    /** The shaper's output for one oversampled sample at the given amount. */
    static float shape(float x, float a) noexcept
    {
        return shapeFromTanh(x, std::tanh(tanhArgument(x, a)), a);
    }

private:
    using ShelfFilter =
        juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    RawParameter analogEnabledValue;

    static constexpr float inputDriveFactor = 0.0f;
    static constexpr float tanhDriveFactor = 1.0f;
    static constexpr float tanhDivisorFactor = 0.4f;
    static constexpr float squareTermFactor = 0.2f;
    static constexpr float fullAmountMakeupGain = 1.3803843f; // about +2.8 dB
    static constexpr float wetMixFactor = 1.0f;
    static constexpr float analogAmount = 0.4f;

    double sampleRate = 0.0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> amount;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;

    ShelfFilter lowShelfFilter;
    static constexpr float lowShelfCutoff = 70.0f;
    static constexpr float lowShelfQ = 0.707f;
    static constexpr float lowShelfGainAtFull = 0.73f;

    ShelfFilter highShelfFilter;
    static constexpr float highShelfCutoff = 11500.0f;
    static constexpr float highShelfQ = 0.67f;
    static constexpr float highShelfGainAtFull = 0.66f;

    std::vector<float> amountBuffer;
    std::vector<float> tanhBuffer; // the shaper's tanh values, so the arithmetic around them vectorises
    static constexpr float rampLengthSeconds = 0.05f;

    int preparedChannels = 0;
    int preparedBlockSize = 0;

    /** The value whose tanh the shaper takes for the sample x at amount a. */
    static float tanhArgument(float x, float a) noexcept
    {
        return x * (inputDriveFactor * a + 1.0f) * (tanhDriveFactor * a + 1.0f);
    }

    /** The rest of the shaper, given the tanh of `tanhArgument(x, a)`. */
    static float shapeFromTanh(float x, float tanhOfArgument, float a) noexcept
    {
        const float u = x * (inputDriveFactor * a + 1.0f);
        const float t = tanhOfArgument / (tanhDivisorFactor * a + 1.0f);
        const float s = (squareTermFactor * 0.6f + 1.0f) * t - ((std::abs(u) * u) * a) * squareTermFactor;
        const float y = ((fullAmountMakeupGain - 1.0f) * a + 1.0f) * s;
        const float m = a * wetMixFactor;
        return (1.0f - m) * x + m * y;
    }

    // The shaper runs in passes over a channel: the tanh calls alone, then the arithmetic around
    // them, which the compiler vectorises.
    template <typename AmountAt>
    static void computeTanh(const float* samples, float* tanhValues, size_t numSamples,
                            AmountAt amountAt) noexcept;
    static void shapeWithConstantAmount(float* samples, float* tanhValues, size_t numSamples,
                                        float a) noexcept;
    static void shapeWithAmounts(float* samples, float* scratch, const float* amounts,
                                 size_t numSamples) noexcept;

    float targetAmount() const noexcept;
    void buildOversampler(int numChannels, int maximumBlockSize);
    void processPiece(juce::dsp::AudioBlock<float> piece);
    void shapeOversampled(juce::dsp::AudioBlock<float> oversampled, bool ramping);
    void applyToneShelves(juce::dsp::AudioBlock<float> piece, bool ramping);
};
