/*
 * Drives ParameterMessages against a simulated LV2 host in three tests. Host maps URIs to URIDs
 * and forges an input sequence of patch:Get requests. It also forges an output sequence shaped
 * like what the wrapper writes. Events() then sorts the output into patch:Set values, their atom
 * types, and all other events. Each test calls readRequests with the input and then complete with
 * the output and its capacity. The tests check that answers are appended after the wrapper's
 * events, that each value goes out in the atom type its parameter declares, and that answers that
 * do not fit are dropped whole.
 */
#include "plugin/lv2/ParameterMessages.h"
#include "core/ParameterIds.h"
#include "helpers/ProcessorParameters.h"

#include <lv2/patch/patch.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Parameter URIs are this prefix, a colon, and the parameter id.
const juce::String pluginUri = "urn:quorlane:test";

std::string uriOf(const char* id)
{
    return (pluginUri + ":" + id).toStdString();
}

/** What came back in the output: each patch:Set's value and atom type by parameter URI, and how many
    other events there were. */
struct Events
{
    // Keyed by parameter URI; value is the number read back, with atom:Int bodies converted to
    // float.
    std::map<std::string, float> values;
    // Keyed by parameter URI; value is the URI of the atom type the value arrived in.
    std::map<std::string, std::string> types;
    // Counts events that are not a patch:Set with both a property and a 4-byte value.
    int others = 0;
};

/** A host's side of the exchange: URIDs, the input and output sequences, and what came back. */
struct Host
{
    // Forward table of the map. An id is its insertion order plus one, so ids start at 1 and 0 is
    // never handed out.
    std::map<std::string, LV2_URID> urids;
    LV2_URID_Map map{this, [](LV2_URID_Map_Handle handle, const char* uri)
                     {
                         auto& urids = static_cast<Host*>(handle)->urids;
                         // Emplace leaves an existing entry alone, so mapping the same URI again
                         // returns the id it got the first time.
                         return urids.emplace(uri, (LV2_URID)urids.size() + 1).first->second;
                     }};
    LV2_URID urid(const std::string& uri) { return map.map(this, uri.c_str()); }
    // Reverse lookup by linear search. An id that was never issued gives an empty string.
    std::string uriFor(LV2_URID urid) const
    {
        for (const auto& [uri, known] : urids)
            if (known == urid)
                return uri;
        return {};
    }

    // Both buffers are 8-byte aligned because LV2 atoms are laid out on 64-bit boundaries and are
    // read in place through reinterpret_cast.
    alignas(8) uint8_t input[1024]{};
    alignas(8) uint8_t output[4096]{};

    // The returned forge points into `buffer`, so each call starts writing at the buffer's start
    // and overwrites whatever was there.
    LV2_Atom_Forge forgeOn(uint8_t* buffer, size_t size)
    {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, &map);
        lv2_atom_forge_set_buffer(&forge, buffer, size);
        return forge;
    }

    /** An input sequence holding one patch:Get per entry: for that parameter, or for all when empty. */
    const LV2_Atom_Sequence& requests(std::initializer_list<const char*> ids)
    {
        // Rewrites `input` from the start, so the reference returned by an earlier call now shows
        // the new requests.
        auto forge = forgeOn(input, sizeof input);
        LV2_Atom_Forge_Frame sequence, object;
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        for (const char* id : ids)
        {
            lv2_atom_forge_frame_time(&forge, 0);
            lv2_atom_forge_object(&forge, &object, 0, urid(LV2_PATCH__Get));
            // An empty id leaves the property out, which asks for every parameter.
            if (*id != '\0')
            {
                lv2_atom_forge_key(&forge, urid(LV2_PATCH__property));
                lv2_atom_forge_urid(&forge, urid(uriOf(id)));
            }
            lv2_atom_forge_pop(&forge, &object);
        }
        lv2_atom_forge_pop(&forge, &sequence);
        return *reinterpret_cast<const LV2_Atom_Sequence*>(input);
    }

    /** The output as JUCE's wrapper leaves it: `numOthers` events that are no patch:Set, then its
        patch:Set messages, every value an atom:Float. */
    LV2_Atom_Sequence& outputOfWrapper(int numOthers,
                                       const std::vector<std::pair<std::string, float>>& sets = {})
    {
        // Rewrites `output` from the start, so any answers from an earlier complete call are gone.
        auto forge = forgeOn(output, sizeof output);
        LV2_Atom_Forge_Frame sequence, object;
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        // The wrapper's own events are plain atom:Int values numbered from 0. Events() counts them
        // as others.
        for (int i = 0; i < numOthers; ++i)
        {
            lv2_atom_forge_frame_time(&forge, 0);
            lv2_atom_forge_int(&forge, i);
        }
        for (const auto& [uri, value] : sets)
        {
            lv2_atom_forge_frame_time(&forge, 0);
            lv2_atom_forge_object(&forge, &object, 0, urid(LV2_PATCH__Set));
            lv2_atom_forge_key(&forge, urid(LV2_PATCH__property));
            lv2_atom_forge_urid(&forge, urid(uri));
            lv2_atom_forge_key(&forge, urid(LV2_PATCH__value));
            lv2_atom_forge_float(&forge, value);
            lv2_atom_forge_pop(&forge, &object);
        }
        lv2_atom_forge_pop(&forge, &sequence);
        return *reinterpret_cast<LV2_Atom_Sequence*>(output);
    }

    // Parses the current content of `output`, which complete may have extended. Calling urid()
    // here can add new map entries but never changes existing ids.
    Events events()
    {
        Events events;
        const auto& sequence = *reinterpret_cast<const LV2_Atom_Sequence*>(output);
        for (auto* event = lv2_atom_sequence_begin(&sequence.body);
             !lv2_atom_sequence_is_end(&sequence.body, sequence.atom.size, event);
             event = lv2_atom_sequence_next(event))
        {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
            const LV2_Atom *property = nullptr, *value = nullptr;
            // The property and value are looked up only on patch:Set objects. Anything else leaves
            // both null and is counted as other.
            if (event->body.type == urid(LV2_ATOM__Object) && object->body.otype == urid(LV2_PATCH__Set))
                lv2_atom_object_get(object, urid(LV2_PATCH__property), &property, urid(LV2_PATCH__value),
                                    &value, 0);
            // A 4-byte value is either an atom:Float or an atom:Int. That lets one test see both
            // the wrapper's floats and the retyped ints.
            if (property == nullptr || value == nullptr || value->size != 4)
            {
                ++events.others;
                continue;
            }
            const auto uri = uriFor(reinterpret_cast<const LV2_Atom_URID*>(property)->body);
            events.types[uri] = uriFor(value->type);
            events.values[uri] = value->type == urid(LV2_ATOM__Float)
                                     ? reinterpret_cast<const LV2_Atom_Float*>(value)->body
                                     : (float)reinterpret_cast<const LV2_Atom_Int*>(value)->body;
        }
        return events;
    }
};
} // namespace

TEST(ParameterMessagesTest, AnswersPatchGetWithCurrentValuesAfterTheWrappersOwnEvents)
{
    Processor processor;
    setParameter(processor, ParameterIds::outputLevel, -4.5f);
    setParameter(processor, ParameterIds::lowCutSlope, 2.0f);
    setParameter(processor, ParameterIds::analogEnabled, 1.0f);
    // With a request for all parameters, the answer count must equal the number of processor
    // parameters.
    const auto numParameters = (size_t)processor.getParameters().size();

    struct Case
    {
        const char* what;
        std::initializer_list<const char*> requests;
        size_t expectedAnswers;
    };
    // The last two cases show that a duplicate request is answered once and an unknown property
    // gets no answer.
    const Case cases[] = {
        {"no request", {}, 0},
        {"all parameters", {""}, numParameters},
        {"one parameter", {ParameterIds::outputLevel}, 1},
        {"all, and one of them again", {ParameterIds::outputLevel, ""}, numParameters},
        {"an unknown property", {"noSuchParameter"}, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh Host and ParameterMessages per case keep URIDs and pending requests from leaking
        // between cases.
        Host host;
        ParameterMessages messages(processor, host.map, pluginUri);
        messages.readRequests(host.requests(c.requests));
        messages.complete(host.outputOfWrapper(2), sizeof host.output);

        const auto events = host.events();
        EXPECT_EQ(events.others, 2) << "the wrapper's own events stay in place";
        ASSERT_EQ(events.values.size(), c.expectedAnswers);
        const std::pair<const char*, float> expected[] = {{ParameterIds::outputLevel, -4.5f},
                                                          {ParameterIds::lowCutSlope, 2.0f},
                                                          {ParameterIds::analogEnabled, 1.0f}};
        // Only answered parameters are checked. Each must carry the value set above, in its own
        // units, not normalised.
        for (const auto& [id, value] : expected)
        {
            if (events.values.count(uriOf(id)) == 1)
            {
                EXPECT_FLOAT_EQ(events.values.at(uriOf(id)), value) << id << " in its own units";
            }
        }

        // A second complete with no new requests must add nothing, so readRequests' requests are
        // consumed by the first complete.
        messages.complete(host.outputOfWrapper(0), sizeof host.output);
        EXPECT_TRUE(host.events().values.empty()) << "a request is answered once";
    }
}

TEST(ParameterMessagesTest, ValuesGoOutAsTheTypeTheirParameterDeclares)
{
    Processor processor;
    // One Host and one ParameterMessages serve both iterations, so requests read in one iteration
    // could carry into the next.
    Host host;
    ParameterMessages messages(processor, host.map, pluginUri);
    const auto slope = uriOf(ParameterIds::lowCutSlope), analog = uriOf(ParameterIds::analogEnabled),
               level = uriOf(ParameterIds::outputLevel), unknown = uriOf("noSuchParameter");

    // The wrapper's own messages are retyped in place; a request is answered in the same types.
    for (const bool requested : {false, true})
    {
        SCOPED_TRACE(requested ? "answers" : "the wrapper's messages");
        // The first iteration reads no requests and hands complete the wrapper's own patch:Sets.
        // The second asks for all parameters on an output with no events.
        messages.readRequests(host.requests(requested ? std::initializer_list<const char*>{""}
                                                      : std::initializer_list<const char*>{}));
        auto& output =
            requested
                ? host.outputOfWrapper(0)
                : host.outputOfWrapper(0, {{slope, 2.0f}, {analog, 1.0f}, {level, -3.5f}, {unknown, 0.75f}});
        messages.complete(output, sizeof host.output);

        const auto events = host.events();
        // The slope parameter must go out as atom:Int in both cases, while the other two stay
        // atom:Float.
        EXPECT_EQ(events.types.at(slope), LV2_ATOM__Int);
        EXPECT_EQ(events.types.at(analog), LV2_ATOM__Float);
        EXPECT_EQ(events.types.at(level), LV2_ATOM__Float);
        // Without a request, the wrapper's values must survive the retyping unchanged. With one,
        // the answers carry the processor's values, and this test never sets any.
        EXPECT_FLOAT_EQ(events.values.at(slope), requested ? 1.0f : 2.0f);
        EXPECT_FLOAT_EQ(events.values.at(analog), requested ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(events.values.at(level), requested ? 0.0f : -3.5f);
        // The unknown URI may be missing from the output; if present, it must still be an
        // atom:Float.
        EXPECT_EQ(events.types.count(unknown) == 1 ? events.types.at(unknown) : LV2_ATOM__Float,
                  LV2_ATOM__Float)
            << "what is no parameter is left as it is";
    }
}

TEST(ParameterMessagesTest, DropsWholeAnswersThatDoNotFitTheHostsBuffer)
{
    Processor processor;
    Host host;
    ParameterMessages messages(processor, host.map, pluginUri);
    constexpr uint32_t eventSize = 72; // a patch:Set with a URID property and a 4-byte value
    // The sequence header is 8 + 8 bytes. Each of the wrapper's two Int events is a 16-byte event
    // header plus a 4-byte body padded to 8, so this is 64 bytes.
    const uint32_t ownEvents = sizeof(LV2_Atom) + sizeof(LV2_Atom_Sequence_Body) + 2 * (16 + 8);

    // One answer is a 16-byte event header, an 8-byte object body, two 8-byte keys, and two
    // 16-byte padded atoms, which totals 72. The rooms 0, 64, 72 and 256 therefore fit 0, 0, 1 and
    // 3 whole answers. In the last case, 40 bytes are left over after three answers.
    for (const uint32_t room : {0u, eventSize - 8, eventSize, 3 * eventSize + 40})
    {
        SCOPED_TRACE(room);
        messages.readRequests(host.requests({""}));
        // The capacity passed is the wrapper's bytes plus `room`, so only `room` is free for
        // answers.
        messages.complete(host.outputOfWrapper(2), ownEvents + room);

        const auto events = host.events();
        EXPECT_EQ(events.others, 2);
        EXPECT_EQ(events.values.size(), room / eventSize);
        // The sequence's own size plus its 8-byte atom header must stay within the capacity the
        // host gave.
        EXPECT_LE(reinterpret_cast<const LV2_Atom*>(host.output)->size + sizeof(LV2_Atom), ownEvents + room);
    }
}
