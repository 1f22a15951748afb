/*
 * Detects AVX2 and FMA once, during static initialisation, into one namespace-level constant that
 * both queries only read; on builds other than x86-64 with GCC or Clang both flags stay false.
 */
#include "steps/ProcessorFeatures.h"

namespace
{
struct Detected
{
    bool avx2 = false;
    bool fma = false;

    Detected() noexcept
    {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
        // This may run before the runtime's own detection has.
        __builtin_cpu_init();
        avx2 = __builtin_cpu_supports("avx2") != 0;
        fma = __builtin_cpu_supports("fma") != 0;
#endif
    }
};

const Detected detected;
} // namespace

bool ProcessorFeatures::hasAvx2() noexcept
{
    return detected.avx2;
}

bool ProcessorFeatures::hasAvx2AndFma() noexcept
{
    return detected.avx2 && detected.fma;
}
