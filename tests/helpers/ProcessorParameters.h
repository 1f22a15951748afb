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
