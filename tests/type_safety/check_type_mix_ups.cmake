# The compiler tells a child from a record: tests/type_safety/mix_ups.cpp
# compiles as it is, and fails to compile with each of its mix-ups, at the
# mix-up's own line and with an error that names both types. The correct
# version compiling first makes sure that a failure comes from the mix-up, not
# from a setup that compiles nothing.
#
#   cmake -DSOURCE_DIR=<tree> -DBINARY_DIR=<scratch build folder>
#         -DCXX_COMPILER=<compiler> -DQT5_DIR=<Qt5Config folder> -P check_type_mix_ups.cmake
foreach(setting SOURCE_DIR BINARY_DIR CXX_COMPILER QT5_DIR)
  if(NOT ${setting})
    message(FATAL_ERROR "check_type_mix_ups.cmake needs -D${setting}=…")
  endif()
endforeach()

set(project ${SOURCE_DIR}/tests/type_safety)
file(STRINGS ${project}/mix_ups.cpp source_lines)
set(cases "")
set(line_number 0)
foreach(line IN LISTS source_lines)
  math(EXPR line_number "${line_number} + 1")
  if(line MATCHES "// mix-up: ([A-Z_]+)$")
    list(APPEND cases ${CMAKE_MATCH_1})
    set(line_of_${CMAKE_MATCH_1} ${line_number})
  endif()
endforeach()
if(NOT cases)
  message(FATAL_ERROR "mix_ups.cpp marks no mix-up")
endif()

# The compilers' messages in English with ASCII quotes, whatever the locale.
set(plain_messages ${CMAKE_COMMAND} -E env LC_ALL=C LANG=C)
file(REMOVE_RECURSE ${BINARY_DIR})
execute_process(
  COMMAND ${plain_messages} ${CMAKE_COMMAND} -S ${project} -B ${BINARY_DIR}
          -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DQt5_DIR=${QT5_DIR} -DKELVARO_SOURCE_DIR=${SOURCE_DIR}
          "-DMIX_UP_CASES=${cases}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the check's project does not configure:\n${output}")
endif()

function(build target status_variable output_variable)
  execute_process(COMMAND ${plain_messages} ${CMAKE_COMMAND} --build ${BINARY_DIR} --target ${target}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${status_variable} ${status} PARENT_SCOPE)
  set(${output_variable} "${output}" PARENT_SCOPE)
endfunction()

build(control status output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the correct uses of Child and Record do not compile, so no mix-up can be judged:\n${output}")
endif()
message(STATUS "ok: the correct uses compile")

set(failures "")
foreach(case IN LISTS cases)
  build(${case} status output)
  if(status EQUAL 0)
    list(APPEND failures "${case}: compiled, though line ${line_of_${case}} passes one type where the other is meant")
    continue()
  endif()
  # Every error the compiler reports in the source, with its line (a ";" in a
  # message would split it as a CMake list).
  string(REPLACE ";" "," output "${output}")
  string(REGEX MATCHALL "mix_ups\\.cpp:[0-9]+:[0-9]+: error: [^\n]*" errors "${output}")
  set(at_the_mix_up "")
  set(elsewhere "")
  foreach(error IN LISTS errors)
    string(REGEX MATCH "^mix_ups\\.cpp:([0-9]+):" unused "${error}")
    if(CMAKE_MATCH_1 EQUAL line_of_${case})
      list(APPEND at_the_mix_up "${error}")
    else()
      list(APPEND elsewhere "${error}")
    endif()
  endforeach()
  if(NOT at_the_mix_up OR elsewhere)
    list(APPEND failures "${case}: not refused at line ${line_of_${case}} alone:\n${output}")
    continue()
  endif()
  list(GET at_the_mix_up 0 first)
  if(NOT first MATCHES "Child" OR NOT first MATCHES "Record")
    list(APPEND failures "${case}: refused for another reason than the two types: ${first}")
    continue()
  endif()
  message(STATUS "ok: ${case} refused: ${first}")
endforeach()
if(failures)
  string(JOIN "\n" failures ${failures})
  message(FATAL_ERROR "${failures}")
endif()
