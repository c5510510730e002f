# tralkin-cli replace / restore. Included by CMakeLists.txt it registers the
# cases; cli_support.cmake includes it in script mode to play one (CASE).
if(NOT CMAKE_SCRIPT_MODE_FILE)
  tralkin_cli_cases(replace ascii_default_kind pad_spaces wrong_kind range restore_twice missing_comparison
                    restore_original)
  tralkin_cli_exit_code(cli_replace_bad_kind 2 replace a.exe a.txt --kind pascal)
  tralkin_cli_exit_code(cli_replace_bad_range 2 replace a.exe a.txt --range 1-3)
  tralkin_cli_exit_code(cli_restore_no_program 2 restore)
  return()
endif()

set(run_options --codepage 936)

# "xx" "Cancel" 0 "yy"; the entry 2:Cancel translated as 取消 (GBK C8A1 CFFB).
set(original 78784361 6e63656c 007979)
string(REPLACE ";" "" original "${original}")
write_bytes(app.exe "xxCancel\\0yy")
write_bytes(app.exe.a.txt "\\r\\n2:Cancel\\r\\n\\310\\241\\317\\373\\r\\n")

if(CASE STREQUAL "ascii_default_kind")
  run(0 OUTPUT "entries written: 1\nentries read: 1\nentries verified: 1" replace app.exe app.exe.a.txt)
  expect_hex(app.exe 7878c8a1cffb0000007979)
  expect_hex(app.exe.bak ${original})
elseif(CASE STREQUAL "pad_spaces")
  run(0 OUTPUT "entries written: 1" replace app.exe app.exe.a.txt --pad-spaces)
  expect_hex(app.exe 7878c8a1cffb2020007979)
elseif(CASE STREQUAL "wrong_kind")
  # The kind from the name ".txt" is VB: nothing verifies, so nothing is
  # written, no backup is made and the command fails naming the kind.
  file(RENAME ${WORK}/app.exe.a.txt ${WORK}/app.exe.txt)
  run(1 OUTPUT "vb.*entries written: 0\nentries read: 1\nentries verified: 0" replace app.exe app.exe.txt)
  expect_hex(app.exe ${original})
  expect_absent(app.exe.bak)
  run(0 OUTPUT "entries verified: 1" replace app.exe app.exe.txt --kind ascii)
  expect_hex(app.exe 7878c8a1cffb0000007979)
elseif(CASE STREQUAL "range")
  run(1 OUTPUT "entries read: 0" replace app.exe app.exe.a.txt --range 2:2)
  expect_hex(app.exe ${original})
  expect_absent(app.exe.bak)
  run(0 OUTPUT "entries read: 1\nentries verified: 1" replace app.exe app.exe.a.txt --range 1:1)
  expect_hex(app.exe 7878c8a1cffb0000007979)
  expect_absent(app.exe.a.txt.tmp)  # the temporary comparison file
elseif(CASE STREQUAL "restore_twice")
  run(0 replace app.exe app.exe.a.txt)
  run(0 restore app.exe)
  expect_hex(app.exe ${original})
  run(1 OUTPUT "backup" restore app.exe)
  expect_hex(app.exe ${original})
elseif(CASE STREQUAL "restore_original")
  run(1 OUTPUT "orig" restore app.exe --original)  # nothing replaced yet: no original kept
  run(0 replace app.exe app.exe.a.txt)
  expect_hex(app.exe.orig ${original})
  run(0 restore app.exe --original)
  expect_hex(app.exe ${original})
  expect_hex(app.exe.orig ${original})
  expect_hex(app.exe.bak 7878c8a1cffb0000007979)
elseif(CASE STREQUAL "missing_comparison")
  run(1 OUTPUT "comparison file" replace app.exe missing.a.txt)
  expect_hex(app.exe ${original})
  expect_absent(app.exe.bak)  # a failed replace makes no backup
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
