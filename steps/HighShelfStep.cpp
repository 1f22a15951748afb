/*
 * Sets up EqBandStep with the high-shelf frequency and gain parameters, no third parameter, JUCE's
 * high-shelf coefficient maker and 0.2.
 */
#include "steps/HighShelfStep.h"

#include "core/ParameterIds.h"

HighShelfStep::HighShelfStep(AppState& state)
    : EqBandStep(state, {ParameterIds::highShelfFrequency, ParameterIds::highShelfGain, nullptr,
                         &juce::dsp::IIR::ArrayCoefficients<float>::makeHighShelf, 0.2})
{
}

HighShelfStep::~HighShelfStep() = default;
