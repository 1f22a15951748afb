#pragma once

// Double-precision references for the equaliser steps, written from the filters' textbook
// definitions: the analog prototypes with the bilinear transform, and the cookbook biquads.

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cmath>
#include <complex>
#include <functional>

namespace EqReference
{
constexpr double pi = 3.14159265358979323846;
using Complex = std::complex<double>;

/**
    Second-order high-pass H(s) = s^2 / (s^2 + s/R + 1) with the cutoff prewarped to fc, through the
    bilinear transform, at frequency f: the normalised s is j·tan(pi·f/fs) / tan(pi·fc/fs).
*/
inline Complex highPassResponse(double f, double fc, double fs, double resonance)
{
    const Complex s(0.0, std::tan(pi * f / fs) / std::tan(pi * fc / fs));
    return s * s / (s * s + s / resonance + 1.0);
}

/** A second-order state-variable high-pass in trapezoidal (zero-delay feedback) form. */
struct TptHighPass
{
    double g = 0, damping = 0, h = 0, s1 = 0, s2 = 0;

    void set(double fc, double fs, double resonance)
    {
        g = std::tan(pi * fc / fs);
        damping = 1.0 / resonance;
        h = 1.0 / (1.0 + damping * g + g * g);
    }

    double process(double x)
    {
        const double highPass = h * (x - s1 * (g + damping) - s2);
        const double bandPass = highPass * g + s1;
        s1 = highPass * g + bandPass;
        const double lowPass = bandPass * g + s2;
        s2 = bandPass * g + lowPass;
        return highPass;
    }
};

/** Biquad coefficients b0, b1, b2, a0, a1, a2 (not normalised). */
using Biquad = std::array<double, 6>;

/** Cookbook peaking band; the gain factor is the linear gain at the centre. */
inline Biquad peak(double fs, double f, double q, double gainFactor)
{
    const double a = std::sqrt(gainFactor);
    const double w = 2.0 * pi * f / fs;
    const double alpha = std::sin(w) / (2.0 * q);
    return {1.0 + alpha * a, -2.0 * std::cos(w), 1.0 - alpha * a,
            1.0 + alpha / a, -2.0 * std::cos(w), 1.0 - alpha / a};
}

/** Cookbook high shelf; the gain factor is the linear gain far above the corner. */
inline Biquad highShelf(double fs, double f, double q, double gainFactor)
{
    const double a = std::sqrt(gainFactor);
    const double w = 2.0 * pi * f / fs;
    const double cosw = std::cos(w);
    const double twoRootAAlpha = 2.0 * std::sqrt(a) * std::sin(w) / (2.0 * q);
    return {a * ((a + 1.0) + (a - 1.0) * cosw + twoRootAAlpha),
            -2.0 * a * ((a - 1.0) + (a + 1.0) * cosw),
            a * ((a + 1.0) + (a - 1.0) * cosw - twoRootAAlpha),
            (a + 1.0) - (a - 1.0) * cosw + twoRootAAlpha,
            2.0 * ((a - 1.0) - (a + 1.0) * cosw),
            (a + 1.0) - (a - 1.0) * cosw - twoRootAAlpha};
}

inline double magnitude(const Biquad& c, double f, double fs)
{
    const Complex z1 = std::polar(1.0, -2.0 * pi * f / fs);
    return std::abs((c[0] + c[1] * z1 + c[2] * z1 * z1) / (c[3] + c[4] * z1 + c[5] * z1 * z1));
}

/**
    A biquad in transposed direct form II, the structure of JUCE's IIR filter; the structure
    matters once the coefficients change while the filter runs.
*/
struct BiquadFilter
{
    Biquad c{1, 0, 0, 1, 0, 0};
    double z1 = 0, z2 = 0;

    double process(double x)
    {
        const double y = (c[0] * x) / c[3] + z1;
        z1 = (c[1] * x - c[4] * y) / c[3] + z2;
        z2 = (c[2] * x - c[5] * y) / c[3];
        return y;
    }
};

inline double toDecibels(double gain)
{
    return 20.0 * std::log10(gain);
}

/**
    The steady gain in dB of a process at an integer frequency: a one-channel sine runs through it
    for one second to settle and one more second to measure, in 512-sample blocks; over whole
    periods the output RMS over the input RMS is the magnitude of the response.
*/
inline double steadySineGainDb(const std::function<void(juce::AudioBuffer<float>&)>& process, int frequency,
                               int sampleRate)
{
    juce::AudioBuffer<float> block(1, 512);
    double inputSquares = 0.0, outputSquares = 0.0;
    for (int start = 0; start < 2 * sampleRate; start += block.getNumSamples())
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample(0, i,
                            (float)std::sin(2.0 * pi * frequency * ((start + i) % sampleRate) / sampleRate));
        const juce::AudioBuffer<float> input(block);
        process(block);
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            if (start + i < sampleRate || start + i >= 2 * sampleRate)
                continue;
            const double in = input.getSample(0, i), out = block.getSample(0, i);
            inputSquares += in * in;
            outputSquares += out * out;
        }
    }
    return 10.0 * std::log10(outputSquares / inputSquares);
}
} // namespace EqReference
