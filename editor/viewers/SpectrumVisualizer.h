#pragma once

#include "core/LastBuffer.h"
#include "editor/StyledComponent.h"
#include "editor/viewers/VisualizerScale.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/**
    The live spectrum of one analysis ring, drawn as a trace filled and outlined 2 px wide on a
    logarithmic frequency axis and a dB axis from -50 to the scale's top. Each analysis takes a
    2048-point FFT of the ring's latest samples and moves every bin toward its new magnitude with a
    time constant of its own. The owner drives it from a timer; it paints no background.
*/
class SpectrumVisualizer : public StyledComponent, public juce::Component
{
public:
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBins = fftSize / 2; // bins 0 .. 1023 are kept; 1 .. 1023 are drawn

    /** Reads `source`, which must outlive the visualizer; the scale's minDb is replaced by -50. */
    SpectrumVisualizer(const StylesStore& styles, LastBuffer& source, juce::Colour lineColour,
                       VisualizerScale scale);
    ~SpectrumVisualizer() override;

    /**
        One analysis step, elapsedMs after the previous one; rebuilds the trace without repainting and
        returns whether it changed. A copy of the ring that overlapped a write is dropped and the trace
        stays as it was. While the ring holds no new audio the latest spectrum is kept (the same ring
        gives the same spectrum) and the bins go on moving toward it, until none moves visibly: the
        trace has settled, and steps return false at once until new audio comes.
    */
    bool reAnalyze(float elapsedMs);

    /** Rebuilds `path` from the smoothed magnitudes as a closed shape standing on the bottom of `bounds`. */
    void createSpectrumPath(juce::Path& path, const juce::Rectangle<float>& bounds) const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    friend struct SpectrumVisualizerTestAccess;

    LastBuffer& source;
    juce::Colour lineColour;
    VisualizerScale scale;
    juce::dsp::FFT fft;
    juce::dsp::WindowingFunction<float> window;
    std::array<float, 2 * fftSize> fftData{};
    std::array<float, numBins> smoothedMagnitudes{};
    float sampleRate = 44100.0f;
    std::array<float, numBins> binFractions{}; // where each bin lies along the axis, clamped to it
    float binsPlacedForSampleRate = 0.0f;
    juce::Path spectrumPath;
    uint64_t analysedSequence = 1; // odd: no ring state ever analysed
    float analysedSampleRate = 0.0f;
    bool settled = false;

    float binFrequency(int bin) const;
    void placeBins();
    bool analyseNewAudio();
    void computeMagnitudes();

    /** Moves the bins toward the latest magnitudes; returns whether any moved visibly. */
    bool smoothMagnitudes(float elapsedMs);
};
