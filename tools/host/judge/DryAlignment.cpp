/*
 * Checks a host's output against the dry input window by window. endOfSound finds where the dry
 * input's sound stops, WavComparison::compareWindows finds each window's best lag, and measure
 * counts the windows it keeps and records every kept window not at lag 0.
 */
#include "DryAlignment.h"

#include "../WavComparison.h"
#include "RenderMatch.h"

namespace
{
int endOfSound(const juce::AudioBuffer<float>& audio)
{
    // Scans backward for the last non-zero sample on any channel and returns one past it: last
    // sound at index 89 gives 90. An all-zero buffer gives 0, which leaves no window to judge, so
    // the result is not aligned.
    for (int i = audio.getNumSamples(); i > 0; --i)
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            if (audio.getSample(channel, i - 1) != 0.0f)
                return i;
    return 0;
}
} // namespace

juce::String DryAlignment::Result::describe() const
{
    return juce::String(windows) + " windows of 100 ms judged" +
           (offLag0.isEmpty() ? juce::String() : "; sample:lag " + offLag0);
}

DryAlignment::Result DryAlignment::measure(const juce::AudioBuffer<float>& dry,
                                           const juce::AudioBuffer<float>& wet)
{
    const WavComparison::Result whole; // each window finds its own lag; the whole's is not needed
    const int end = endOfSound(dry);
    Result result;
    juce::StringArray off;
    for (const auto& window :
         WavComparison::compareWindows(dry, wet, whole, RenderMatch::windowLength, RenderMatch::maxLag))
    {
        if (window.silent || window.start + window.length > end ||
            window.length < RenderMatch::windowLength / 2)
            continue;
        ++result.windows;
        if (window.lag != 0)
            off.add(juce::String(window.start) + ":" + juce::String(window.lag));
    }
    result.offLag0 = off.joinIntoString(" ");
    return result;
}
