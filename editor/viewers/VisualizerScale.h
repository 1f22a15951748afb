#pragma once

#include "core/AudioUtils.h"

#include <cmath>

/**
    The axes of the editor's displays: a logarithmic frequency axis from minFrequency to
    maxFrequency and a level axis linear in dB from minDb (bottom) to maxDb (top).
*/
struct VisualizerScale
{
    float minFrequency = 20.0f;
    float maxFrequency = 20000.0f;
    float minDb = AudioUtils::defaultMinusInfinitydB;
    float maxDb = 0.0f;

    /** Where a frequency lies along the width: 0 at minFrequency, 1 at maxFrequency. */
    float frequencyFraction(float frequency) const
    {
        return std::log(frequency / minFrequency) / std::log(maxFrequency / minFrequency);
    }

    /** Where a level in dB lies up the height: 0 at minDb, 1 at maxDb. */
    float levelFraction(float decibels) const { return (decibels - minDb) / (maxDb - minDb); }
};
