/*
 * A thread-local stack: each construction becomes the active capture, destruction restores the
 * outer one, and offer fills the innermost.
 */
#include "plugin/lv2/ProcessorCapture.h"

namespace
{
thread_local ProcessorCapture* active = nullptr;
}

ProcessorCapture::ProcessorCapture()
    : outer(active)
{
    active = this;
}

ProcessorCapture::~ProcessorCapture()
{
    active = outer;
}

void ProcessorCapture::offer(juce::AudioProcessor& processor)
{
    if (active != nullptr)
        active->captured = &processor;
}
