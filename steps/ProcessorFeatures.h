#pragma once

/**
    What the processor the plug-in runs on offers beyond the x86-64 baseline, detected once when the
    library loads (so that no first call on the audio thread does it). Each answer also says whether
    the operating system saves the wide registers; a processor that has the instructions under an OS
    that does not enable them answers false.
*/
namespace ProcessorFeatures
{
bool hasAvx2() noexcept;
bool hasAvx2AndFma() noexcept;
} // namespace ProcessorFeatures
