/*
 * Paints the de-esser's crossover band and its two frequency labels from the two crossover
 * parameters. A parameter change triggers an asynchronous update whose handler repaints. paint
 * turns each crossover's current value into a proportion of its range and lets layoutFor place the
 * band and label boxes. The static helpers hold the arithmetic and need no instance.
 */
#include "editor/viewers/FreqRangeMeter.h"

#include "core/JuceCompat.h"
#include "core/ParameterIds.h"

#include <cmath>

namespace
{
const juce::Colour fieldColour(0xff30395f);
constexpr float labelHeight = 10.0f;
constexpr float labelMarginRatio = 0.05f;
} // namespace

FreqRangeMeter::FreqRangeMeter(const StylesStore& stylesToUse, AppState& appStateToUse)
    : StyledComponent(stylesToUse)
    , appState(appStateToUse)
    , bandColour(styles.getColour(StylesStore::meterBackground))
    , leftCrossoverParameter(appState.parameters.getParameter(ParameterIds::deEsserLeftCrossover))
    , rightCrossoverParameter(appState.parameters.getParameter(ParameterIds::deEsserRightCrossover))
{
    // Both parameters are looked up once by id and listened to for the meter's whole lifetime; the
    // destructor removes both listeners.
    for (auto* parameter : {leftCrossoverParameter, rightCrossoverParameter})
        parameter->addListener(this);
}

FreqRangeMeter::~FreqRangeMeter()
{
    for (auto* parameter : {leftCrossoverParameter, rightCrossoverParameter})
        parameter->removeListener(this);
}

void FreqRangeMeter::parameterValueChanged(int, float)
{
    triggerAsyncUpdate();
}

void FreqRangeMeter::parameterGestureChanged(int, bool) {}

void FreqRangeMeter::handleAsyncUpdate()
{
    repaint();
}

void FreqRangeMeter::paint(juce::Graphics& g)
{
    // The layout is recomputed on every paint from the parameters' current values, so nothing is
    // cached between repaints.
    const auto layout =
        layoutFor((float)getWidth(), (float)getHeight(), proportionOf(*leftCrossoverParameter),
                  proportionOf(*rightCrossoverParameter));

    g.fillAll(fieldColour);
    // bandColour is read from the styles only once, at construction.
    g.setColour(bandColour);
    g.fillRect(layout.band);

    g.setColour(juce::Colours::white);
    g.setFont(JuceCompat::FontOptions(labelHeight));
    drawLabel(g, *leftCrossoverParameter, layout.leftLabel, juce::Justification::centredLeft);
    drawLabel(g, *rightCrossoverParameter, layout.rightLabel, juce::Justification::centredRight);
}

void FreqRangeMeter::drawLabel(juce::Graphics& g, const juce::RangedAudioParameter& parameter,
                               juce::Rectangle<float> box, juce::Justification justification) const
{
    g.drawText(labelFor(currentValueOf(parameter)), box, justification, false);
}

FreqRangeMeter::Layout FreqRangeMeter::layoutFor(float width, float height, float leftProportion,
                                                 float rightProportion)
{
    const float half = width / 2.0f;
    const auto margin = (float)std::lroundf(labelMarginRatio * width);
    const float innerWidth = std::max(width - 2.0f * margin, 0.0f);
    const float leftWidth = innerWidth / 2.0f;

    // Example: a width of 200 with both proportions at 0.5 gives a band from x 50 to 150; the
    // margin rounds to 10, so the labels cover 10 to 100 and 100 to 190.
    return {{leftProportion * half, 0.0f, (1.0f + rightProportion - leftProportion) * half, height},
            {margin, 0.0f, leftWidth, height},
            {margin + leftWidth, 0.0f, innerWidth - leftWidth, height}};
}

float FreqRangeMeter::currentValueOf(const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1(parameter.getValue());
}

float FreqRangeMeter::proportionOf(const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    const float end = std::max(range.start, range.end);
    // Example: a range of 2000 to 8000 Hz with a value of 5000 Hz gives 0.5.
    return (currentValueOf(parameter) - range.start) / (end - range.start);
}

juce::String FreqRangeMeter::labelFor(float hertz)
{
    return juce::String(hertz) + " Hz";
}
