# The settings every target of ours shares: the JUCE configuration and the warnings of our own code.
# Targets add what only they need through quorlane_apply_settings' DEFINITIONS.

option(QUORLANE_WERROR "Treat warnings in Quorlane's own code as errors" OFF)

set(QUORLANE_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

set(QUORLANE_WARNINGS -Wall -Wextra)
if(QUORLANE_WERROR)
    list(APPEND QUORLANE_WARNINGS -Werror)
endif()

# quorlane_apply_settings(<target> <PUBLIC|PRIVATE> [DEFINITIONS ...] [OWN_SOURCES ...])
# Gives the target the shared JUCE definitions and any extra ones with the given scope. The warnings
# go to OWN_SOURCES only, so the JUCE modules compiled into the same target keep their own; a target
# without OWN_SOURCES (one that compiles no JUCE module) gets them for all its sources.
function(quorlane_apply_settings target scope)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "DEFINITIONS;OWN_SOURCES")
    target_compile_definitions(${target} ${scope} ${QUORLANE_JUCE_DEFINITIONS} ${arg_DEFINITIONS})

    if(arg_OWN_SOURCES)
        set_source_files_properties(${arg_OWN_SOURCES} PROPERTIES COMPILE_OPTIONS "${QUORLANE_WARNINGS}")
    else()
        target_compile_options(${target} PRIVATE ${QUORLANE_WARNINGS})
    endif()
endfunction()
