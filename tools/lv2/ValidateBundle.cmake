# Runs lv2_validate on a bundle's Turtle files and fails on any error it reports (it exits with 0
# even then).
file(GLOB turtle_files "${BUNDLE}/*.ttl")
execute_process(COMMAND lv2_validate ${turtle_files}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
message("${output}")
if(NOT result EQUAL 0 OR output MATCHES "error:" OR NOT output MATCHES "Found 0 errors")
    message(FATAL_ERROR "lv2_validate reports errors in ${BUNDLE}")
endif()
