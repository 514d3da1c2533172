// Stack-file IO throughput: 10^6 typed values and strings written and read through a memory
// handle, beside a plain memcpy of the same bytes (the target: within 4x of it) and beside making
// alone the values that reading makes. The argument is the length of the strings.
#include "bench-support.h"
#include "system/io-primitives.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kValueCount = 1000000;

// Integers, reals and strings in turn as typed values, each followed by a Unicode-aware string;
// and the bytes they make.
struct Workload {
    std::vector<KwValueRef> values;
    KwStringRef text = nullptr;
    std::vector<uint8_t> bytes;

    explicit Workload(size_t text_length) {
        KwStringCreateWithCString(std::string(text_length, 'x').c_str(), text);
        for (int i = 0; i < kValueCount; i++) {
            KwNumberRef number;
            switch (i % 3) {
            case 0:
                KwNumberCreateWithInteger(i, number), values.push_back(number);
                break;
            case 1:
                KwNumberCreateWithReal(i + 0.5, number), values.push_back(number);
                break;
            default:
                values.push_back(KwValueRetain(text));
                break;
            }
        }
        KwFileHandle* handle = KwS_openmemorywrite();
        write(handle);
        void* buffer;
        uint32_t length;
        KwS_closetakingbuffer(handle, buffer, length);
        bytes.assign(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + length);
        free(buffer);
    }
    ~Workload() {
        for (KwValueRef value : values)
            KwValueRelease(value);
        KwValueRelease(text);
    }
    // Out of line, so that a profile shows the writing and the reading apart from the set-up.
    [[gnu::noinline]] bool write(KwFileHandle* handle) const {
        for (KwValueRef value : values)
            if (KwIOWriteValue(value, handle) != kKwIOStatusNormal ||
                KwIOWriteString(text, handle, true, 0) != kKwIOStatusNormal)
                return false;
        return true;
    }
    // The values read makes, made and freed without reading them.
    [[gnu::noinline]] bool makeValuesAlone() const {
        const char_t* chars = KwStringGetNativeCharPtr(text);
        uindex_t length = KwStringGetLength(text);
        auto make_string = [&] {
            KwStringRef string;
            if (!KwStringCreateWithNativeChars(chars, length, string))
                return false;
            KwValueRelease(string);
            return true;
        };
        for (int i = 0; i < kValueCount; i++) {
            KwNumberRef number;
            bool made = i % 3 == 0   ? KwNumberCreateWithInteger(i, number)
                        : i % 3 == 1 ? KwNumberCreateWithReal(i + 0.5, number)
                                     : make_string();
            if (made && i % 3 != 2)
                KwValueRelease(number);
            if (!made || !make_string())
                return false;
        }
        return true;
    }
    [[gnu::noinline]] bool read(KwFileHandle* handle) const {
        for (int i = 0; i < kValueCount; i++) {
            KwValueRef value;
            KwStringRef string;
            if (KwIOReadValue(value, handle) != kKwIOStatusNormal)
                return false;
            KwValueRelease(value);
            if (KwIOReadString(string, handle, true, 0) != kKwIOStatusNormal)
                return false;
            KwValueRelease(string);
        }
        return true;
    }
};

// Into one handle rewound each time, so that its buffer has grown once, as memcpy's target has.
void WriteTypedValuesAndStrings(benchmark::State& state) {
    Workload work(size_t(state.range(0)));
    KwFileHandle* handle = KwS_openmemorywrite();
    work.write(handle); // grows the buffer before the timing starts
    for (auto _ : state) {
        KwS_seek_set(handle, 0);
        if (!work.write(handle))
            state.SkipWithError("write failed");
    }
    KwS_close(handle);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(work.bytes.size()));
}
BENCHMARK(WriteTypedValuesAndStrings)->Arg(26)->Arg(256)->Unit(benchmark::kMillisecond);

void ReadTypedValuesAndStrings(benchmark::State& state) {
    Workload work(size_t(state.range(0)));
    for (auto _ : state) {
        KwFileHandle* handle = KwS_openmemoryread(work.bytes.data(), uint32_t(work.bytes.size()));
        if (!work.read(handle))
            state.SkipWithError("read failed");
        KwS_close(handle);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(work.bytes.size()));
}
BENCHMARK(ReadTypedValuesAndStrings)->Arg(26)->Arg(256)->Unit(benchmark::kMillisecond);

void MemcpySameBytes(benchmark::State& state) {
    Workload work(size_t(state.range(0)));
    std::vector<uint8_t> copy(work.bytes.size());
    for (auto _ : state) {
        memcpy(copy.data(), work.bytes.data(), work.bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(work.bytes.size()));
}
BENCHMARK(MemcpySameBytes)->Arg(26)->Arg(256)->Unit(benchmark::kMillisecond);

// The floor of reading: every value read becomes a value of its own. This makes and frees only
// those values (the strings from their characters, the numbers from their numbers), in the order
// the read makes them, and counts the bytes of the whole stream as the read does.
void MakeSameValuesAlone(benchmark::State& state) {
    Workload work(size_t(state.range(0)));
    for (auto _ : state)
        if (!work.makeValuesAlone())
            state.SkipWithError("out of memory");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(work.bytes.size()));
}
BENCHMARK(MakeSameValuesAlone)->Arg(26)->Arg(256)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return KwBenchMain(argc, argv);
}
