#include <cstdio>

// The main window is not built yet: until it is, the program says so and ends.
int main()
{
    std::puts("Ostrand: the main window is not built yet; run the tests to exercise the engine.");
    return 0;
}
