/*
 * Measures a filter's magnitude response by running an 8192-sample impulse through the impulse
 * processor and taking its FFT, then turns the result into a path. reCalculateLine drives the
 * work: measureMagnitudes gives the spectrum, pointFrequencies spaces the points logarithmically
 * between the scale's limits, and levelAt averages each point's band through sampleFFTAtFrequency
 * before the level is clamped and placed. The line is rebuilt on each resize and on each explicit
 * reCalculateLine call, and paint only strokes the stored path.
 */
#include "editor/viewers/FilterVisualizer.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace
{
// The magnitude that stands for "nothing there": -240 dB, drawn at the bottom of any scale.
constexpr float smallestMagnitude = 1e-12f;

// A point every this many pixels.
constexpr float pixelsPerPoint = 3.0f;
} // namespace

FilterVisualizer::FilterVisualizer(const StylesStore& styles, VisualizerScale axes,
                                   ImpulseProcessor processor)
    : StyledComponent(styles)
    , scale(axes)
    , impulseProcessor(std::move(processor))
{
}

FilterVisualizer::~FilterVisualizer() = default;

void FilterVisualizer::reCalculateLine()
{
    const float width = (float)getWidth(), height = (float)getHeight();
    // For example, a 300-pixel-wide component gives 100 points about 3.03 pixels apart, because x
    // runs over numPoints - 1 gaps.
    const int numPoints = (int)(width / pixelsPerPoint);

    responsePath.clear();
    const auto magnitudes = measureMagnitudes();

    // Points are placed by their index over numPoints - 1 and banded by the ratio of the first
    // two, so a line takes at least two.
    if (numPoints < 2)
        return;

    const auto frequencies = pointFrequencies(numPoints);
    // The points are evenly spaced in log frequency, so every pair of neighbours shares this
    // ratio.
    const float ratio = frequencies[1] / frequencies[0];

    for (int i = 0; i < numPoints; ++i)
    {
        // The band of a point reaches from one step below the previous point up to the point itself.
        const float lower = frequencies[(size_t)std::max(0, i - 1)] / ratio;
        const float level =
            juce::jlimit(scale.minDb, scale.maxDb, levelAt(magnitudes, frequencies[(size_t)i], lower));

        const float x = ((float)i / (float)(numPoints - 1)) * width;
        // y is flipped because screen y grows downward: a level fraction of 0 lands at the bottom
        // and 1 lands at the top.
        const float y = scale.levelFraction(level) * -height + height;

        if (i == 0)
            responsePath.startNewSubPath(x, y);
        else
            responsePath.lineTo(x, y);
    }
}

std::vector<float> FilterVisualizer::measureMagnitudes() const
{
    // This gives 2^13 = 8192 samples. The impulse sits in the middle, which delays it but leaves
    // the magnitude response unchanged.
    const int length = 1 << impulseOrder;

    juce::AudioBuffer<float> impulse(1, length);
    impulse.clear();
    impulse.setSample(0, length / 2, 1.0f);
    impulseProcessor(impulse);

    std::vector<float> magnitudes((size_t)(2 * length), 0.0f);
    std::copy(impulse.getReadPointer(0), impulse.getReadPointer(0) + length, magnitudes.begin());

    const juce::dsp::FFT fft(impulseOrder);
    fft.performFrequencyOnlyForwardTransform(magnitudes.data(), true);
    return magnitudes;
}

std::vector<float> FilterVisualizer::pointFrequencies(int numPoints) const
{
    const float logMin = std::log(scale.minFrequency), logMax = std::log(scale.maxFrequency);

    std::vector<float> frequencies((size_t)numPoints);
    for (int i = 0; i < numPoints; ++i)
        frequencies[(size_t)i] = std::exp(logMin + ((float)i / (float)(numPoints - 1)) * (logMax - logMin));
    return frequencies;
}

float FilterVisualizer::levelAt(const std::vector<float>& magnitudes, float upper, float lower) const
{
    const float nyquist = (float)(sampleRate * 0.5);
    // Half of the 8192-point FFT: 4096 bins spanning 0 Hz to the Nyquist frequency.
    const int numBins = 1 << (impulseOrder - 1);

    // The 1e-12 floor keeps gainToDecibels away from zero, and the upper frequency is clamped to
    // the Nyquist frequency.
    const float magnitude =
        std::max(smallestMagnitude, sampleFFTAtFrequency(magnitudes, juce::jlimit(0.0f, nyquist, upper),
                                                         lower, nyquist, numBins));
    return juce::Decibels::gainToDecibels(magnitude);
}

float FilterVisualizer::sampleFFTAtFrequency(const std::vector<float>& magnitudes, float upperFrequency,
                                             float lowerFrequency, float nyquistFrequency, int numBins)
{
    const float binWidth = nyquistFrequency / (float)numBins;
    const float span = upperFrequency - lowerFrequency;
    // Example at 44100 Hz: each bin is 22050 / 4096, about 5.38 Hz wide, so a band from 100 to 120
    // Hz gives ceil(3.72) = 4 readings, at 100, 106.7, 113.3 and 120 Hz.
    const int count = (int)std::ceil(span / binWidth);

    float sum = 0.0f;
    int used = 0;

    const auto read = [&](float frequency)
    {
        const float position = frequency / nyquistFrequency * (float)numBins;
        // 100 Hz sits at position 18.58, so bins 18 and 19 are mixed with weights 0.42 and 0.58;
        // any position below 1 is read from bin 1.
        const int bin = std::max(1, (int)std::floor(position));
        if (bin >= numBins)
            return;

        const float t = position - (float)bin;
        const auto magnitudeOf = [&](int index)
        { return std::max(smallestMagnitude, magnitudes[(size_t)index]); };
        sum += (1.0f - t) * magnitudeOf(bin) + t * magnitudeOf(std::min(bin + 1, numBins - 1));
        ++used;
    };

    if (count < 2)
        read(lowerFrequency + span / 2.0f);
    else
        for (int j = 0; j < count; ++j)
            read(lowerFrequency + ((float)j / (float)(count - 1)) * span);

    // Readings skipped at or above the last bin are not counted in the mean.
    return used > 0 ? sum / (float)used : smallestMagnitude;
}

void FilterVisualizer::paint(juce::Graphics& g)
{
    g.setColour(lineColour);
    g.strokePath(responsePath, juce::PathStrokeType(lineThickness, juce::PathStrokeType::mitered,
                                                    juce::PathStrokeType::butt));
}

void FilterVisualizer::resized()
{
    reCalculateLine();
}
