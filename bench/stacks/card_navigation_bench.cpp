// Going to the next card of a 10,000-card stack whose openCard handler is one line, beside
// sending that message itself: each run's handler loops 10^5 times over one statement.
#include "bench-support.h"
#include "stack-handler-bench.h"

#include "app/dispatcher.h"
#include "objects/object-globals.h"
#include "stacks/card-list.h"
#include "stacks/card.h"
#include "stacks/stack.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kCards = 10000;
constexpr int kSteps = 100000;

// An open main stack of kCards cards under the dispatcher; its script counts each openCard and
// holds the loops the benchmarks run.
struct NavigationStack {
    KwDispatcher root;
    KwStack stack;
    NavigationStack() {
        KwDispatcherInstallServices();
        Kwdispatcher = &root;
        stack.setOwner(&root);
        for (int i = 0; i < kCards; i++) {
            auto* card = new KwCard;
            card->assignId(stack.newObjectId());
            stack.linkCard(card, nullptr);
        }
        stack.setCurrentCard(stack.getCards());
        std::string loop = "repeat " + std::to_string(kSteps) + " times\n";
        std::string script = "local sOpened\n"
                             "on openCard\n  add 1 to sOpened\nend openCard\n"
                             "on goNext\n" + loop + "go next card\nend repeat\nend goNext\n"
                             "on sendOpen\n" + loop + "send \"openCard\" to this card\n"
                             "end repeat\nend sendOpen\n"
                             "on callOpen\n" + loop + "openCard\nend repeat\nend callOpen\n";
        KwStringRef text = nullptr;
        KwStringCreateWithCString(script.c_str(), text);
        stack.assignScript(text);
        KwValueRelease(text);
        stack.openInWindow(stack.getRect(), kKwWindowModeDefault, nullptr);
    }
    ~NavigationStack() {
        Kwrecent.clear();
        Kwdefaultstack.reset();
        Kwdispatcher = nullptr;
    }
};

void Run(benchmark::State& state, const char* handler) {
    KwBenchRunStackHandler<NavigationStack>(state, handler, kSteps);
}

// 10^5 times "go next card": each closes a card and opens the next, with its openCard handler.
void GoNextCard(benchmark::State& state) { Run(state, "goNext"); }
// 10^5 times the openCard message sent to the card by name, and called as a command.
void SendOpenCard(benchmark::State& state) { Run(state, "sendOpen"); }
void CallOpenCard(benchmark::State& state) { Run(state, "callOpen"); }

BENCHMARK(GoNextCard)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SendOpenCard)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CallOpenCard)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return KwBenchMain(argc, argv, KwBenchNeeds::kEngineGlobals); }
