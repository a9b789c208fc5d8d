#pragma once
// The program entry shared by Pellworth and enPellworth.

#include "weave/Edition.h"

class TMainForm;

namespace shell {

// The forms one program has beyond those of both: Pellworth's comparison
// window, created last and hidden, and handed to the main window's command.
using ExtraForms = void (*)(TMainForm& mainForm);

// Runs the program of the given edition until its main window closes;
// returns 0. The command line is not looked at.
int RunProgram(int argc, char** argv, weave::Edition edition, ExtraForms extraForms = nullptr);

} // namespace shell
