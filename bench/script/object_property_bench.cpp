// Getting and setting a property of a control by script, 10^6 times in a repeat loop, beside
// reading a variable in the same loop: the back colour (a plain property) and the effective text
// font (inherited from the stack). The control is a group, the one control a stack holds in this
// engine without the control classes; its rows are the object's own.
#include "bench-support.h"
#include "stack-handler-bench.h"

#include "app/dispatcher.h"
#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "stacks/card.h"
#include "stacks/group.h"
#include "stacks/stack.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kSteps = 1000000;

// An open main stack of one card holding group 1; its script holds one loop per benchmark.
struct PropertyStack {
    KwDispatcher root;
    KwStack stack;
    PropertyStack() {
        KwDispatcherInstallServices();
        Kwdispatcher = &root;
        stack.setOwner(&root);
        auto* card = new KwCard;
        card->assignId(stack.newObjectId());
        stack.linkCard(card, nullptr);
        stack.setCurrentCard(card);
        auto* group = new KwGroup;
        group->assignId(stack.newObjectId());
        group->setOwner(&stack);
        stack.appendControl(group);
        card->insertObject(group);
        std::string loop = "repeat " + std::to_string(kSteps) + " times\n";
        auto handler = [&](const char* name, const char* statement) {
            return std::string("on ") + name + "\nput \"red\" into tVar\n" + loop + statement +
                   "\nend repeat\nend " + name + "\n";
        };
        std::string script = handler("readVariable", "get tVar") +
                             handler("getBackColor", "get the backColor of group 1") +
                             handler("setBackColor", "set the backColor of group 1 to tVar") +
                             handler("getEffectiveFont", "get the effective textFont of group 1") +
                             handler("setTextFont", "set the textFont of group 1 to tVar");
        KwStringRef text = nullptr;
        KwStringCreateWithCString(script.c_str(), text);
        stack.assignScript(text);
        KwValueRelease(text);
        KwStringRef font = nullptr;
        KwStringCreateWithCString("Helvetica", font);
        KwExecContext ctxt(&stack, nullptr, nullptr);
        stack.setTextFont(ctxt, font);
        KwValueRelease(font);
        stack.openInWindow(stack.getRect(), kKwWindowModeDefault, nullptr);
    }
    ~PropertyStack() {
        Kwdefaultstack.reset();
        Kwdispatcher = nullptr;
    }
};

void Run(benchmark::State& state, const char* handler) {
    KwBenchRunStackHandler<PropertyStack>(state, handler, kSteps);
}

// The peer: the loop and one variable read.
void ReadVariable(benchmark::State& state) { Run(state, "readVariable"); }
void GetBackColor(benchmark::State& state) { Run(state, "getBackColor"); }
void SetBackColor(benchmark::State& state) { Run(state, "setBackColor"); }
void GetEffectiveTextFont(benchmark::State& state) { Run(state, "getEffectiveFont"); }
void SetTextFont(benchmark::State& state) { Run(state, "setTextFont"); }

BENCHMARK(ReadVariable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(GetBackColor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SetBackColor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(GetEffectiveTextFont)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SetTextFont)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return KwBenchMain(argc, argv, KwBenchNeeds::kEngineGlobals); }
