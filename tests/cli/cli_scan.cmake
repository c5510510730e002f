# tralkin-cli scan. Included by CMakeLists.txt it registers the cases;
# cli_support.cmake includes it in script mode to play one (CASE).
if(NOT CMAKE_SCRIPT_MODE_FILE)
  tralkin_cli_cases(scan ascii_default_output unicode_output_option delphi_vb nothing_found unreadable
                    many_sections own_files translations_kept)
  tralkin_cli_exit_code(cli_scan_bad_kind 2 scan pascal a.exe)
  tralkin_cli_exit_code(cli_scan_mode_out_of_range 2 scan delphi a.exe --mode 2)
  tralkin_cli_exit_code(cli_scan_no_program 2 scan ascii)
  return()
endif()

set(run_options --codepage 1252)

# CR LF, "10:AB", CR LF, "AB", CR LF
set(entry_10_ab 0d0a31303a41420d0a41420d0a)

if(CASE STREQUAL "ascii_default_output")
  write_bytes(app.exe "\\001\\001\\001\\001\\001\\001\\001\\001\\001\\001AB\\0\\001")
  run(0 OUTPUT "entries written: 1" scan ascii app.exe)
  expect_hex(app.exe.a.txt ${entry_10_ab})
elseif(CASE STREQUAL "unicode_output_option")
  # "Hi" in UTF-16LE at offset 3.
  write_bytes(app.exe "\\001\\001\\001H\\0i\\0\\0\\0")
  run(0 OUTPUT "entries written: 1" scan unicode app.exe -o out.txt)
  expect_hex(out.txt 0d0a333a48690d0a48690d0a)
  expect_absent(app.exe.u.txt)  # -o is followed
elseif(CASE STREQUAL "delphi_vb")
  # Delphi: FF FF FF FF, length 2, "Go", 0 -> 8:Go. VB: length 4, "OK" UTF-16LE, 0 0 -> 4:OK (.txt).
  write_bytes(d.exe "\\377\\377\\377\\377\\002\\0\\0\\0Go\\0\\001\\001\\001\\001")
  run(0 OUTPUT "entries written: 1" scan delphi d.exe)
  expect_hex(d.exe.d.txt 0d0a383a476f0d0a476f0d0a)
  write_bytes(v.exe "\\004\\0\\0\\0O\\0K\\0\\0\\0\\001")
  run(0 OUTPUT "entries written: 1" scan vb v.exe --mode 1)
  expect_hex(v.exe.txt 0d0a343a4f4b0d0a4f4b0d0a)
elseif(CASE STREQUAL "nothing_found")
  write_bytes(app.exe "\\001\\002\\003")
  run(0 OUTPUT "entries written: 0" scan ascii app.exe)
  expect_hex(app.exe.a.txt "")
elseif(CASE STREQUAL "unreadable")
  # An empty program file is refused like an unreadable one; the old comparison file stays.
  write_bytes(app.exe "")
  write_bytes(app.exe.a.txt "old")
  run(1 OUTPUT "empty" scan ascii app.exe)
  expect_hex(app.exe.a.txt 6f6c64)
  run(1 scan ascii missing.exe)
  # Not a PE file: the pointer-driven modes cannot read it, and say where the header failed.
  write_bytes(text.exe "just some text\\0")
  run(1 OUTPUT "not a Windows program.*\nThe header field e_lfanew at offset 0x3C lies past the end of the file"
      scan unicode text.exe --mode 1)
  if(NOT run_err MATCHES "which has 15 bytes")
    message(FATAL_ERROR "the file size is missing: ${run_err}")
  endif()
elseif(CASE STREQUAL "many_sections")
  # 41 sections: the question is answered with its default (Cancel) unless --yes.
  write_bytes(pe.exe "MZ%58s\\100\\0\\0\\0PE\\0\\0\\114\\001\\051\\0%12s\\340\\0%1962s")
  write_bytes(pe.exe.a.txt "old")
  run(1 OUTPUT "Cancel" scan ascii pe.exe --mode 1)
  expect_hex(pe.exe.a.txt 6f6c64)
  run(0 OUTPUT "OK" --yes scan ascii pe.exe --mode 1)
elseif(CASE STREQUAL "own_files")
  # The output may be neither the program file nor its backup.
  write_bytes(app.exe "\\001AB\\0\\001")
  write_bytes(app.exe.bak "backup")
  run(1 OUTPUT "program file or its backup" scan ascii app.exe -o app.exe)
  run(1 OUTPUT "program file or its backup" scan vb app.exe -o ./app.exe.bak)
  expect_hex(app.exe 0141420001)
  expect_hex(app.exe.bak 6261636b7570)
elseif(CASE STREQUAL "translations_kept")
  # Searching again into a translated comparison file keeps it as .bak (the
  # question's default is OK: the work is kept either way).
  write_bytes(app.exe "\\001\\001\\001\\001\\001\\001\\001\\001\\001\\001AB\\0\\001")
  write_bytes(app.exe.a.txt "\\r\\n10:AB\\r\\nxy\\r\\n")
  run(0 OUTPUT "kept as" scan ascii app.exe)
  expect_hex(app.exe.a.txt ${entry_10_ab})
  expect_hex(app.exe.a.txt.bak 0d0a31303a41420d0a78790d0a)
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
