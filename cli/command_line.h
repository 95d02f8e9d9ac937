#pragma once

namespace tarnvik {

// True when any argument is given, except a file alone, which the window opens.
bool wantsCommandLine(int argc, char* argv[]);

// --help, --version, --sheet and --batch, without a window. Exit status: 0 done, 1 a notice, a bad
// row or a file that could not be read or written, 2 a usage error.
int runCommandLine(int argc, char* argv[]);

}  // namespace tarnvik
