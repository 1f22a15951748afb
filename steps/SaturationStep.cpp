#include "steps/SaturationStep.h"

#include "core/ParameterIds.h"

#include <algorithm>

namespace
{
using Oversampler = juce::dsp::Oversampling<float>;
} // namespace

SaturationStep::SaturationStep(AppState& state, std::function<void(int)> latencyCallback)
    : AudioProcessingStep(std::move(latencyCallback))
    , analogEnabledValue(state.parameters, ParameterIds::analogEnabled)
{
}

SaturationStep::~SaturationStep() = default;

float SaturationStep::targetAmount() const noexcept
{
    return analogEnabledValue.get() >= 0.5f ? analogAmount : 0.0f; // NaN counts as off
}

void SaturationStep::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    buildOversampler((int)spec.numChannels, (int)spec.maximumBlockSize);
    reportLatency((int)oversampler->getLatencyInSamples());

    const auto factor = oversampler->getOversamplingFactor();
    amount.reset((double)factor * sampleRate, (double)rampLengthSeconds);
    amount.setCurrentAndTargetValue(targetAmount());
    amountBuffer.resize(factor * spec.maximumBlockSize, 0.0f);
    tanhBuffer.resize(factor * spec.maximumBlockSize, 0.0f);

    lowShelfFilter.prepare(spec);
    highShelfFilter.prepare(spec);
    updateEQFilters(amount.getCurrentValue());

    preparedChannels = (int)spec.numChannels;
    preparedBlockSize = (int)spec.maximumBlockSize;
    reset();
}

void SaturationStep::buildOversampler(int numChannels, int maximumBlockSize)
{
    oversampler = std::make_unique<Oversampler>((size_t)numChannels);
    oversampler->clearOversamplingStages(); // no pass-through copy stage in front of the two real ones
    oversampler->addOversamplingStage(Oversampler::filterHalfBandPolyphaseIIR, 0.05f, -90.0f, 0.06f, -75.0f);
    oversampler->addOversamplingStage(Oversampler::filterHalfBandPolyphaseIIR, 0.10f, -80.0f, 0.12f, -65.0f);
    oversampler->setUsingIntegerLatency(true);
    oversampler->initProcessing((size_t)maximumBlockSize);
}

void SaturationStep::reset()
{
    if (oversampler != nullptr)
        oversampler->reset();

    lowShelfFilter.reset();
    highShelfFilter.reset();
}

void SaturationStep::updateEQFilters(float amountToUse) const
{
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;

    // Assigning an array refills the shared coefficient object in place, so every channel's filter
    // follows and the storage reserved at construction is reused.
    *lowShelfFilter.state = Design::makeLowShelf(sampleRate, lowShelfCutoff, lowShelfQ,
                                                 (lowShelfGainAtFull - 1.0f) * amountToUse + 1.0f);
    *highShelfFilter.state = Design::makeHighShelf(sampleRate, highShelfCutoff, highShelfQ,
                                                   (highShelfGainAtFull - 1.0f) * amountToUse + 1.0f);
}

void SaturationStep::process(juce::AudioBuffer<float>& buffer)
{
    if (oversampler == nullptr || preparedBlockSize <= 0)
        return;

    amount.setTargetValue(targetAmount());

    const int numChannels = std::min(buffer.getNumChannels(), preparedChannels);
    const int numSamples = buffer.getNumSamples();

    if (numChannels == 0)
    {
        amount.skip(numSamples * (int)oversampler->getOversamplingFactor());
        return;
    }

    // Wrapping the whole buffer marks it as not cleared: the filters may ring out into it.
    const auto block = juce::dsp::AudioBlock<float>(buffer).getSubsetChannelBlock(0, (size_t)numChannels);

    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const int length = std::min(preparedBlockSize, numSamples - start);
        processPiece(block.getSubBlock((size_t)start, (size_t)length));
    }
}

void SaturationStep::processPiece(juce::dsp::AudioBlock<float> piece)
{
    auto oversampled = oversampler->processSamplesUp(piece);
    const bool ramping = amount.isSmoothing();
    shapeOversampled(oversampled.getSubsetChannelBlock(0, piece.getNumChannels()), ramping);
    oversampler->processSamplesDown(piece);
    applyToneShelves(piece, ramping);
}

template <typename AmountAt>
void SaturationStep::computeTanh(const float* samples, float* tanhValues, size_t numSamples,
                                 AmountAt amountAt) noexcept
{
    for (size_t i = 0; i < numSamples; ++i)
        tanhValues[i] = std::tanh(tanhArgument(samples[i], amountAt(i)));
}

void SaturationStep::shapeWithConstantAmount(float* samples, float* tanhValues, size_t numSamples,
                                             float a) noexcept
{
    computeTanh(samples, tanhValues, numSamples, [a](size_t) { return a; });

    for (size_t i = 0; i < numSamples; ++i)
        samples[i] = shapeFromTanh(samples[i], tanhValues[i], a);
}

// Samples whose amount is not above 0 are left as they are.
void SaturationStep::shapeWithAmounts(float* samples, float* scratch, const float* amounts,
                                      size_t numSamples) noexcept
{
    computeTanh(samples, scratch, numSamples, [amounts](size_t i) { return amounts[i]; });

    for (size_t i = 0; i < numSamples; ++i)
        scratch[i] = shapeFromTanh(samples[i], scratch[i], amounts[i]);

    for (size_t i = 0; i < numSamples; ++i)
        samples[i] = amounts[i] > 0.0f ? scratch[i] : samples[i];
}

void SaturationStep::shapeOversampled(juce::dsp::AudioBlock<float> oversampled, bool ramping)
{
    const size_t numSamples = oversampled.getNumSamples();

    if (ramping)
    {
        for (size_t i = 0; i < numSamples; ++i)
            amountBuffer[i] = amount.getNextValue();

        for (size_t channel = 0; channel < oversampled.getNumChannels(); ++channel)
            shapeWithAmounts(oversampled.getChannelPointer(channel), tanhBuffer.data(), amountBuffer.data(),
                             numSamples);
    }
    else if (const float a = amount.getCurrentValue(); a > 0.0f)
    {
        for (size_t channel = 0; channel < oversampled.getNumChannels(); ++channel)
            shapeWithConstantAmount(oversampled.getChannelPointer(channel), tanhBuffer.data(), numSamples, a);
    }
}

void SaturationStep::applyToneShelves(juce::dsp::AudioBlock<float> piece, bool ramping)
{
    const float a = amount.getCurrentValue();

    if (!(a > 0.0f))
        return;

    if (ramping)
        updateEQFilters(a);

    const juce::dsp::ProcessContextReplacing<float> context(piece);
    lowShelfFilter.process(context);
    highShelfFilter.process(context);
}
