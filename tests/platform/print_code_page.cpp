// Prints the code pages a Windows process runs with ("ACP OEMCP"), so the test
// command can see that a Wine prefix took the code page it was given.
#include <windows.h>

#include <cstdio>

int main() {
    std::printf("%u %u\n", ::GetACP(), ::GetOEMCP());
    return 0;
}
