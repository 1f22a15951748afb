#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "plugin/lv2/AtomUtilities.h"

#include <lv2/urid/urid.h>

#include <vector>

/**
    Answers an LV2 host's patch:Get (for one parameter or for all) with patch:Set messages carrying the
    processor's current parameter values, added after what the plug-in already wrote to its output
    sequence. Allocates only when constructed; reads the values lock-free, so it runs on the audio thread.
*/
class PatchGetResponder
{
public:
    PatchGetResponder(juce::AudioProcessor& processor, const LV2_URID_Map& map,
                      const juce::String& pluginUri);

    /** Notes the patch:Get requests among the host's input events. */
    void readRequests(const LV2_Atom_Sequence& input);

    /** Appends the answers to the requests noted so far to `output`, a sequence in a buffer of
        `bufferSize` bytes; answers that do not fit are dropped whole, never written in part. */
    void answer(LV2_Atom_Sequence& output, uint32_t bufferSize);

private:
    struct Parameter
    {
        juce::RangedAudioParameter* parameter;
        LV2_URID urid;
        bool requested;
    };

    void request(const LV2_Atom_Object& get);
    void writeValue(LV2_Atom_Forge& forge, const Parameter& parameter) const;

    std::vector<Parameter> parameters;
    LV2_Atom_Forge initialisedForge;
    LV2_URID atomObject, atomBlank, atomSequence, atomUrid, patchGet, patchSet, patchProperty, patchValue;
};
