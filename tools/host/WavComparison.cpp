/*
 * Measures how a candidate recording relates to a reference. It finds the lag where their
 * sample-by-sample cross-correlation peaks, the power ratio between them, and the residual left
 * after subtracting the shifted, scaled reference. compare works over the common length.
 * compareWindows reuses that lag and gain for each stretch of the reference, searching a
 * per-window lag against the whole candidate. compareFiles reads both files as stereo and prints
 * the results. The lag search is exhaustive, so the cost grows with 2·maxLag+1 times the samples
 * compared.
 */
#include "WavComparison.h"

#include "AudioAnalysis.h"
#include "Renderer.h"

#include <cmath>
#include <iostream>
#include <limits>

namespace
{
float sampleOrZero(const juce::AudioBuffer<float>& audio, int channel, int index)
{
    // Reads outside the candidate count as silence, which lets a window shifted by the lag run
    // past either end.
    return index >= 0 && index < audio.getNumSamples() ? audio.getSample(channel, index) : 0.0f;
}

// The reference's samples [begin, end) against the candidate's, lag later and before candidateEnd.
double correlationAt(const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& candidate,
                     int lag, int begin, int end, int candidateEnd)
{
    double sum = 0.0;
    for (int channel = 0; channel < reference.getNumChannels(); ++channel)
        for (int i = std::max(begin, -lag); i < end && i + lag < candidateEnd; ++i)
            sum += (double)reference.getSample(channel, i) * candidate.getSample(channel, i + lag);
    return sum;
}

int bestLag(const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& candidate, int maxLag,
            int begin, int end, int candidateEnd)
{
    double best = -std::numeric_limits<double>::infinity();
    int lag = 0;
    // Strict > keeps the first maximum, so ties go to the most negative lag; two silent buffers
    // give -maxLag.
    for (int each = -maxLag; each <= maxLag; ++each)
        if (const double c = correlationAt(reference, candidate, each, begin, end, candidateEnd); c > best)
        {
            best = c;
            lag = each;
        }
    return lag;
}

double meanSquare(const juce::AudioBuffer<float>& audio, int length)
{
    double sum = 0.0;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < length; ++i)
            sum += (double)audio.getSample(channel, i) * audio.getSample(channel, i);
    // The mean is over every sample of every channel; max(1, ...) avoids dividing by zero for an
    // empty length.
    return sum / std::max(1, length * audio.getNumChannels());
}

double residualMeanSquare(const juce::AudioBuffer<float>& reference,
                          const juce::AudioBuffer<float>& candidate, int lag, int length, double gain)
{
    double sum = 0.0;
    for (int channel = 0; channel < reference.getNumChannels(); ++channel)
        for (int i = 0; i < length; ++i)
        {
            // The candidate at i is expected to hold the reference from lag samples earlier;
            // outside the common length the expectation is silence.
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
    // A zero ratio reads as minus infinity instead of reaching log10 of zero.
    return powerRatio > 0.0 ? 10.0 * std::log10(powerRatio) : -std::numeric_limits<double>::infinity();
}
} // namespace

int WavComparison::lagWithin(const juce::AudioBuffer<float>& reference,
                             const juce::AudioBuffer<float>& candidate, int maxLag, int begin, int end)
{
    // The shift is bounded by the candidate's full length, not by the end of the reference window.
    return bestLag(reference, candidate, maxLag, begin, end, candidate.getNumSamples());
}

WavComparison::Result WavComparison::compare(const juce::AudioBuffer<float>& reference,
                                             const juce::AudioBuffer<float>& candidate, int maxLag)
{
    jassert(reference.getNumChannels() == candidate.getNumChannels());
    Result result;
    result.finite = AudioAnalysis::allFinite(candidate);

    // Both buffers are measured only over their common length, so a longer tail on either side
    // does not count.
    const int length = std::min(reference.getNumSamples(), candidate.getNumSamples());
    result.lag = bestLag(reference, candidate, maxLag, 0, length, length);

    const double referencePower = meanSquare(reference, length);
    const double candidatePower = meanSquare(candidate, length);
    // This is a power ratio in dB: a candidate at half the reference's amplitude has a quarter of
    // its power, which gives -6.02 dB and a linear gain of 0.5.
    result.gainDb = decibels(candidatePower / referencePower);
    const double gain = std::sqrt(candidatePower / referencePower);
    // Relative to the candidate's own power, so an exact shifted and scaled copy gives minus
    // infinity.
    result.residualDb =
        decibels(residualMeanSquare(reference, candidate, result.lag, length, gain) / candidatePower);
    return result;
}

std::vector<WavComparison::Window> WavComparison::compareWindows(const juce::AudioBuffer<float>& reference,
                                                                 const juce::AudioBuffer<float>& candidate,
                                                                 const Result& whole, int windowLength,
                                                                 int maxLag)
{
    jassert(windowLength > 0 && reference.getNumChannels() == candidate.getNumChannels());
    // Turns the whole comparison's dB back into linear amplitude: -6.02 dB becomes 0.5.
    const double gain = std::pow(10.0, whole.gainDb / 20.0);
    std::vector<Window> windows;
    for (int start = 0; start < reference.getNumSamples(); start += windowLength)
    {
        Window window;
        window.start = start;
        window.length = std::min(windowLength, reference.getNumSamples() - start);
        double referencePower = 0.0, candidatePower = 0.0, residual = 0.0;
        for (int channel = 0; channel < reference.getNumChannels(); ++channel)
            for (int i = start; i < start + window.length; ++i)
            {
                const double expected = reference.getSample(channel, i);
                // Every window is measured at the whole comparison's lag; only window.lag is
                // searched again.
                const double got = sampleOrZero(candidate, channel, i + whole.lag);
                referencePower += expected * expected;
                candidatePower += got * got;
                residual += (got - gain * expected) * (got - gain * expected);
            }
        // A silent window keeps its lag and dB values at zero, since each of them needs reference
        // power.
        window.silent = referencePower == 0.0;
        if (!window.silent)
        {
            window.lag = bestLag(reference, candidate, maxLag, start, start + window.length,
                                 candidate.getNumSamples());
            window.gainDb = decibels(candidatePower / referencePower);
            // Taken against the gain-scaled reference's power: where the candidate drops out
            // entirely, the residual equals that power and reads 0 dB, while a matching window
            // reads far below.
            window.residualDb = decibels(residual / (gain * gain * referencePower));
        }
        windows.push_back(window);
    }
    return windows;
}

int WavComparison::compareFiles(const juce::File& reference, const juce::File& candidate, int maxLag,
                                int windowLength)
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
    // Both lengths are printed because the comparison itself uses only their common part.
    std::cout << "finite " << (result.finite ? "yes" : "no") << "\nlag " << result.lag << "\ngain_db "
              << juce::String(result.gainDb, 2) << "\nresidual_db " << juce::String(result.residualDb, 1)
              << "\nsamples " << referenceAudio.getNumSamples() << " " << candidateAudio.getNumSamples()
              << std::endl;
    // Window lines appear only for a positive windowLength, which compareWindows asserts.
    if (windowLength > 0)
        for (const auto& window :
             compareWindows(referenceAudio, candidateAudio, result, windowLength, maxLag))
        {
            std::cout << "window " << window.start << " " << window.length;
            if (window.silent)
                std::cout << " silent" << std::endl;
            else
                std::cout << " lag " << window.lag << " gain_db " << juce::String(window.gainDb, 2)
                          << " residual_db " << juce::String(window.residualDb, 1) << std::endl;
        }
    return 0;
}
