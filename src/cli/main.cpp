/*
 * Entry point of the command-line program: hands argv to RunCli and returns its exit code.
 */
#include "cli/cli.h"

int main(int argc, char** argv) { return tralkin::cli::RunCli(argc, argv); }
