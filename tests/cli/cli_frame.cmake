# The frame: version text, usage errors.
add_test(NAME cli_version COMMAND tralkin-cli --version)
set_tests_properties(cli_version PROPERTIES PASS_REGULAR_EXPRESSION "^Tralkin [0-9]+\\.[0-9][0-9]+\n?$")

tralkin_cli_exit_code(cli_unknown_option 2 --no-such-option)
tralkin_cli_exit_code(cli_unknown_subcommand 2 no-such-command)
tralkin_cli_exit_code(cli_unknown_codepage 2 --codepage no-such-codepage-xyz)
# The failure is told from the language file, with the name given.
add_test(NAME cli_unknown_codepage_named COMMAND tralkin-cli --codepage no-such-codepage-xyz scan ascii a.exe)
set_tests_properties(cli_unknown_codepage_named PROPERTIES
  PASS_REGULAR_EXPRESSION "Unknown code page no-such-codepage-xyz \\([A-Z_]+\\)\\. Give a Windows code page number")
tralkin_cli_exit_code(cli_help 0 --help)
