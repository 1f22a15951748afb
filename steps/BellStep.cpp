/*
 * Sets up the bell band by handing EqBandStep the bell parameter IDs, JUCE's peak-filter maker and
 * 0.35.
 */
#include "steps/BellStep.h"

#include "core/ParameterIds.h"

BellStep::BellStep(AppState& state)
    : EqBandStep(state, {ParameterIds::bellFrequency, ParameterIds::bellGain, ParameterIds::bellQ,
                         &juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter, 0.35})
{
}

BellStep::~BellStep() = default;
