/*
 * Runs each block through the oversampler one stereo pair at a time. process cuts the block into
 * pieces no longer than the prepared block size. processPiece draws per-frame amounts while the
 * amount glides and retunes the shelves. processPair interleaves the pair, shapes the oversampled
 * signal, down-samples it and filters it. prepare must run before process; until it has, process
 * leaves the buffer untouched. The oversampler runs even at amount 0, so the latency stays the
 * same whether the switch is on or off.
 */
#include "steps/SaturationStep.h"

#include "core/ParameterIds.h"

#include <algorithm>

SaturationStep::SaturationStep(AppState& state, std::function<void(int)> latencyCallback)
    : AudioProcessingStep(std::move(latencyCallback))
    , analogEnabledValue(state.parameters, ParameterIds::analogEnabled)
{
}

SaturationStep::~SaturationStep() = default;

float SaturationStep::targetAmount() const noexcept
{
    // The switch counts as on from 0.5 up, so the target is either 0 or analogAmount.
    return analogEnabledValue.get() >= 0.5f ? analogAmount : 0.0f; // NaN counts as off
}

void SaturationStep::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    oversampler.prepare((int)spec.numChannels, (int)spec.maximumBlockSize);
    reportLatency((int)oversampler.getLatencyInSamples());

    constexpr auto factor = FourTimesOversampler::factor;
    // The amount advances once per oversampled frame, so its rate is factor times the sample rate.
    // At 48 kHz and 4x, the 0.05 s glide takes 192000 * 0.05 = 9600 oversampled frames, which is
    // 2400 input samples.
    amount.reset((double)factor * sampleRate, (double)rampLengthSeconds);
    amount.setCurrentAndTargetValue(targetAmount());
    // Two entries per oversampled frame, one for each lane, for the largest piece process will
    // pass on.
    amountBuffer.resize(2 * factor * spec.maximumBlockSize, 0.0f);
    // One channel pair interleaved: two floats per input frame.
    pairFrames.resize(2 * spec.maximumBlockSize, 0.0f);

    toneShelves.prepare(oversampler.getNumPairs());
    // Tunes the shelves to the starting amount, so that the first block already filters with
    // matching gains.
    updateEQFilters(amount.getCurrentValue());

    preparedChannels = (int)spec.numChannels;
    preparedBlockSize = (int)spec.maximumBlockSize;
    reset();
}

void SaturationStep::reset()
{
    oversampler.reset();
    toneShelves.reset();
}

void SaturationStep::updateEQFilters(float amountToUse) noexcept
{
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    // Each gain moves linearly from 1 at amount 0 to its full value. At the full amount 0.4, the
    // low shelf gets (0.73 - 1) * 0.4 + 1 = 0.892.
    toneShelves.setCoefficients(Design::makeLowShelf(sampleRate, lowShelfCutoff, lowShelfQ,
                                                     (lowShelfGainAtFull - 1.0f) * amountToUse + 1.0f),
                                Design::makeHighShelf(sampleRate, highShelfCutoff, highShelfQ,
                                                      (highShelfGainAtFull - 1.0f) * amountToUse + 1.0f));
}

void SaturationStep::process(juce::AudioBuffer<float>& buffer)
{
    // Not prepared yet: the block passes through untouched.
    if (preparedBlockSize <= 0)
        return;

    // Setting the target on every block is what starts a glide when the switch changes.
    amount.setTargetValue(targetAmount());

    // Channels beyond those prepared pass through unprocessed, since the oversampler holds no
    // state for them.
    const int numChannels = std::min(buffer.getNumChannels(), preparedChannels);
    const int numSamples = buffer.getNumSamples();

    if (numChannels == 0)
    {
        // Keeps the glide in time with the host even when there is nothing to process.
        amount.skip(numSamples * (int)FourTimesOversampler::factor);
        return;
    }

    // Wrapping the whole buffer marks it as not cleared: the filters may ring out into it.
    const auto block = juce::dsp::AudioBlock<float>(buffer).getSubsetChannelBlock(0, (size_t)numChannels);

    // Pieces keep amountBuffer and pairFrames within their prepared sizes. With 512 prepared, a
    // 1200-sample buffer is taken as 512, 512 and 176.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const int length = std::min(preparedBlockSize, numSamples - start);
        processPiece(block.getSubBlock((size_t)start, (size_t)length));
    }
}

void SaturationStep::processPiece(juce::dsp::AudioBlock<float> piece)
{
    // Read before any values are drawn, so a glide that ends inside this piece still gets
    // per-frame amounts throughout it.
    const bool ramping = amount.isSmoothing();

    // One amount per oversampled frame, stored for both of its lanes.
    if (ramping)
        for (size_t i = 0; i < FourTimesOversampler::factor * piece.getNumSamples(); ++i)
            amountBuffer[2 * i] = amountBuffer[2 * i + 1] = amount.getNextValue();

    // The shelves follow the amount reached at the end of the piece.
    const float a = amount.getCurrentValue();
    // A steady amount keeps the coefficients already set. At 0 the shelves are skipped anyway.
    if (ramping && a > 0.0f)
        updateEQFilters(a);

    // A block may have fewer channels than prepared.
    const int numPairs = ((int)piece.getNumChannels() + 1) / 2;
    // Rounds up: 3 channels make 2 pairs, and the second pair has only a left channel.
    for (int pair = 0; pair < numPairs; ++pair)
        processPair(piece, pair, ramping, a);
}

void SaturationStep::processPair(juce::dsp::AudioBlock<float> piece, int pair, bool ramping, float a) noexcept
{
    const size_t numFrames = piece.getNumSamples();
    const size_t left = 2 * (size_t)pair, right = left + 1;
    const float* leftIn = piece.getChannelPointer(left);
    const float* rightIn = right < piece.getNumChannels() ? piece.getChannelPointer(right) : nullptr;
    float* frames = pairFrames.data();

    for (size_t i = 0; i < numFrames; ++i)
    {
        frames[2 * i] = leftIn[i];
        // A missing right channel is fed silence, so the pair keeps two lanes; its result is never
        // written back.
        frames[2 * i + 1] = rightIn != nullptr ? rightIn[i] : 0.0f;
    }

    float* oversampled = oversampler.up(pair, frames, numFrames);
    const size_t numOversampled = FourTimesOversampler::factor * numFrames;
    // While gliding, each frame is shaped at its own amount. At a steady 0, shaping is skipped.
    if (ramping)
        AnalogShaper::shapeAtAmounts(oversampled, 2 * numOversampled, amountBuffer.data());
    else if (a > 0.0f)
        AnalogShaper::shapeAtAmount(oversampled, 2 * numOversampled, a);
    // Down-sampling always runs, because the oversampler's delay must stay constant. It writes
    // back into the interleaved frames.
    oversampler.down(pair, frames, numFrames);

    if (a > 0.0f)
        toneShelves.process(pair, frames, numFrames);

    float* leftOut = piece.getChannelPointer(left);
    float* rightOut = right < piece.getNumChannels() ? piece.getChannelPointer(right) : nullptr;
    for (size_t i = 0; i < numFrames; ++i)
    {
        leftOut[i] = frames[2 * i];
        if (rightOut != nullptr)
            rightOut[i] = frames[2 * i + 1];
    }
}
