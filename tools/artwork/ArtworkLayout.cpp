#include "ArtworkLayout.h"
#include "ArtworkStyle.h"

namespace ArtworkLayout
{
namespace
{
KnobLook look(int size, juce::Colour accent, bool bipolar = false)
{
    KnobLook result;
    result.size = size;
    result.accent = accent;
    result.bipolar = bipolar;
    return result;
}

KnobLook steppedLook(int size, juce::Colour accent)
{
    auto result = look(size, accent);
    result.sweepDegrees = 90.0f;
    result.showsValueArc = false;
    return result;
}

const juce::Point<float> below60{0.0f, 47.0f};
} // namespace

const std::vector<KnobSpec>& knobs()
{
    using namespace ArtworkStyle;
    static const std::vector<KnobSpec> all{
        {"outputLevelKnobStrip",
         {2168, 236, 115, 115},
         100,
         look(115, outputAccent, true),
         "LEVEL",
         {"-6", "0", "+6"},
         {0.0f, 72.0f}},
        {"highShelfGainKnobStrip",
         {760, 269, 60, 60},
         100,
         look(60, eqAccent, true),
         "GAIN",
         {"-6", "+6"},
         below60},
        {"highShelfFrequencyKnobStrip",
         {860, 312, 60, 60},
         100,
         look(60, eqAccent),
         "FREQ",
         {"5k", "20k"},
         {62.0f, 12.0f}},
        {"bellGainKnobStrip",
         {987, 111, 60, 60},
         100,
         look(60, eqAccent, true),
         "GAIN",
         {"-6", "+6"},
         below60},
        {"bellFrequencyKnobStrip",
         {850, 170, 60, 60},
         100,
         look(60, eqAccent),
         "FREQ",
         {"150", "5k"},
         below60},
        {"bellQKnobStrip", {987, 230, 60, 60}, 100, look(60, eqAccent), "Q", {"0.1", "3"}, below60},
        {"lowCutSlopeKnobStrip",
         {760, 72, 60, 60},
         3,
         steppedLook(60, eqAccent),
         "SLOPE",
         {"12", "24", "48"},
         below60},
        {"lowCutFrequencyKnobStrip",
         {860, 29, 60, 60},
         100,
         look(60, eqAccent),
         "FREQ",
         {"20", "250"},
         below60},
        {"deEsserLeftCrossoverKnobStrip",
         {1719, 215, 75, 75},
         100,
         look(75, deEsserAccent),
         "LOW",
         {"5k", "9k"},
         {0.0f, 55.0f}},
        {"deEsserRightCrossoverKnobStrip",
         {1831, 215, 75, 75},
         100,
         look(75, deEsserAccent),
         "HIGH",
         {"9k", "16k"},
         {0.0f, 55.0f}},
        {"deEsserReductionKnobStrip",
         {1579, 244, 100, 100},
         100,
         look(100, deEsserAccent),
         "REDUCTION",
         {"MIN", "MAX"},
         {0.0f, 66.0f}},
        {"compressorOutputGainKnobStrip",
         {1790, 31, 130, 130},
         100,
         look(130, compressorAccent, true),
         "GAIN",
         {"-20", "0", "+20"},
         {0.0f, 80.0f}},
        {"compressorThresholdKnobStrip",
         {1618, 31, 130, 130},
         100,
         look(130, compressorAccent),
         "THRESHOLD",
         {"-40", "0"},
         {0.0f, 80.0f}},
    };
    return all;
}

juce::Point<float> knobCentre(const juce::String& stripName)
{
    for (const auto& knob : knobs())
        if (knob.stripName == stripName)
            return knob.bounds.toFloat().getCentre();
    jassertfalse;
    return {};
}

const std::vector<std::pair<juce::String, juce::String>>& knobLinks()
{
    static const std::vector<std::pair<juce::String, juce::String>> all{
        {"lowCutSlopeKnobStrip", "lowCutFrequencyKnobStrip"},
        {"bellFrequencyKnobStrip", "bellGainKnobStrip"},
        {"bellFrequencyKnobStrip", "bellQKnobStrip"},
        {"highShelfGainKnobStrip", "highShelfFrequencyKnobStrip"},
    };
    return all;
}

const std::vector<SwitchSpec>& switches()
{
    static const std::vector<SwitchSpec> all{
        {"analogEnabledSwitchStrip", {2180, 98, 95, 39}, "ANALOG", ArtworkStyle::analogAccent},
        {"isolateDeEssedSwitchStrip", {1336, 329, 96, 37}, "ISOLATE", ArtworkStyle::deEsserAccent},
    };
    return all;
}

float orderPositionY(int choiceIndex)
{
    // A vertical slider keeps its thumb radius (12 px at the editor's half scale, 24 units here) clear of
    // both ends and puts its maximum at the top.
    constexpr float inset = 24.0f;
    const auto travel = (float)orderSelector.getHeight() - 2.0f * inset;
    const auto top = (float)(orderTexts.size() - 1);
    return inset + travel * (top - (float)choiceIndex) / top;
}
} // namespace ArtworkLayout
