/*
 * Compares a candidate with a reference window by window. Each window of 4800 samples is cut into
 * stretches of 32, each stretch is fitted with the least-squares gain that changes linearly across
 * it, and the residual powers are summed into the window's dB difference. A window misses when
 * that difference or its largest gain deviation exceeds its tolerance, and only then is its lag
 * searched. describe formats the result, and levelDb compares overall power.
 */
#include "RenderMatch.h"

#include "../AudioAnalysis.h"
#include "../WavComparison.h"

#include <cmath>

namespace
{
double sampleOrZero(const juce::AudioBuffer<float>& audio, int channel, int index)
{
    // Samples past the candidate's end read as silence, so a short candidate shows up as a large
    // residual.
    return index < audio.getNumSamples() ? (double)audio.getSample(channel, index) : 0.0;
}

double power(const juce::AudioBuffer<float>& audio, int begin, int end)
{
    double sum = 0.0;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = begin; i < end; ++i)
            sum += sampleOrZero(audio, channel, i) * sampleOrZero(audio, channel, i);
    return sum;
}

double decibels(double ratio)
{
    // Zero power, as for a residual from an identical stretch, gives minus infinity, which
    // describe prints as "identical".
    return ratio > 0.0 ? 10.0 * std::log10(ratio) : -std::numeric_limits<double>::infinity();
}

/** The candidate over [begin, end) against the reference times the gain a + b t (t running across
    the stretch) that fits it best in the least-squares sense. */
struct StretchFit
{
    double referencePower = 0.0;
    double residual = 0.0;
    double gain = 1.0; // at the stretch's middle

    StretchFit(const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& candidate,
               int begin, int end)
    {
        // Sums over the basis u = r and v = r t, and the candidate c.
        double uu = 0.0, uv = 0.0, vv = 0.0, uc = 0.0, vc = 0.0, cc = 0.0;
        // t is centred on the stretch: for 32 samples from 0 the middle is 15.5 and t runs from
        // -0.48 to 0.48, so a is the gain at the middle.
        const double middle = (begin + end - 1) / 2.0;
        for (int channel = 0; channel < reference.getNumChannels(); ++channel)
            for (int i = begin; i < end; ++i)
            {
                const double r = reference.getSample(channel, i), c = sampleOrZero(candidate, channel, i);
                const double t = (i - middle) / RenderMatch::stretchLength;
                uu += r * r;
                uv += r * r * t;
                vv += r * r * t * t;
                uc += r * c;
                vc += r * t * c;
                cc += c * c;
            }
        double a = 1.0, b = 0.0;
        // Solves the two normal equations by Cramer's rule. When they are near singular only a
        // constant gain a = uc / uu is fitted, and a silent reference leaves a = 1 and b = 0.
        if (const double determinant = uu * vv - uv * uv; determinant > 1e-12 * uu * vv)
        {
            a = (uc * vv - vc * uv) / determinant;
            b = (vc * uu - uc * uv) / determinant;
        }
        else if (uu > 0.0)
            a = uc / uu;
        referencePower = uu;
        gain = a;
        // The residual, the sum of (c - (a + b t) r) squared, is expanded from the sums and
        // clamped at zero against rounding.
        residual = std::max(0.0, cc - 2.0 * (a * uc + b * vc) + a * a * uu + 2.0 * a * b * uv + b * b * vv);
        // A candidate with infinite or NaN samples makes the residual infinite, so the window
        // cannot pass.
        if (!std::isfinite(cc))
            residual = std::numeric_limits<double>::infinity();
    }
};
} // namespace

juce::String RenderMatch::Result::describe() const
{
    const auto decibelsOrIdentical = [](double value)
    { return std::isfinite(value) ? juce::String(value, 1) + " dB" : juce::String("identical"); };
    // For example, 31 windows with 2 misses begin "29 of 31 windows".
    auto text = juce::String(windows - (int)misses.size()) + " of " + juce::String(windows) +
                " windows of 100 ms within " + juce::String(toleranceDb, 0) + " dB of the render and " +
                juce::String(gainToleranceDb, 0) + " dB of its gain";
    // The first window's own figure is shown only when it has its own tolerance, since worstDb
    // then leaves it out.
    if (firstWindowToleranceDb != toleranceDb)
        text << " (the first within " << juce::String(firstWindowToleranceDb, 0)
             << " dB: " << decibelsOrIdentical(firstWindowDb) << ")";
    text << ", the worst " << decibelsOrIdentical(worstDb) << " and " << juce::String(worstGainDb, 2)
         << " dB";
    if (!misses.empty())
    {
        text << "; sample:lag:dB:gain dB";
        // At most eight misses are listed, then an ellipsis.
        for (size_t i = 0; i < misses.size() && i < 8; ++i)
            text << " " << misses[i].start << ":" << misses[i].lag << ":"
                 << juce::String(misses[i].residualDb, 1) << ":" << juce::String(misses[i].gainDb, 2);
        if (misses.size() > 8)
            text << " ...";
    }
    return text;
}

RenderMatch::Result RenderMatch::compare(const juce::AudioBuffer<float>& reference,
                                         const juce::AudioBuffer<float>& candidate, const Options& options)
{
    Result result;
    result.firstWindowToleranceDb = options.firstWindowToleranceDb;
    result.finite = AudioAnalysis::allFinite(candidate);
    const int end = reference.getNumSamples();
    // The reference's mean power per sample from `from` on; the max with 1 keeps an empty range
    // from dividing by zero.
    const double meanPower = power(reference, options.from, end) / std::max(1, end - options.from);
    for (int start = options.from; start < end; start += windowLength)
    {
        // The last window may be shorter: 10000 samples from 0 give windows of 4800, 4800 and 400.
        Window window{start, std::min(windowLength, end - start)};
        double referencePower = 0.0, residual = 0.0;
        for (int stretch = start; stretch < start + window.length; stretch += stretchLength)
        {
            // Stretches end at the window's end, so a 400-sample window has twelve stretches of 32
            // and one of 16.
            const StretchFit fit(reference, candidate, stretch,
                                 std::min(stretch + stretchLength, start + window.length));
            referencePower += fit.referencePower;
            residual += fit.residual;
            // Where the render is nearly silent its gain says nothing.
            if (fit.referencePower > 1e-4 * meanPower * stretchLength * reference.getNumChannels())
                window.gainDb =
                    std::max(window.gainDb, std::abs(20.0 * std::log10(std::max(fit.gain, 1e-10))));
        }
        // Dividing by the larger of the window's reference power and the mean power over its
        // length keeps quiet windows from magnifying small differences.
        window.residualDb = decibels(residual / std::max(referencePower, meanPower * window.length));
        const bool first = start == options.from;
        if (first)
            result.firstWindowDb = window.residualDb;
        // A NaN residual counts as infinitely bad.
        if (!first || options.firstWindowToleranceDb == toleranceDb)
            result.worstDb = std::max(result.worstDb, std::isnan(window.residualDb)
                                                          ? std::numeric_limits<double>::infinity()
                                                          : window.residualDb);
        // Each window's gain deviation is the absolute value of 20 log10 of the gain, floored at
        // 1e-10, so a zero or negative fitted gain reads as 200 dB.
        result.worstGainDb = std::max(result.worstGainDb, window.gainDb);
        ++result.windows;
        // The negated <= makes a NaN residual or gain a miss.
        if (!(window.residualDb <= (first ? options.firstWindowToleranceDb : toleranceDb)) ||
            !(window.gainDb <= gainToleranceDb))
        {
            // The lag is searched only for misses, within maxLag samples.
            window.lag = WavComparison::lagWithin(reference, candidate, maxLag, start, start + window.length);
            result.misses.push_back(window);
        }
    }
    return result;
}

double RenderMatch::levelDb(const juce::AudioBuffer<float>& reference,
                            const juce::AudioBuffer<float>& candidate, int from)
{
    const int end = std::min(reference.getNumSamples(), candidate.getNumSamples());
    // Positive when the candidate is the louder over the common length.
    return decibels(power(candidate, from, end) / power(reference, from, end));
}
