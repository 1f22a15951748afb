#include "steps/RealFft.h"

#include <algorithm>

namespace
{
// JUCE plans its own FFTs on FFTW too, possibly on another thread at the same time: FFTW's planner
// is made safe for that once, before any plan is made.
[[maybe_unused]] const bool plannerIsThreadSafe = []
{
    fftwf_make_planner_thread_safe();
    return true;
}();
} // namespace

RealFft::RealFft(int order)
    : size(1 << order)
    , input(fftwf_alloc_real((size_t)size))
    , output(fftwf_alloc_complex((size_t)(size / 2 + 1)))
    , plan(fftwf_plan_dft_r2c_1d(size, input, output, FFTW_ESTIMATE | FFTW_DESTROY_INPUT))
{
    std::fill(input, input + size, 0.0f);
}

RealFft::~RealFft()
{
    fftwf_destroy_plan(plan);
    fftwf_free(output);
    fftwf_free(input);
}

const float* RealFft::perform()
{
    fftwf_execute(plan);
    return reinterpret_cast<const float*>(output);
}
