#pragma once
// The superhero executable: parses the command line, makes the World with its services and
// scenes, and runs it headless or in a window.

namespace app {

// Returns the process exit code.
int run(int argc, char** argv);

}  // namespace app
