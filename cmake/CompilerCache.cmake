# Use ccache when it is installed. The base directory makes cache entries independent of where the
# checkout lives, so separate checkouts of the project share them.
find_program(QUORLANE_CCACHE ccache)

if(QUORLANE_CCACHE)
    set(launcher "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_NOHASHDIR=true
        "${QUORLANE_CCACHE}")
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
