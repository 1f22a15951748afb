#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** The functions that a shared library's symbol table lists, read from its file. */
namespace ElfFunctions
{
struct Function
{
    std::uint64_t address, size; // as linked: add the library's load address
    juce::String mangledName;
};

/** Every function symbol in the file's static symbol table; empty when it has none or is no 64-bit ELF. */
std::vector<Function> read(const juce::File& library);
} // namespace ElfFunctions
