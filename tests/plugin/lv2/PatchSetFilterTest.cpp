/*
 * Tests that PatchSetFilter::removeFrom deletes patch:Set events from an atom sequence in place.
 * Host builds sequences from short descriptions: a digit-led entry becomes an atom:Int, and
 * anything else becomes an object with that URI as its type. It then names what is left, each with
 * its frame time. Because each event's time is its position in the input, the expected result is
 * simply the input without its patch:Set entries. A separate test checks that an atom that is not
 * a sequence keeps its size.
 */
#include "plugin/lv2/PatchSetFilter.h"
#include "plugin/lv2/AtomUtilities.h"

#include <lv2/patch/patch.h>

#include "helpers/TestUridMap.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
struct Host : TestUridMap
{

    // One buffer is shared by every sequence this host builds, so each call to sequenceOf replaces
    // the previous sequence.
    alignas(8) uint8_t buffer[2048]{};

    /** A sequence of events: an atom:Int for a number, an object of that type for a URI. */
    LV2_Atom_Sequence& sequenceOf(const std::vector<std::string>& events)
    {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, &map);
        lv2_atom_forge_set_buffer(&forge, buffer, sizeof buffer);
        LV2_Atom_Forge_Frame sequence, object;
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        for (size_t i = 0; i < events.size(); ++i)
        {
            // The frame time is the event's index in `events`, so surviving events still show
            // where they stood.
            lv2_atom_forge_frame_time(&forge, (int64_t)i);
            if (std::isdigit((unsigned char)events[i][0]))
            {
                lv2_atom_forge_int(&forge, std::stoi(events[i]));
                continue;
            }
            // Every object carries the same property and value; only its type URI differs between
            // events.
            lv2_atom_forge_object(&forge, &object, 0, urid(events[i].c_str()));
            lv2_atom_forge_key(&forge, urid(LV2_PATCH__property));
            lv2_atom_forge_urid(&forge, urid("urn:quorlane:test:outputLevel"));
            lv2_atom_forge_key(&forge, urid(LV2_PATCH__value));
            lv2_atom_forge_float(&forge, -6.0f);
            lv2_atom_forge_pop(&forge, &object);
        }
        lv2_atom_forge_pop(&forge, &sequence);
        return *reinterpret_cast<LV2_Atom_Sequence*>(buffer);
    }

    /** Each event left, as sequenceOf names it, with its time. */
    std::vector<std::pair<int64_t, std::string>> eventsIn(const LV2_Atom_Sequence& sequence)
    {
        std::vector<std::pair<int64_t, std::string>> events;
        for (auto* event = lv2_atom_sequence_begin(&sequence.body);
             !lv2_atom_sequence_is_end(&sequence.body, sequence.atom.size, event);
             event = lv2_atom_sequence_next(event))
        {
            // An Int is named by its number and a patch:Get by its URI. Anything else, including a
            // surviving patch:Set, becomes "other" and so cannot match the expected list.
            const auto name =
                event->body.type == urid(LV2_ATOM__Int)
                    ? std::to_string(reinterpret_cast<const LV2_Atom_Int&>(event->body).body)
                    : (event->body.type == urid(LV2_ATOM__Object) &&
                               reinterpret_cast<const LV2_Atom_Object&>(event->body).body.otype ==
                                   urid(LV2_PATCH__Get)
                           ? LV2_PATCH__Get
                           : "other");
            events.emplace_back(event->time.frames, name);
        }
        return events;
    }
};

TEST(PatchSetFilterTest, RemovesEveryPatchSetAndKeepsTheRestInOrder)
{
    Host host;
    const PatchSetFilter filter(host.map);
    // The inputs cover an empty sequence, one made only of patch:Sets, a mix with adjacent
    // patch:Sets and a patch:Get, and one with none to remove.
    const std::vector<std::vector<std::string>> inputs = {
        {},
        {LV2_PATCH__Set},
        {"1", LV2_PATCH__Set, "2", LV2_PATCH__Get, LV2_PATCH__Set, LV2_PATCH__Set, "3"},
        {"1", "2"},
    };
    for (const auto& input : inputs)
    {
        std::vector<std::pair<int64_t, std::string>> expected;
        for (size_t i = 0; i < input.size(); ++i)
            if (input[i] != LV2_PATCH__Set)
                expected.emplace_back((int64_t)i, input[i]);

        auto& sequence = host.sequenceOf(input);
        filter.removeFrom(sequence);
        EXPECT_EQ(host.eventsIn(sequence), expected) << input.size() << " events";
    }
}

TEST(PatchSetFilterTest, LeavesAnythingButASequenceAlone)
{
    Host host;
    auto& sequence = host.sequenceOf({LV2_PATCH__Set});
    const auto size = sequence.atom.size;
    // Relabels the atom as a chunk while leaving a patch:Set inside, so a filter that ignored the
    // type would shrink it.
    sequence.atom.type = host.urid(LV2_ATOM__Chunk);
    PatchSetFilter(host.map).removeFrom(sequence);
    EXPECT_EQ(sequence.atom.size, size);
}
} // namespace
