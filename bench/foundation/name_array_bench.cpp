// Name interning and array access by name: the paths of every variable access and property fetch.
#include "foundation-array-key.h"
#include "foundation.h"

#include "foundation/side-by-side.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {
// Ties the foundation's lifetime to a static object. BENCHMARK_MAIN supplies a main with no place
// for start-up calls, so the constructor makes them before main begins and the destructor undoes
// them after it returns.
struct Library {
    Library() { KwInitialize(); }
    ~Library() { KwFinalize(); }
};
Library library;

// A table of distinct names, released when a benchmark ends.
struct Names {
    // The names are the prefix followed by 0 to count - 1, such as "variable 0". The table holds
    // one reference to each until it is destroyed, so they stay interned throughout the benchmark.
    explicit Names(int count, const char* prefix = "variable ") {
        for (int i = 0; i < count; i++) {
            std::string text = prefix + std::to_string(i);
            KwNameRef name;
            KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(text.data()),
                                        uindex_t(text.size()), name);
            names.push_back(name);
        }
    }
    ~Names() {
        for (KwNameRef name : names)
            KwValueRelease(name);
    }
    std::vector<KwNameRef> names;
};

void CreateExistingName(benchmark::State& state) {
    Names table(int(state.range(0)));
    // These strings are borrowed from the names and not released here. They stay good because
    // `table` outlives the loop.
    std::vector<KwStringRef> texts;
    for (KwNameRef name : table.names)
        texts.push_back(KwNameGetString(name));
    size_t next = 0;
    for (auto _ : state) {
        KwNameRef name;
        KwNameCreate(texts[next], name);
        benchmark::DoNotOptimize(name);
        // This gives back the reference just made. The table still has its own, so the name lives
        // on and the next round finds it again.
        KwValueRelease(name);
        // Going round the texts in turn makes the larger table touch many different names, where a
        // fixed text would hit the same entry each time.
        next = next + 1 == texts.size() ? 0 : next + 1;
    }
}
BENCHMARK(CreateExistingName)->Arg(16)->Arg(4096);

void CreateCaselessVariant(benchmark::State& state) {
    Names table(1, "Variable");
    KwStringRef variant;
    KwStringCreateWithCString("VARIABLE", variant);
    for (auto _ : state) {
        KwNameRef name;
        KwNameCreate(variant, name);
        benchmark::DoNotOptimize(name);
        KwValueRelease(name);
    }
    KwValueRelease(variant);
}
BENCHMARK(CreateCaselessVariant);

void LookupName(benchmark::State& state) {
    Names table(1024);
    KwStringRef text;
    // This differs only in case from "variable 517", the 518th name in the table. The result of
    // the lookup is not released, unlike that of KwNameCreate.
    KwStringCreateWithCString("VARIABLE 517", text);
    for (auto _ : state)
        benchmark::DoNotOptimize(KwNameLookup(text));
    KwValueRelease(text);
}
BENCHMARK(LookupName);

// Stores true under each of the names. The caller owns the array and must release it.
KwArrayRef FilledArray(const Names& keys) {
    KwArrayRef array;
    KwArrayCreateMutable(array);
    for (KwNameRef key : keys.names)
        KwArrayStoreValue(array, false, key, kKwTrue);
    return array;
}

void FetchByName(benchmark::State& state) {
    Names keys(int(state.range(0)), "property ");
    KwArrayRef array = FilledArray(keys);
    size_t next = 0;
    for (auto _ : state) {
        KwValueRef value;
        // Every key asked for was stored by FilledArray, so this times fetches that hit. The value
        // is not released afterwards.
        benchmark::DoNotOptimize(KwArrayFetchValue(array, false, keys.names[next], value));
        next = next + 1 == keys.names.size() ? 0 : next + 1;
    }
    KwValueRelease(array);
}
BENCHMARK(FetchByName)->Arg(8)->Arg(1024);

void StoreByName(benchmark::State& state) {
    Names keys(int(state.range(0)), "property ");
    KwArrayRef array = FilledArray(keys);
    size_t next = 0;
    for (auto _ : state) {
        // The keys are all present already, so the array keeps its size and this times
        // replacement, not growth. With 8 or 1024 keys, both even, a key gets the same value in
        // every round: true for key 0, false for key 1.
        KwArrayStoreValue(array, false, keys.names[next], next % 2 == 0 ? kKwTrue : kKwFalse);
        next = next + 1 == keys.names.size() ? 0 : next + 1;
    }
    KwValueRelease(array);
}
BENCHMARK(StoreByName)->Arg(8)->Arg(1024);

void StoreIntoSharedCopy(benchmark::State& state) {
    Names keys(64, "property ");
    KwArrayRef array = FilledArray(keys);
    for (auto _ : state) {
        KwArrayRef snapshot;
        KwArrayCopy(array, snapshot);
        // The snapshot is still held while the store is made, and that order is the point of the
        // benchmark. If it were released first, the store would go into an array that shares
        // nothing.
        KwArrayStoreValue(array, false, keys.names[0], kKwFalse);
        KwValueRelease(snapshot);
    }
    KwValueRelease(array);
}
BENCHMARK(StoreIntoSharedCopy);
// An array used as a queue at a steady size: each step removes the oldest key and adds a key never
// used before, beside std::unordered_map doing the same. Removed slots must not pile up, so 10x the
// steps take about 10x the time, however long the queue has run.
void BM_ArrayAsQueue(benchmark::State& state) {
    // The queue keeps this many keys. With 20000 steps its contents are replaced twice over in one
    // iteration, with 200000 twenty times, while its size stays the same.
    const int64_t live = 10000;
    int64_t steps = state.range(0);
    auto make_name = [](int64_t number) {
        std::string text = "key " + std::to_string(number);
        KwNameRef name;
        KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(text.data()),
                                    uindex_t(text.size()), name);
        return name;
    };
    KwArrayRef array;
    KwArrayCreateMutable(array);
    std::deque<KwNameRef> keys;
    std::unordered_map<std::string, int64_t> map;
    std::deque<std::string> map_keys;
    // These counters run on from one iteration to the next and are not reset, so a key that has
    // been removed does not come back.
    int64_t next = 0, map_next = 0;
    // The reference from `make_name` passes to `keys`, which holds it until the key is removed or
    // the benchmark ends.
    auto push = [&] {
        KwNameRef key = make_name(next++);
        KwArrayStoreValue(array, false, key, kKwTrue);
        keys.push_back(key);
    };
    auto map_push = [&] {
        map_keys.push_back("key " + std::to_string(map_next));
        map.emplace(map_keys.back(), map_next++);
    };
    // Both containers are filled before any timing starts, so the steps measure the steady state
    // and not the first growth.
    for (int64_t i = 0; i < live; i++) {
        push();
        map_push();
    }
    KwBenchSideBySide(
        state, steps,
        [&] {
            for (int64_t i = 0; i < steps; i++) {
                // Removal comes first, as it needs the name, and only then is the reference
                // dropped. The first step removes "key 0" and adds "key 10000", taking the size
                // from 10000 to 9999 and back.
                KwArrayRemoveValue(array, false, keys.front());
                KwValueRelease(keys.front());
                keys.pop_front();
                push();
            }
        },
        [&] {
            for (int64_t i = 0; i < steps; i++) {
                // The erase reads the string at the front of the deque, so the pop has to follow
                // it.
                map.erase(map_keys.front());
                map_keys.pop_front();
                map_push();
            }
        });
    // The last 10000 keys are still held by the deque and are released here.
    for (KwNameRef key : keys)
        KwValueRelease(key);
    KwValueRelease(array);
}
BENCHMARK(BM_ArrayAsQueue)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// Key sets whose placement in a table differs: made in order and differing in their last
// characters, numbers alone, every seventh number, differing in their first characters, long keys
// with a common prefix, and random ones.
enum KeyPattern { kInOrder, kNumbers, kStrided, kFirstCharacters, kLong, kRandom };
// Indexed by the value of KeyPattern, so the two lists must keep the same order.
const char* const kKeyPatternNames[] = {"in order",         "numbers", "strided",
                                        "first characters", "long",    "random"};

std::string Prefixed(const char* prefix, int64_t number) {
    std::string text = prefix;
    return text.append(std::to_string(number));
}

// Makes the key for number `i`. The generator is drawn on for kRandom alone; the other patterns
// follow from `i`, so that 3 gives "k3", "3", "k21" or "3-item".
std::string PatternKey(KeyPattern pattern, int64_t i, std::mt19937_64& random) {
    switch (pattern) {
    case kInOrder:
        return Prefixed("k", i);
    case kNumbers:
        return std::to_string(i);
    case kStrided:
        return Prefixed("k", i * 7);
    case kFirstCharacters:
        return std::to_string(i) + "-item";
    case kLong:
        return Prefixed("a key with a long common prefix ", i);
    case kRandom:
        break;
    }
    char text[24];
    // The shift leaves 48 bits, which is at most 12 hex digits and a terminating null, well within
    // the buffer.
    std::snprintf(text, sizeof text, "%llx", (unsigned long long)(random() >> 16));
    return text;
}

std::vector<std::string> PatternKeys(KeyPattern pattern, int64_t count) {
    std::vector<std::string> keys;
    // The seed is fixed, so every run gets the same random keys and results can be compared.
    std::mt19937_64 random(43);
    for (int64_t i = 1; i <= count; i++)
        keys.push_back(PatternKey(pattern, i, random));
    return keys;
}

const char_t* CharsOf(const std::string& text) {
    return reinterpret_cast<const char_t*>(text.data());
}

// The element operations of a script's `put i into a[key]` and `add a[key] to total`: each key
// stored as a real by its characters, then read back in the order made (`in_order`) or at random.
void KeyPatternStoreAndFetch(benchmark::State& state, bool in_order) {
    auto pattern = KeyPattern(state.range(0));
    std::vector<std::string> keys = PatternKeys(pattern, state.range(1));
    // Pointers are shuffled, not the strings, so the stores go in the order made in both variants.
    // `keys` must not grow from here on, as that could move the strings pointed to.
    std::vector<const std::string*> reads;
    for (const std::string& key : keys)
        reads.push_back(&key);
    if (!in_order)
        std::shuffle(reads.begin(), reads.end(), std::mt19937_64(7));
    double total = 0;
    for (auto _ : state) {
        // Each iteration starts from an empty array, so growing it and letting it go are part of
        // the time.
        KwArrayRef array;
        KwArrayCreateMutable(array);
        for (size_t i = 0; i < keys.size(); i++) {
            uindex_t count = uindex_t(keys[i].size());
            // The hash is worked out here and handed to the store, so both calls must be given the
            // same characters. Nothing else touches the array in between.
            hash_t hash = KwArrayPrefetchNativeKey(array, CharsOf(keys[i]), count);
            KwArrayStoreRealWithNativeKey(array, false, CharsOf(keys[i]), count, hash, double(i));
        }
        for (const std::string* key : reads) {
            KwValueRef value;
            double real;
            // `real` is read only when the call returns true, as it has no value of its own before
            // that.
            if (KwArrayFetchValueOrRealWithNativeChars(array, false, CharsOf(*key),
                                                       uindex_t(key->size()), value, real))
                total += real;
        }
        KwValueRelease(array);
    }
    benchmark::DoNotOptimize(total);
    state.SetLabel(kKeyPatternNames[pattern]);
    // Time divided by keys and iterations, covering both the store and the read. The counter holds
    // seconds: 10000 keys in 1 ms give 1e-7, which the console shows as 100n.
    state.counters["ns_per_key"] =
        benchmark::Counter(double(keys.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}

void BM_KeyPatternsReadInOrder(benchmark::State& state) {
    KeyPatternStoreAndFetch(state, true);
}
void BM_KeyPatternsReadAtRandom(benchmark::State& state) {
    KeyPatternStoreAndFetch(state, false);
}
// Six patterns at two sizes make twelve runs. Comparing the sizes for one pattern shows how its
// cost per key changes as the array grows.
BENCHMARK(BM_KeyPatternsReadInOrder)
    ->ArgsProduct({{kInOrder, kNumbers, kStrided, kFirstCharacters, kLong, kRandom},
                   {10000, 1000000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyPatternsReadAtRandom)
    ->ArgsProduct({{kInOrder, kNumbers, kStrided, kFirstCharacters, kLong, kRandom},
                   {10000, 1000000}})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
