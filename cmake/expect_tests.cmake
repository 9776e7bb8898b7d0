# varno_add_expect_tests(PREFIX COMMAND program [args...] [FIXTURE name] CASES case...)
# adds a test PREFIX_NAME per case "NAME|EXIT|MATCH|ARGS": the command with
# ARGS (split as a shell splits them) must exit with status EXIT and print
# output matching the regular expression MATCH (tests/expect_run.cmake).
function(varno_add_expect_tests prefix)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FIXTURE" "COMMAND;CASES")
  foreach(case IN LISTS arg_CASES)
    string(REPLACE "|" ";" fields "${case}")
    list(POP_FRONT fields name exit match args)
    separate_arguments(args UNIX_COMMAND "${args}")
    add_test(NAME ${prefix}_${name}
      COMMAND ${CMAKE_COMMAND} -DEXIT=${exit} "-DMATCH=${match}"
              -P ${PROJECT_SOURCE_DIR}/tests/expect_run.cmake ${arg_COMMAND} ${args})
    if(arg_FIXTURE)
      set_tests_properties(${prefix}_${name} PROPERTIES FIXTURES_REQUIRED ${arg_FIXTURE})
    endif()
  endforeach()
endfunction()
