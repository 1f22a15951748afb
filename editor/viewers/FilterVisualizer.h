#pragma once

#include "editor/StyledComponent.h"
#include "editor/viewers/VisualizerScale.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/**
    A filter's magnitude response drawn as a line: a unit impulse runs through the impulse
    processor, and the FFT of the result is read at points spaced evenly on the scale's
    logarithmic frequency axis, one every three pixels. It paints no background.
*/
class FilterVisualizer : public StyledComponent, public juce::Component
{
public:
    using ImpulseProcessor = std::function<void(juce::AudioBuffer<float>&)>;

    /** Measures the response of `impulseProcessor`, which filters a buffer in place. */
    FilterVisualizer(const StylesStore& styles, VisualizerScale scale, ImpulseProcessor impulseProcessor);
    ~FilterVisualizer() override;

    /** Measures the response again and rebuilds the line; does not repaint. A component narrower
        than six pixels has too few points for a line and shows none. */
    void reCalculateLine();

    /** The rate for which the impulse response is measured and read. */
    void setSampleRate(double newSampleRate) { sampleRate = newSampleRate; }
    double getSampleRate() const { return sampleRate; }

    const juce::Path& getResponsePath() const { return responsePath; }

    /**
        The magnitude of a response between two frequencies: the mean of readings spread across the
        band, each interpolated between the two nearest bins (bin 0 is never read), or one reading
        in the middle of a band narrower than two bins. `numBins` bins span 0 Hz to nyquistFrequency;
        readings at or above the last bin are left out, and with none left the result is 1e-12.
    */
    static float sampleFFTAtFrequency(const std::vector<float>& magnitudes, float upperFrequency,
                                      float lowerFrequency, float nyquistFrequency, int numBins);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::Colour lineColour{0xffffffff};
    float lineThickness = 2.0f;
    VisualizerScale scale;
    juce::Path responsePath;
    int impulseOrder = 13;
    double sampleRate = 44100.0;
    ImpulseProcessor impulseProcessor;

    std::vector<float> measureMagnitudes() const;
    std::vector<float> pointFrequencies(int numPoints) const;
    float levelAt(const std::vector<float>& magnitudes, float upper, float lower) const;
};
