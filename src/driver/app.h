// The command line of the `lesson` program.
#pragma once

namespace lesson {

class BehaviourRegistry;

// Runs the program: the window by default, the headless driver with
// --headless. `behaviours` checks the embedded content and makes the clips'
// behaviours. Returns the process exit status.
int runApplication(int argc, char** argv, const BehaviourRegistry& behaviours);

}  // namespace lesson
