/*
 * Runs a spectral de-esser. prepare sets the ramp lengths, snaps the smoothers to the current
 * parameters, and builds the FFT, window and frame matcher. The matcher then feeds processFrame
 * whole frames from each block. Each frame compares the power density of a windowed mono mix
 * between the crossovers with that of the whole spectrum. The resulting level drives the DeEsser
 * gain stage, either directly or through the isolate path.
 */
#include "steps/DeEsserStep5.h"

#include "core/AudioUtils.h"
#include "core/ParameterIds.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float silenceDb = AudioUtils::defaultMinusInfinitydB;

/** 0 when the band is no denser than the spectrum as a whole, rising to full at twice the density. */
float sibilanceAmount(double densityRatio)
{
    // A ratio of 1.4 gives 0.4. Ratios of 2 or more give 1, which jlimit caps at 0.999.
    const double amount = densityRatio < 1.0 ? 0.0 : std::min(densityRatio, 2.0) - 1.0;
    return juce::jlimit(0.0f, 0.999f, (float)amount);
}

void jumpToTarget(juce::SmoothedValue<float>& smoother)
{
    // Used after prepare so that the first frame starts at the parameter values instead of gliding
    // from the smoother's old value.
    smoother.setCurrentAndTargetValue(smoother.getTargetValue());
}
} // namespace

DeEsserStep5::DeEsserStep5(AppState& state, std::function<void(int)> latencyCallback)
    : AudioProcessingStep(std::move(latencyCallback))
    , appState(state)
    , deEsserReductionValue(state.parameters, ParameterIds::deEsserReduction)
    , deEsserLeftCrossoverValue(state.parameters, ParameterIds::deEsserLeftCrossover)
    , deEsserRightCrossoverValue(state.parameters, ParameterIds::deEsserRightCrossover)
    , isolateDeEssedValue(state.parameters, ParameterIds::isolateDeEssed)
{
}

DeEsserStep5::~DeEsserStep5() = default;

void DeEsserStep5::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    // Ramp length in samples: 0.05 s at 48 kHz gives 2400.
    for (auto* smoother : {&leftCrossoverSmoother, &rightCrossoverSmoother, &reductionSmoother})
        smoother->reset((int)std::floor((double)rampLengthSeconds * sampleRate));

    deEsser.prepare(sampleRate);

    updateSmoothingParameters();
    for (auto* smoother : {&leftCrossoverSmoother, &rightCrossoverSmoother, &reductionSmoother})
        jumpToTarget(*smoother);

    // Rebuilt on every prepare. The reset that follows then clears the new matcher and the gain
    // stage.
    updateFftResources((int)spec.numChannels);
    reset();
}

void DeEsserStep5::process(juce::AudioBuffer<float>& buffer)
{
    if (matchBuffersProcessor == nullptr)
        return;

    updateSmoothingParameters();
    matchBuffersProcessor->process(buffer);
}

void DeEsserStep5::reset()
{
    deEsser.reset();

    if (matchBuffersProcessor != nullptr)
        matchBuffersProcessor->reset();
}

void DeEsserStep5::updateSmoothingParameters()
{
    leftCrossoverSmoother.setTargetValue(deEsserLeftCrossoverValue.get());
    rightCrossoverSmoother.setTargetValue(deEsserRightCrossoverValue.get());
    reductionSmoother.setTargetValue(deEsserReductionValue.get());
}

void DeEsserStep5::updateFftResources(int numChannels)
{
    fft = std::make_unique<RealFft>(fftOrder);
    fftSize = fft->getSize();

    window.realloc((size_t)fftSize);
    juce::dsp::WindowingFunction<float>::fillWindowingTables(window.get(), (size_t)fftSize,
                                                             juce::dsp::WindowingFunction<float>::hann, true);
    double sumOfSquares = 0.0;
    for (int i = 0; i < fftSize; ++i)
        sumOfSquares += (double)window[i] * (double)window[i];
    windowMeanSquare = sumOfSquares / fftSize;

    // Isolate mode copies whole frames; sized here so the audio thread never allocates for it.
    dryBuffer.setSize(numChannels, fftSize);

    auto matcher = std::make_unique<MatchBuffersProcessor>(
        numChannels, fftSize, [this](juce::AudioBuffer<float>& frame) { processFrame(frame); },
        [this](int latency) { reportLatency(latency); });
    matcher->announceLatency();
    matchBuffersProcessor = std::move(matcher);
}

bool DeEsserStep5::isBandBin(int bin, float binWidthHz, float leftHz, float rightHz)
{
    const float lowerEdge = (float)bin * binWidthHz;
    // At 48 kHz over 256 bins, each bin is 187.5 Hz wide. For a band of 6000 to 8000 Hz, bin 32
    // (lower edge 6000) counts. Bin 42 (7875 + 187.5 - 1 = 8061.5) is left out.
    return lowerEdge >= leftHz && lowerEdge + binWidthHz - 1.0f <= rightHz;
}

void DeEsserStep5::processFrame(juce::AudioBuffer<float>& frame)
{
    const int numSamples = frame.getNumSamples();
    // skip advances each smoother by the frame's length and returns the value at its end, so
    // parameter moves glide across frames.
    const float leftHz = leftCrossoverSmoother.skip(numSamples);
    const float rightHz = rightCrossoverSmoother.skip(numSamples);
    const float reduction = reductionSmoother.skip(numSamples);

    const float levelDb = detectLevelDb(frame, leftHz, rightHz);

    // Both paths drive the same gain stage, so its smoothing carries on when isolate mode is
    // switched.
    const float targetDb = isolateDeEssedValue.get() >= 0.5f
                               ? cutIsolated(frame, levelDb, reduction)
                               : deEsser.processBuffer(frame, levelDb, silenceDb, reduction).first;

    // The monitor gets the fraction of amplitude removed at the target gain: -6 dB gives about
    // 0.5.
    appState.deEsserReductionMonitor->setTargetValue(1.0f - juce::Decibels::decibelsToGain(targetDb));
}

float DeEsserStep5::detectLevelDb(const juce::AudioBuffer<float>& frame, float leftHz, float rightHz)
{
    mixToWindowedMono(frame);
    const float* spectrum = fft->perform();

    // Bin k's real and imaginary parts lie at entries 2k and 2k + 1. DC and the Nyquist bin are left
    // out of both sums.
    const float binWidthHz = (float)sampleRate / (float)fftSize;
    float band = 0.0f;
    float total = 0.0f;
    for (int bin = 1; bin < fftSize / 2; ++bin)
    {
        const float real = spectrum[2 * bin];
        const float imaginary = spectrum[2 * bin + 1];
        const float power = real * real + imaginary * imaginary;
        total += power;
        if (isBandBin(bin, binWidthHz, leftHz, rightHz))
            band += power;
    }

    // A crossover pair with no positive width divides by 1 Hz instead of by zero or a negative
    // number.
    const float bandWidthHz = rightHz - leftHz > 0.0f ? rightHz - leftHz : 1.0f;
    // Both powers become densities per hertz: the band's over its width, and the whole spectrum's
    // over the range up to Nyquist. A ratio of 1 therefore means the band is as dense as the
    // average, and the 1e-20 floor keeps silence from dividing by zero.
    const float totalDensity = normalisedPower(total) / (float)(sampleRate * 0.5);
    const double ratio =
        (double)normalisedPower(band) / (double)bandWidthHz / std::max((double)totalDensity, 1.0e-20);

    // Maps the amount linearly from silenceDb to 0 dB, so an amount of 0.5 lands halfway.
    return silenceDb + (0.0f - silenceDb) * sibilanceAmount(ratio);
}

void DeEsserStep5::mixToWindowedMono(const juce::AudioBuffer<float>& frame)
{
    float* mono = fft->getInput();
    // Cleared first, so a frame shorter than the FFT leaves zeros after its samples and a frame
    // without channels gives an all-zero spectrum.
    std::fill(mono, mono + fftSize, 0.0f);

    const int numChannels = frame.getNumChannels();
    if (numChannels == 0)
        return;

    const float channelWeight = 1.0f / (float)numChannels;
    const int length = std::min(frame.getNumSamples(), fftSize);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* samples = frame.getReadPointer(channel);
        for (int i = 0; i < length; ++i)
            mono[i] += samples[i] * window[i] * channelWeight;
    }
}

float DeEsserStep5::normalisedPower(float power) const
{
    // The 2 counts the mirrored negative-frequency half. Dividing by the window's mean square
    // undoes the power lost to the Hann window.
    double normalised = 2.0 * (double)power / ((double)fftSize * (double)fftSize);

    if (windowMeanSquare > 0.0)
        normalised /= windowMeanSquare;

    return (float)std::max(normalised, 0.0);
}

float DeEsserStep5::cutIsolated(juce::AudioBuffer<float>& frame, float levelDb, float reduction)
{
    // Copied before the gain is applied, because the removed part is found by subtracting this
    // untouched input from the turned-down frame.
    dryBuffer.makeCopyOf(frame, true);
    const float targetDb = deEsser.processBuffer(frame, levelDb, silenceDb, reduction).first;

    // What is left is (gain - 1) x input: the removed part, polarity inverted.
    for (int channel = 0; channel < frame.getNumChannels(); ++channel)
        frame.addFrom(channel, 0, dryBuffer, channel, 0, frame.getNumSamples(), -1.0f);

    return targetDb;
}
