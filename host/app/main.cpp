/*
 * Hands the command line to runHostApp() and returns its exit code.
 */
#include "app/host_app.hpp"

int main(int argc, char** argv) {
    return kelvaro::app::runHostApp(argc, argv);
}
