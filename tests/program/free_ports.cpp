/** @file free_ports.cpp Prints the first of N consecutive free UDP ports of 127.0.0.1 for the whole-program scripts. */
#include <cstdio>
#include <cstdlib>

#include "support/free_ports.h"

// free_ports <count>: the first port of the run on standard output; exit 1 when none was found.
int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 1;
    const uint16_t base = test_ports::free_udp_ports(count);
    if (base == 0) {
        std::fprintf(stderr, "free_ports: no %d free consecutive ports\n", count);
        return 1;
    }
    std::printf("%u\n", static_cast<unsigned>(base));
    return 0;
}
