// Bidirectional levels: the first strong direction of a text and the embedding level of each unit.
#include "foundation-bidi.h"
#include "foundation-memory.h"
#include "string-internal.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <vector>

namespace {

// Bidirectional classes in ICU's numbering.
enum BidiClass : uint8_t {
    // Classes from u_charDirection are cast straight to these, so the numbers must stay equal to
    // ICU's. The order counts too: the range checks below need B, S, WS and ON side by side and
    // the isolate controls last.
    L = 0, R = 1, EN = 2, ES = 3, ET = 4, AN = 5, CS = 6, B = 7, S = 8, WS = 9, ON = 10,
    LRE = 11, LRO = 12, AL = 13, RLE = 14, RLO = 15, PDF = 16, NSM = 17, BN = 18,
    FSI = 19, LRI = 20, RLI = 21, PDI = 22,
};

// Highest stack index in use: a push is refused once depth is 125, well within the array. Each
// push raises the level by at most 2, so from a paragraph level of 0 or 1 the levels still fit
// uint8_t.
constexpr uint32_t kMaxDepth = 125;
constexpr uint32_t kStackSize = 256;

bool IsNeutralOrIsolate(uint8_t bidi_class) {
    return (bidi_class >= B && bidi_class <= ON) || bidi_class >= FSI;
}

bool IsIsolateControl(uint8_t bidi_class) {
    return bidi_class >= FSI;
}

// The first strong direction of UTF-16 units from the index on, isolates skipped.
uint32_t FirstStrongDirection(const unichar_t* units, uindex_t length, uindex_t index) {
    // Isolates opened by LRI or RLI and not yet closed; a strong letter counts only while this is
    // zero. In LRI, Hebrew letter, PDI, Latin letter, the Hebrew one is passed over and the answer
    // is left to right.
    uint32_t depth = 0;
    while (index < length) {
        codepoint_t codepoint = units[index];
        uindex_t width = 1;
        if (KwUnicodeIsLeadSurrogate(codepoint) && index + 1 < length &&
            KwUnicodeIsTrailSurrogate(units[index + 1])) {
            codepoint = KwUnicodeSurrogatesToCodepoint(units[index], units[index + 1]);
            width = 2;
        }
        index += width;
        switch (u_charDirection(codepoint)) {
        case U_LEFT_TO_RIGHT_ISOLATE:
        case U_RIGHT_TO_LEFT_ISOLATE:
            depth += 1;
            break;
        case U_POP_DIRECTIONAL_ISOLATE:
            // A PDI without an open isolate is ignored: lowering the unsigned zero would wrap and
            // hide the strong letters after it.
            if (depth > 0)
                depth -= 1;
            break;
        case U_LEFT_TO_RIGHT:
            if (depth == 0)
                return kKwBidiLeftToRight;
            break;
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC:
            if (depth == 0)
                return kKwBidiRightToLeft;
            break;
        default:
            break;
        }
    }
    // Reached for an empty text, a start index at or past the length, or a text with no strong
    // letter outside isolates.
    return kKwBidiLeftToRight;
}

// One open embedding, override or isolate. Entry 0 stands for the paragraph and is never popped.
struct StatusEntry {
    uint8_t level;
    uint8_t override_direction; // 0 none, 1 left to right, 2 right to left
    bool isolate;
};

// Level 0 gives 1 and level 1 gives 3: right-to-left text sits on odd levels.
uint8_t LeastGreaterOdd(uint8_t level) {
    return (level & 1) ? level + 2 : level + 1;
}

// Levels 0 and 1 both give 2: left-to-right text nested in anything sits on an even level above
// it.
uint8_t LeastGreaterEven(uint8_t level) {
    return (level & 1) ? level + 1 : level + 2;
}

// Explicit embeddings, overrides and isolates: the level of every unit, and the embedding and
// override controls turned into BN.
void ResolveExplicitLevels(const unichar_t* units, uindex_t length, uint8_t paragraph_level,
                           uint8_t* classes, uint8_t* levels) {
    StatusEntry stack[kStackSize];
    uint32_t depth = 0;
    stack[0] = {paragraph_level, 0, false};
    // Controls that cannot be pushed are counted instead, so that their PDI or PDF uses up the
    // count and leaves the pushed entries alone. valid_isolates is the number of isolate entries
    // on the stack.
    uint32_t overflow_isolates = 0, overflow_embeddings = 0, valid_isolates = 0;

    auto push = [&](uint8_t level, uint8_t override_direction, bool isolate) {
        depth += 1;
        stack[depth] = {level, override_direction, isolate};
    };
    // A control nested in an overflowed one counts as overflowed too, hence the test of both
    // counters.
    auto can_push = [&] {
        return depth < kMaxDepth && overflow_isolates == 0 && overflow_embeddings == 0;
    };

    for (uindex_t i = 0; i < length; i++) {
        // Bound before any push or pop, so it keeps naming the entry that was current when the
        // unit was reached. Cases that need the level after the change read stack[depth] again.
        const StatusEntry& top = stack[depth];
        switch (classes[i]) {
        case RLE:
        case LRE:
        case RLO:
        case LRO: {
            bool odd = classes[i] == RLE || classes[i] == RLO;
            uint8_t level = odd ? LeastGreaterOdd(top.level) : LeastGreaterEven(top.level);
            uint8_t override_direction =
                classes[i] == RLO ? 2 : classes[i] == LRO ? 1 : 0;
            // Inside an overflowed isolate an embedding is not even counted: PDF does nothing
            // there, and the counter would never be brought back down by it.
            if (can_push())
                push(level, override_direction, false);
            else if (overflow_isolates == 0)
                overflow_embeddings += 1;
            classes[i] = BN;
            levels[i] = stack[depth].level;
            break;
        }
        case RLI:
        case LRI:
        case FSI: {
            // The control itself belongs to the text around the isolate, so it takes the level
            // from before the push.
            levels[i] = top.level;
            bool odd = classes[i] == RLI ||
                       (classes[i] == FSI &&
                        FirstStrongDirection(units, length, i) == kKwBidiRightToLeft);
            if (can_push()) {
                // The new entry has no override, so an RLO or LRO outside does not force the
                // direction of the text inside the isolate.
                push(odd ? LeastGreaterOdd(top.level) : LeastGreaterEven(top.level), 0, true);
                valid_isolates += 1;
            } else {
                overflow_isolates += 1;
            }
            break;
        }
        case PDI:
            if (overflow_isolates > 0) {
                overflow_isolates -= 1;
            } else if (valid_isolates > 0) {
                // Embeddings still open inside the isolate end with it, overflowed ones here and
                // pushed ones in the loop. The loop stops in time because valid_isolates above
                // zero means an isolate entry is on the stack, and PDF cannot remove one.
                overflow_embeddings = 0;
                while (!stack[depth].isolate)
                    depth -= 1;
                depth -= 1;
                valid_isolates -= 1;
            }
            // Read after the pops, so a matched PDI gets the same level as the control that opened
            // its isolate.
            levels[i] = stack[depth].level;
            break;
        case PDF:
            // Overflowed embeddings close before pushed ones. A PDF inside an isolate cannot close
            // an embedding outside it: after RLE RLI, the top entry is the isolate and PDF pops
            // nothing.
            if (overflow_isolates == 0) {
                if (overflow_embeddings > 0)
                    overflow_embeddings -= 1;
                else if (!top.isolate && depth > 0)
                    depth -= 1;
            }
            classes[i] = BN;
            levels[i] = stack[depth].level;
            break;
        case BN:
            levels[i] = top.level;
            break;
        case B:
            break; // stays at level 0
        default:
            // An override replaces the class before the weak rules see it: digits after RLO at
            // level 0 become R at level 1 and so stay at level 1, where plain digits would rise to
            // 2.
            levels[i] = top.level;
            if (top.override_direction == 1)
                classes[i] = L;
            else if (top.override_direction == 2)
                classes[i] = R;
            break;
        }
    }
}

// One level run with its BN units left out: the rules step over the positions in order.
class Sequence {
public:
    Sequence(uint8_t* classes, std::vector<uindex_t>& positions, uint8_t sos, uint8_t eos)
        : m_classes(classes), m_positions(positions), m_sos(sos), m_eos(eos) {}

    // Has to run before resolveNeutralTypes, which expects L, R, EN, AN, neutrals and isolate
    // controls and no other class.
    void resolveWeakTypes();
    void resolveNeutralTypes(const uint8_t* levels);

private:
    uint8_t& at(size_t k) { return m_classes[m_positions[k]]; }
    size_t size() const { return m_positions.size(); }

    // Borrowed from the caller, as are the positions; the rules write their results straight into
    // this array.
    uint8_t* m_classes;
    std::vector<uindex_t>& m_positions;
    // Directions assumed before the first and after the last unit, 0 or 1, which are also the
    // values of L and R.
    uint8_t m_sos, m_eos;
};

void Sequence::resolveWeakTypes() {
    // W1: marks take the class before them; after an isolate control they are neutral.
    uint8_t previous = m_sos;
    // previous is read back after the change, so several marks in a row all take the class of the
    // unit before the first.
    for (size_t k = 0; k < size(); k++) {
        if (at(k) == NSM)
            at(k) = IsIsolateControl(previous) ? uint8_t(ON) : previous;
        previous = at(k);
    }
    // W2 and W3: European digits after Arabic letters are Arabic digits; Arabic letters are R.
    uint8_t strong = m_sos;
    // The nearest strong class decides: AL EN turns into AL AN here and R AN below, while R EN
    // stays as it is. AL must therefore not become R before this loop has passed.
    for (size_t k = 0; k < size(); k++) {
        uint8_t& c = at(k);
        if (c == L || c == R || c == AL)
            strong = c;
        else if (c == EN && strong == AL)
            c = AN;
    }
    for (size_t k = 0; k < size(); k++)
        if (at(k) == AL)
            at(k) = R;
    // W4: one separator between two numbers of a kind joins them.
    uint8_t original_previous = m_sos;
    // EN CS EN becomes three EN, but in EN CS CS EN neither separator has numbers on both sides
    // and both end up as ON. ES joins European numbers only.
    for (size_t k = 0; k < size(); k++) {
        uint8_t original = at(k);
        if (k + 1 < size() && (original == ES || original == CS)) {
            uint8_t next = at(k + 1);
            if (original_previous == EN && next == EN)
                at(k) = EN;
            else if (original == CS && original_previous == AN && next == AN)
                at(k) = AN;
        }
        original_previous = original;
    }
    // W5: terminators next to a European number become part of it.
    for (size_t k = 0; k < size();) {
        if (at(k) != ET) {
            k++;
            continue;
        }
        size_t run_end = k;
        while (run_end < size() && at(run_end) == ET)
            run_end++;
        // One number at either end is enough for the whole run: ET ET EN becomes EN EN EN. Digits
        // already turned into AN do not count.
        bool touches_number = (k > 0 && at(k - 1) == EN) || (run_end < size() && at(run_end) == EN);
        if (touches_number)
            for (size_t j = k; j < run_end; j++)
                at(j) = EN;
        k = run_end;
    }
    // W6 and W7.
    for (size_t k = 0; k < size(); k++)
        if (at(k) == ES || at(k) == ET || at(k) == CS)
            at(k) = ON;
    // A European number after L, or at the start of a run whose sos is L, becomes L, so it gets no
    // level of its own in left-to-right text.
    strong = m_sos;
    for (size_t k = 0; k < size(); k++) {
        uint8_t& c = at(k);
        if (c == L || c == R)
            strong = c;
        else if (c == EN && strong == L)
            c = L;
    }
}

// The direction a neighbour gives a neutral run: numbers count as right to left.
uint8_t NeutralDirection(uint8_t bidi_class) {
    return bidi_class == R || bidi_class == EN || bidi_class == AN ? R : L;
}

// The levels must still be the embedding levels here. For R WS EN at level 0 both neighbours count
// as R, so WS becomes R and the implicit levels come out as 1, 1, 2.
void Sequence::resolveNeutralTypes(const uint8_t* levels) {
    // N1: a neutral run between two units of one direction takes it.
    for (size_t k = 0; k < size();) {
        if (!IsNeutralOrIsolate(at(k))) {
            k++;
            continue;
        }
        size_t run_end = k;
        while (run_end < size() && IsNeutralOrIsolate(at(run_end)))
            run_end++;
        uint8_t before = k == 0 ? m_sos : NeutralDirection(at(k - 1));
        uint8_t after = run_end == size() ? m_eos : NeutralDirection(at(run_end));
        if (before == after)
            for (size_t j = k; j < run_end; j++)
                at(j) = before;
        k = run_end;
    }
    // N2: the rest follow the embedding direction.
    for (size_t k = 0; k < size(); k++)
        if (IsNeutralOrIsolate(at(k)))
            at(k) = (levels[m_positions[k]] & 1) ? R : L;
}

// I1 and I2: the implicit levels from the resolved classes.
void ResolveImplicitLevels(const uint8_t* classes, uint8_t* levels, uindex_t length) {
    // Adds to the embedding level what the class needs: at level 0, R goes to 1 and a number to 2;
    // at level 1, L and numbers go to 2 and R stays. BN units keep the level they have.
    for (uindex_t i = 0; i < length; i++) {
        uint8_t c = classes[i];
        if (c == BN)
            continue;
        if ((levels[i] & 1) == 0) {
            if (c == R)
                levels[i] += 1;
            else if (c == AN || c == EN)
                levels[i] += 2;
        } else if (c == L || c == EN || c == AN) {
            levels[i] += 1;
        }
    }
}

void ResolveLevelRuns(uint8_t* classes, uint8_t* levels, uindex_t length, uint8_t paragraph_level) {
    std::vector<uindex_t> positions;
    for (uindex_t start = 0; start < length;) {
        uindex_t end = start + 1;
        while (end < length && levels[end] == levels[start])
            end++;
        // The vector is reused from run to run. A run of nothing but BN leaves it empty, and the
        // rules then do nothing.
        positions.clear();
        for (uindex_t i = start; i < end; i++)
            if (classes[i] != BN)
                positions.push_back(i);
        uint8_t sos = std::max(levels[start], paragraph_level) & 1;
        uint8_t eos = std::max(levels[end - 1], paragraph_level) & 1;
        Sequence sequence(classes, positions, sos, eos);
        sequence.resolveWeakTypes();
        sequence.resolveNeutralTypes(levels);
        start = end;
    }
    // Done once after the loop, so the run boundaries and the neutral rule have read unchanged
    // embedding levels.
    ResolveImplicitLevels(classes, levels, length);
}

// The string's UTF-16 units, lent for a UTF-16 string and copied into a new buffer otherwise.
class Units {
public:
    // m_copy is set only when take made a buffer; lent units are not freed here.
    ~Units() { KwMemoryDeallocate(m_copy); }
    // Lent units point into the string's own record and no reference is taken, so the string must
    // outlive this object. On false no units are available.
    bool take(KwStringRef string) {
        const KwStringRecord* record = KwStringResolve(string);
        m_length = record->length;
        if (!KwStringRecordIsNative(record)) {
            m_units = KwStringUnicodeChars(record);
            return true;
        }
        void* block;
        if (!KwMemoryAllocate(size_t(m_length) * sizeof(unichar_t), block))
            return false;
        m_copy = static_cast<unichar_t*>(block);
        KwStringGetChars(string, 0, m_length, m_copy);
        m_units = m_copy;
        return true;
    }
    const unichar_t* units() const { return m_units; }
    uindex_t length() const { return m_length; }

private:
    const unichar_t* m_units = nullptr;
    unichar_t* m_copy = nullptr;
    uindex_t m_length = 0;
};

} // namespace

extern "C" uint32_t KwStringFindFirstStrongDirection(KwStringRef string, uindex_t start_index) {
    const KwStringRecord* record = KwStringResolve(string);
    if (KwStringRecordIsNative(record)) // the native character set has no right-to-left letter
        return kKwBidiLeftToRight;
    return FirstStrongDirection(KwStringUnicodeChars(record), record->length, start_index);
}

extern "C" bool KwStringResolvesLeftToRight(KwStringRef string) {
    if (KwStringRecordCanBeNative(KwStringResolve(string)))
        return true;
    // A text without a strong letter also counts as left to right.
    return KwStringFindFirstStrongDirection(string, 0) != kKwBidiRightToLeft;
}

// Gives one level per UTF-16 unit, not per code point. On success the caller takes over the level
// buffer; on failure neither result is written.
extern "C" bool KwBidiResolveLevels(KwStringRef string, int32_t paragraph_level,
                                    uint8_t*& r_levels, uindex_t& r_count) {
    Units text;
    if (!text.take(string))
        return false;
    uindex_t length = text.length();
    // An explicit level is cut to its low bit, so an odd one gives 1 and an even one 0.
    uint8_t level = paragraph_level == kKwBidiParagraphLevelAutomatic
                        ? uint8_t(FirstStrongDirection(text.units(), length, 0))
                        : uint8_t(paragraph_level & 1);

    void* class_block;
    if (!KwMemoryAllocate(length, class_block))
        return false;
    uint8_t* classes = static_cast<uint8_t*>(class_block);
    void* level_block;
    if (!KwMemoryAllocate(length, level_block)) {
        KwMemoryDeallocate(classes);
        return false;
    }
    uint8_t* levels = static_cast<uint8_t*>(level_block);
    // The explicit step skips units of class B without writing a level, so they rely on this zero.
    std::fill(levels, levels + length, 0);

    const unichar_t* units = text.units();
    for (uindex_t i = 0; i < length; i++) {
        if (KwUnicodeIsLeadSurrogate(units[i]) && i + 1 < length &&
            KwUnicodeIsTrailSurrogate(units[i + 1])) {
            // Both halves of a pair get the class of the whole code point, so the later steps can
            // work unit by unit.
            classes[i] = classes[i + 1] =
                uint8_t(u_charDirection(KwUnicodeSurrogatesToCodepoint(units[i], units[i + 1])));
            i++;
        } else {
            classes[i] = uint8_t(u_charDirection(units[i]));
        }
    }

    // This order is needed: the runs are cut where the explicit levels change, and the embedding
    // controls must already be BN.
    ResolveExplicitLevels(units, length, level, classes, levels);
    ResolveLevelRuns(classes, levels, length, level);
    KwMemoryDeallocate(classes);
    r_levels = levels;
    r_count = length;
    return true;
}
