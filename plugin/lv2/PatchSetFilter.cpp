/*
 * Compacts an output sequence in place. A write pointer trails the read pointer, so each kept
 * event is moved down over the removed ones, and the sequence's size is set to where writing
 * stopped.
 */
#include "plugin/lv2/PatchSetFilter.h"

#include "plugin/lv2/AtomUtilities.h"

#include <lv2/patch/patch.h>

#include <cstring>

PatchSetFilter::PatchSetFilter(const LV2_URID_Map& map)
{
    const auto urid = [&map](const char* uri) { return map.map(map.handle, uri); };
    atomObject = urid(LV2_ATOM__Object);
    atomBlank = urid(LV2_ATOM__Blank);
    atomSequence = urid(LV2_ATOM__Sequence);
    patchSet = urid(LV2_PATCH__Set);
}

bool PatchSetFilter::isPatchSet(const LV2_Atom_Event& event) const
{
    // The size test comes before otype is read, so a short object is never read past its end.
    return (event.body.type == atomObject || event.body.type == atomBlank) &&
           event.body.size >= sizeof(LV2_Atom_Object_Body) &&
           reinterpret_cast<const LV2_Atom_Object&>(event.body).body.otype == patchSet;
}

void PatchSetFilter::removeFrom(LV2_Atom_Sequence& output) const
{
    if (output.atom.type != atomSequence)
        return;

    auto* kept = reinterpret_cast<uint8_t*>(lv2_atom_sequence_begin(&output.body));
    for (auto* event = lv2_atom_sequence_begin(&output.body);
         !lv2_atom_sequence_is_end(&output.body, output.atom.size, event);)
    {
        // next is taken before the move, which may overwrite this event's bytes.
        auto* next = lv2_atom_sequence_next(event);
        // The size includes the padding, so each kept event stays 8-byte aligned.
        const auto size = (uint32_t)(reinterpret_cast<uint8_t*>(next) - reinterpret_cast<uint8_t*>(event));
        if (!isPatchSet(*event))
        {
            std::memmove(kept, event, size);
            kept += size;
        }
        event = next;
    }
    // Only the body counts toward the atom size, not the atom header.
    output.atom.size = (uint32_t)(kept - reinterpret_cast<uint8_t*>(&output.body));
}
