# Fuzz targets (libFuzzer): their own build tree, compiled with clang, usually together with
# QUORLANE_SANITIZERS=address,undefined. Every target here, JUCE included, is instrumented for coverage.
option(QUORLANE_FUZZERS "Build the libFuzzer targets (clang only)" OFF)

if(QUORLANE_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "QUORLANE_FUZZERS needs clang (CC=clang CXX=clang++)")
    endif()

    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
