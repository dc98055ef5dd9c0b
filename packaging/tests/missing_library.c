/* A library that installer tests link a stand-in client against and then
 * take away, so the client needs a library the system lacks. */
int kelvaro_test_missing_library(void) { return 1; }
