/* A stand-in client that needs the test library, which the tests remove. */
int kelvaro_test_missing_library(void);

int main(void) { return kelvaro_test_missing_library(); }
