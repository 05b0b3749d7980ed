// The command line of the `lesson` program.
#pragma once

namespace lesson {

// Runs the program: the window by default, the headless driver with
// --headless. Returns the process exit status.
int runApplication(int argc, char** argv);

}  // namespace lesson
