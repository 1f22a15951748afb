#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/** Measurements the battery makes on rendered audio. */
namespace AudioAnalysis
{
enum class Trouble
{
    none,
    notFinite,
    subnormal
};

/** The first sample that is NaN, infinite or subnormal, with its kind; `where` gets "channel c, sample i". */
inline Trouble findTrouble(const juce::AudioBuffer<float>& audio, juce::String& where)
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const float x = audio.getSample(channel, i);
            const auto kind = !std::isfinite(x)                    ? Trouble::notFinite
                              : std::fpclassify(x) == FP_SUBNORMAL ? Trouble::subnormal
                                                                   : Trouble::none;
            if (kind != Trouble::none)
            {
                where = "channel " + juce::String(channel) + ", sample " + juce::String(i) + " is " +
                        juce::String(x);
                return kind;
            }
        }
    return Trouble::none;
}

inline bool allFinite(const juce::AudioBuffer<float>& audio)
{
    juce::String where;
    return findTrouble(audio, where) != Trouble::notFinite;
}

/** The index of the last sample, on any channel, that is NaN or infinite; -1 when there is none. */
inline int lastNotFinite(const juce::AudioBuffer<float>& audio)
{
    int last = -1;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = audio.getNumSamples() - 1; i > last; --i)
            if (!std::isfinite(audio.getSample(channel, i)))
            {
                last = i;
                break;
            }
    return last;
}

/** The largest magnitude over all channels in [start, end of buffer). */
inline float peakFrom(const juce::AudioBuffer<float>& audio, int start)
{
    float peak = 0.0f;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        peak = std::max(peak, audio.getMagnitude(channel, start, std::max(0, audio.getNumSamples() - start)));
    return peak;
}

/** The first sample where the two differ (as "channel c, sample i: a vs b"), or an empty string. */
inline juce::String firstDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return "the buffers differ in size";

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample(channel, i) != b.getSample(channel, i))
                return "channel " + juce::String(channel) + ", sample " + juce::String(i) + ": " +
                       juce::String(a.getSample(channel, i), 9) + " vs " +
                       juce::String(b.getSample(channel, i), 9);
    return {};
}

/** The input delayed by `samples`, with zeros in front, cut to the input's length. */
inline juce::AudioBuffer<float> delayed(const juce::AudioBuffer<float>& input, int samples)
{
    juce::AudioBuffer<float> result(input.getNumChannels(), input.getNumSamples());
    result.clear();
    const int length = input.getNumSamples() - samples;
    for (int channel = 0; channel < input.getNumChannels() && length > 0; ++channel)
        result.copyFrom(channel, samples, input, channel, 0, length);
    return result;
}
} // namespace AudioAnalysis
