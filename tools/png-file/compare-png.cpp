// compare-png DRAWN GOLDEN TOLERANCE: whether a drawn PNG matches a golden one of the same size with
// no channel further off than the tolerance. Prints "match", or what differs, and exits 0 or 1.
#include "png-file.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: compare-png DRAWN GOLDEN TOLERANCE\n");
        return 2;
    }
    PngImage drawn, golden;
    std::string error;
    if (!PngRead(argv[1], drawn, error) || !PngRead(argv[2], golden, error)) {
        std::printf("unreadable: %s\n", error.c_str());
        return 1;
    }
    if (drawn.width != golden.width || drawn.height != golden.height) {
        std::printf("size %ux%u, golden %ux%u\n", drawn.width, drawn.height, golden.width,
                    golden.height);
        return 1;
    }
    PngDifference difference = PngCompare(drawn, golden);
    if (difference.worst > std::atoi(argv[3])) {
        std::printf("differs by %d at %u,%u (%zu channels)\n", difference.worst, difference.x,
                    difference.y, difference.channels);
        return 1;
    }
    std::printf("match\n");
    return 0;
}
