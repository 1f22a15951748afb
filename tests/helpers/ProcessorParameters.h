#pragma once

#include "plugin/Processor.h"

/** Sets a processor's parameter by ID to a value in its own units (Hz, dB, choice index, 0/1), as a host
 * would. */
inline void setParameter(Processor& processor, const char* id, float value)
{
    auto* parameter = processor.getAppState().parameters.getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

/** A processor's parameter value by ID, in its own units. */
inline float getParameter(Processor& processor, const char* id)
{
    return processor.getAppState().parameters.getRawParameterValue(id)->load();
}

/** Every step engaged, as a voice preset would have it. */
inline void engageEverything(Processor& processor)
{
    setParameter(processor, "lowCutFrequency", 120.0f);
    setParameter(processor, "lowCutSlope", 2.0f);
    setParameter(processor, "bellFrequency", 3000.0f);
    setParameter(processor, "bellGain", 4.0f);
    setParameter(processor, "bellQ", 1.0f);
    setParameter(processor, "highShelfFrequency", 10000.0f);
    setParameter(processor, "highShelfGain", 2.0f);
    setParameter(processor, "compressorThreshold", -24.0f);
    setParameter(processor, "compressorOutputGain", 6.0f);
    setParameter(processor, "deEsserReduction", 0.2f);
    setParameter(processor, "analogEnabled", 1.0f);
    setParameter(processor, "outputLevel", -2.0f);
}
