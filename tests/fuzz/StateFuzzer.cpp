// libFuzzer entry: every input is a saved state as a host hands it over.
#include "helpers/StateFuzzCase.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Built once and never destroyed: JUCE's shutdown relies on statics that may already be gone when
// the fuzzer's own statics are destroyed at exit.
StateFuzzCase* fuzzCase = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    juce::initialiseJuce_GUI();
    fuzzCase = new StateFuzzCase();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto fault = fuzzCase->run(data, size);
    if (!fault.empty())
    {
        std::fprintf(stderr, "State fuzzer: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
