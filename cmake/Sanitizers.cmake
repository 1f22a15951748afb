# Applies the sanitizers named in QUORLANE_SANITIZERS to everything built in this tree, JUCE
# included, so that instrumented and uninstrumented code never mix.
if(QUORLANE_SANITIZERS)
    set(flags "-fsanitize=${QUORLANE_SANITIZERS}" -fno-omit-frame-pointer -g)

    if(QUORLANE_SANITIZERS MATCHES "undefined")
        list(APPEND flags -fno-sanitize-recover=undefined)
    endif()

    add_compile_options(${flags})
    add_link_options("-fsanitize=${QUORLANE_SANITIZERS}")
endif()
