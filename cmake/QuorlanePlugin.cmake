# The plug-in: one static library holding JUCE and all of Quorlane's own code (the plug-in's shared
# code), which the format wrappers, the tests and the benchmarks link.

include(${CMAKE_CURRENT_LIST_DIR}/QuorlaneSettings.cmake)

set(QUORLANE_FORMATS VST3 LV2 Standalone)
if(APPLE)
    list(APPEND QUORLANE_FORMATS AU)
endif()

# The maker's site and support address, also shown by the about box (through JUCE's plug-in definitions).
set(QUORLANE_SITE "https://quorlane.example")
set(QUORLANE_SUPPORT_EMAIL "support@quorlane.example")
set(QUORLANE_LV2_URI "${QUORLANE_SITE}/plugins/quorlane")

juce_add_plugin(Quorlane
    PRODUCT_NAME "${PROJECT_NAME}"
    PLUGIN_NAME "${PROJECT_NAME}"
    COMPANY_NAME "${PROJECT_NAME}"
    COMPANY_WEBSITE "${QUORLANE_SITE}"
    COMPANY_EMAIL "mailto:${QUORLANE_SUPPORT_EMAIL}"
    DESCRIPTION "Voice channel strip"
    VERSION ${PROJECT_VERSION}
    PLUGIN_MANUFACTURER_CODE Qrln
    PLUGIN_CODE Qrl1
    FORMATS ${QUORLANE_FORMATS}
    AU_MAIN_TYPE kAudioUnitType_Effect
    AU_EXPORT_PREFIX QuorlaneAU
    LV2URI "${QUORLANE_LV2_URI}"
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

file(GLOB_RECURSE QUORLANE_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/plugin/*.cpp"
    "${PROJECT_SOURCE_DIR}/core/*.cpp"
    "${PROJECT_SOURCE_DIR}/steps/*.cpp"
    "${PROJECT_SOURCE_DIR}/editor/*.cpp")
file(GLOB_RECURSE QUORLANE_HEADERS CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/plugin/*.h"
    "${PROJECT_SOURCE_DIR}/core/*.h"
    "${PROJECT_SOURCE_DIR}/steps/*.h"
    "${PROJECT_SOURCE_DIR}/editor/*.h")

# The LV2 entry point belongs to the LV2 binary alone.
set(QUORLANE_LV2_ENTRY "${PROJECT_SOURCE_DIR}/plugin/lv2/LV2Entry.cpp")
list(REMOVE_ITEM QUORLANE_SOURCES "${QUORLANE_LV2_ENTRY}")

target_sources(Quorlane PRIVATE ${QUORLANE_SOURCES} ${QUORLANE_HEADERS})

target_include_directories(Quorlane PUBLIC "${PROJECT_SOURCE_DIR}")

# xsimd is header-only; its packaged CMake target also names an xtl library that nothing here
# needs and that is not installed, so only its headers are looked up.
find_path(QUORLANE_XSIMD_INCLUDE_DIR xsimd/xsimd.hpp REQUIRED)
target_include_directories(Quorlane SYSTEM PUBLIC "${QUORLANE_XSIMD_INCLUDE_DIR}")

quorlane_apply_settings(Quorlane PUBLIC
    DEFINITIONS
        JUCE_VST3_CAN_REPLACE_VST2=0
        JucePlugin_LV2URI="${QUORLANE_LV2_URI}"
    OWN_SOURCES ${QUORLANE_SOURCES})

# Files named *Avx2.cpp hold vector kernels for processors with AVX2 and FMA; the code that calls
# them checks the processor first, so the plug-in still runs on any x86-64 processor.
foreach(source IN LISTS QUORLANE_SOURCES)
    if(source MATCHES "Avx2\\.cpp$")
        set_property(SOURCE "${source}" APPEND PROPERTY COMPILE_OPTIONS -mavx2 -mfma)
    endif()
endforeach()

# The saturation shaper's AVX2 code rounds as its baseline code does: no fused multiply-adds there.
set_property(SOURCE "${PROJECT_SOURCE_DIR}/steps/AnalogShaperAvx2.cpp" APPEND PROPERTY COMPILE_OPTIONS -mno-fma)

# The stand-alone application offers JACK beside ALSA (JUCE loads libjack at run time, so it also
# starts where JACK is not installed), and is our own application class (plugin/StandaloneApp), which
# ends on SIGTERM and SIGINT as it does when its window is closed.
if(NOT APPLE)
    target_compile_definitions(Quorlane PUBLIC JUCE_ALSA=1 JUCE_JACK=1 JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
endif()

# JUCE's LV2 wrapper is compiled with its entry points renamed, so that ours (which repair the host's
# options before JUCE reads them and give the parameters control ports) are the ones the binary exports.
get_target_property(QUORLANE_JUCE_MODULES juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set_source_files_properties(
    "${QUORLANE_JUCE_MODULES}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp"
    PROPERTIES COMPILE_DEFINITIONS
        "lv2_descriptor=quorlane_juce_lv2_descriptor;lv2ui_descriptor=quorlane_juce_lv2ui_descriptor")
target_sources(Quorlane_LV2 PRIVATE "${QUORLANE_LV2_ENTRY}")
set_source_files_properties("${QUORLANE_LV2_ENTRY}" PROPERTIES COMPILE_OPTIONS "${QUORLANE_WARNINGS}")

# After JUCE writes the bundle's Turtle files, our tool corrects them from the parameter table
# (tools/lv2/); the installed bundle is a copy of the built one.
add_dependencies(Quorlane_LV2 quorlane_lv2_turtle)
# A changed tool relinks the binary, which reruns the steps that write the Turtle files.
set_property(TARGET Quorlane_LV2 APPEND PROPERTY LINK_DEPENDS "$<TARGET_FILE:quorlane_lv2_turtle>")
add_custom_command(TARGET Quorlane_LV2 POST_BUILD
    COMMAND quorlane_lv2_turtle "$<GENEX_EVAL:$<TARGET_PROPERTY:Quorlane_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>"
        "${QUORLANE_LV2_URI}"
    VERBATIM)

file(GLOB QUORLANE_ARTWORK CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/resources/*.png")
if(QUORLANE_ARTWORK)
    juce_add_binary_data(QuorlaneArtwork NAMESPACE BinaryData HEADER_NAME BinaryData.h
        SOURCES ${QUORLANE_ARTWORK})
    set_target_properties(QuorlaneArtwork PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(Quorlane PRIVATE QuorlaneArtwork)
    # JUCE regenerates the binary data only when its list of files changes; re-configuring on any change
    # of an image rewrites that list, so redrawn artwork reaches the build.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUORLANE_ARTWORK})
endif()

# FFTW (single precision) computes the de-esser's transform and, linked at build time in place of
# JUCE's own fallback, JUCE's FFTs; its threads library makes the planner safe to share between threads.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
target_compile_definitions(Quorlane PUBLIC JUCE_DSP_USE_STATIC_FFTW=1)

target_link_libraries(Quorlane
    PUBLIC
        fftw3f_threads
        PkgConfig::FFTW3F
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_dsp
        juce::juce_gui_extra
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
    PUBLIC
        juce::juce_recommended_config_flags)

# Everything that links the plug-in's code from outside (tests, benchmarks, tools) sees the same
# JUCE configuration and headers as the library was compiled with.
add_library(quorlane_lib INTERFACE)
target_link_libraries(quorlane_lib INTERFACE Quorlane)
target_include_directories(quorlane_lib INTERFACE $<TARGET_PROPERTY:Quorlane,INCLUDE_DIRECTORIES>)
target_compile_definitions(quorlane_lib INTERFACE $<TARGET_PROPERTY:Quorlane,COMPILE_DEFINITIONS>)

# Builds that only run the tests (the sanitizer builds, say) need not link the plug-in binaries.
if(NOT QUORLANE_BUILD_PLUGINS)
    foreach(format IN LISTS QUORLANE_FORMATS)
        set_target_properties(Quorlane_${format} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endforeach()
    set_target_properties(Quorlane_All PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()

# Installation: by default into the installing user's plug-in folders, where hosts look for them
# (~/.vst3, ~/.lv2, ~/.local/bin); with QUORLANE_INSTALL_FOR_USER off, under the install prefix
# (<prefix>/lib/vst3, <prefix>/lib/lv2, <prefix>/bin), which `cmake --install --prefix` can set.
option(QUORLANE_INSTALL_FOR_USER "Install into the current user's plug-in folders" ON)

set(QUORLANE_VST3_BUNDLE "$<GENEX_EVAL:$<TARGET_PROPERTY:Quorlane_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
set(QUORLANE_LV2_BUNDLE "$<GENEX_EVAL:$<TARGET_PROPERTY:Quorlane_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>")
set(QUORLANE_APP "$<TARGET_FILE:Quorlane_Standalone>")

if(QUORLANE_BUILD_PLUGINS AND NOT APPLE AND QUORLANE_INSTALL_FOR_USER)
    # The home folder is read when installing, not when configuring.
    install(CODE "
        file(INSTALL DESTINATION \"\$ENV{HOME}/.vst3\" TYPE DIRECTORY FILES \"${QUORLANE_VST3_BUNDLE}\" USE_SOURCE_PERMISSIONS)
        file(INSTALL DESTINATION \"\$ENV{HOME}/.lv2\" TYPE DIRECTORY FILES \"${QUORLANE_LV2_BUNDLE}\" USE_SOURCE_PERMISSIONS)
        file(INSTALL DESTINATION \"\$ENV{HOME}/.local/bin\" TYPE PROGRAM FILES \"${QUORLANE_APP}\")
    " COMPONENT plugins)
elseif(QUORLANE_BUILD_PLUGINS AND NOT APPLE)
    install(DIRECTORY "${QUORLANE_VST3_BUNDLE}" DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS COMPONENT plugins)
    install(DIRECTORY "${QUORLANE_LV2_BUNDLE}" DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS COMPONENT plugins)
    install(PROGRAMS "${QUORLANE_APP}" DESTINATION bin COMPONENT plugins)
endif()
