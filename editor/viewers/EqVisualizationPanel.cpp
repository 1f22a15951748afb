/*
 * Draws the equaliser's combined response by giving a FilterVisualizer a callback that runs its
 * test impulse through a low cut, a bell and a high shelf built from the parameters' current
 * values. The constructor looks up the seven parameters once, copies the level axis into the
 * visualiser and then listens to every parameter it found. Each change only triggers an
 * asynchronous update, whose handler re-reads the sample rate, remeasures the line and repaints.
 * Every filter is built fresh for each measurement, so no filter state carries over between
 * impulses.
 */
#include "editor/viewers/EqVisualizationPanel.h"

#include "core/AudioUtils.h"
#include "core/ParameterIds.h"
#include "core/ParameterTable.h"
#include "steps/LowCutFilterStep.h"
#include "steps/SubBlocks.h"

namespace
{
// The curve's level axis: room for the low cut's fall below 0 dB and the bell and shelf above it.
constexpr float curveMinDb = -20.0f;
// Levels outside this range are clamped to an edge of the curve by FilterVisualizer.
constexpr float curveMaxDb = 16.0f;

/** The parameter's value in its own units; a parameter missing from the tree gives its default. */
float currentValue(const juce::RangedAudioParameter* parameter, const char* id)
{
    // convertFrom0to1 maps the normalised value back into the parameter's range; for example, a
    // normalised 0.5 on a linear 20 to 200 Hz range gives 110 Hz.
    return parameter != nullptr ? parameter->convertFrom0to1(parameter->getValue())
                                : ParameterTable::defaultValue(id);
}

/** The low cut's slope position: 1 for "24", 2 for "48", 0 otherwise. */
int slopePositionOf(const juce::AudioParameterChoice* slope)
{
    // Any other index, including a default that is neither 1 nor 2, becomes position 0, where only
    // stage 0 is applied.
    const int index =
        slope != nullptr ? slope->getIndex() : (int)ParameterTable::defaultValue(ParameterIds::lowCutSlope);
    return index == 1 || index == 2 ? index : 0;
}

float gainFactorOf(float decibels)
{
    // Levels at or below AudioUtils::defaultMinusInfinitydB give a factor of exactly 0.
    return juce::Decibels::decibelsToGain(decibels, AudioUtils::defaultMinusInfinitydB);
}

bool isEmpty(const juce::AudioBuffer<float>& buffer)
{
    return buffer.getNumChannels() < 1 || buffer.getNumSamples() < 1;
}

juce::dsp::ProcessSpec specFor(const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    // The whole buffer is declared as the maximum block size, so a filter prepared with this spec
    // can take it in one pass.
    return {sampleRate, (juce::uint32)buffer.getNumSamples(), (juce::uint32)buffer.getNumChannels()};
}

void runInPlace(LowCutFilterStep::Stage& stage, juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = stage.processSample(channel, samples[i]);
    }
    stage.snapToZero();
}

/** Runs the buffer through one biquad made for the rate; an empty buffer stays as it is. */
template <typename MakeCoefficients>
void runBiquad(juce::AudioBuffer<float>& buffer, double sampleRate, MakeCoefficients makeCoefficients)
{
    if (isEmpty(buffer))
        return;

    SubBlocks::BiquadFilter biquads;
    biquads.prepare(specFor(buffer, sampleRate));
    *biquads.state = *makeCoefficients(sampleRate);
    SubBlocks::filter(biquads, buffer, buffer.getNumChannels(), 0, buffer.getNumSamples());
}
} // namespace

EqVisualizationPanel::EqVisualizationPanel(const StylesStore& styles, AppState& appState,
                                           std::function<double()> provider)
    : StyledComponent(styles)
    , sampleRateProvider(std::move(provider))
{
    // An id missing from the tree leaves its pointer null, and so does a slope parameter that is
    // not an AudioParameterChoice; every later use checks for null or falls back to the default.
    auto& tree = appState.parameters;
    lowCutFrequencyParameter = tree.getParameter(ParameterIds::lowCutFrequency);
    lowCutSlopeParameter =
        dynamic_cast<juce::AudioParameterChoice*>(tree.getParameter(ParameterIds::lowCutSlope));
    bellFrequencyParameter = tree.getParameter(ParameterIds::bellFrequency);
    bellGainParameter = tree.getParameter(ParameterIds::bellGain);
    bellQParameter = tree.getParameter(ParameterIds::bellQ);
    highShelfFrequencyParameter = tree.getParameter(ParameterIds::highShelfFrequency);
    highShelfGainParameter = tree.getParameter(ParameterIds::highShelfGain);

    // These must be set before initEQVisualizer because FilterVisualizer takes the scale by value,
    // so later changes to this member would not reach it.
    scale.minDb = curveMinDb;
    scale.maxDb = curveMaxDb;

    initEQVisualizer();
    // While the width is under six pixels the line stays empty; FilterVisualizer::resized rebuilds
    // it once setBounds gives the visualiser a size.
    updateVisualizer();

    for (auto* parameter : equaliserParameters())
        if (parameter != nullptr)
            parameter->addListener(this);
}

EqVisualizationPanel::~EqVisualizationPanel()
{
    for (auto* parameter : equaliserParameters())
        if (parameter != nullptr)
            parameter->removeListener(this);
}

std::array<juce::AudioProcessorParameter*, 7> EqVisualizationPanel::equaliserParameters() const
{
    return {lowCutFrequencyParameter, lowCutSlopeParameter,        bellFrequencyParameter, bellGainParameter,
            bellQParameter,           highShelfFrequencyParameter, highShelfGainParameter};
}

void EqVisualizationPanel::initEQVisualizer()
{
    // The callback captures this, and the panel owns the visualiser through filterVisualizer, so
    // the visualiser never outlives the panel.
    filterVisualizer = std::make_unique<FilterVisualizer>(
        styles, scale, [this](juce::AudioBuffer<float>& buffer) { processImpulse(buffer); });
    addAndMakeVisible(*filterVisualizer);
}

void EqVisualizationPanel::updateVisualizer()
{
    const double sampleRate = sampleRateProvider();
    // A rate of 0 or less keeps the rate the visualiser already had, which is 44100 Hz if none was
    // ever set.
    if (sampleRate > 0.0)
        filterVisualizer->setSampleRate(sampleRate);

    filterVisualizer->reCalculateLine();
    filterVisualizer->repaint();
}

void EqVisualizationPanel::processImpulse(juce::AudioBuffer<float>& buffer) const
{
    applyLowCut(buffer);
    applyBell(buffer);
    applyHighShelf(buffer);
}

void EqVisualizationPanel::applyLowCut(juce::AudioBuffer<float>& buffer) const
{
    const float cutoff = currentValue(lowCutFrequencyParameter, ParameterIds::lowCutFrequency);
    const int position = slopePositionOf(lowCutSlopeParameter);
    const double sampleRate = sampleRateProvider();

    if (isEmpty(buffer))
        return;

    std::array<LowCutFilterStep::Stage, 4> stages;
    for (auto& stage : stages)
    {
        stage.setType(juce::dsp::StateVariableTPTFilterType::highpass);
        stage.prepare(specFor(buffer, sampleRate));
    }
    LowCutFilterStep::updateFilterParameters(stages, cutoff, (float)position);

    // As in the audio step at a steady slope: stage 1 joins for "24", stages 2 and 3 for "48".
    const std::array<float, 4> weights = {1.0f, position >= 1 ? 1.0f : 0.0f, position == 2 ? 1.0f : 0.0f,
                                          position == 2 ? 1.0f : 0.0f};

    // Stage 0 always runs. For example, position 1 gives weights 1, 1, 0, 0, so stages 0 and 1
    // filter in place and stages 2 and 3 take the weighted path.
    runInPlace(stages[0], buffer);
    for (int k = 1; k < (int)stages.size(); ++k)
    {
        // A weight of 0.999 or more counts as full and runs in place, which avoids an exact
        // comparison with 1.0.
        if (weights[(size_t)k] >= 0.999f)
        {
            runInPlace(stages[(size_t)k], buffer);
            continue;
        }

        // A scratch buffer of the same shape, passed to processFilterStageWithWeight together with
        // the impulse buffer.
        juce::AudioBuffer<float> stageBuffer(buffer.getNumChannels(), buffer.getNumSamples());
        LowCutFilterStep::processFilterStageWithWeight(stages[(size_t)k], stageBuffer, k, weights[(size_t)k],
                                                       buffer, 0, buffer.getNumSamples(),
                                                       buffer.getNumChannels());
    }
}

void EqVisualizationPanel::applyBell(juce::AudioBuffer<float>& buffer) const
{
    const float frequency = currentValue(bellFrequencyParameter, ParameterIds::bellFrequency);
    const float gainFactor = gainFactorOf(currentValue(bellGainParameter, ParameterIds::bellGain));
    const float q = currentValue(bellQParameter, ParameterIds::bellQ);
    runBiquad(buffer, sampleRateProvider(),
              [&](double rate) {
                  return juce::dsp::IIR::Coefficients<float>::makePeakFilter(rate, frequency, q, gainFactor);
              });
}

void EqVisualizationPanel::applyHighShelf(juce::AudioBuffer<float>& buffer) const
{
    const float frequency = currentValue(highShelfFrequencyParameter, ParameterIds::highShelfFrequency);
    const float gainFactor = gainFactorOf(currentValue(highShelfGainParameter, ParameterIds::highShelfGain));
    // The shelf always uses a fixed Q of 1.
    runBiquad(
        buffer, sampleRateProvider(),
        [&](double rate)
        { return juce::dsp::IIR::Coefficients<float>::makeHighShelf(rate, frequency, 1.0f, gainFactor); });
}

void EqVisualizationPanel::resized()
{
    filterVisualizer->setBounds(0, 0, getWidth(), getHeight());
}

void EqVisualizationPanel::parameterValueChanged(int, float)
{
    // This may be called off the message thread, so it only schedules handleAsyncUpdate; several
    // changes made before that runs collapse into one redraw.
    triggerAsyncUpdate();
}

// Gestures change no values, so they need no redraw.
void EqVisualizationPanel::parameterGestureChanged(int, bool) {}

void EqVisualizationPanel::handleAsyncUpdate()
{
    updateVisualizer();
}
