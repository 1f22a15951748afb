#include "RenderMatch.h"

#include "../AudioAnalysis.h"
#include "../WavComparison.h"

#include <cmath>

namespace
{
double sampleOrZero(const juce::AudioBuffer<float>& audio, int channel, int index)
{
    return index < audio.getNumSamples() ? (double)audio.getSample(channel, index) : 0.0;
}

double power(const juce::AudioBuffer<float>& audio, int begin, int end)
{
    double sum = 0.0;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = begin; i < end; ++i)
            sum += sampleOrZero(audio, channel, i) * sampleOrZero(audio, channel, i);
    return sum;
}

double difference(const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& candidate,
                  int begin, int end)
{
    double sum = 0.0;
    for (int channel = 0; channel < reference.getNumChannels(); ++channel)
        for (int i = begin; i < end; ++i)
        {
            const double d = sampleOrZero(candidate, channel, i) - reference.getSample(channel, i);
            sum += d * d;
        }
    return sum;
}

double decibels(double ratio)
{
    return ratio > 0.0 ? 10.0 * std::log10(ratio) : -std::numeric_limits<double>::infinity();
}
} // namespace

juce::String RenderMatch::Result::describe() const
{
    const auto decibelsOrIdentical = [](double value)
    { return std::isfinite(value) ? juce::String(value, 1) + " dB" : juce::String("identical"); };
    auto text = juce::String(windows - (int)misses.size()) + " of " + juce::String(windows) +
                " windows of 100 ms within " + juce::String(windowToleranceDb, 0) + " dB of the render";
    if (firstWindowToleranceDb != windowToleranceDb)
        text << " (the first within " << juce::String(firstWindowToleranceDb, 0)
             << " dB: " << decibelsOrIdentical(firstWindowDb) << ")";
    text << ", the worst " << decibelsOrIdentical(worstDb);
    if (!misses.empty())
    {
        text << "; sample:lag:dB";
        for (size_t i = 0; i < misses.size() && i < 8; ++i)
            text << " " << misses[i].start << ":" << misses[i].lag << ":"
                 << juce::String(misses[i].residualDb, 1);
        if (misses.size() > 8)
            text << " ...";
    }
    return text;
}

RenderMatch::Result RenderMatch::compare(const juce::AudioBuffer<float>& reference,
                                         const juce::AudioBuffer<float>& candidate, const Options& options)
{
    const int from = options.from;
    const double firstWindowToleranceDb = options.firstWindowToleranceDb;
    Result result;
    result.windowToleranceDb = options.windowToleranceDb;
    result.firstWindowToleranceDb = firstWindowToleranceDb;
    result.finite = AudioAnalysis::allFinite(candidate);
    const int end = reference.getNumSamples();
    const double meanPower = power(reference, from, end) / std::max(1, end - from);
    for (int start = from; start < end; start += windowLength)
    {
        Window window{start, std::min(windowLength, end - start)};
        const double floor =
            std::max(power(reference, start, start + window.length), meanPower * window.length);
        window.residualDb = decibels(difference(reference, candidate, start, start + window.length) / floor);
        ++result.windows;
        if (start == from)
            result.firstWindowDb = window.residualDb;
        if ((start != from || firstWindowToleranceDb == options.windowToleranceDb) &&
            (std::isnan(window.residualDb) || window.residualDb > result.worstDb))
            result.worstDb =
                std::isnan(window.residualDb) ? std::numeric_limits<double>::infinity() : window.residualDb;
        if (!(window.residualDb <= (start == from ? firstWindowToleranceDb : options.windowToleranceDb)))
        {
            window.lag = WavComparison::lagWithin(reference, candidate, maxLag, start, start + window.length);
            result.misses.push_back(window);
        }
    }
    return result;
}

double RenderMatch::levelDb(const juce::AudioBuffer<float>& reference,
                            const juce::AudioBuffer<float>& candidate, int from)
{
    const int end = std::min(reference.getNumSamples(), candidate.getNumSamples());
    return decibels(power(candidate, from, end) / power(reference, from, end));
}
