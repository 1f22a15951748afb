/*
 * Double-buffers host audio into fixed-length frames. process splits each block at frame
 * boundaries. For each span, processSpan writes incoming samples into the filling frame and reads
 * the other frame out at the same offset. When a frame is full, the frame callback processes it
 * and the two frames swap roles. fillingFrame and frameFill keep the position across calls, and
 * reset zeroes both frames, so the first frame of output is silence.
 */
#include "steps/MatchBuffersProcessor.h"

#include <algorithm>

namespace
{
// A host block may have fewer channels than the matcher: the channels it lacks count as silence.
void copyAllChannels(juce::AudioBuffer<float>& destination, int destinationStart,
                     const juce::AudioBuffer<float>& source, int sourceStart, int numSamples)
{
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
    , frameSize(frameSizeToUse)
    , frames{juce::AudioBuffer<float>(numChannels, frameSizeToUse),
             juce::AudioBuffer<float>(numChannels, frameSizeToUse)}
{
    // Starts with both frames cleared and filling at frame 0, position 0.
    reset();
}

void MatchBuffersProcessor::announceLatency()
{
    if (latencyCallback)
        latencyCallback(frameSize);
}

void MatchBuffersProcessor::reset()
{
    for (auto& frame : frames)
        frame.clear();

    fillingFrame = 0;
    frameFill = 0;
}

void MatchBuffersProcessor::process(juce::AudioBuffer<float>& buffer)
{
    const int blockLength = buffer.getNumSamples();

    // A block with more channels than the matcher, no channels or no samples returns untouched,
    // and the fill position stays where it was.
    if (buffer.getNumChannels() > getNumChannels() || buffer.getNumChannels() == 0 || blockLength <= 0)
        return;

    for (int start = 0; start < blockLength;)
    {
        // Each span stops at the end of the current frame. For example, with frame 512, fill 400
        // and a block of 256, the spans are 112 and then 144 samples.
        const int length = std::min(blockLength - start, frameSize - frameFill);
        processSpan(buffer, start, length);
        start += length;
    }
}

void MatchBuffersProcessor::processSpan(juce::AudioBuffer<float>& buffer, int start, int length)
{
    auto& filling = frames[(size_t)fillingFrame];
    const auto& playing = frames[(size_t)(1 - fillingFrame)];

    copyAllChannels(filling, frameFill, buffer, start, length);
    // The sample played out sits at the same offset in the other frame, which entered exactly one
    // frame earlier and has already been processed.
    copyAllChannels(buffer, start, playing, frameFill, length);
    frameFill += length;

    if (frameFill < frameSize)
        return;

    // The callback works on the filling frame in place, so its output is what gets played out
    // during the next frame.
    frameCallback(filling);
    fillingFrame = 1 - fillingFrame;
    frameFill = 0;
}
