#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

/**
    A JUCE parameter that keeps only values it can mean. Every value that reaches a parameter goes
    through its `setValue`, whoever sets it: host automation, the editor's controls, a restored state,
    the LV2 ports or the VST3 wrapper. A value that is not a number becomes the parameter's default,
    and one past either end (an infinity too) becomes that end, so no step ever reads a non-finite
    value and a saved state holds only numbers.

    JUCE keeps `setValue` private in its parameter classes, so the guard acts in two places:
    `valueChanged`, which JUCE calls right after it stores a value, corrects a stored value that is
    not a number or out of range before anyone reads it; and the parameter listens to itself, last of
    all its listeners, so that where the value set differs from the value kept (a choice, which JUCE
    rounds, turns a value that is not a number into its first choice) the kept value is set, and the
    parameter's listeners (the parameter tree, the editor's controls) hear it after the value that was
    set.
*/
template <typename Parameter, typename NotifiedType>
class GuardedParameter : public Parameter, private juce::AudioProcessorParameter::Listener
{
public:
    template <typename... Arguments>
    explicit GuardedParameter(Arguments&&... arguments)
        : Parameter(std::forward<Arguments>(arguments)...)
    {
        // Listeners are called in reverse order of registration: the first one added hears last.
        this->addListener(this);
    }

    ~GuardedParameter() override { this->removeListener(this); }

protected:
    void valueChanged(NotifiedType newValue) override
    {
        Parameter::valueChanged(newValue);
        keep(asParameter().getValue());
    }

private:
    const juce::AudioProcessorParameter& asParameter() const { return *this; }

    /** Sets the kept value where the normalised `value` is not one the parameter can keep. */
    void keep(float value)
    {
        if (value >= 0.0f && value <= 1.0f)
            return;

        // The default is looked up only here: for a skewed range it costs a power.
        this->setValueNotifyingHost(std::isnan(value) ? asParameter().getDefaultValue()
                                    : value < 0.0f    ? 0.0f
                                                      : 1.0f);
    }

    void parameterValueChanged(int, float newValue) override { keep(newValue); }
    void parameterGestureChanged(int, bool) override {}
};

using GuardedFloatParameter = GuardedParameter<juce::AudioParameterFloat, float>;
using GuardedChoiceParameter = GuardedParameter<juce::AudioParameterChoice, int>;
using GuardedBoolParameter = GuardedParameter<juce::AudioParameterBool, bool>;
