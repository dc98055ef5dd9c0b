#pragma once

namespace kelvaro::app {

// Runs the client: start-up, the window's event loop, and the end of the
// process. Returns the process exit code when it returns at all.
int runHostApp(int argc, char** argv);

}  // namespace kelvaro::app
