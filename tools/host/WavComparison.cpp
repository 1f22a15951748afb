#include "WavComparison.h"

#include "AudioAnalysis.h"
#include "Renderer.h"

#include <cmath>
#include <iostream>
#include <limits>

namespace
{
double correlationAt(const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& candidate,
                     int lag, int length)
{
    double sum = 0.0;
    for (int channel = 0; channel < reference.getNumChannels(); ++channel)
        for (int i = std::max(0, -lag); i < length && i + lag < length; ++i)
            sum += (double)reference.getSample(channel, i) * candidate.getSample(channel, i + lag);
    return sum;
}

double meanSquare(const juce::AudioBuffer<float>& audio, int length)
{
    double sum = 0.0;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < length; ++i)
            sum += (double)audio.getSample(channel, i) * audio.getSample(channel, i);
    return sum / std::max(1, length * audio.getNumChannels());
}

double residualMeanSquare(const juce::AudioBuffer<float>& reference,
                          const juce::AudioBuffer<float>& candidate, int lag, int length, double gain)
{
    double sum = 0.0;
    for (int channel = 0; channel < reference.getNumChannels(); ++channel)
        for (int i = 0; i < length; ++i)
        {
            const int source = i - lag;
            const double expected =
                source >= 0 && source < length ? gain * reference.getSample(channel, source) : 0.0;
            const double difference = candidate.getSample(channel, i) - expected;
            sum += difference * difference;
        }
    return sum / std::max(1, length * reference.getNumChannels());
}

double decibels(double powerRatio)
{
    return powerRatio > 0.0 ? 10.0 * std::log10(powerRatio) : -std::numeric_limits<double>::infinity();
}
} // namespace

WavComparison::Result WavComparison::compare(const juce::AudioBuffer<float>& reference,
                                             const juce::AudioBuffer<float>& candidate, int maxLag)
{
    jassert(reference.getNumChannels() == candidate.getNumChannels());
    Result result;
    result.finite = AudioAnalysis::allFinite(candidate);

    const int length = std::min(reference.getNumSamples(), candidate.getNumSamples());
    double best = -std::numeric_limits<double>::infinity();
    for (int lag = -maxLag; lag <= maxLag; ++lag)
        if (const double c = correlationAt(reference, candidate, lag, length); c > best)
        {
            best = c;
            result.lag = lag;
        }

    const double referencePower = meanSquare(reference, length);
    const double candidatePower = meanSquare(candidate, length);
    result.gainDb = decibels(candidatePower / referencePower);
    const double gain = std::sqrt(candidatePower / referencePower);
    result.residualDb =
        decibels(residualMeanSquare(reference, candidate, result.lag, length, gain) / candidatePower);
    return result;
}

int WavComparison::compareFiles(const juce::File& reference, const juce::File& candidate, int maxLag)
{
    juce::AudioBuffer<float> referenceAudio, candidateAudio;
    double referenceRate = 0.0, candidateRate = 0.0;
    if (!Renderer::readStereo(reference, referenceAudio, referenceRate) ||
        !Renderer::readStereo(candidate, candidateAudio, candidateRate))
    {
        std::cerr << "quorlane_host: cannot read " << reference.getFullPathName() << " or "
                  << candidate.getFullPathName() << std::endl;
        return 1;
    }

    const auto result = compare(referenceAudio, candidateAudio, maxLag);
    std::cout << "finite " << (result.finite ? "yes" : "no") << "\nlag " << result.lag << "\ngain_db "
              << juce::String(result.gainDb, 2) << "\nresidual_db " << juce::String(result.residualDb, 1)
              << "\nsamples " << referenceAudio.getNumSamples() << " " << candidateAudio.getNumSamples()
              << std::endl;
    return 0;
}
