// The example project's program, built natively for the tests.
#include "examples/hello/hello.app/main.cpp"
