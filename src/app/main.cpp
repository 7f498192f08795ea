// The client's entry point. The core and the main window are not built yet:
// until they are, the program says so and ends.
#include <cstdio>

int main()
{
    std::fputs("corvale 1.6.8: the room client's window is not built yet; "
               "run scripts/test.sh for the test suite.\n", stderr);
    return 0;
}
