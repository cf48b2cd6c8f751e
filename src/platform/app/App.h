// The application: command line, back-end selection and the main loop (windowed or headless).
#pragma once

namespace tw {

// Runs the program with these arguments; returns the process exit status
// (0 success, 1 runtime error, 2 usage error).
int RunApp(int argc, char** argv);

}  // namespace tw
