/*
 * Lists the function symbols of a 64-bit ELF shared library by loading the whole file and walking
 * its section headers to each symbol table. Every structure is read through readAt, which refuses
 * reads that would run past the end of the file. A truncated or malformed file therefore yields
 * fewer functions or none.
 */
#include "ElfFunctions.h"

#include <elf.h>

#include <cstring>

namespace
{
template <typename T>
bool readAt(const juce::MemoryBlock& file, std::uint64_t offset, T& out)
{
    // A read that would end past the file's size fails, and callers then skip that section or
    // symbol.
    if (offset + sizeof(T) > file.getSize())
        return false;
    // memcpy rather than a pointer cast, so the structure need not be aligned within the buffer.
    std::memcpy(&out, static_cast<const char*>(file.getData()) + offset, sizeof(T));
    return true;
}
} // namespace

namespace ElfFunctions
{
std::vector<Function> read(const juce::File& library)
{
    juce::MemoryBlock file;
    Elf64_Ehdr header{};
    if (!library.loadFileAsData(file) || !readAt(file, 0, header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return {};

    std::vector<Function> functions;
    for (int i = 0; i < header.e_shnum; ++i)
    {
        Elf64_Shdr symbols{}, strings{};
        // Only SHT_SYMTAB sections are scanned; sh_link gives the index of the section holding
        // their names.
        if (!readAt(file, header.e_shoff + (std::uint64_t)i * header.e_shentsize, symbols) ||
            symbols.sh_type != SHT_SYMTAB ||
            !readAt(file, header.e_shoff + (std::uint64_t)symbols.sh_link * header.e_shentsize, strings))
            continue;

        for (std::uint64_t offset = 0; offset + sizeof(Elf64_Sym) <= symbols.sh_size;
             offset += sizeof(Elf64_Sym))
        {
            Elf64_Sym symbol{};
            // Non-function and zero-size symbols are skipped, as are names whose offset lies at or
            // past the end of the file.
            if (!readAt(file, symbols.sh_offset + offset, symbol) ||
                ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_size == 0 ||
                strings.sh_offset + symbol.st_name >= file.getSize())
                continue;

            const auto* name = static_cast<const char*>(file.getData()) + strings.sh_offset + symbol.st_name;
            functions.push_back(
                {symbol.st_value, symbol.st_size,
                 juce::String::fromUTF8(
                     name, (int)strnlen(name, file.getSize() - (strings.sh_offset + symbol.st_name)))});
        }
    }
    return functions;
}
} // namespace ElfFunctions
