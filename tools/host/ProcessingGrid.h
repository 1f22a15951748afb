#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The sample rates and block sizes the battery processes at. */
namespace ProcessingGrid
{
inline const std::vector<double> sampleRates{44100.0, 48000.0, 88200.0, 96000.0, 192000.0};

/** Fixed block sizes, then 0 standing for randomly varying lengths up to `randomMaximum`. */
inline const std::vector<int> blockSizes{1, 32, 64, 512, 4096, 0};
constexpr int randomMaximum = 512;

/** The block lengths a host hands over for a grid block size: the size itself, or random ones. */
inline std::vector<int> lengthsFor(int blockSize, juce::Random& random)
{
    if (blockSize > 0)
        return {blockSize};

    std::vector<int> lengths(97);
    for (auto& length : lengths)
        length = 1 + random.nextInt(randomMaximum);
    return lengths;
}

/**
    The smallest length of at least `samples` made of whole passes through `lengths`, so that the
    stream ends with a full block: a shorter last block may change the plug-in's latency.
*/
inline int wholeBlocks(int samples, const std::vector<int>& lengths)
{
    int cycle = 0;
    for (const int length : lengths)
        cycle += length;
    return (samples + cycle - 1) / cycle * cycle;
}

/** The maximum block size to prepare for. */
inline int maximumFor(int blockSize)
{
    return blockSize > 0 ? blockSize : randomMaximum;
}

/** The block size as a finding reports it (-1 for random lengths). */
inline int reported(int blockSize)
{
    return blockSize > 0 ? blockSize : -1;
}
} // namespace ProcessingGrid
