#include "core/ParameterIds.h"
#include "helpers/ProcessorParameters.h"
#include "helpers/Signals.h"
#include "helpers/StoredReference.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int length = 56 * blockSize; // 0.6 s: time for the compressor and the de-esser to act

/** A voice-like phrase: a 140 Hz buzz with falling harmonics, and sibilant hiss in alternate 100 ms. */
juce::AudioBuffer<float> phrase()
{
    auto audio = Signals::noise(2, length, 0.2f, 11);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
        {
            const bool sibilant = (i / 4800) % 2 == 1;
            double buzz = 0.0;
            for (int harmonic = 1; harmonic <= 12; ++harmonic)
                buzz += std::sin(2.0 * juce::MathConstants<double>::pi * 140.0 * harmonic * i / sampleRate) /
                        harmonic;
            const float hiss = sibilant ? audio.getSample(c, i) : 0.0f;
            audio.setSample(c, i, 0.25f * (float)buzz + hiss);
        }
    return audio;
}

/** The strip with the voice preset used to compare with peer chains. */
void applyVoicePreset(Processor& processor, bool analog)
{
    setParameter(processor, ParameterIds::lowCutFrequency, 100.0f);
    setParameter(processor, ParameterIds::lowCutSlope, 1.0f);
    setParameter(processor, ParameterIds::bellFrequency, 3500.0f);
    setParameter(processor, ParameterIds::bellGain, 3.0f);
    setParameter(processor, ParameterIds::bellQ, 1.0f);
    setParameter(processor, ParameterIds::highShelfGain, 2.0f);
    setParameter(processor, ParameterIds::compressorThreshold, -20.0f);
    setParameter(processor, ParameterIds::compressorOutputGain, 5.0f);
    setParameter(processor, ParameterIds::deEsserReduction, 0.2f);
    setParameter(processor, ParameterIds::analogEnabled, analog ? 1.0f : 0.0f);
}

juce::AudioBuffer<float> renderVoicePreset(bool analog)
{
    Processor processor;
    applyVoicePreset(processor, analog);
    processor.prepareToPlay(sampleRate, blockSize);
    juce::MidiBuffer midi;
    return Signals::renderInBlocks(phrase(), blockSize,
                                   [&](auto& block) { processor.processBlock(block, midi); });
}

/** The RMS of the difference over every channel, in dB against full scale. */
double differenceDb(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    double sum = 0.0;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const double d = (double)a.getSample(c, i) - (double)b.getSample(c, i);
            sum += d * d;
        }
    const double rms = std::sqrt(sum / (a.getNumChannels() * (double)a.getNumSamples()));
    return 20.0 * std::log10(std::max(rms, 1e-30));
}

struct Case
{
    bool analog;
    const char* reference;
    double limitDb;
};
} // namespace

// The strip's sound is pinned by renders of the voice preset stored from an earlier build. A faster
// implementation may round differently, but no more than a listener could ever hear: the limits sit
// far below the noise floor of any recording (with Analog on the saturation's own vector maths and
// oversampler may differ a little more).
TEST(RenderMatchesReferenceTest, VoicePresetSoundsAsStored)
{
    const Case cases[] = {{false, "plugin/references/voice-preset-analog-off.wav", -90.0},
                          {true, "plugin/references/voice-preset-analog-on.wav", -80.0}};
    for (const auto& c : cases)
    {
        const auto rendered = renderVoicePreset(c.analog);
        const auto file = StoredReference::file(c.reference);
        if (StoredReference::regenerating())
        {
            ASSERT_TRUE(StoredReference::write(file, rendered, sampleRate)) << file.getFullPathName();
            continue;
        }
        const auto stored = StoredReference::read(file);
        ASSERT_EQ(stored.getNumChannels(), rendered.getNumChannels()) << c.reference;
        ASSERT_EQ(stored.getNumSamples(), rendered.getNumSamples()) << c.reference;
        const double db = differenceDb(rendered, stored);
        RecordProperty(c.analog ? "analogOnDifferenceDb" : "analogOffDifferenceDb",
                       juce::String(db).toStdString());
        EXPECT_LT(db, c.limitDb) << c.reference;
    }
}
