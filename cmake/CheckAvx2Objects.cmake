# Fails if an object compiled for AVX2 defines a weak symbol that is not an AVX2 instantiation.
# The linker keeps one copy of each weak symbol (inline functions, template instantiations) from
# whichever object it meets first: a copy compiled for AVX2 could then be what baseline code calls,
# and the plug-in would crash on processors without AVX2.
# Arguments: OBJECTS (the library's object files), NM (the nm tool).

set(checked 0)
set(shared "")
foreach(object IN LISTS OBJECTS)
    if(NOT object MATCHES "Avx2\\.cpp\\.o(bj)?$")
        continue()
    endif()
    math(EXPR checked "${checked} + 1")

    execute_process(COMMAND "${NM}" -C --defined-only "${object}" OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${NM} could not read ${object}")
    endif()

    string(REPLACE "\n" ";" lines "${symbols}")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "^[0-9a-f]+ [WVu] (.*)$")
            continue()
        endif()
        set(symbol "${CMAKE_MATCH_1}")
        if(NOT symbol MATCHES "avx2|^DW\\.ref\\.__gxx_personality_v0$")
            list(APPEND shared "${object}: ${symbol}")
        endif()
    endforeach()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "no *Avx2 object among the library's objects")
endif()
if(shared)
    list(JOIN shared "\n  " listed)
    message(FATAL_ERROR "weak symbols compiled for AVX2 but not specific to it (keep baseline code out of "
                        "these files):\n  ${listed}")
endif()
message(STATUS "${checked} AVX2 objects define only AVX2-specific weak symbols")
