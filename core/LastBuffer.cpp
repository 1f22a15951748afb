#include "core/LastBuffer.h"

#include <cmath>

LastBuffer::LastBuffer(int size)
    : samples((size_t)juce::jmax(0, size))
    , bufferSize(juce::jmax(0, size))
{
    for (auto& sample : samples)
        sample.store(0.0f, std::memory_order_relaxed);
}

void LastBuffer::beginWrite()
{
    writeSequence.fetch_add(1);
    // Keeps the sample stores below from becoming visible before the counter turns odd.
    std::atomic_thread_fence(std::memory_order_release);
}

void LastBuffer::endWrite()
{
    writeSequence.fetch_add(1);
}

void LastBuffer::addBlockFromAudioBuffer(const juce::AudioBuffer<float>& buffer)
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    if (numChannels <= 0 || numSamples <= 0 || bufferSize <= 0)
        return;

    beginWrite();

    const float scale = 1.0f / (float)numChannels;
    int index = writeIndex.load(std::memory_order_relaxed);

    for (int i = 0; i < numSamples; ++i)
    {
        float sum = 0.0f;
        for (int channel = 0; channel < numChannels; ++channel)
            sum += buffer.getReadPointer(channel)[i];

        // The views draw and analyse these samples: a frame that is not finite is shown as silence.
        samples[(size_t)index].store(std::isfinite(sum) ? sum * scale : 0.0f, std::memory_order_relaxed);

        if (++index >= bufferSize)
            index = 0;
    }

    writeIndex.store(index, std::memory_order_relaxed);
    endWrite();
}

void LastBuffer::clear()
{
    beginWrite();

    for (auto& sample : samples)
        sample.store(0.0f, std::memory_order_relaxed);

    endWrite();
}

bool LastBuffer::copyLatestSamples(float* destination) const
{
    const uint64_t before = writeSequence.load();

    if ((before & 1u) != 0)
        return false;

    const int start = writeIndex.load(std::memory_order_relaxed);
    int out = 0;

    for (int i = start; i < bufferSize; ++i)
        destination[out++] = samples[(size_t)i].load(std::memory_order_relaxed);

    for (int i = 0; i < start; ++i)
        destination[out++] = samples[(size_t)i].load(std::memory_order_relaxed);

    // Keeps the sample loads above from being satisfied after the second counter read.
    std::atomic_thread_fence(std::memory_order_acquire);
    return writeSequence.load(std::memory_order_relaxed) == before;
}
