#pragma once

#include <array>
#include <string_view>

/**
    What a host must see of Quorlane's sixteen automatable parameters, in the order it publishes them:
    the host's side of the contract, written out independently of the plug-in's own tables.
*/
namespace ExpectedParameters
{
enum class Kind
{
    continuous,
    choice,
    toggle
};

struct Parameter
{
    const char* id;
    const char* name;
    Kind kind;
    float minimum, maximum; // real-world units; a choice's indices 0 .. count - 1
    float defaultValue;     // real-world units; a choice index; 0 or 1 for a toggle
    float step;             // the smallest change the plug-in keeps
};

inline constexpr std::array<Parameter, 16> all{{
    {"lowCutFrequency", "Low Cut Frequency", Kind::continuous, 20.0f, 250.0f, 20.0f, 1.0f},
    {"lowCutSlope", "Low Cut Slope", Kind::choice, 0.0f, 2.0f, 1.0f, 1.0f},
    {"bellFrequency", "Bell Frequency", Kind::continuous, 150.0f, 5000.0f, 2000.0f, 1.0f},
    {"bellGain", "Bell Gain", Kind::continuous, -6.0f, 6.0f, 0.0f, 0.1f},
    {"bellQ", "Bell Q", Kind::continuous, 0.1f, 3.0f, 0.7f, 0.1f},
    {"highShelfFrequency", "High Shelf Frequency", Kind::continuous, 5000.0f, 20000.0f, 6000.0f, 1.0f},
    {"highShelfGain", "High Shelf Gain", Kind::continuous, -6.0f, 6.0f, 0.0f, 0.1f},
    {"compressorThreshold", "Compressor Threshold", Kind::continuous, -40.0f, 0.0f, 0.0f, 0.1f},
    {"compressorOutputGain", "Compressor Output Gain", Kind::continuous, -20.0f, 20.0f, 0.0f, 0.1f},
    {"isolateDeEssed", "Isolate De-essed", Kind::toggle, 0.0f, 1.0f, 0.0f, 1.0f},
    {"deEsserLeftCrossover", "De-esser Left Crossover", Kind::continuous, 5000.0f, 9000.0f, 7000.0f, 10.0f},
    {"deEsserRightCrossover", "De-esser Right Crossover", Kind::continuous, 9000.0f, 16000.0f, 14000.0f,
     10.0f},
    {"deEsserReduction", "De-esser Reduction", Kind::continuous, 0.01f, 0.28f, 0.01f, 0.005f},
    {"dspOrderSelector", "DSP Order", Kind::choice, 0.0f, 5.0f, 5.0f, 1.0f},
    {"analogEnabled", "Analog", Kind::toggle, 0.0f, 1.0f, 0.0f, 1.0f},
    {"outputLevel", "Output Level", Kind::continuous, -6.0f, 6.0f, 0.0f, 0.1f},
}};

/** The entry with this ID, or nullptr. */
inline const Parameter* find(const char* id)
{
    for (const auto& parameter : all)
        if (std::string_view(parameter.id) == id)
            return &parameter;
    return nullptr;
}
} // namespace ExpectedParameters
