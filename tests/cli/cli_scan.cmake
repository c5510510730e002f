# tralkin-cli scan. Included by CMakeLists.txt it registers the cases; run
# with -P it is the driver of one case (CASE=...).
if(NOT CMAKE_SCRIPT_MODE_FILE)
  foreach(case ascii_default_output unicode_output_option delphi_vb nothing_found unreadable many_sections)
    add_test(NAME cli_scan_${case}
      COMMAND ${CMAKE_COMMAND} -DCASE=${case} -DPROGRAM=$<TARGET_FILE:tralkin-cli>
              -DWORK=${CMAKE_CURRENT_BINARY_DIR}/cli_scan_${case}
              -P ${CMAKE_CURRENT_LIST_DIR}/cli_scan.cmake)
  endforeach()
  tralkin_cli_exit_code(cli_scan_bad_kind 2 scan pascal a.exe)
  tralkin_cli_exit_code(cli_scan_mode_out_of_range 2 scan delphi a.exe --mode 2)
  tralkin_cli_exit_code(cli_scan_no_program 2 scan ascii)
  return()
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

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
    message(FATAL_ERROR "${name} holds ${hex}, expected ${expected}")
  endif()
endfunction()

# run(<expected exit code> <output regex> args...)
function(run expected pattern)
  execute_process(COMMAND ${PROGRAM} --codepage 1252 ${ARGN} WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expected)
    message(FATAL_ERROR "${ARGN}: exit code ${rc}, expected ${expected}\n${out}${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "${ARGN}: output does not match '${pattern}':\n${out}${err}")
  endif()
endfunction()

# CR LF, "10:AB", CR LF, "AB", CR LF
set(entry_10_ab 0d0a31303a41420d0a41420d0a)

if(CASE STREQUAL "ascii_default_output")
  write_bytes(app.exe "\\001\\001\\001\\001\\001\\001\\001\\001\\001\\001AB\\0\\001")
  run(0 "entries written: 1" scan ascii app.exe)
  expect_hex(app.exe.a.txt ${entry_10_ab})
elseif(CASE STREQUAL "unicode_output_option")
  # "Hi" in UTF-16LE at offset 3.
  write_bytes(app.exe "\\001\\001\\001H\\0i\\0\\0\\0")
  run(0 "entries written: 1" scan unicode app.exe -o out.txt)
  expect_hex(out.txt 0d0a333a48690d0a48690d0a)
  if(EXISTS ${WORK}/app.exe.u.txt)
    message(FATAL_ERROR "-o was not followed")
  endif()
elseif(CASE STREQUAL "delphi_vb")
  # Delphi: FF FF FF FF, length 2, "Go", 0 -> 8:Go. VB: length 4, "OK" UTF-16LE, 0 0 -> 4:OK (.txt).
  write_bytes(d.exe "\\377\\377\\377\\377\\002\\0\\0\\0Go\\0\\001\\001\\001\\001")
  run(0 "entries written: 1" scan delphi d.exe)
  expect_hex(d.exe.d.txt 0d0a383a476f0d0a476f0d0a)
  write_bytes(v.exe "\\004\\0\\0\\0O\\0K\\0\\0\\0\\001")
  run(0 "entries written: 1" scan vb v.exe --mode 1)
  expect_hex(v.exe.txt 0d0a343a4f4b0d0a4f4b0d0a)
elseif(CASE STREQUAL "nothing_found")
  write_bytes(app.exe "\\001\\002\\003")
  run(0 "entries written: 0" scan ascii app.exe)
  expect_hex(app.exe.a.txt "")
elseif(CASE STREQUAL "unreadable")
  # An empty program file is refused like an unreadable one; the old comparison file stays.
  write_bytes(app.exe "")
  write_bytes(app.exe.a.txt "old")
  run(1 "empty" scan ascii app.exe)
  expect_hex(app.exe.a.txt 6f6c64)
  run(1 "" scan ascii missing.exe)
  # Not a PE file: the pointer-driven modes cannot read it.
  write_bytes(text.exe "just some text\\0")
  run(1 "" scan unicode text.exe --mode 1)
elseif(CASE STREQUAL "many_sections")
  # 41 sections: the question is answered with its default (Cancel) unless --yes.
  write_bytes(pe.exe "MZ%58s\\100\\0\\0\\0PE\\0\\0\\114\\001\\051\\0%12s\\340\\0%1962s")
  write_bytes(pe.exe.a.txt "old")
  run(1 "Cancel" scan ascii pe.exe --mode 1)
  expect_hex(pe.exe.a.txt 6f6c64)
  run(0 "OK" --yes scan ascii pe.exe --mode 1)
endif()
