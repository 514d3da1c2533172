// Chunk expressions over large texts beside tclsh doing the same: item 3 of each line, and words.
#include "bench-support.h"
#include "exec/exec-context.h"
#include "foundation.h"
#include "peer-seconds.h"
#include "script/handler.h"
#include "script/script-tokenizer.h"
#include "script/variable.h"
#include "syntax/chunk.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// The seconds tclsh takes for the script's timed part: it prints its own microseconds.
double TclSeconds(const std::string& script, int runs) {
    return KwBenchPeerBest("tclsh", ".tcl", script, runs) / 1e6;
}

// The chunk script parsed inside a handler whose locals are the given variables, in the order the
// script first names them.
struct ParsedChunk {
    KwHandler handler;
    std::unique_ptr<KwChunk> chunk;

    explicit ParsedChunk(const char* script) {
        KwStringRef text;
        KwStringCreateWithCString(script, text);
        KwScriptTokenizer sp(text);
        sp.setHandler(&handler);
        chunk = std::make_unique<KwChunk>(false);
        if (chunk->parse(sp, false) != kKwParseOk)
            chunk.reset();
        KwValueRelease(text);
    }
};

// "item 3 of line i of x" for i = 1 to 10^5 over lines "a,b,N,c", summed: each line is found
// from where the last one ended, so the time per line stays level.
void ItemOfEachLine(benchmark::State& state) {
    const int lines = 100000;
    std::string rows;
    for (int i = 1; i <= lines; i++)
        rows += "a,b," + std::to_string(i) + ",c\n";
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    ParsedChunk parsed("item 3 of line i of x");
    if (parsed.chunk == nullptr) {
        state.SkipWithError("the chunk does not parse");
        return;
    }
    KwVariable *index, *text;
    KwVariableCreate(index);
    KwVariableCreate(text);
    // Arg 1: the text is built by appends, as a script builds it, rather than set whole.
    if (state.range(0) == 1) {
        for (int i = 1; i <= lines; i++) {
            KwStringRef row;
            KwStringCreateWithCString(("a,b," + std::to_string(i) + ",c\n").c_str(), row);
            text->set(ctxt, row, kKwVariableSetAfter);
            KwValueRelease(row);
        }
    } else
        text->setCString(rows.c_str());
    KwVariable* slots[] = {index, text};
    parsed.handler.setRunningSlots(slots, 2, nullptr, 0);
    double expected = double(lines) * (lines + 1) / 2;
    for (auto _ : state) {
        double total = 0;
        for (int i = 1; i <= lines; i++) {
            index->setNumber(i);
            double item;
            if (!ctxt.evalExprAsDouble(parsed.chunk.get(), 1, item))
                break;
            total += item;
        }
        if (total != expected)
            state.SkipWithError("the sum is wrong");
    }
    parsed.handler.setRunningSlots(nullptr, 0, nullptr, 0);
    index->destroy();
    text->destroy();
    double tcl =
        TclSeconds("proc main {} {\n"
                   "  set rows {}\n"
                   "  for {set i 1} {$i <= 100000} {incr i} { lappend rows \"a,b,$i,c\" }\n"
                   "  set text [join $rows \"\\n\"]\n"
                   "  set start [clock microseconds]\n"
                   "  set total 0\n"
                   "  foreach row [split $text \"\\n\"] {\n"
                   "    incr total [lindex [split $row ,] 2]\n"
                   "  }\n"
                   "  puts [expr {[clock microseconds] - $start}]\n"
                   "}\n"
                   "main\n",
                   3);
    state.counters["tclsh_seconds"] = tcl;
    state.counters["times_faster_than_tclsh"] = benchmark::Counter(
        tcl * double(state.iterations()), benchmark::Counter::kIsRate); // tcl time / own time
    state.SetItemsProcessed(state.iterations() * lines);
}

// "the number of words of x" over 1 MB of text.
void WordsOfAMegabyte(benchmark::State& state) {
    std::string words;
    for (int i = 0; words.size() < 1000000; i++)
        words += (i % 7 == 0 ? "word\n" : "some  text ");
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwStringRef text;
    KwStringCreateWithCString(words.c_str(), text);
    uindex_t count = 0;
    for (auto _ : state) {
        count = KwChunkCount(ctxt, kKwChunkTypeWord, text);
        benchmark::DoNotOptimize(count);
    }
    KwValueRelease(text);
    double tcl = TclSeconds("set text {}\n"
                            "for {set i 0} {[string length $text] < 1000000} {incr i} {\n"
                            "  append text [expr {$i % 7 == 0 ? \"word\\n\" : \"some  text \"}]\n"
                            "}\n"
                            "set start [clock microseconds]\n"
                            "set n [regexp -all {\\S+} $text]\n"
                            "puts [expr {[clock microseconds] - $start}]\n",
                            1); // building the megabyte takes tclsh long
    state.counters["words"] = double(count);
    state.counters["tclsh_seconds"] = tcl;
    state.counters["times_faster_than_tclsh"] =
        benchmark::Counter(tcl * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(state.iterations() * int64_t(words.size()));
}

BENCHMARK(ItemOfEachLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WordsOfAMegabyte)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return KwBenchMain(argc, argv, KwBenchNeeds::kEngineGlobals);
}
