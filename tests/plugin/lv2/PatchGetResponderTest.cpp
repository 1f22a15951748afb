/*
 * Checks PatchGetResponder with a simulated host. The host forges patch:Get requests into `input`
 * and puts a given number of plain Int events into `output`. After readRequests, answer appends
 * patch:Set replies to the output within the capacity the host gives. Events() reads the output
 * back and splits it into Float replies by parameter URI and a count of everything else. The two
 * tests check which requests get replies, that the plug-in's own events stay ahead of the replies,
 * that each request is answered once, and that replies that do not fit are dropped whole.
 */
#include "plugin/lv2/PatchGetResponder.h"
#include "core/ParameterIds.h"
#include "helpers/ProcessorParameters.h"

#include <lv2/patch/patch.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
const juce::String pluginUri = "urn:quorlane:test";

/** A host's side of the exchange: URIDs, the input and output sequences, and what came back. */
struct Host
{
    std::map<std::string, LV2_URID> urids;
    // Ids are issued in insertion order starting at 1, and a URI mapped twice keeps its first id.
    LV2_URID_Map map{this, [](LV2_URID_Map_Handle handle, const char* uri)
                     {
                         auto& urids = static_cast<Host*>(handle)->urids;
                         return urids.emplace(uri, (LV2_URID)urids.size() + 1).first->second;
                     }};
    // Maps the UTF-8 form of a juce::String, so parameter URIs built with juce::String
    // concatenation map directly.
    LV2_URID urid(const juce::String& uri) { return map.map(this, uri.toRawUTF8()); }

    // The 8-byte alignment matches LV2 atom layout, because the buffers are read back in place as
    // atoms.
    alignas(8) uint8_t input[1024]{};
    alignas(8) uint8_t output[4096]{};

    /** An input sequence holding one patch:Get per entry: for that parameter, or for all when empty. */
    const LV2_Atom_Sequence& requests(std::initializer_list<const char*> ids)
    {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, &map);
        lv2_atom_forge_set_buffer(&forge, input, sizeof input);
        LV2_Atom_Forge_Frame sequence, object;
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        for (const char* id : ids)
        {
            lv2_atom_forge_frame_time(&forge, 0);
            lv2_atom_forge_object(&forge, &object, 0, urid(LV2_PATCH__Get));
            // An empty id sends a patch:Get with no property, which is a request for every
            // parameter.
            if (*id != '\0')
            {
                lv2_atom_forge_key(&forge, urid(LV2_PATCH__property));
                lv2_atom_forge_urid(&forge, urid(pluginUri + ":" + id));
            }
            lv2_atom_forge_pop(&forge, &object);
        }
        lv2_atom_forge_pop(&forge, &sequence);
        return *reinterpret_cast<const LV2_Atom_Sequence*>(input);
    }

    /** The output sequence as the plug-in's wrapper leaves it: `numEvents` events of its own. */
    LV2_Atom_Sequence& outputWithOwnEvents(int numEvents)
    {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, &map);
        lv2_atom_forge_set_buffer(&forge, output, sizeof output);
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        for (int i = 0; i < numEvents; ++i)
        {
            lv2_atom_forge_frame_time(&forge, 0);
            lv2_atom_forge_int(&forge, i);
        }
        lv2_atom_forge_pop(&forge, &sequence);
        return *reinterpret_cast<LV2_Atom_Sequence*>(output);
    }

    /** The output's events: the value of each patch:Set by parameter URI, and how many others there are. */
    std::pair<std::map<std::string, float>, int> events()
    {
        std::map<std::string, float> values;
        int others = 0;
        const auto& sequence = *reinterpret_cast<const LV2_Atom_Sequence*>(output);
        for (auto* event = lv2_atom_sequence_begin(&sequence.body);
             !lv2_atom_sequence_is_end(&sequence.body, sequence.atom.size, event);
             event = lv2_atom_sequence_next(event))
        {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
            const LV2_Atom *property = nullptr, *value = nullptr;
            if (event->body.type == urid(LV2_ATOM__Object) && object->body.otype == urid(LV2_PATCH__Set))
                lv2_atom_object_get(object, urid(LV2_PATCH__property), &property, urid(LV2_PATCH__value),
                                    &value, 0);
            // Only a patch:Set carrying a property and an atom:Float value counts as a reply. The
            // Int events and any other shape count as others.
            if (property == nullptr || value == nullptr || value->type != urid(LV2_ATOM__Float))
            {
                ++others;
                continue;
            }
            // Reverse lookup of the property URID against every mapped URI, so the reply is keyed
            // by its parameter URI.
            for (const auto& [uri, known] : urids)
                if (known == reinterpret_cast<const LV2_Atom_URID*>(property)->body)
                    values[uri] = reinterpret_cast<const LV2_Atom_Float*>(value)->body;
        }
        return {values, others};
    }
};
} // namespace

TEST(PatchGetResponderTest, AnswersWithCurrentValuesAfterThePluginsOwnEvents)
{
    Processor processor;
    setParameter(processor, ParameterIds::outputLevel, -4.5f);
    setParameter(processor, ParameterIds::lowCutSlope, 2.0f);
    const auto numParameters = (size_t)processor.getParameters().size();

    struct Case
    {
        const char* what;
        std::initializer_list<const char*> requests;
        size_t expectedAnswers;
    };
    // Requesting one parameter and then all must still give one reply per parameter, and an
    // unknown property gets none.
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
        // Each case builds its own Host and responder so pending requests and URIDs start empty.
        Host host;
        PatchGetResponder responder(processor, host.map, pluginUri);
        responder.readRequests(host.requests(c.requests));
        responder.answer(host.outputWithOwnEvents(2), sizeof host.output);

        const auto [values, others] = host.events();
        EXPECT_EQ(others, 2) << "the plug-in's own events stay in place";
        ASSERT_EQ(values.size(), c.expectedAnswers);
        const auto level = (pluginUri + ":" + ParameterIds::outputLevel).toStdString();
        const auto slope = (pluginUri + ":" + ParameterIds::lowCutSlope).toStdString();
        // When present, output level must read −4.5 in its own units, and the slope must read its
        // choice index 2 rather than a normalised value.
        EXPECT_FLOAT_EQ(values.count(level) == 1 ? values.at(level) : -4.5f, -4.5f) << "in its own units";
        EXPECT_FLOAT_EQ(values.count(slope) == 1 ? values.at(slope) : 2.0f, 2.0f) << "a choice as its index";
        // Output level is among the replies exactly when a case expects any, since every answering
        // case asks for it either alone or through a request for all.
        EXPECT_EQ(values.count(level), c.expectedAnswers > 0 ? 1u : 0u);

        // Answering again without reading new requests must produce no replies.
        responder.answer(host.outputWithOwnEvents(0), sizeof host.output);
        EXPECT_TRUE(host.events().first.empty()) << "a request is answered once";
    }
}

TEST(PatchGetResponderTest, DropsWholeAnswersThatDoNotFitTheHostsBuffer)
{
    Processor processor;
    Host host;
    PatchGetResponder responder(processor, host.map, pluginUri);
    constexpr uint32_t eventSize = 72; // a patch:Set with a URID property and a float value
    // The header and sequence body take 16 bytes, and each own Int event takes a 16-byte event
    // header plus an 8-byte padded body, which gives 64.
    const uint32_t ownEvents = sizeof(LV2_Atom) + sizeof(LV2_Atom_Sequence_Body) + 2 * (16 + 8);

    // With 72-byte replies, rooms of 0, 64, 72 and 256 leave space for 0, 0, 1 and 3 whole
    // replies. The 40 spare bytes in the last case must not hold a partial one.
    for (const uint32_t room : {0u, eventSize - 8, eventSize, 3 * eventSize + 40})
    {
        SCOPED_TRACE(room);
        // The responder is reused, so each iteration reads a fresh request for all parameters
        // before answering.
        responder.readRequests(host.requests({""}));
        responder.answer(host.outputWithOwnEvents(2), ownEvents + room);

        const auto [values, others] = host.events();
        EXPECT_EQ(others, 2);
        EXPECT_EQ(values.size(), room / eventSize);
        // The finished sequence, counting its 8-byte atom header, must not exceed the capacity the
        // host gave.
        EXPECT_LE(reinterpret_cast<const LV2_Atom*>(host.output)->size + sizeof(LV2_Atom), ownEvents + room);
    }
}
