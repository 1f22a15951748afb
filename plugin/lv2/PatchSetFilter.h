#pragma once

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

/**
    Removes the patch:Set messages from a sequence of the plug-in's output events, in place, keeping the
    other events in order. JUCE's LV2 wrapper reports every parameter change as a patch:Set of an LV2
    property; the parameters are control ports instead, so hosts would be told of properties the bundle
    does not have. Neither locks nor allocates.
*/
class PatchSetFilter
{
public:
    explicit PatchSetFilter(const LV2_URID_Map& map);

    void removeFrom(LV2_Atom_Sequence& output) const;

private:
    bool isPatchSet(const LV2_Atom_Event& event) const;

    LV2_URID atomObject, atomBlank, atomSequence, patchSet;
};
