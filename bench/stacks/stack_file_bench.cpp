// Whole stack files: a stack of 10^4 named, scripted cards saved to a file and loaded from it,
// beside a plain read of the same file; each prints its rate in bytes per second.
#include "bench-support.h"
#include "objects/font-table.h"
#include "stacks/card.h"
#include "stacks/stack-file.h"
#include "stacks/stack.h"
#include "system/file-io.h"

#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Times the engine's stack save and load on a file of its own making. Each benchmark builds a
// Workload, whose constructor assembles the stack and saves it once, so the file is there before
// the timed loop starts, and whose destructor removes it. The save loop writes that file again,
// the load loop makes a new stack from it each time, and the plain read leaves the engine out.
constexpr int kCardCount = 10000;

// The stack, saved once to a file in the temporary folder.
struct Workload {
    KwStack* stack = new KwStack;
    // The process id keeps two runs at the same time on separate files. The benchmarks of one run
    // use the path in turn, each Workload unlinking it before the next is made.
    std::string path = "/tmp/orvane-stack-file-bench-" + std::to_string(getpid()) + ".kw";
    KwStringRef path_string = nullptr;

    Workload() {
        stack->assignNameFromCString("Bench");
        KwStringRef script = nullptr;
        KwStringCreateWithCString("on openCard\n  put the number of this card\nend openCard",
                                  script);
        for (int i = 0; i < kCardCount; i++) {
            auto* card = new KwCard;
            card->assignId(stack->newObjectId());
            card->assignNameFromCString(("card " + std::to_string(i)).c_str());
            card->assignScript(script);
            stack->linkCard(card, nullptr);
        }
        KwValueRelease(script);
        KwStringCreateWithCString(path.c_str(), path_string);
        // Without a file the loops would have nothing to read and fileSize would give 0, so a
        // failed first save ends the program.
        if (save() != kKwIOStatusNormal)
            abort();
    }
    ~Workload() {
        unlink(path.c_str());
        KwValueRelease(path_string);
        delete stack;
    }
    KwIOStatus save() {
        KwIOStatus status = KwDispatcherSaveStack(stack, path_string, 8100);
        // Saves and loads share the font table, so it is emptied after each of them, failed ones
        // too.
        KwLogicalFontTableClear();
        return status;
    }
    int64_t fileSize() const {
        struct stat info;
        return stat(path.c_str(), &info) == 0 ? int64_t(info.st_size) : 0;
    }
};

void SaveStackFile(benchmark::State& state) {
    Workload work;
    for (auto _ : state)
        if (work.save() != kKwIOStatusNormal)
            state.SkipWithError("save failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * work.fileSize());
}
BENCHMARK(SaveStackFile)->Unit(benchmark::kMillisecond);

void LoadStackFile(benchmark::State& state) {
    Workload work;
    for (auto _ : state) {
        // Opened as the dispatcher opens a file for reading: mapped whole.
        int descriptor = open(work.path.c_str(), O_RDONLY);
        size_t size = size_t(work.fileSize());
        void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
        // The mapping outlives its descriptor, which can be closed at once.
        close(descriptor);
        KwFileHandle* handle = KwS_openmemoryread(view, uint32_t(size));
        KwStack* stack = nullptr;
        const char* message = nullptr;
        if (KwDispatcherReadFile(work.path_string, handle, nullptr, stack, message) !=
                kKwIOStatusNormal ||
            stack == nullptr)
            state.SkipWithError("load failed");
        // The handle was opened over the mapped bytes, so it is closed before they are unmapped.
        KwS_close(handle);
        munmap(view, size);
        // Freeing the stack is timed as part of the load; after a failed load the pointer may
        // still be null, which delete accepts.
        delete stack;
        KwLogicalFontTableClear();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * work.fileSize());
}
BENCHMARK(LoadStackFile)->Unit(benchmark::kMillisecond);

// The floor: the file's bytes read whole with one system call.
void PlainReadOfTheFile(benchmark::State& state) {
    Workload work;
    // Allocated and zeroed once, so the timed loop pays only for the open, the read and the close.
    std::vector<char> buffer(size_t(work.fileSize()));
    for (auto _ : state) {
        int descriptor = open(work.path.c_str(), O_RDONLY);
        benchmark::DoNotOptimize(read(descriptor, buffer.data(), buffer.size()));
        close(descriptor);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * work.fileSize());
}
BENCHMARK(PlainReadOfTheFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return KwBenchMain(argc, argv, KwBenchNeeds::kEngineGlobals);
}
