#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "plugin/lv2/AtomUtilities.h"

#include <lv2/urid/urid.h>

#include <vector>

/**
    The parameter messages JUCE's LV2 wrapper leaves out or gets wrong: it answers a host's patch:Get (for
    one parameter or for all) with patch:Set messages carrying the processor's current values, and it
    retypes the wrapper's own patch:Set values, all atom:Float, to the type each parameter's description
    declares (an atom:Int index for a choice). Allocates only when constructed and reads the values
    lock-free, so it runs on the audio thread.
*/
class ParameterMessages
{
public:
    ParameterMessages(juce::AudioProcessor& processor, const LV2_URID_Map& map,
                      const juce::String& pluginUri);

    /** Notes the patch:Get requests among the host's input events. */
    void readRequests(const LV2_Atom_Sequence& input);

    /** Retypes the plug-in's own patch:Set values in `output`, a sequence in a buffer of `bufferSize`
        bytes, then appends the answers to the requests noted so far; answers that do not fit are
        dropped whole, never written in part. */
    void complete(LV2_Atom_Sequence& output, uint32_t bufferSize);

private:
    struct Parameter
    {
        juce::RangedAudioParameter* parameter;
        LV2_URID urid;
        LV2_URID type;
        bool requested;
    };

    void request(const LV2_Atom_Object& get);
    void retype(LV2_Atom_Object& set) const;
    void answer(LV2_Atom_Sequence& output, uint32_t bufferSize);
    void writeValue(LV2_Atom_Forge& forge, const Parameter& parameter) const;
    const Parameter* find(LV2_URID urid) const;

    std::vector<Parameter> parameters;
    LV2_Atom_Forge initialisedForge;
    LV2_URID atomObject, atomBlank, atomSequence, atomUrid, atomFloat, atomInt;
    LV2_URID patchGet, patchSet, patchProperty, patchValue;
};
