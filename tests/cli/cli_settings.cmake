# Start-up without its settings file: tralkin-cli copied into a folder
# without Tralkin.ini (and without language files) runs nothing, says in
# English which file is missing and exits 1; a per-user copy of the settings
# is enough. Included by CMakeLists.txt it registers the cases;
# cli_support.cmake includes it in script mode to play one (CASE).
if(NOT CMAKE_SCRIPT_MODE_FILE)
  tralkin_cli_cases(settings missing per_user_copy)
  return()
endif()

get_filename_component(delivered ${PROGRAM} DIRECTORY)
file(COPY ${PROGRAM} DESTINATION ${WORK}/bin)
set(PROGRAM ${WORK}/bin/tralkin-cli)
set(ENV{XDG_CONFIG_HOME} ${WORK}/config)
set(run_options --codepage 1252)
write_bytes(app.exe "\\001\\001AB\\0\\001")

# expect_told(<text>): the failure printed holds <text> as it is.
function(expect_told text)
  string(FIND "${run_err}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected\n${text}\nin\n${run_err}")
  endif()
endfunction()

if(CASE STREQUAL "missing")
  run(1 scan ascii app.exe)
  expect_told("Tralkin cannot start: its settings file \"${WORK}/bin/Tralkin.ini\" is missing.")
  expect_told("\nThere is no per-user copy of the settings either (\"${WORK}/config/Tralkin/Tralkin.ini\").")
  expect_absent(app.exe.a.txt)
  run(0 OUTPUT "Usage" --help)  # help needs no settings
elseif(CASE STREQUAL "per_user_copy")
  file(COPY ${delivered}/Tralkin.ini DESTINATION ${WORK}/config/Tralkin)
  run(0 OUTPUT "entries written: 1" scan ascii app.exe)
  expect_hex(app.exe.a.txt 0d0a323a41420d0a41420d0a)
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
