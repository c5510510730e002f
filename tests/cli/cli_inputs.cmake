# Inputs that are not regular files: a named pipe (whose open waited for a
# writer forever) or a device (/dev/zero, read until memory ran out) given as
# program, comparison, memory or text file fails at once, naming the file.
# Included by CMakeLists.txt it registers the cases; cli_support.cmake
# includes it in script mode to play one (CASE).
if(NOT CMAKE_SCRIPT_MODE_FILE)
  tralkin_cli_cases(inputs pipe_program pipe_comparison device_comparison pipe_memory pipe_text)
  return()
endif()

set(run_options --codepage 1252)
set(run_timeout 60)
# The settings beside the program, whatever another case left in a per-user folder.
set(ENV{XDG_CONFIG_HOME} ${WORK}/config)

execute_process(COMMAND mkfifo ${WORK}/pipe RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot make the named pipe")
endif()
write_bytes(app.exe "\\001\\001AB\\0\\001")
put(app.exe.a.txt "" "2:AB" "CD")

if(CASE STREQUAL "pipe_program")
  run(1 OUTPUT "\"pipe\" is not a regular file" scan ascii pipe -o out.a.txt)
  expect_absent(out.a.txt)
elseif(CASE STREQUAL "pipe_comparison")
  run(1 OUTPUT "\"pipe\" is not a regular file" replace app.exe pipe --kind ascii)
  expect_hex(app.exe 010141420001)
  expect_absent(app.exe.bak)
elseif(CASE STREQUAL "device_comparison")
  run(1 OUTPUT "\"/dev/zero\" is not a regular file" replace app.exe /dev/zero --kind ascii)
  expect_hex(app.exe 010141420001)
  expect_absent(app.exe.bak)
elseif(CASE STREQUAL "pipe_memory")
  run(1 OUTPUT "\"pipe\" is not a regular file" translate app.exe.a.txt pipe)
  expect_file(app.exe.a.txt "" "2:AB" "CD")
  expect_absent(app.exe.a.txt.bak)
elseif(CASE STREQUAL "pipe_text")
  run(1 OUTPUT "\"pipe\" is not a regular file" text-search pipe out.dic --format general)
  expect_absent(out.dic)
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
