# Compares the routine list (decode/routines.list) with what the routine
# table prints through TOOL, or with -DWRITE=ON writes the list anew.
#   cmake -DTOOL=<varno_routine_list> -DLIST=<decode/routines.list> [-DWRITE=ON] -P check_routine_list.cmake
execute_process(COMMAND ${TOOL} OUTPUT_VARIABLE printed RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed: ${rc}")
endif()
if(WRITE)
  file(WRITE ${LIST} "${printed}")
  return()
endif()
file(READ ${LIST} listed)
if(NOT printed STREQUAL listed)
  message(FATAL_ERROR "decode/routines.list differs from the routine table; "
                      "regenerate it with: cmake --build <build directory> --target routine_list")
endif()
