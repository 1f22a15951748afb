#include "editor/viewers/SpectrumVisualizer.h"

#include <algorithm>
#include <cmath>

namespace
{
// The dB axis of the trace starts here, whatever scale the owner hands in.
constexpr float traceFloorDb = -50.0f;

// A bin magnitude of this size is drawn at 0 dB.
constexpr float fullScaleMagnitude = 512.0f;

// A bin that climbs by more than this (in magnitude units) follows with half its time constant.
constexpr float risingThreshold = 5.0f;

// The trace is filled, then outlined in the same colour with this stroke.
const juce::PathStrokeType outlineStroke(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

// Magnitudes at or below this lie on the trace's floor.
const float floorMagnitude = fullScaleMagnitude * juce::Decibels::decibelsToGain(traceFloorDb);

// A step that moves no bin by more than this share of its level (or of the floor) moves the trace by
// a few thousandths of a dB at most: far less than a pixel.
constexpr float invisibleChange = 1.0e-4f;
} // namespace

SpectrumVisualizer::SpectrumVisualizer(const StylesStore& styles, LastBuffer& sourceToAnalyse,
                                       juce::Colour colour, VisualizerScale axes)
    : StyledComponent(styles)
    , source(sourceToAnalyse)
    , lineColour(colour)
    , scale(axes)
    , fft(fftOrder)
    , window((size_t)fftSize, juce::dsp::WindowingFunction<float>::blackmanHarris)
{
    scale.minDb = traceFloorDb;
    sampleRate = source.getSampleRate();
    placeBins();
}

SpectrumVisualizer::~SpectrumVisualizer() = default;

float SpectrumVisualizer::binFrequency(int bin) const
{
    return (float)bin * (1.0f / (float)numBins) * (sampleRate * 0.5f);
}

void SpectrumVisualizer::placeBins()
{
    binsPlacedForSampleRate = sampleRate;
    for (int bin = 1; bin < numBins; ++bin)
        binFractions[(size_t)bin] =
            scale.frequencyFraction(juce::jlimit(scale.minFrequency, scale.maxFrequency, binFrequency(bin)));
}

bool SpectrumVisualizer::reAnalyze(float elapsedMs)
{
    sampleRate = source.getSampleRate();
    if (sampleRate != binsPlacedForSampleRate)
        placeBins();

    const bool newAudio = source.getWriteSequence() != analysedSequence || sampleRate != analysedSampleRate;

    if (newAudio && !analyseNewAudio())
        return false;

    if (!newAudio && settled)
        return false;

    settled = !smoothMagnitudes(elapsedMs);
    createSpectrumPath(spectrumPath, getLocalBounds().toFloat());
    return true;
}

bool SpectrumVisualizer::analyseNewAudio()
{
    const uint64_t sequence = source.getWriteSequence();

    if (!source.copyLatestSamples(fftData.data()))
        return false;

    // A write that ended between the two readings is analysed again on the next step: harmless.
    analysedSequence = sequence;
    analysedSampleRate = sampleRate;
    computeMagnitudes();
    return true;
}

void SpectrumVisualizer::computeMagnitudes()
{
    std::fill(fftData.begin() + fftSize, fftData.end(), 0.0f);
    window.multiplyWithWindowingTable(fftData.data(), (size_t)fftSize);
    fft.performFrequencyOnlyForwardTransform(fftData.data(), true);
}

bool SpectrumVisualizer::smoothMagnitudes(float elapsedMs)
{
    bool moved = false;

    for (int bin = 1; bin < numBins; ++bin)
    {
        const float latest = fftData[(size_t)bin];
        float& smoothed = smoothedMagnitudes[(size_t)bin];

        // Low bins settle over 150 ms, the top of the axis over 90 ms.
        float tauMs = 150.0f - 60.0f * binFractions[(size_t)bin];
        if (latest - smoothed > risingThreshold)
            tauMs *= 0.5f;

        const float retained = std::exp(-elapsedMs / tauMs);
        const float next = smoothed * retained + latest * (1.0f - retained);
        moved = moved || std::abs(next - smoothed) > invisibleChange * std::max(next, floorMagnitude);
        smoothed = next;
    }

    return moved;
}

void SpectrumVisualizer::createSpectrumPath(juce::Path& path, const juce::Rectangle<float>& bounds) const
{
    const float left = bounds.getX(), top = bounds.getY(), width = bounds.getWidth();
    const float bottom = bounds.getBottom();

    path.clear();
    path.startNewSubPath(left, bottom);
    bool anyBinShown = false;

    for (int bin = 1; bin < numBins; ++bin)
    {
        const float frequency = binFrequency(bin);
        if (frequency < scale.minFrequency || frequency > scale.maxFrequency)
            continue;

        const float decibels = juce::jlimit(
            scale.minDb, scale.maxDb,
            juce::Decibels::gainToDecibels(smoothedMagnitudes[(size_t)bin] / fullScaleMagnitude));
        const float x = left + binFractions[(size_t)bin] * width;
        const float y = bottom + (top - bottom) * scale.levelFraction(decibels);

        if (!anyBinShown)
            path.lineTo(left, y);

        path.lineTo(x, y);
        anyBinShown = true;
    }

    path.lineTo(left + width, bottom);
    path.closeSubPath();
}

void SpectrumVisualizer::paint(juce::Graphics& g)
{
    g.setColour(lineColour);
    g.fillPath(spectrumPath);
    g.strokePath(spectrumPath, outlineStroke);
}

void SpectrumVisualizer::resized()
{
    createSpectrumPath(spectrumPath, getLocalBounds().toFloat());
    repaint();
}
