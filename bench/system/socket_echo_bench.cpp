// A loopback echo through a script's socket beside python3's socket module, both the clients of
// one python3 echo server that the benchmark starts: 100 MB in 64 KB writes, each read back
// before the next, and 10^4 small request-reply round trips. Python's loops are timed inside
// python3, so that its own start is not counted.
#include "system/beside-peers.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Compares socket throughput and latency between scripts and python3, with one python3 echo
// process serving both sides. TheServer starts that process on first use, learns its port through
// a pipe and warms it up before any timing. The script benchmarks put the port into a script's
// text and hand that to KwBenchTime; the Python ones run a loop through popen and pass on the
// seconds it prints. Each result goes by a name, and main asks for ratios by the same names, so
// the strings have to agree.
constexpr int kChunk = 65536;
constexpr int kChunks = 1600; // 100 MB
constexpr int kRoundTrips = 10000;

// The echo server: one thread a connection, each sending back what it gets.
const char* kServer =
    "import socket, threading, sys\n"
    "s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
    "s.bind(('127.0.0.1', 0)); s.listen(8)\n"
    "print(s.getsockname()[1], flush=True)\n"
    "def echo(c):\n"
    "    while True:\n"
    "        d = c.recv(262144)\n"
    "        if not d: break\n"
    "        c.sendall(d)\n"
    "    c.close()\n"
    "while True:\n"
    "    c, a = s.accept()\n"
    "    threading.Thread(target=echo, args=(c,), daemon=True).start()\n";

// Echoes 64 MB through the server untimed: the first connections of a fresh server (and of a
// machine that was idle) run slower, and that must not fall on whichever side is timed first.
void WarmUp(int port) {
    int descriptor = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed socket or connection just skips the warm-up; the benchmarks still run.
    if (descriptor >= 0 &&
        connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        std::string chunk(kChunk, 'x');
        // 1024 chunks of 65536 bytes are 67108864 bytes, the 64 MB.
        for (int i = 0; i < 1024; i++) {
            if (send(descriptor, chunk.data(), chunk.size(), 0) != ssize_t(chunk.size()))
                break;
            ssize_t got = 0, n = 1;
            // TCP may return a chunk in parts, say 40000 bytes and then 25536, so reading goes on
            // until the whole chunk is back. Asking for a full chunk each time is fine because no
            // more than one is ever under way.
            while (got < kChunk && (n = recv(descriptor, chunk.data(), chunk.size(), 0)) > 0)
                got += n;
            // Zero means the server closed the connection and a negative number an error; either
            // ends the warm-up.
            if (n <= 0)
                break;
        }
    }
    if (descriptor >= 0)
        close(descriptor);
}

// Owns the python3 child: the constructor leaves port at 0 if the server did not start, and the
// destructor stops the child.
struct Server {
    pid_t pid = 0;
    int port = 0;
    Server() {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            // The child's standard output becomes the pipe, so the port it prints reaches the
            // parent.
            dup2(out[1], 1);
            close(out[0]);
            execlp("python3", "python3", "-c", kServer, static_cast<char*>(nullptr));
            // Reached only when python3 cannot be run; _exit leaves without running the exit
            // handlers copied from the parent.
            _exit(127);
        }
        // With the parent's write end closed, a child that dies before printing gives end of file
        // here instead of a read that never returns.
        close(out[1]);
        FILE* reader = fdopen(out[0], "r");
        if (reader == nullptr || fscanf(reader, "%d", &port) != 1)
            port = 0;
        if (reader != nullptr)
            fclose(reader);
        if (port != 0)
            WarmUp(port);
    }
    ~Server() {
        // A pid of 0 or -1 would make kill signal a whole group of processes, so only a real child
        // is signalled, then waited for so that no zombie stays.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Built at the first call and destroyed at normal exit, so all four benchmarks share one warmed
// server.
Server& TheServer() {
    static Server server;
    return server;
}

std::string Address() {
    return "127.0.0.1:" + std::to_string(TheServer().port);
}

void ScriptBulkEcho(benchmark::State& state) {
    // Address() runs while the text is built, so the server's start and warm-up fall outside the
    // timed part. Doubling one character 16 times gives 2^16 = 65536 bytes, which must equal
    // kChunk.
    std::string script = "on run\nset the socketTimeoutInterval to 10000\nput \"" + Address() +
                         "\" into s\nopen socket s\nput numToChar(120) into c\n"
                         "repeat 16 times\nput c after c\nend repeat\n" // 65536 bytes
                         "repeat " +
                         std::to_string(kChunks) +
                         " times\nwrite c to socket s\nread from socket s for 65536\n"
                         "if the result <> empty then nosuchcommand\nend repeat\n"
                         "close socket s\nend run";
    KwBenchTime(state, "script bulk echo", int64_t(kChunk) * kChunks,
                [&] { return KwBenchRunScript(script); });
}

void ScriptRoundTrips(benchmark::State& state) {
    std::string script = "on run\nset the socketTimeoutInterval to 10000\nput \"" + Address() + "\" into s\nopen socket s\nrepeat " +
                         std::to_string(kRoundTrips) +
                         " times\nwrite \"ping\" & lf to socket s\nread from socket s until lf\n"
                         "if it <> (\"ping\" & lf) then nosuchcommand\nend repeat\n"
                         "close socket s\nend run";
    KwBenchTime(state, "script round trips", 0, [&] { return KwBenchRunScript(script); });
}

// The seconds python3 reports for the loop; a negative number when it failed.
double PythonSeconds(const std::string& loop) {
    // The program sits inside single quotes for the shell, so a loop must not contain one. The
    // clock starts after the connection is made.
    std::string command = "python3 -c 'import socket, time\n"
                          "s = socket.create_connection((\"127.0.0.1\", " +
                          std::to_string(TheServer().port) +
                          "))\nstart = time.perf_counter()\n" + loop +
                          "print(time.perf_counter() - start)'";
    FILE* output = popen(command.c_str(), "r");
    double seconds = -1;
    if (output == nullptr)
        return seconds;
    if (fscanf(output, "%lf", &seconds) != 1)
        seconds = -1;
    // A nonzero exit, such as a loop's SystemExit(1), discards any number that was read.
    return pclose(output) == 0 ? seconds : -1;
}

void TimePython(benchmark::State& state, const char* name, const std::string& loop,
                int64_t bytes) {
    double total = 0;
    for (auto _ : state) {
        double seconds = PythonSeconds(loop);
        if (seconds < 0)
            state.SkipWithError("python3 failed");
        state.SetIterationTime(seconds);
        total += seconds;
    }
    // Round trips pass 0 bytes, as their figure is time and not throughput.
    state.SetBytesProcessed(bytes * int64_t(state.iterations()));
    Kwbenchseconds[name] = total / double(state.iterations());
}

void PythonBulkEcho(benchmark::State& state) {
    TimePython(state, "python3 bulk echo",
               "c = b\"x\" * 65536\nfor i in range(" + std::to_string(kChunks) +
                   "):\n    s.sendall(c)\n    n = 0\n    while n < 65536:\n"
                   "        n += len(s.recv(65536 - n))\n",
               int64_t(kChunk) * kChunks);
}

void PythonRoundTrips(benchmark::State& state) {
    TimePython(state, "python3 round trips",
               "f = s.makefile(\"rb\")\nfor i in range(" + std::to_string(kRoundTrips) +
                   "):\n    s.sendall(b\"ping\\n\")\n    if f.readline() != b\"ping\\n\": raise "
                   "SystemExit(1)\n",
               0);
}

BENCHMARK(ScriptBulkEcho)->Iterations(3)->Unit(benchmark::kMillisecond);
// Manual time makes the library use the seconds given to SetIterationTime, not the time spent
// around popen.
BENCHMARK(PythonBulkEcho)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ScriptRoundTrips)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PythonRoundTrips)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return KwBenchBesidePeersMain(argc, argv, [] {
        KwBenchPrintRatio("script bulk echo", "python3 bulk echo", 1.2);
        KwBenchPrintRatio("script round trips", "python3 round trips", 1.2);
    });
}
