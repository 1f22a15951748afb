#pragma once

// A double-precision reference of the low cut: its stages' resonances at the three slopes, the
// crossfade between them, its response and the filter itself.

#include "EqReference.h"

#include <juce_core/juce_core.h>

#include <array>

namespace LowCutReference
{
using Resonances = std::array<double, 4>;

// Resonance of each stage at the three slopes, and the crossfade between them, as the sound designer set
// them.
inline const Resonances slope12 = {0.9, 0.7, 0.7, 0.7};
inline const Resonances slope24 = {0.756, 0.684, 0.7, 0.7};
inline const Resonances slope48 = {0.73278, 0.66906, 0.60534, 0.54162};

inline Resonances resonancesAt(double position)
{
    const auto& from = position <= 1.0 ? slope12 : slope24;
    const auto& to = position <= 1.0 ? slope24 : slope48;
    const double t = position <= 1.0 ? std::max(0.0, position) : std::min(1.0, position - 1.0);
    Resonances r{};
    for (size_t k = 0; k < r.size(); ++k)
        r[k] = (1.0 - t) * from[k] + t * to[k];
    return r;
}

inline std::array<double, 4> weightsAt(double position)
{
    const double second = juce::jlimit(0.0, 1.0, position), outer = juce::jlimit(0.0, 1.0, position - 1.0);
    return {1.0, second, outer, outer};
}

/** The low cut's response at a frozen slope position: the stages in series, each mixed with its input. */
inline double lowCutGainDb(double f, double fc, double fs, double position)
{
    const auto r = resonancesAt(position);
    const auto w = weightsAt(position);
    EqReference::Complex response = EqReference::highPassResponse(f, fc, fs, r[0]);
    for (size_t k = 1; k < 4; ++k)
        response *= (1.0 - w[k]) + w[k] * EqReference::highPassResponse(f, fc, fs, r[k]);
    return EqReference::toDecibels(std::abs(response));
}

/** The low cut in double precision, with cutoff and slope position set from outside. */
struct LowCutModel
{
    std::array<EqReference::TptHighPass, 4> stages;
    std::array<double, 4> weights{};

    void set(double fc, double position, double fs)
    {
        const auto r = resonancesAt(position);
        for (size_t k = 0; k < 4; ++k)
            stages[k].set(fc, fs, r[k]);
        weights = weightsAt(position);
    }

    double process(double x)
    {
        for (size_t k = 0; k < 4; ++k)
        {
            const double y = stages[k].process(x);
            x = weights[k] >= 0.999 ? y : (1.0 - weights[k]) * x + weights[k] * y;
        }
        return x;
    }
};

} // namespace LowCutReference
