#include "steps/MatchBuffersProcessor.h"

#include <algorithm>

namespace
{
// A host block may have fewer channels than the matcher: the channels it lacks count as silence.
void copyAllChannels(juce::AudioBuffer<float>& destination, int destinationStart,
                     const juce::AudioBuffer<float>& source, int sourceStart, int numSamples)
{
    if (numSamples <= 0)
        return;

    const int shared = std::min(destination.getNumChannels(), source.getNumChannels());

    for (int channel = 0; channel < shared; ++channel)
        destination.copyFrom(channel, destinationStart, source, channel, sourceStart, numSamples);

    for (int channel = shared; channel < destination.getNumChannels(); ++channel)
        destination.clear(channel, destinationStart, numSamples);
}
} // namespace

MatchBuffersProcessor::MatchBuffersProcessor(int numChannels, int frameSizeToUse, FrameCallback onFrame,
                                             LatencyCallback onLatency)
    : frameCallback(std::move(onFrame))
    , latencyCallback(std::move(onLatency))
    , inputFifo(numChannels, frameSizeToUse)
    , outputFifo(numChannels, frameSizeToUse)
    , frameBuffer(numChannels, frameSizeToUse)
    , frameSize(frameSizeToUse)
    , outputBlock(numChannels, frameSizeToUse) // room for one frame even before resizeBuffers
{
    inputFifo.clear();
    outputFifo.clear();
    frameBuffer.clear();
    outputBlock.clear();
}

void MatchBuffersProcessor::resizeBuffers(int blockLength, int numChannels)
{
    jassertquiet(numChannels == getNumChannels());

    // Never shrinks, so a later, shorter block reuses the memory and the audio thread never allocates.
    if (blockLength > outputBlock.getNumSamples())
    {
        outputBlock.setSize(getNumChannels(), blockLength);
        outputBlock.clear();
    }

    if (lastBlockSize == 0)
        fixLatency(blockLength);
}

void MatchBuffersProcessor::reset()
{
    inputFifo.clear();
    outputFifo.clear();
    frameBuffer.clear();
    outputBlock.clear();
    inputFifoCount = 0;
    outputFifoCount = 0;
    outputWritten = 0;
    lastBlockSize = 0;
}

void MatchBuffersProcessor::process(juce::AudioBuffer<float>& buffer)
{
    const int blockLength = buffer.getNumSamples();

    if (buffer.getNumChannels() > getNumChannels() || buffer.getNumChannels() == 0 || blockLength <= 0)
        return;

    if (lastBlockSize == 0)
        fixLatency(blockLength);

    lastBlockSize = blockLength;

    // A block longer than the prepared maximum goes through in pieces that fit the output block.
    const int capacity = outputBlock.getNumSamples();
    for (int start = 0; start < blockLength; start += capacity)
        processSpan(buffer, start, std::min(capacity, blockLength - start));
}

int MatchBuffersProcessor::latencyFor(int frameSizeToUse, int blockLength)
{
    if (blockLength <= 0)
        return frameSizeToUse; // a whole frame of delay fills blocks of every length

    if (blockLength <= frameSizeToUse)
        return frameSizeToUse % blockLength == 0 ? frameSizeToUse - blockLength : frameSizeToUse;

    return blockLength % frameSizeToUse == 0 ? 0 : frameSizeToUse;
}

void MatchBuffersProcessor::removeFromStart(juce::AudioBuffer<float>& buffer, int n)
{
    const int length = buffer.getNumSamples();

    if (n <= 0 || buffer.hasBeenCleared())
        return;

    if (n >= length)
    {
        buffer.clear();
        return;
    }

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer(channel);
        std::copy(samples + n, samples + length, samples);
        std::fill(samples + length - n, samples + length, 0.0f);
    }
}

void MatchBuffersProcessor::fixLatency(int blockLength)
{
    // The stream starts with `latency` zeros waiting in the input FIFO ahead of the first host sample.
    inputFifo.clear();
    outputFifo.clear();
    outputFifoCount = 0;
    latency = latencyFor(frameSize, blockLength);
    inputFifoCount = latency;
    announceLatency();
}

bool MatchBuffersProcessor::canFill(int blockLength) const
{
    const int frames = (inputFifoCount + blockLength) / frameSize;
    return outputFifoCount + frames * frameSize >= blockLength;
}

void MatchBuffersProcessor::growLatencyToOneFrame()
{
    // Silence queued behind the processed samples still waiting keeps inputFifoCount +
    // outputFifoCount equal to the latency: no sample is dropped or repeated.
    const int silence = std::min(frameSize - latency, frameSize - outputFifoCount);

    for (int channel = 0; channel < outputFifo.getNumChannels() && silence > 0; ++channel)
        outputFifo.clear(channel, outputFifoCount, silence);

    outputFifoCount += silence;
    latency = frameSize;
    announceLatency();
}

void MatchBuffersProcessor::announceLatency()
{
    if (latencyCallback)
        latencyCallback(latency);
}

void MatchBuffersProcessor::processSpan(juce::AudioBuffer<float>& buffer, int start, int length)
{
    if (!canFill(length) && latency < frameSize)
        growLatencyToOneFrame();

    outputWritten = 0;
    drainOutputFifo(length);

    const int frames = (inputFifoCount + length) / frameSize;
    int consumed = 0;

    for (int frame = 0; frame < frames; ++frame)
        consumed = processFrame(buffer, start, length, consumed);

    keepRemainingInput(buffer, start, length, consumed);

    jassert(outputWritten == length);
    copyAllChannels(buffer, start, outputBlock, 0, length);
}

void MatchBuffersProcessor::drainOutputFifo(int length)
{
    const int count = std::min(length, outputFifoCount);

    if (count <= 0)
        return;

    copyAllChannels(outputBlock, 0, outputFifo, 0, count);
    outputWritten = count;
    removeFromStart(outputFifo, count);
    outputFifoCount -= count;
}

int MatchBuffersProcessor::processFrame(const juce::AudioBuffer<float>& host, int start, int length,
                                        int consumed)
{
    frameFill = std::min(frameSize, inputFifoCount);
    copyAllChannels(frameBuffer, 0, inputFifo, 0, frameFill);
    removeFromStart(inputFifo, frameFill);
    inputFifoCount -= frameFill;

    const int fromHost = std::min(length - consumed, frameSize - frameFill);
    copyAllChannels(frameBuffer, frameFill, host, start + consumed, fromHost);
    frameFill += std::max(0, fromHost);
    consumed += std::max(0, fromHost);

    frameCallback(frameBuffer);

    const int toHost = std::min(length - outputWritten, frameSize);
    copyAllChannels(outputBlock, outputWritten, frameBuffer, 0, toHost);
    outputWritten += toHost;

    const int toFifo = std::min(frameSize - outputFifoCount, frameSize - toHost);
    copyAllChannels(outputFifo, outputFifoCount, frameBuffer, toHost, toFifo);
    outputFifoCount += std::max(0, toFifo);

    return consumed;
}

void MatchBuffersProcessor::keepRemainingInput(const juce::AudioBuffer<float>& host, int start, int length,
                                               int consumed)
{
    const int kept = std::min(frameSize - inputFifoCount, length - consumed);
    copyAllChannels(inputFifo, inputFifoCount, host, start + consumed, kept);
    inputFifoCount += std::max(0, kept);
}
