/*
 * Answers a host's patch:Get requests and retypes the wrapper's own patch:Set values, working on
 * the LV2 atom sequences of one run cycle. The constructor maps every URI once and records each
 * ranged parameter with its property URID, its value type and a requested flag, so that nothing
 * allocates afterwards. readRequests sets the flags from the input sequence. complete, called
 * later with the output sequence, first retypes the existing patch:Set events in place, then
 * appends one patch:Set per flagged parameter and clears every flag.
 */
#include "plugin/lv2/ParameterMessages.h"

#include "plugin/lv2/ParameterValueType.h"

#include <lv2/patch/patch.h>

#include <cmath>

namespace
{
// One patch:Set event as the forge writes it: the event header, the object header, then two
// properties (key, context and atom header each) whose 4-byte bodies are padded to 8.
constexpr uint32_t patchSetEventSize =
    sizeof(LV2_Atom_Event) + sizeof(LV2_Atom_Object_Body) + 2 * sizeof(LV2_Atom_Property_Body) + 2 * 8;

// Body is deduced, so one loop serves both the const input and the mutable output; the walk stops
// at the sequence's own atom size.
template <typename Body, typename Function>
void forEachEvent(Body& sequence, Function&& function)
{
    for (auto* event = lv2_atom_sequence_begin(&sequence.body);
         !lv2_atom_sequence_is_end(&sequence.body, sequence.atom.size, event);
         event = lv2_atom_sequence_next(event))
        function(*event);
}

// An id missing from the table counts as floating, so its values travel as atom:Float.
ParameterTable::Kind kindOf(const juce::String& id)
{
    const auto* entry = ParameterTable::find(id.toRawUTF8());
    return entry != nullptr ? entry->kind : ParameterTable::Kind::floating;
}
} // namespace

ParameterMessages::ParameterMessages(juce::AudioProcessor& processor, const LV2_URID_Map& map,
                                     const juce::String& pluginUri)
{
    // The forge keeps the map to look up its own atom types; each call to answer works on a copy
    // of this forge.
    lv2_atom_forge_init(&initialisedForge, const_cast<LV2_URID_Map*>(&map));
    const auto urid = [&map](const char* uri) { return map.map(map.handle, uri); };
    atomObject = urid(LV2_ATOM__Object);
    atomBlank = urid(LV2_ATOM__Blank);
    atomSequence = urid(LV2_ATOM__Sequence);
    atomUrid = urid(LV2_ATOM__URID);
    atomFloat = urid(LV2_ATOM__Float);
    atomInt = urid(LV2_ATOM__Int);
    patchGet = urid(LV2_PATCH__Get);
    patchSet = urid(LV2_PATCH__Set);
    patchProperty = urid(LV2_PATCH__property);
    patchValue = urid(LV2_PATCH__value);

    // Each ranged parameter's property URID is the plugin URI, a colon and its paramID; parameters
    // that are not ranged are never answered or retyped.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            parameters.push_back({ranged, urid((pluginUri + ":" + ranged->paramID).toRawUTF8()),
                                  urid(parameterValueType(kindOf(ranged->paramID))), false});
}

void ParameterMessages::readRequests(const LV2_Atom_Sequence& input)
{
    forEachEvent(input,
                 [this](const LV2_Atom_Event& event)
                 {
                     const auto& object = reinterpret_cast<const LV2_Atom_Object&>(event.body);
                     // The object reference is only read after the type test has passed, and both
                     // atom:Object and atom:Blank are accepted as objects.
                     if ((event.body.type == atomObject || event.body.type == atomBlank) &&
                         object.body.otype == patchGet)
                         request(object);
                 });
}

void ParameterMessages::request(const LV2_Atom_Object& get)
{
    const LV2_Atom* property = nullptr;
    lv2_atom_object_get(&get, patchProperty, &property, 0);
    // A Get with no patch:property, or one whose property is not a URID, asks for every parameter.
    const bool all = property == nullptr || property->type != atomUrid;
    const auto wanted = all ? 0 : reinterpret_cast<const LV2_Atom_URID*>(property)->body;

    // Flags are combined with ||, so several Gets before the next complete merge; a URID that
    // names no parameter flags nothing.
    for (auto& parameter : parameters)
        parameter.requested = parameter.requested || all || parameter.urid == wanted;
}

void ParameterMessages::complete(LV2_Atom_Sequence& output, uint32_t bufferSize)
{
    // An output that is not typed as a sequence is left untouched, and the noted requests wait for
    // a later call.
    if (output.atom.type != atomSequence)
        return;

    forEachEvent(output,
                 [this](LV2_Atom_Event& event)
                 {
                     auto& object = reinterpret_cast<LV2_Atom_Object&>(event.body);
                     if ((event.body.type == atomObject || event.body.type == atomBlank) &&
                         object.body.otype == patchSet)
                         retype(object);
                 });
    // Retyping runs first, so it walks only the plug-in's own events; the appended answers are
    // already typed correctly.
    answer(output, bufferSize);
}

// An atom:Int body has the size of an atom:Float's, so the value is retyped in place.
void ParameterMessages::retype(LV2_Atom_Object& set) const
{
    const LV2_Atom* property = nullptr;
    const LV2_Atom* value = nullptr;
    lv2_atom_object_get(&set, patchProperty, &property, patchValue, &value, 0);
    // Only a URID property with an atom:Float value is a candidate for retyping.
    if (property == nullptr || property->type != atomUrid || value == nullptr || value->type != atomFloat)
        return;

    const auto* parameter = find(reinterpret_cast<const LV2_Atom_URID*>(property)->body);
    // Unknown properties and parameters declared as atom:Float are left as they are.
    if (parameter == nullptr || parameter->type != atomInt)
        return;

    // The value atom lies in the mutable output buffer; the constness comes only from
    // lv2_atom_object_get's out-parameters.
    auto& typed = const_cast<LV2_Atom_Int&>(reinterpret_cast<const LV2_Atom_Int&>(*value));
    // The float must be read before the body is overwritten, because both views name the same four
    // bytes.
    const auto number = reinterpret_cast<const LV2_Atom_Float&>(*value).body;
    // std::lround rounds halves away from zero: 2.4 becomes 2 and 2.5 becomes 3.
    typed.body = (int32_t)std::lround(number);
    typed.atom.type = atomInt;
}

void ParameterMessages::answer(LV2_Atom_Sequence& output, uint32_t bufferSize)
{
    auto forge = initialisedForge; // a copy, so that the frames below stay local to this call
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(&output), bufferSize);
    // Starting at the end of the existing events makes every write an append.
    forge.offset = sizeof(LV2_Atom) + output.atom.size;

    // The sequence already holds the plug-in's own events; the forge lengthens it as it writes.
    LV2_Atom_Forge_Frame sequence;
    // Pushing the existing sequence as a frame makes the forge add each write's size to
    // output.atom.size; the pop below closes the frame.
    lv2_atom_forge_push(&forge, &sequence, (LV2_Atom_Forge_Ref)&output);

    for (auto& parameter : parameters)
    {
        // An answer is written only when the whole event fits. The flag is cleared either way, so
        // an answer that did not fit is not carried over to a later block.
        if (parameter.requested && forge.offset + patchSetEventSize <= forge.size)
            writeValue(forge, parameter);
        parameter.requested = false;
    }
    lv2_atom_forge_pop(&forge, &sequence);
}

void ParameterMessages::writeValue(LV2_Atom_Forge& forge, const Parameter& parameter) const
{
    // getValue is normalised, and convertFrom0to1 turns it back into the parameter's own units.
    const auto value = parameter.parameter->convertFrom0to1(parameter.parameter->getValue());

    LV2_Atom_Forge_Frame object;
    // Every answer is stamped at frame 0 of the block.
    lv2_atom_forge_frame_time(&forge, 0);
    lv2_atom_forge_object(&forge, &object, 0, patchSet);
    lv2_atom_forge_key(&forge, patchProperty);
    lv2_atom_forge_urid(&forge, parameter.urid);
    lv2_atom_forge_key(&forge, patchValue);
    // An Int parameter sends its rounded value, as retype does.
    if (parameter.type == atomInt)
        lv2_atom_forge_int(&forge, (int32_t)std::lround(value));
    else
        lv2_atom_forge_float(&forge, value);
    lv2_atom_forge_pop(&forge, &object);
}

// A linear search that returns nullptr when no parameter has this URID.
const ParameterMessages::Parameter* ParameterMessages::find(LV2_URID urid) const
{
    for (const auto& parameter : parameters)
        if (parameter.urid == urid)
            return &parameter;
    return nullptr;
}
