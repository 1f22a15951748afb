#pragma once

#include "steps/SilenceGate.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>

/**
    Cutting a block into the sub-blocks at which the steps' smoothed values advance, and the block
    routine the equaliser steps share on top of it.
*/
namespace SubBlocks
{
/** The sub-block length: smoothing advances and coefficients follow once per sub-block. */
constexpr int size = 32;

/** A biquad per channel, all reading one shared coefficient set. */
using BiquadFilter =
    juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

/** Calls processSubBlock(start, length) for each sub-block, counted from the start of the block. */
template <typename Function>
void forEach(int numSamples, Function&& processSubBlock)
{
    for (int start = 0; start < numSamples; start += size)
        processSubBlock(start, std::min(size, numSamples - start));
}

/** Clears the first numChannels channels; the whole buffer, flagged as cleared, if it has no others. */
inline void clearChannels(juce::AudioBuffer<float>& buffer, int numChannels)
{
    if (buffer.getNumChannels() <= numChannels)
    {
        buffer.clear();
        return;
    }

    for (int channel = 0; channel < numChannels; ++channel)
        buffer.clear(channel, 0, buffer.getNumSamples());
}

/**
    The block routine of the equaliser steps: an unprepared step leaves the block alone; while the
    gate keeps the step quiet, zeroStates() is called and the prepared channels are cleared;
    otherwise the block goes through processSubBlock(start, length) in sub-blocks.
*/
template <typename ZeroStates, typename ProcessSubBlock>
void processGated(juce::AudioBuffer<float>& buffer, int preparedChannels, SilenceGate& gate,
                  ZeroStates&& zeroStates, ProcessSubBlock&& processSubBlock)
{
    if (preparedChannels <= 0)
        return;

    if (gate.update(buffer))
    {
        zeroStates();
        clearChannels(buffer, preparedChannels);
        return;
    }

    forEach(buffer.getNumSamples(), processSubBlock);
}

/** Runs the filter in place over samples start .. start + length - 1 of the first numChannels channels. */
inline void filter(BiquadFilter& biquads, juce::AudioBuffer<float>& buffer, int numChannels, int start,
                   int length)
{
    auto block = juce::dsp::AudioBlock<float>(buffer)
                     .getSubsetChannelBlock(0, (size_t)std::min(numChannels, buffer.getNumChannels()))
                     .getSubBlock((size_t)start, (size_t)length);
    biquads.process(juce::dsp::ProcessContextReplacing<float>(block));
}
} // namespace SubBlocks
