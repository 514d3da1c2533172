// Script file IO over 100 MB: lines and 64 KB blocks written and read through the commands, beside
// dd and cat on the same file and python3's line loop, in the same run.
#include "base/script-run-globals.h"
#include "bench-support.h"
#include "objects/object.h"
#include "script/handler.h"
#include "script/variable.h"
#include "system/open-file-table.h"
#include "system/system-interface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

namespace {

constexpr int kLines = 1000000; // of 99 characters and a line feed: 100 MB
constexpr int kBlocks = 1600;   // of 64 KiB: 100 MiB
std::string s_folder;
std::map<std::string, double> s_seconds; // the mean of each job, for the comparison at the end

std::string FileIn(const char* name) {
    return s_folder + "/" + name;
}

// Runs the script's handler "run" once an iteration; false when it failed.
bool RunScript(const std::string& script) {
    KwStringRef text;
    KwStringCreateWithCString(script.c_str(), text);
    KwObject owner;
    KwObject object;
    object.setOwner(&owner); // scripts are parsed for objects in a tree only
    object.assignScript(text);
    KwValueRelease(text);
    bool ran = object.handle(kKwHandlerKindMessage, KwNAME("run"), nullptr, &object) ==
               kKwExecStatusNormal;
    KwOpenFilesCloseAll();
    return ran;
}

template <typename Job> void Time(benchmark::State& state, const char* name, Job job) {
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!job())
            state.SkipWithError("the job failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    s_seconds[name] = total / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * 100000000);
}

bool Shell(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

const std::string kLine(99, 'x');

void ScriptWriteLines(benchmark::State& state) {
    std::string script = "on run\nput \"" + kLine + "\" & cr into tLine\nput \"" +
                         FileIn("lines.txt") + "\" into tPath\nopen file tPath for write\nrepeat " +
                         std::to_string(kLines) +
                         " times\nwrite tLine to file tPath\nend repeat\nclose file tPath\nend run";
    Time(state, "script write lines", [&] { return RunScript(script); });
}

void ScriptReadLines(benchmark::State& state) {
    std::string script = "on run\nput \"" + FileIn("lines.txt") +
                         "\" into tPath\nopen file tPath for read\nput 0 into tCount\n"
                         "repeat forever\nread from file tPath for 1 line\n"
                         "if the result <> empty then exit repeat\nadd 1 to tCount\nend repeat\n"
                         "close file tPath\nif tCount <> " +
                         std::to_string(kLines) + " then nosuchcommand\nend run";
    Time(state, "script read lines", [&] { return RunScript(script); });
}

void ScriptWriteBlocks(benchmark::State& state) {
    std::string script =
        "on run\nput empty into tBlock\nrepeat 65536 times\nput \"x\" after "
        "tBlock\nend repeat\nput \"" +
        FileIn("blocks.bin") + "\" into tPath\nopen file tPath for binary write\nrepeat " +
        std::to_string(kBlocks) +
        " times\nwrite tBlock to file tPath\nend repeat\nclose file tPath\nend run";
    Time(state, "script write blocks", [&] { return RunScript(script); });
}

void ScriptReadBlocks(benchmark::State& state) {
    std::string script = "on run\nput \"" + FileIn("blocks.bin") +
                         "\" into tPath\nopen file tPath for binary read\nrepeat forever\n"
                         "read from file tPath for 65536\nif the result <> empty then exit "
                         "repeat\nend repeat\nclose file tPath\nend run";
    Time(state, "script read blocks", [&] { return RunScript(script); });
}

void DdWriteBlocks(benchmark::State& state) {
    Time(state, "dd write blocks", [] {
        return Shell("dd if=/dev/zero of=" + FileIn("dd.bin") +
                     " bs=64k count=" + std::to_string(kBlocks) + " status=none");
    });
}

void DdReadBlocks(benchmark::State& state) {
    Time(state, "dd read blocks", [] {
        return Shell("dd if=" + FileIn("blocks.bin") + " of=/dev/null bs=64k status=none");
    });
}

void CatRead(benchmark::State& state) {
    Time(state, "cat read", [] { return Shell("cat " + FileIn("lines.txt") + " >/dev/null"); });
}

void PythonWriteLines(benchmark::State& state) {
    Time(state, "python3 write lines", [] {
        return Shell("python3 -c 'import sys\nline = \"x\" * 99 + \"\\n\"\nwith open(sys.argv[1], "
                     "\"w\") as f:\n for i in range(" +
                     std::to_string(kLines) + "): f.write(line)' " + FileIn("python.txt"));
    });
}

void PythonReadLines(benchmark::State& state) {
    Time(state, "python3 read lines", [] {
        return Shell("python3 -c 'import sys\nn = 0\nfor line in open(sys.argv[1]): n += 1\n"
                     "assert n == " +
                     std::to_string(kLines) + "' " + FileIn("lines.txt"));
    });
}

BENCHMARK(ScriptWriteLines)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PythonWriteLines)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ScriptReadLines)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PythonReadLines)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(CatRead)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ScriptWriteBlocks)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(DdWriteBlocks)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ScriptReadBlocks)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(DdReadBlocks)->Iterations(3)->Unit(benchmark::kMillisecond);

void PrintRatio(const char* engine, const char* peer, double goal) {
    if (s_seconds.count(engine) == 0 || s_seconds.count(peer) == 0)
        return;
    double ratio = s_seconds[engine] / s_seconds[peer];
    printf("%-20s %7.3f s  %-20s %7.3f s  %5.2fx (goal %.1fx)%s\n", engine, s_seconds[engine], peer,
           s_seconds[peer], ratio, goal, ratio <= goal ? "" : "  MISSED");
}

} // namespace

int main(int argc, char** argv) {
    char folder[] = "/tmp/orvane-file-io-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    s_folder = folder;
    if (!KwInitialize())
        return 1;
    KwEngineInstallServices();
    KwInitializeNames();
    KwScriptErrorListsCreate();
    KwObjectPoolInitialize();
    KwVariable* result = nullptr;
    KwVariableCreate(result);
    Kwresult = result;
    if (!KwS_initialize())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatio("script write lines", "python3 write lines", 1.5);
    PrintRatio("script read lines", "python3 read lines", 1.5);
    PrintRatio("script write blocks", "dd write blocks", 1.5);
    PrintRatio("script read blocks", "dd read blocks", 1.5);
    KwS_finalize();
    Kwresult = nullptr;
    result->destroy();
    KwObjectPoolFinalize();
    KwScriptErrorListsDestroy();
    KwFinalizeNames();
    KwFinalize();
    Shell("rm -rf '" + s_folder + "'");
    return 0;
}
