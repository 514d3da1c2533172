// Sending messages along the message path: one handled two levels up, and one nothing handles.
#include "app/dispatcher.h"
#include "base/script-run-globals.h"
#include "bench-support.h"
#include "objects/object.h"
#include "script/variable.h"
#include "stacks/stack.h"

#include <benchmark/benchmark.h>

namespace {

// A button on a card of a main stack whose script handles "ping", under the dispatcher.
struct Path {
    KwDispatcher root;
    KwStack stack;
    KwObject card, button;
    Path() {
        KwDispatcherInstallServices();
        Kwdispatcher = &root;
        stack.setOwner(&root);
        card.setOwner(&stack);
        button.setOwner(&card);
        KwStringRef script = nullptr;
        KwStringCreateWithCString("on ping\nend ping", script);
        stack.assignScript(script);
        KwValueRelease(script);
    }
    ~Path() { Kwdispatcher = nullptr; }
};

void Send(benchmark::State& state, const char* message, KwExecStatus expected) {
    KwVariable* result;
    if (!KwVariableCreate(result)) {
        state.SkipWithError("no result variable");
        return;
    }
    Kwresult = result;
    {
        Path path;
        KwNameRef name = KwNAME(message);
        for (auto _ : state)
            for (int i = 0; i < 1000000; i++)
                if (path.button.message(name) != expected)
                    state.SkipWithError("the message took another way");
        state.SetItemsProcessed(state.iterations() * 1000000);
    }
    Kwresult = nullptr;
    result->destroy();
}

// 10^6 sends of a message the stack handles, two levels above the button.
void SendHandledTwoLevelsUp(benchmark::State& state) {
    Send(state, "ping", kKwExecStatusNormal);
}
// 10^6 sends that walk the whole path and find no handler.
void SendUnhandled(benchmark::State& state) {
    Send(state, "nobody", kKwExecStatusNotHandled);
}

BENCHMARK(SendHandledTwoLevelsUp)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SendUnhandled)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return KwBenchMain(argc, argv, KwBenchNeeds::kEngineGlobals);
}
