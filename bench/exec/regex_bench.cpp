// matchText and replaceText over 1 MB of text, each beside PCRE2 called directly on the same
// units as valid UTF-16 (checked once, as the engine does): the engine's wrapping should cost at
// most 1.3 times as much.
#include "bench-support.h"
#include "exec/exec-context.h"
#include "exec/exec-regex.h"
#include "exec/exec-strings.h"

// This must stand before the include: pcre2.h reads it to map names such as pcre2_match to the
// 16-bit library, whose units match those of std::u16string.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <string>

namespace {

// The filler lines hold no "needle", so a search has to go through the whole text before it
// matches the last line. Group 1 is then "needle" and group 2 is "42".
constexpr const char* kFindPattern = "(needle)-([0-9]+)";
// This matches each run of digits, so a replacement does a little work on line after line, where
// the find pattern has a single match.
constexpr const char* kReplacePattern = "[0-9]+";

// About 1 MB of lines, each with a number, and one needle at the very end; wide text starts with
// a character outside the native set, so that it is held as UTF-16.
std::u16string MakeText(bool wide) {
    // The space also ends the hex escape, which would otherwise take in any hex digits that
    // followed it.
    std::u16string text = wide ? u"\x3B1 " : u"";
    for (int line = 0; text.size() < 1000000; line++)
        text += u"the quick brown fox " + std::u16string(u"jumps over lazy dog ") +
                std::u16string(std::to_string(line).begin(), std::to_string(line).end()) + u"\n";
    text += u"needle-42\n";
    return text;
}

// The length is passed in UTF-16 units, not bytes. The caller owns the string returned and must
// release it.
KwStringRef MakeSubject(const std::u16string& text) {
    KwStringRef string = nullptr;
    KwStringCreateWithChars(reinterpret_cast<const unichar_t*>(text.data()),
                            uindex_t(text.size()), string);
    return string;
}

KwStringRef MakeCString(const char* text) {
    KwStringRef string = nullptr;
    KwStringCreateWithCString(text, string);
    return string;
}

// A pattern compiled for direct use, with the match data that its matches write to. It is built
// before the timed loop, so compiling is not part of the direct figures, and both blocks are freed
// when the benchmark function returns.
struct DirectPattern {
    pcre2_code* code;
    pcre2_match_data* match_data;

    explicit DirectPattern(const char* pattern) {
        // Each char is widened to one unit, which is right for ASCII patterns such as the two
        // above.
        std::u16string units(pattern, pattern + std::char_traits<char>::length(pattern));
        int error;
        PCRE2_SIZE offset;
        // With PCRE2_UTF the subject is read as UTF-16, and PCRE2 checks it for validity at each
        // match unless the match call turns that off.
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(units.data()), units.size(),
                             PCRE2_UTF, &error, &offset, nullptr);
        // There is room for 50 pairs of offsets. The find pattern needs three: the whole match and
        // its two groups.
        match_data = pcre2_match_data_create(50, nullptr);
    }
    ~DirectPattern() {
        pcre2_match_data_free(match_data);
        pcre2_code_free(code);
    }
};

void EngineMatchText(benchmark::State& state) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwStringRef subject = MakeSubject(MakeText(state.range(0) != 0));
    KwStringRef pattern = MakeCString(kFindPattern);
    for (auto _ : state) {
        // The slots start out null in every turn and are released at its end, so captured strings
        // do not build up over the run.
        KwStringRef slots[2] = {nullptr, nullptr};
        bool matched = false;
        KwStringsEvalMatchText(ctxt, subject, pattern, slots, 2, matched);
        benchmark::DoNotOptimize(matched);
        KwValueRelease(slots[0]);
        KwValueRelease(slots[1]);
    }
    KwValueRelease(pattern);
    KwValueRelease(subject);
    // The cache is cleared after the loop and not within it, so that the turns can share a
    // compiled pattern while the next benchmark does not inherit it.
    KwRegexCacheClear();
}

void DirectMatchText(benchmark::State& state) {
    std::u16string text = MakeText(state.range(0) != 0);
    DirectPattern pattern(kFindPattern);
    for (auto _ : state) {
        // PCRE2_NO_UTF_CHECK leaves out the validity scan, which would otherwise pass over the
        // megabyte again on every call and swamp the comparison.
        int count = pcre2_match(pattern.code, reinterpret_cast<PCRE2_SPTR>(text.data()),
                                text.size(), 0, PCRE2_NO_UTF_CHECK, pattern.match_data, nullptr);
        // Offsets come in pairs of start and end, pair 0 being the whole match. If "needle-42"
        // starts at L, group 1 is L to L+6 and group 2 is L+7 to L+9. Both are copied out, as a
        // counterpart to the engine's two slots.
        const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(pattern.match_data);
        std::u16string group1 = text.substr(offsets[2], offsets[3] - offsets[2]);
        std::u16string group2 = text.substr(offsets[4], offsets[5] - offsets[4]);
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(group1);
        benchmark::DoNotOptimize(group2);
    }
}

void EngineReplaceText(benchmark::State& state) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwStringRef subject = MakeSubject(MakeText(state.range(0) != 0));
    KwStringRef pattern = MakeCString(kReplacePattern);
    KwStringRef replacement = MakeCString("#");
    for (auto _ : state) {
        KwStringRef result = nullptr;
        KwStringsEvalReplaceText(ctxt, subject, pattern, replacement, result);
        benchmark::DoNotOptimize(result);
        KwValueRelease(result);
    }
    KwValueRelease(replacement);
    KwValueRelease(pattern);
    KwValueRelease(subject);
    KwRegexCacheClear();
}

void DirectReplaceText(benchmark::State& state) {
    std::u16string text = MakeText(state.range(0) != 0);
    DirectPattern pattern(kReplacePattern);
    PCRE2_SPTR units = reinterpret_cast<PCRE2_SPTR>(text.data());
    for (auto _ : state) {
        std::u16string result;
        // `position` is the end of the last match, and everything before it has already been
        // written to `result`. A return value of zero or less, which includes no match, ends the
        // loop.
        PCRE2_SIZE position = 0;
        while (position < text.size() && pcre2_match(pattern.code, units, text.size(), position,
                                                     PCRE2_NO_UTF_CHECK, pattern.match_data,
                                                     nullptr) > 0) {
            const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(pattern.match_data);
            // An empty match would leave `position` where it was and the loop would not end. The
            // pattern used here needs at least one digit, so this is only a guard.
            if (offsets[0] == offsets[1])
                break;
            // The text between two matches is copied as it stands and the match becomes one '#':
            // "dog 12" turns into "dog #".
            result.append(text, position, offsets[0] - position);
            result += u'#';
            position = offsets[1];
        }
        // What follows the last match still has to be copied. After "needle-42" that is just the
        // line break.
        result.append(text, position, text.size() - position);
        benchmark::DoNotOptimize(result);
    }
}

// Argument 0: native text; 1: UTF-16 text.
BENCHMARK(EngineMatchText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectMatchText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineReplaceText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectReplaceText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return KwBenchMain(argc, argv, KwBenchNeeds::kEngineGlobals); }
