// Trims an action log once, for timed runs: bench_action_log FILE
#include <cstdio>

#include "app/base_services.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    kva::ActionLog(argv[1], "kva").trim();
    return 0;
}
