# What the tralkin-cli cases share. Included by CMakeLists.txt, it gives the
# functions that register cases. Run with -P (PROGRAM, CASE_FILE, CASE, WORK
# given), it plays one case: a fresh folder WORK, the helpers below, then
# CASE_FILE included in script mode, where it runs the part for CASE.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  # tralkin_cli_exit_code(<name> <expected code> <args>...): runs tralkin-cli
  # with the arguments (never through a shell) and checks its exit code.
  function(tralkin_cli_exit_code name expected)
    add_test(NAME ${name}
      COMMAND ${CMAKE_COMMAND} -DEXPECTED=${expected} -DPROGRAM=$<TARGET_FILE:tralkin-cli>
              "-DARGS=${ARGN}" -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/exit_code.cmake)
  endfunction()

  # tralkin_cli_cases(<command> <case>...): a test cli_<command>_<case> for each
  # case, played by the calling cli_<command>.cmake.
  function(tralkin_cli_cases command)
    foreach(case IN LISTS ARGN)
      add_test(NAME cli_${command}_${case}
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:tralkin-cli> -DCASE=${case}
                -DCASE_FILE=${CMAKE_CURRENT_LIST_FILE} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${command}/${case}
                -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
    endforeach()
  endfunction()
  return()
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Put before the arguments of every run(); a case file may set it (--codepage).
set(run_options)
# Seconds a run() may take; a case file sets it where a run could hang (a
# named pipe as input), so the hang fails the case instead of waiting.
set(run_timeout)

# Text files are given as lines, each written with CR LF after it, and
# compared as hex: a plain file(READ) does not keep every CR.

# Sets `text` to the calling function's arguments after the first, each with
# CR LF after it. A macro, so that it reads that function's ARGC and ARGV<n>
# one by one: passed on as a list, a lone "" line would be lost and a ";"
# would split a line.
macro(crlf_text_of_arguments)
  set(text "")
  set(i 1)
  while(i LESS ARGC)
    string(APPEND text "${ARGV${i}}\r\n")
    math(EXPR i "${i} + 1")
  endwhile()
endmacro()

# put(<name> <line>...)
function(put name)
  crlf_text_of_arguments()
  file(WRITE ${WORK}/${name} "${text}")
endfunction()

# expect_file(<name> <line>...); no lines: an empty file.
function(expect_file name)
  crlf_text_of_arguments()
  string(HEX "${text}" expected_hex)
  expect_hex(${name} "${expected_hex}")
endfunction()

# Files with zero bytes: CMake strings cannot hold them, printf can.
function(write_bytes name format)
  execute_process(COMMAND printf "${format}" OUTPUT_FILE ${WORK}/${name} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot write ${name}")
  endif()
endfunction()

function(expect_hex name expected)
  if(NOT EXISTS ${WORK}/${name})
    message(FATAL_ERROR "${name} was not written")
  endif()
  file(READ ${WORK}/${name} hex HEX)
  if(NOT hex STREQUAL expected)
    file(READ ${WORK}/${name} text)
    message(FATAL_ERROR "${name} holds\n${text}\n(${hex})\nexpected (${expected})")
  endif()
endfunction()

function(expect_same a b)
  file(READ ${WORK}/${a} hex_a HEX)
  file(READ ${WORK}/${b} hex_b HEX)
  if(NOT hex_a STREQUAL hex_b)
    message(FATAL_ERROR "${a} and ${b} differ:\n${hex_a}\n---\n${hex_b}")
  endif()
endfunction()

function(expect_absent name)
  if(EXISTS ${WORK}/${name})
    message(FATAL_ERROR "${name} should not exist")
  endif()
endfunction()

# run(<expected exit code> [OUTPUT <regex>] <args>...): runs PROGRAM in WORK,
# never through a shell, checks the exit code and, with OUTPUT, that stdout and
# stderr together match. Leaves them in run_out and run_err.
function(run expected)
  set(args ${ARGN})
  set(pattern "")
  if(ARGC GREATER 2 AND ARGV1 STREQUAL "OUTPUT")
    set(pattern "${ARGV2}")
    list(REMOVE_AT args 0 1)
  endif()
  set(timeout)
  if(run_timeout)
    set(timeout TIMEOUT ${run_timeout})
  endif()
  execute_process(COMMAND ${PROGRAM} ${run_options} ${args} WORKING_DIRECTORY ${WORK} ${timeout}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT "${code}" STREQUAL "${expected}")
    message(FATAL_ERROR "${args}: exit code ${code}, expected ${expected}\nstdout: ${out}\nstderr: ${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "${args}: output does not match '${pattern}':\n${out}${err}")
  endif()
  set(run_out "${out}" PARENT_SCOPE)
  set(run_err "${err}" PARENT_SCOPE)
endfunction()

include(${CASE_FILE})
