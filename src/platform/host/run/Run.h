#pragma once
// Starting a program on the machine from the host's command line.
namespace host {

// Handles --help and --version, reads the settings (exit code 2 when one is
// bad), picks the display, boots the machine and runs programMain, which
// ends the process itself.
int RunProgram(int argc, char** argv, void (*programMain)());

}  // namespace host
