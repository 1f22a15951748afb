// Compiled with AVX2 and FMA enabled; run only where the processor has them.
#include "steps/CompressorCurve.h"

template float CompressorCurve::Kernel::operator()(xsimd::fma3<xsimd::avx2>, float*, int, const float*, float,
                                                   float) const;
