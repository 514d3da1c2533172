// Script file IO over 100 MB: lines and 64 KB blocks written and read through the commands, beside
// dd and cat on the same file and python3's line loop, in the same run.
#include "system/beside-peers.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Times the script's file commands and the shell tools doing like work in one scratch folder,
// which main makes and removes. Each job runs through KwBenchTime, which keeps its mean seconds
// under a name; when all have run, main's report looks the names up in pairs and prints the
// ratios. The reading jobs use files that earlier writing jobs left behind, so they depend on the
// order of registration.
constexpr int kLines = 1000000; // of 99 characters and a line feed: 100 MB
constexpr int kBlocks = 1600;   // of 64 KiB: 100 MiB
constexpr int64_t kBytes = 100000000;
// Set by main before the benchmarks run; while it is empty, FileIn would give paths at the root,
// such as "/lines.txt".
std::string s_folder;

std::string FileIn(const char* name) {
    return s_folder + "/" + name;
}

// PythonWriteLines repeats this length as a literal 99; change both together, or the two sides
// write different amounts.
const std::string kLine(99, 'x');

void ScriptWriteLines(benchmark::State& state) {
    std::string script = "on run\nput \"" + kLine + "\" & cr into tLine\nput \"" +
                         FileIn("lines.txt") + "\" into tPath\nopen file tPath for write\nrepeat " +
                         std::to_string(kLines) +
                         " times\nwrite tLine to file tPath\nend repeat\nclose file tPath\nend run";
    // The script's text is built outside the timing, but each run assigns it to a new object, so
    // that work is timed.
    KwBenchTime(state, "script write lines", kBytes, [&] { return KwBenchRunScript(script); });
}

// The loop ends when a read leaves something in "the result". A wrong count then reaches a command
// that does not exist, which makes the handler fail and the job return false.
void ScriptReadLines(benchmark::State& state) {
    std::string script = "on run\nput \"" + FileIn("lines.txt") +
                         "\" into tPath\nopen file tPath for read\nput 0 into tCount\n"
                         "repeat forever\nread from file tPath for 1 line\n"
                         "if the result <> empty then exit repeat\nadd 1 to tCount\nend repeat\n"
                         "close file tPath\nif tCount <> " +
                         std::to_string(kLines) + " then nosuchcommand\nend run";
    KwBenchTime(state, "script read lines", kBytes, [&] { return KwBenchRunScript(script); });
}

// The block is built by 65536 appends inside the timed run, then written kBlocks times; its size
// matches the bs=64k given to dd.
void ScriptWriteBlocks(benchmark::State& state) {
    std::string script =
        "on run\nput empty into tBlock\nrepeat 65536 times\nput \"x\" after "
        "tBlock\nend repeat\nput \"" +
        FileIn("blocks.bin") + "\" into tPath\nopen file tPath for binary write\nrepeat " +
        std::to_string(kBlocks) +
        " times\nwrite tBlock to file tPath\nend repeat\nclose file tPath\nend run";
    KwBenchTime(state, "script write blocks", kBytes, [&] { return KwBenchRunScript(script); });
}

void ScriptReadBlocks(benchmark::State& state) {
    std::string script = "on run\nput \"" + FileIn("blocks.bin") +
                         "\" into tPath\nopen file tPath for binary read\nrepeat forever\n"
                         "read from file tPath for 65536\nif the result <> empty then exit "
                         "repeat\nend repeat\nclose file tPath\nend run";
    KwBenchTime(state, "script read blocks", kBytes, [&] { return KwBenchRunScript(script); });
}

void DdWriteBlocks(benchmark::State& state) {
    KwBenchTime(state, "dd write blocks", kBytes, [] {
        // A file of its own, so that blocks.bin stays as the script wrote it for both block
        // readers.
        return KwBenchShell("dd if=/dev/zero of=" + FileIn("dd.bin") +
                            " bs=64k count=" + std::to_string(kBlocks) + " status=none");
    });
}

void DdReadBlocks(benchmark::State& state) {
    KwBenchTime(state, "dd read blocks", kBytes, [] {
        return KwBenchShell("dd if=" + FileIn("blocks.bin") + " of=/dev/null bs=64k status=none");
    });
}

void CatRead(benchmark::State& state) {
    KwBenchTime(state, "cat read", kBytes,
                [] { return KwBenchShell("cat " + FileIn("lines.txt") + " >/dev/null"); });
}

void PythonWriteLines(benchmark::State& state) {
    KwBenchTime(state, "python3 write lines", kBytes, [] {
        // The single quotes keep the program whole for the shell. A \n here is a real line break
        // between Python statements, while \\n reaches Python as the escape inside its string.
        // Starting the interpreter counts in the time.
        return KwBenchShell(
            "python3 -c 'import sys\nline = \"x\" * 99 + \"\\n\"\nwith open(sys.argv[1], "
            "\"w\") as f:\n for i in range(" +
            std::to_string(kLines) + "): f.write(line)' " + FileIn("python.txt"));
    });
}

void PythonReadLines(benchmark::State& state) {
    KwBenchTime(state, "python3 read lines", kBytes, [] {
        // A failed assert gives a nonzero exit status, so a wrong count fails the job as tCount
        // does in the script.
        return KwBenchShell("python3 -c 'import sys\nn = 0\nfor line in open(sys.argv[1]): n += 1\n"
                            "assert n == " +
                            std::to_string(kLines) + "' " + FileIn("lines.txt"));
    });
}

// ScriptWriteLines has to stay ahead of the three readers of lines.txt, and ScriptWriteBlocks
// ahead of the two readers of blocks.bin.
BENCHMARK(ScriptWriteLines)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PythonWriteLines)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ScriptReadLines)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PythonReadLines)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(CatRead)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ScriptWriteBlocks)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(DdWriteBlocks)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ScriptReadBlocks)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(DdReadBlocks)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    char folder[] = "/tmp/orvane-file-io-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    s_folder = folder;
    int status = KwBenchBesidePeersMain(argc, argv, [] {
        // The names must match those given to KwBenchTime exactly, as a pair with either name
        // unknown prints nothing. With 0.8 s against 0.5 s the ratio is 1.6, over the goal of 1.5,
        // and the line ends in MISSED; the exit status does not change.
        KwBenchPrintRatio("script write lines", "python3 write lines", 1.5);
        KwBenchPrintRatio("script read lines", "python3 read lines", 1.5);
        KwBenchPrintRatio("script write blocks", "dd write blocks", 1.5);
        KwBenchPrintRatio("script read blocks", "dd read blocks", 1.5);
    });
    KwBenchShell("rm -rf '" + s_folder + "'");
    return status;
}
