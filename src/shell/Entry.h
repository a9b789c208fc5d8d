#pragma once
// The program entry shared by Pellworth and enPellworth.

#include "analysis/Edition.h"

namespace shell {

// Runs the program of the given edition until its main window closes;
// returns 0. The command line is not looked at.
int RunProgram(int argc, char** argv, weave::Edition edition);

} // namespace shell
