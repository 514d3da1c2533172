// What the benchmarks that time a peer in the same run share: the peer runs a script of its own
// language that prints the time of its timed part, so that starting the interpreter does not
// count.
#pragma once

#include <cstdio>
#include <string>
#include <unistd.h>

// The smallest number the program printed over the runs of the script (0 when it printed none):
// a shared machine slows single runs by half at times.
inline double KwBenchPeerBest(const char* program, const char* extension, const std::string& script,
                              int runs) {
    std::string path = "/tmp/kw_bench_peer_" + std::to_string(getpid()) + extension;
    FILE* file = fopen(path.c_str(), "w");
    if (file == nullptr)
        return 0;
    fputs(script.c_str(), file);
    fclose(file);
    double best = 0;
    for (int run = 0; run < runs; run++) {
        FILE* pipe = popen((std::string(program) + " " + path + " 2>/dev/null").c_str(), "r");
        if (pipe == nullptr)
            break;
        double printed = 0;
        if (fscanf(pipe, "%lf", &printed) == 1 && (best == 0 || printed < best))
            best = printed;
        pclose(pipe);
    }
    remove(path.c_str());
    return best;
}
