// Stack-file IO primitives: exact bytes of every form, round trips, Mac text, and damaged input.
#include "base/mac-roman.h"
#include "base/script-run-globals.h"
#include "stack_io_test_support.h"
#include "system/io-growing-read.h"
#include "system/io-string-bytes.h"

#include "memory-internal.h"

#include <algorithm>
#include <cstring>

namespace {

#include "../../fixtures/mac_roman_cases.inc"

// One write and the bytes it must leave, spelled as hex text. The write is a callable, so
// WrittenBy can run it on a handle and hand back the bytes for comparison with what Hex makes of
// the text.
struct WriteCase {
    const char* what;
    std::function<KwIOStatus(KwFileHandle*)> write;
    const char* expected;
};

// The table fixes the stored form itself, which a round trip can't do: a writer and reader that
// changed together would still agree with each other. Integers are stored high byte first, reals
// low byte first.
TEST(StackIOPrimitives, WritesExactBytes) {
    // The lambdas below capture the bare reference, so this owner has to outlive the loop over the
    // cases. The letter suits the string rows because its forms differ: E9 as native text, C3 A9
    // as UTF-8, 00 E9 as UTF-16.
    Owned<__KwString> e_acute(MakeUTF8String("\xC3\xA9"));
    KwStringRef e = e_acute.get();
    // A counted block's length includes its terminator, so "ab" with one has count 3; an empty
    // block is a bare zero count even when a terminator is asked for. Compact lengths above 0x3FFF
    // take two 16-bit halves: the low 15 bits with the top bit set, then the length shifted right
    // by 15. Thus 0x8000 gives 80 00, then 00 01. The unicode-aware string uses a compact length
    // and no terminator.
    const WriteCase cases[] = {
        {"u8", [](KwFileHandle* h) { return KwIOWriteUInt8(0xA5, h); }, "A5"},
        {"i8", [](KwFileHandle* h) { return KwIOWriteInt8(-2, h); }, "FE"},
        {"u16", [](KwFileHandle* h) { return KwIOWriteUInt16(0x1234, h); }, "12 34"},
        {"i16", [](KwFileHandle* h) { return KwIOWriteInt16(-2, h); }, "FF FE"},
        {"u32", [](KwFileHandle* h) { return KwIOWriteUInt32(0x01020304, h); }, "01 02 03 04"},
        {"i32", [](KwFileHandle* h) { return KwIOWriteInt32(-1, h); }, "FF FF FF FF"},
        {"real64 little-endian", [](KwFileHandle* h) { return KwIOWriteReal64(1.5, h); },
         "00 00 00 00 00 00 F8 3F"},
        {"real32 little-endian", [](KwFileHandle* h) { return KwIOWriteReal32(1.5f, h); },
         "00 00 C0 3F"},
        {"integer beside real",
         [](KwFileHandle* h) {
             // The real is written only if the integer went through, so a failure of the first
             // write is what the case reports. The row shows that the two byte orders stay apart
             // within one stream.
             KwIOStatus s = KwIOWriteUInt32(1, h);
             return s != kKwIOStatusNormal ? s : KwIOWriteReal64(1.5, h);
         },
         "00 00 00 01 00 00 00 00 00 00 F8 3F"},
        {"colour",
         [](KwFileHandle* h) {
             return KwIOWriteColor({0x0001, 0x0203, 0xFFFF}, h);
         },
         "00 01 02 03 FF FF"},
        {"compact 0", [](KwFileHandle* h) { return KwIOWriteCompactLength(0, h); }, "00 00"},
        {"compact 0x3FFF", [](KwFileHandle* h) { return KwIOWriteCompactLength(0x3FFF, h); },
         "3F FF"},
        {"compact 0x4000", [](KwFileHandle* h) { return KwIOWriteCompactLength(0x4000, h); },
         "C0 00 00 00"},
        {"compact 0x8000", [](KwFileHandle* h) { return KwIOWriteCompactLength(0x8000, h); },
         "80 00 00 01"},
        {"compact 2^31-1", [](KwFileHandle* h) { return KwIOWriteCompactLength(0x7FFFFFFF, h); },
         "FF FF FF FF"},
        {"empty block width 1",
         [](KwFileHandle* h) { return KwIOWriteCountedBytes("", 0, h, 1, true); }, "00"},
        {"empty block width 2",
         [](KwFileHandle* h) { return KwIOWriteCountedBytes("", 0, h, 2, true); }, "00 00"},
        {"empty block width 4",
         [](KwFileHandle* h) { return KwIOWriteCountedBytes("", 0, h, 4, true); }, "00 00 00 00"},
        {"block with terminator",
         [](KwFileHandle* h) { return KwIOWriteCountedBytes("ab", 2, h, 1, true); }, "03 61 62 00"},
        {"block without terminator",
         [](KwFileHandle* h) { return KwIOWriteCountedBytes("ab", 2, h, 2, false); },
         "00 02 61 62"},
        {"block width 4",
         [](KwFileHandle* h) { return KwIOWriteCountedBytes("ab", 2, h, 4, true); },
         "00 00 00 03 61 62 00"},
        {"block of width 3 writes nothing",
         [](KwFileHandle* h) { return KwIOWriteCountedBytes("ab", 2, h, 3, true); }, ""},
        {"null C string", [](KwFileHandle* h) { return KwIOWriteCString(nullptr, h, 2); }, "00 00"},
        {"C string", [](KwFileHandle* h) { return KwIOWriteCString("ab", h, 2); },
         "00 03 61 62 00"},
        {"unicode-aware string", [e](KwFileHandle* h) { return KwIOWriteString(e, h, true, 2); },
         "00 02 C3 A9"},
        {"native string", [e](KwFileHandle* h) { return KwIOWriteString(e, h, false, 2); },
         "00 02 E9 00"},
        {"empty unicode-aware string",
         [](KwFileHandle* h) { return KwIOWriteString(kKwEmptyString, h, true, 2); }, "00 00"},
        {"legacy native string",
         [e](KwFileHandle* h) { return KwIOWriteLegacyString(e, h, false, 1); }, "02 E9 00"},
        {"legacy UTF-16 string",
         [e](KwFileHandle* h) { return KwIOWriteLegacyString(e, h, true, 2); }, "00 03 00 E9 00"},
        {"UTF-8 counted string", [e](KwFileHandle* h) { return KwIOWriteUTF8String(e, h, 1); },
         "03 C3 A9 00"},
        {"name", [](KwFileHandle* h) { return KwIOWriteName(KwNAME("ab"), h, true, 0); },
         "00 02 61 62"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WrittenBy(c.write), Hex(c.expected));
    }
}

// The lengths sit on both sides of the places where the encoding changes: 0x3FFF to 0x4000, where
// two bytes become four, and 0x7FFF to 0x8000, where the second half first becomes non-zero.
TEST(StackIOPrimitives, CompactLengthsOfEveryRangeRoundTrip) {
    const uint32_t lengths[] = {0,      1,      0x3FFF,  0x4000,     0x7FFF,
                                0x8000, 0xFFFF, 0x10000, 0x12345678, 0x7FFFFFFF};
    for (uint32_t length : lengths) {
        SCOPED_TRACE(length);
        // For 0x12345678 the low 15 bits are 0x5678, stored with the top bit as D6 78, and the
        // length shifted right by 15 is 0x2468, so the four bytes are D6 78 24 68.
        Bytes bytes =
            WrittenBy([length](KwFileHandle* h) { return KwIOWriteCompactLength(length, h); });
        EXPECT_EQ(bytes.size(), length <= 0x3FFF ? 2u : 4u);
        BytesReader reader(bytes);
        uint32_t read = 0;
        EXPECT_EQ(KwIOReadCompactLength(read, reader.handle()), kKwIOStatusNormal);
        EXPECT_EQ(read, length);
    }
    // The long form has room for 31 bits, 15 in the first half and 16 in the second. A length of
    // 0x80000000 needs a 32nd, so the writer must refuse it before any byte goes out, or the
    // stream would hold half a value.
    KwIOStatus status;
    EXPECT_TRUE(
        WrittenBy([](KwFileHandle* h) { return KwIOWriteCompactLength(0x80000000, h); }, &status)
            .empty());
    EXPECT_EQ(status, kKwIOStatusError); // its top bit would be lost
}

// A count that can't hold the text's length is not an error: the text is shortened and the count
// agrees with what was kept, so whatever follows in the stream can still be found.
TEST(StackIOPrimitives, TooLongTextsAreCutToTheirPrefix) {
    // The prefix is the stored count, and kept is the number of text bytes without the terminator.
    // Width 1 counts up to 255, one of which is the terminator, leaving 254 of 300. Width 4 needs
    // no cut: 70000 + 1 is 0x00011171.
    struct Cut {
        uint32_t length;
        uint8_t width;
        Bytes prefix;
        uint32_t kept;
    };
    const Cut cuts[] = {{300, 1, Hex("FF"), 254},
                        {70000, 2, Hex("FF FF"), 65534},
                        {70000, 4, Hex("00 01 11 71"), 70000}};
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.length);
        std::string text(cut.length, 'x');
        Owned<__KwString> string(MakeString(text.c_str()));
        Bytes bytes = WrittenBy(
            [&](KwFileHandle* h) { return KwIOWriteString(string.get(), h, false, cut.width); });
        // This has to stop the test on a mismatch, as the lines below index by these sizes. For
        // the first cut the total is 1 + 254 + 1 = 256, with the last kept letter at index 254 and
        // the terminator at 255.
        ASSERT_EQ(bytes.size(), cut.prefix.size() + cut.kept + 1);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + cut.width), cut.prefix);
        EXPECT_EQ(bytes[cut.width], 'x');
        EXPECT_EQ(bytes[cut.width + cut.kept - 1], 'x');
        EXPECT_EQ(bytes.back(), 0);
    }
}

// The values stand back to back in one buffer, so a read that takes too many or too few bytes
// spoils those after it. The sizes are 1 + 2 + 2 + 4 + 4 + 8 + 6 = 27, which the final position
// confirms.
TEST(StackIOPrimitives, FixedSizeValuesReadBack) {
    Bytes bytes =
        Hex("FE FF FE 12 34 FF FF FF FF 01 02 03 04 00 00 00 00 00 00 F8 3F 00 01 02 03 FF FF");
    BytesReader reader(bytes);
    KwFileHandle* h = reader.handle();
    int8_t i8 = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    double real = 0;
    KwColor color = {};
    // The order of these reads is the layout of the buffer above and can't be changed alone. The
    // signed reads come from bytes with the high bit set, so a missing sign extension would show.
    EXPECT_EQ(KwIOReadInt8(i8, h), kKwIOStatusNormal);
    EXPECT_EQ(KwIOReadInt16(i16, h), kKwIOStatusNormal);
    EXPECT_EQ(KwIOReadUInt16(u16, h), kKwIOStatusNormal);
    EXPECT_EQ(KwIOReadInt32(i32, h), kKwIOStatusNormal);
    EXPECT_EQ(KwIOReadUInt32(u32, h), kKwIOStatusNormal);
    EXPECT_EQ(KwIOReadReal64(real, h), kKwIOStatusNormal);
    EXPECT_EQ(KwIOReadColor(color, h), kKwIOStatusNormal);
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i32, -1);
    EXPECT_EQ(u32, 0x01020304u);
    EXPECT_EQ(real, 1.5);
    EXPECT_EQ(color.red, 1);
    EXPECT_EQ(color.green, 0x0203);
    EXPECT_EQ(color.blue, 0xFFFF);
    EXPECT_EQ(reader.position(), int64_t(bytes.size()));
}

TEST(StackIOPrimitives, StringsOfEveryFormRoundTrip) {
    // "é", the euro sign (native 0x80) and omega (no native form).
    const std::string texts[] = {"", "A", "\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC", "\xCE\xA9mega"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Owned<__KwString> string(MakeUTF8String(text));
        // Omega is the one character among these texts that native text can't hold, so finding its
        // UTF-8 bytes is enough to tell which text loses something.
        bool native = text.find("\xCE\xA9") == std::string::npos;
        // Pairs a writer with the reader of the same form. The flag and width must be the same on
        // both sides, because the stream records neither. When keeps_unicode is false, a character
        // outside the native set does not survive.
        struct Form {
            const char* what;
            std::function<KwIOStatus(KwFileHandle*)> write;
            std::function<KwIOStatus(KwStringRef&, KwFileHandle*)> read;
            bool keeps_unicode;
        };
        // Both lambdas of a form run within this pass of the loop, while the owner above still
        // holds the string, so capturing the bare reference is enough.
        KwStringRef s = string.get();
        const Form forms[] = {
            {"unicode-aware", [s](KwFileHandle* h) { return KwIOWriteString(s, h, true, 2); },
             [](KwStringRef& r, KwFileHandle* h) { return KwIOReadString(r, h, true, 2); }, true},
            {"native", [s](KwFileHandle* h) { return KwIOWriteString(s, h, false, 4); },
             [](KwStringRef& r, KwFileHandle* h) { return KwIOReadString(r, h, false, 4); }, false},
            {"legacy UTF-16", [s](KwFileHandle* h) { return KwIOWriteLegacyString(s, h, true, 2); },
             [](KwStringRef& r, KwFileHandle* h) { return KwIOReadLegacyString(r, h, true, 2); },
             true},
            {"legacy native",
             [s](KwFileHandle* h) { return KwIOWriteLegacyString(s, h, false, 1); },
             [](KwStringRef& r, KwFileHandle* h) { return KwIOReadLegacyString(r, h, false, 1); },
             false},
            {"UTF-8 counted", [s](KwFileHandle* h) { return KwIOWriteUTF8String(s, h, 2); },
             [](KwStringRef& r, KwFileHandle* h) { return KwIOReadCStringAsString(r, h, 2); },
             true},
        };
        for (const Form& form : forms) {
            SCOPED_TRACE(form.what);
            Bytes bytes = WrittenBy(form.write);
            BytesReader reader(bytes);
            Owned<__KwString> read;
            ASSERT_EQ(form.read(read.out(), reader.handle()), kKwIOStatusNormal);
            // Equal text isn't sufficient: a reader that left the terminator behind would return
            // the right string and then misread the next value in a real stream.
            EXPECT_EQ(reader.position(), int64_t(bytes.size()));
            // Writing omega as native text replaces it with a question mark, so "Ωmega" returns as
            // "?mega". The euro sign comes through the native forms unchanged because it has a
            // native byte.
            std::string expected = native || form.keeps_unicode ? text : "?mega";
            EXPECT_EQ(UTF8Of(read.get()), expected);
        }
    }
}

// A handle that keeps no bytes in memory: every read goes through its callback.
struct CalledBytes {
    Bytes bytes;
    size_t position = 0;
    // Copies what is left when more is asked for and reports the count either way: with 3 bytes
    // left, a request for 5 delivers 3 and answers end of data. The position never passes the
    // size, so the subtraction can't wrap.
    static KwIOStatus read(void* context, void* buffer, uint32_t length, uint32_t& r_count) {
        auto& source = *static_cast<CalledBytes*>(context);
        r_count = uint32_t(std::min(size_t(length), source.bytes.size() - source.position));
        memcpy(buffer, source.bytes.data() + source.position, r_count);
        source.position += r_count;
        return r_count == length ? kKwIOStatusNormal : kKwIOStatusEndOfData;
    }
    static int64_t tell(void* context) {
        return int64_t(static_cast<CalledBytes*>(context)->position);
    }
    // Seeking is refused, so a string read that tried to step back or skip ahead would fail here
    // instead of working by luck.
    static KwIOStatus seek(void*, int64_t) { return kKwIOStatusError; }
};

// The ASCII check reads a word at a time with overlapping ends: a high bit at any position of any
// length is seen, and nothing past the end is read (the sanitizer watches the exact block).
TEST(StackIOPrimitives, AsciiCheckSeesEveryByte) {
    // Lengths from zero to 70 cover blocks shorter than a word, exact multiples of one and every
    // remainder between. The empty block counts as ASCII.
    for (size_t length = 0; length <= 70; length++) {
        // The vector is created at the exact length, without spare capacity from growth, so that
        // reading one byte too far leaves the allocation.
        std::vector<uint8_t> bytes(length, 'a');
        EXPECT_TRUE(KwIOIsAscii(bytes.data(), uindex_t(length))) << length;
        for (size_t at = 0; at < length; at++) {
            // 0x80 has the high bit and nothing else set. The letter is put back afterwards, so
            // the check always faces a single such byte and can't be helped by one left from an
            // earlier position.
            bytes[at] = 0x80;
            EXPECT_FALSE(KwIOIsAscii(bytes.data(), uindex_t(length))) << length << " at " << at;
            bytes[at] = 'a';
        }
    }
}

// Unicode-aware strings are made straight from the bytes of a handle that keeps them in memory
// and copied out of any other: the same strings either way, for ASCII text of every length around
// the word steps of the ASCII check and for text with one other character anywhere in it.
TEST(StackIOPrimitives, StringsReadInPlaceMatchThoseCopiedOut) {
    // The handle is opened with a pointer to this table, so it is static and outlives the handles
    // of all passes. The one refusing seek function fills both of the last two slots.
    static const KwFileCallbacks callbacks = {CalledBytes::read, CalledBytes::tell,
                                              CalledBytes::seek, CalledBytes::seek};
    for (size_t length = 0; length <= 40; length++) {
        // The position of the non-ASCII character runs through the text, and the extra last step
        // leaves it pure ASCII. Replacing one letter puts in two bytes: length 3 with position 1
        // gives 61 C3 A9 61.
        for (size_t other = 0; other <= length; other++) { // at the length: none
            std::string text(length, 'a');
            if (other < length)
                text.replace(other, 1, "\xC3\xA9");
            SCOPED_TRACE(text);
            Owned<__KwString> string(MakeUTF8String(text));
            KwStringRef s = string.get();
            Bytes bytes =
                WrittenBy([s](KwFileHandle* h) { return KwIOWriteString(s, h, true, 0); });
            BytesReader in_memory(bytes);
            // This holds its own copy of the bytes and is the context of the handle, so it must
            // stay in place until the handle is closed.
            CalledBytes called{bytes};
            KwFileHandle* by_call = KwS_opencallbackstream(&callbacks, &called);
            Owned<__KwString> in_place, copied;
            ASSERT_EQ(KwIOReadString(in_place.out(), in_memory.handle(), true, 0),
                      kKwIOStatusNormal);
            ASSERT_EQ(KwIOReadString(copied.out(), by_call, true, 0), kKwIOStatusNormal);
            KwS_close(by_call);
            EXPECT_EQ(UTF8Of(in_place.get()), text);
            EXPECT_EQ(UTF8Of(copied.get()), text);
            // Equal text could still hide a difference in how the string is kept. Both ways of
            // reading must choose the same internal form as well.
            EXPECT_EQ(KwStringIsNative(in_place.get()), KwStringIsNative(copied.get()));
            EXPECT_EQ(in_memory.position(), int64_t(bytes.size()));
            EXPECT_EQ(called.position, bytes.size());
        }
    }
}

// Out of memory while making a string of a taken-over block, at each allocation in turn: refused
// with the error pending (never a string answered with it still set), and the block freed.
TEST(StackIOPrimitives, StringOfATakenBlockFailsCleanlyOutOfMemory) {
    // The plain text and the one with an accented letter give the conversion different work, so
    // their allocations are made to fail separately.
    for (std::string text : {"plain", "caf\xC3\xA9"}) {
        SCOPED_TRACE(text);
        // The loop has no fixed end because the number of allocations isn't known here. It stops
        // at the first n that the call never reaches: if it makes two, n = 1 and 2 must fail and n
        // = 3 must succeed.
        for (uint32_t n = 1;; n++) {
            SCOPED_TRACE(n);
            // The block is made before the failure is armed, so it isn't counted among the
            // allocations. It comes from malloc and passes to the callee whatever the outcome, so
            // the test never frees it. The size passed on leaves out the terminator, though the
            // block contains it.
            auto* block = static_cast<uint8_t*>(malloc(text.size() + 1));
            memcpy(block, text.c_str(), text.size() + 1);
            KwStringRef string = nullptr;
            KwMemoryFailAllocation(n);
            bool made = KwIOStringCreateWithUTF8AndRelease(block, uint32_t(text.size()), string);
            // Disarmed straight after the call, before the checks and messages below allocate
            // memory of their own. The answer tells whether the call got as far as its nth
            // allocation.
            bool failure_reached = KwMemoryDisarmFailure();
            KwErrorRef error = nullptr;
            // Catching takes the error away, so the next round starts with none pending and can't
            // mistake this one for its own.
            bool pending = KwErrorCatch(error);
            KwValueRelease(error);
            if (!failure_reached) {
                ASSERT_TRUE(made);
                EXPECT_EQ(UTF8Of(string), text);
                KwValueRelease(string);
                break;
            }
            EXPECT_FALSE(made);
            EXPECT_TRUE(pending);
            // Reached only if the expectation above has already failed; the string is released so
            // that one failure doesn't also show up as a leak.
            if (made)
                KwValueRelease(string);
        }
    }
}

TEST(StackIOPrimitives, CountedBlocksHandOutZeroEndedBuffers) {
    // A null text and an empty one mean different results. A count of zero gives no buffer at all,
    // while a count of 1 that covers just the terminator gives a real buffer of length 0.
    struct BlockCase {
        const char* bytes;
        uint8_t width;
        bool terminate;
        const char* text; // null: no buffer
        uint32_t length;
        int64_t consumed;
    };
    const BlockCase cases[] = {
        {"03 61 62 7A", 1, true, "ab", 2, 4}, // the stored terminator is not trusted to be zero
        {"00 02 61 62", 2, false, "ab", 2, 4},
        {"00 00 00 00 61", 4, true, nullptr, 0, 4},
        {"01 00", 1, true, "", 0, 2},
        {"61 62", 3, true, nullptr, 0, 0}, // other widths read nothing
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        BytesReader reader(Hex(c.bytes));
        // Neither starting value is a result that any row expects, so a null pointer or a zero
        // length below must have been set by the reader.
        uint8_t* bytes = reinterpret_cast<uint8_t*>(1);
        uint32_t length = 99;
        ASSERT_EQ(KwIOReadCountedBytes(bytes, length, reader.handle(), c.width, c.terminate, false),
                  kKwIOStatusNormal);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(reader.position(), c.consumed);
        if (c.text == nullptr) {
            EXPECT_EQ(bytes, nullptr);
        } else {
            ASSERT_NE(bytes, nullptr);
            EXPECT_EQ(memcmp(bytes, c.text, c.length), 0);
            // Looked at only when a terminator was asked for, as otherwise the byte after the text
            // may lie outside the buffer. In the first row the stored 7A must have been replaced
            // by zero.
            if (c.terminate) {
                EXPECT_EQ(bytes[c.length], 0);
            }
        }
        // The buffer belongs to the caller and comes from malloc's heap. For the rows without a
        // buffer this frees null, which does nothing.
        free(bytes);
    }
}

TEST(StackIOPrimitives, MacTextIsTranslatedOnlyWhereAsked) {
    struct MacCase {
        const char* what;
        bool mac_file;
        std::function<std::string(KwFileHandle*)> read;
        const char* bytes;
        const char* expected_utf8;
    };
    // The order in which arguments are evaluated is unspecified, so a string passed by value could
    // be copied while still null, before the read fills it. The helper also releases the string,
    // and a failed read becomes a text that no row expects.
    auto string_of = [](KwIOStatus status,
                        KwStringRef& string) { // by reference: read after the call
        std::string text = status == kKwIOStatusNormal ? UTF8Of(string) : "<failed>";
        if (string != nullptr)
            KwValueRelease(string);
        return text;
    };
    // Byte 8E is é in Mac text and Ž in native text, so the result shows whether a translation
    // took place. The C string returns native bytes, hence a bare E9. UTF-16 and UTF-8 forms name
    // their characters independently of the platform and must come through untouched even in a Mac
    // file.
    const MacCase cases[] = {
        {"legacy string", true,
         [&](KwFileHandle* h) {
             KwStringRef s = nullptr;
             return string_of(KwIOReadLegacyString(s, h, false, 1), s);
         },
         "02 8E 00", "\xC3\xA9"},
        {"native string", true,
         [&](KwFileHandle* h) {
             KwStringRef s = nullptr;
             return string_of(KwIOReadString(s, h, false, 1), s);
         },
         "02 8E 00", "\xC3\xA9"},
        {"C string", true,
         [](KwFileHandle* h) {
             char* c = nullptr;
             KwIOReadCString(c, h, 1);
             std::string text = c != nullptr ? c : "<null>";
             free(c);
             return text;
         },
         "02 8E 00", "\xE9"},
        {"not a Mac file", false,
         [&](KwFileHandle* h) {
             KwStringRef s = nullptr;
             return string_of(KwIOReadLegacyString(s, h, false, 1), s);
         },
         "02 8E 00", "\xC5\xBD"}, // native 8E is Z with caron
        {"legacy UTF-16 string", true,
         [&](KwFileHandle* h) {
             KwStringRef s = nullptr;
             return string_of(KwIOReadLegacyString(s, h, true, 1), s);
         },
         "03 00 8E 00", "\xC2\x8E"},
        {"UTF-8 counted string", true,
         [&](KwFileHandle* h) {
             KwStringRef s = nullptr;
             return string_of(KwIOReadCStringAsString(s, h, 1), s);
         },
         "03 C3 A9 00", "\xC3\xA9"},
        {"unicode-aware string", true,
         [&](KwFileHandle* h) {
             KwStringRef s = nullptr;
             return string_of(KwIOReadString(s, h, true, 1), s);
         },
         "00 02 C3 A9", "\xC3\xA9"},
    };
    for (const MacCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The readers consult this global, so it must be set before the read. The loop uses
        // expectations that don't end the test, so the reset after it is reached and later tests
        // start with the flag off.
        Kwmacromanfile = c.mac_file;
        BytesReader reader(Hex(c.bytes));
        EXPECT_EQ(c.read(reader.handle()), c.expected_utf8);
    }
    Kwmacromanfile = false;
}

TEST(StackIOPrimitives, MacTablesMatchTheCharacterSets) {
    for (int b = 0; b < 256; b++) {
        SCOPED_TRACE(b);
        EXPECT_EQ(kKwMacToNativeTable[b], kExpectedMacToNative[b]);
        EXPECT_EQ(kKwNativeToMacTable[b], kExpectedNativeToMac[b]);
    }
    // The translation works in place, one byte for one byte. The four bytes cover a letter, a
    // control code, a symbol and plain ASCII, which stays as it is.
    uint8_t text[] = {0x8E, 0x01, 0xDB, 0x41};
    KwIOTranslateFromMac(text, sizeof text);
    const uint8_t expected[] = {0xE9, 0x8A, 0xA4, 0x41};
    EXPECT_EQ(memcmp(text, expected, sizeof text), 0);
}

// One reader of a valid encoding; the prefixes of the encoding must all fail with an error.
struct ReaderCase {
    // The valid bytes must be one complete encoding with nothing spare, because the tests below
    // expect the read to end exactly at their end and to fail if even the last byte is missing.
    const char* what;
    Bytes valid;
    std::function<KwIOStatus(KwFileHandle*)> read;
};

// The string by reference, so that it is looked at only after the read that fills it.
static KwIOStatus ReleasingString(KwIOStatus status, KwStringRef& string) {
    // The string is released on success alone; after a failure there is nothing for the caller to
    // own.
    if (status == kKwIOStatusNormal)
        KwValueRelease(string);
    return status;
}

// Built afresh on each call and shared by the truncation and the flipping test, so a reader added
// here gets both. The lambdas drop the values they read, since only the status and the position
// matter to those tests.
static std::vector<ReaderCase> ReaderCases() {
    return {
        {"u16", Hex("12 34"),
         [](KwFileHandle* h) {
             uint16_t v;
             return KwIOReadUInt16(v, h);
         }},
        {"i32", Hex("FF FF FF FE"),
         [](KwFileHandle* h) {
             int32_t v;
             return KwIOReadInt32(v, h);
         }},
        {"real64", Hex("00 00 00 00 00 00 F8 3F"),
         [](KwFileHandle* h) {
             double v;
             return KwIOReadReal64(v, h);
         }},
        {"colour", Hex("00 01 02 03 FF FF"),
         [](KwFileHandle* h) {
             KwColor v;
             return KwIOReadColor(v, h);
         }},
        {"compact length", Hex("C0 00 00 00"),
         [](KwFileHandle* h) {
             uint32_t v;
             return KwIOReadCompactLength(v, h);
         }},
        {"counted bytes", Hex("00 00 00 04 61 62 63 00"),
         [](KwFileHandle* h) {
             // Starts as null so that the free below has a valid argument even when a failed read
             // leaves the pointer alone.
             uint8_t* b = nullptr;
             uint32_t n;
             KwIOStatus s = KwIOReadCountedBytes(b, n, h, 4, true, false);
             free(b);
             return s;
         }},
        {"C string", Hex("00 03 61 62 00"),
         [](KwFileHandle* h) {
             char* c = nullptr;
             KwIOStatus s = KwIOReadCString(c, h, 2);
             free(c);
             return s;
         }},
        {"unicode-aware string", Hex("00 03 61 C3 A9"),
         [](KwFileHandle* h) {
             KwStringRef s = nullptr;
             return ReleasingString(KwIOReadString(s, h, true, 2), s);
         }},
        {"native string", Hex("03 61 62 00"),
         [](KwFileHandle* h) {
             KwStringRef s = nullptr;
             return ReleasingString(KwIOReadString(s, h, false, 1), s);
         }},
        {"legacy UTF-16 string", Hex("00 05 00 61 00 62 00"),
         [](KwFileHandle* h) {
             KwStringRef s = nullptr;
             return ReleasingString(KwIOReadLegacyString(s, h, true, 2), s);
         }},
        {"UTF-8 counted string", Hex("03 C3 A9 00"),
         [](KwFileHandle* h) {
             KwStringRef s = nullptr;
             return ReleasingString(KwIOReadCStringAsString(s, h, 1), s);
         }},
        {"name", Hex("00 02 61 62"),
         [](KwFileHandle* h) {
             // Has no value until the read succeeds, so the release has to depend on the status.
             KwNameRef n;
             KwIOStatus s = KwIOReadName(n, h, true, 0);
             if (s == kKwIOStatusNormal)
                 KwValueRelease(n);
             return s;
         }},
        {"legacy name", Hex("03 61 62 00"),
         [](KwFileHandle* h) {
             KwNameRef n;
             KwIOStatus s = KwIOReadLegacyName(n, h, false, 1);
             if (s == kKwIOStatusNormal)
                 KwValueRelease(n);
             return s;
         }},
    };
}

TEST(StackIOPrimitives, EveryPrefixOfAValidEncodingIsAnError) {
    for (const ReaderCase& c : ReaderCases()) {
        SCOPED_TRACE(c.what);
        {
            // The extra byte gives a greedy reader something to take. Without it, reading past the
            // encoding would look like a failed read instead of a wrong position.
            BytesReader reader(Concat(c.valid, Hex("EE"))); // reads exactly its own bytes
            EXPECT_EQ(c.read(reader.handle()), kKwIOStatusNormal);
            EXPECT_EQ(reader.position(), int64_t(c.valid.size()));
        }
        // Starts at zero, so a completely empty stream must be an error too. Cuts inside the count
        // and cuts inside the text are both covered.
        for (size_t cut = 0; cut < c.valid.size(); cut++) {
            SCOPED_TRACE(cut);
            BytesReader reader(Bytes(c.valid.begin(), c.valid.begin() + cut));
            EXPECT_EQ(c.read(reader.handle()),
                      kKwIOStatusError); // a short read is never the end of data
        }
    }
}

TEST(StackIOPrimitives, FlippedBytesReadOrFailCleanly) {
    for (const ReaderCase& c : ReaderCases()) {
        SCOPED_TRACE(c.what);
        for (size_t at = 0; at < c.valid.size(); at++) {
            Bytes flipped = c.valid;
            // Inverts all eight bits. In the C string, turning the count 00 03 into FF 03 claims
            // 65283 bytes where 3 remain, which must be an error; a flipped letter may still read
            // normally. Either answer is accepted, but end of data is not.
            flipped[at] ^= 0xFF;
            BytesReader reader(flipped);
            KwIOStatus status = c.read(reader.handle());
            EXPECT_TRUE(status == kKwIOStatusNormal || status == kKwIOStatusError) << at;
        }
    }
}

TEST(StackIOPrimitives, LengthsFromTheFileClaimNoMoreThanItHolds) {
    struct Claim {
        const char* what;
        Bytes bytes;
        std::function<KwIOStatus(KwFileHandle*)> read;
    };
    // The same four bytes are read by two rules: as a plain count of width 4 they claim 4294967295
    // bytes, as a compact length 0x7FFFFFFF. Two bytes follow in both cases.
    const Claim claims[] = {
        {"counted block of 4 GB", Hex("FF FF FF FF 61 62"),
         [](KwFileHandle* h) {
             uint8_t* b = nullptr;
             uint32_t n;
             return KwIOReadCountedBytes(b, n, h, 4, false, false);
         }},
        {"string of 2 GB", Hex("FF FF FF FF 61 62"),
         [](KwFileHandle* h) {
             KwStringRef s = nullptr;
             return ReleasingString(KwIOReadString(s, h, true, 0), s);
         }},
    };
    if (!LargestAllocation::available())
        GTEST_SKIP() << "allocations are seen only under the sanitizer";
    {
        // Proves the watch works before its silence is relied on, since a watch that saw nothing
        // would pass the limit below. The scope ends it before the real measurements begin.
        LargestAllocation watch;
        void* volatile block = malloc(3 << 20); // volatile: the pair is not optimised away
        free(block);
        EXPECT_GE(watch.largest(), size_t(3 << 20)); // the watch sees allocations
    }
    for (const Claim& c : claims) {
        SCOPED_TRACE(c.what);
        BytesReader reader(c.bytes);
        // Created after the reader, so memory taken to set up the stream isn't charged to the read
        // being measured.
        LargestAllocation watch;
        EXPECT_EQ(c.read(reader.handle()), kKwIOStatusError);
        EXPECT_LE(watch.largest(), kKwIOTrustedAllocation + 1); // and room for a terminator
    }
}

TEST(StackIOPrimitives, FailedReadsLeaveTheDestination) {
    BytesReader reader(Hex("12"));
    uint16_t value = 7;
    EXPECT_EQ(KwIOReadUInt16(value, reader.handle()), kKwIOStatusError);
    EXPECT_EQ(value, 7);

    // The reads refused by the flag and by the null handle must consume nothing: the last read on
    // this same handle still gets both bytes, 12 34. The flag is global and has to be cleared for
    // that read and for later tests.
    BytesReader more(Hex("12 34"));
    Kwabortflag = true; // an abandoned script stops file reads
    EXPECT_EQ(KwIOReadUInt16(value, more.handle()), kKwIOStatusError);
    Kwabortflag = false;
    EXPECT_EQ(KwIOReadUInt16(value, nullptr), kKwIOStatusError);
    EXPECT_EQ(KwIOReadUInt16(value, more.handle()), kKwIOStatusNormal);
    EXPECT_EQ(value, 0x1234);
}

TEST(StackIOPrimitives, ReadLineStopsAfterTheFirstLineFeed) {
    // Eleven bytes, read in three calls that end differently: at a line feed, at a full buffer and
    // at the end of the data.
    BytesReader reader(Hex("0A 0A 61 62 0A 63 64 65 66 67 68")); // "\n\nab\ncdefgh"
    char line[8];
    ASSERT_EQ(KwIOReadLine(line, sizeof line, reader.handle()), kKwIOStatusNormal);
    EXPECT_STREQ(line, "\n\nab"); // line feeds at the very start stay
    EXPECT_EQ(reader.position(), 5);
    // A size of 4 leaves room for three letters and the terminator, but four bytes are consumed:
    // c, d, e and f, taking the position from 5 to 9.
    ASSERT_EQ(KwIOReadLine(line, 4, reader.handle()), kKwIOStatusNormal);
    EXPECT_STREQ(line, "cde"); // no line feed: the byte under the terminator is skipped
    EXPECT_EQ(reader.position(), 9);
    // Two bytes remain, g and h, and the terminator takes the place of the last one. The status is
    // still normal because something was read; end of data comes with the next call, which finds
    // nothing and leaves an empty line.
    ASSERT_EQ(KwIOReadLine(line, sizeof line, reader.handle()), kKwIOStatusNormal);
    EXPECT_STREQ(line, "g");
    EXPECT_EQ(KwIOReadLine(line, sizeof line, reader.handle()), kKwIOStatusEndOfData);
    EXPECT_STREQ(line, "");
}

TEST(StackIOPrimitives, RemainingDataIsEverythingAfterThePosition) {
    BytesReader reader(Hex("01 02 03 04 05"));
    uint16_t skipped;
    ASSERT_EQ(KwIOReadUInt16(skipped, reader.handle()), kKwIOStatusNormal);
    Owned<__KwData> rest;
    ASSERT_EQ(KwIOReadRemainingData(reader.handle(), rest.out()), kKwIOStatusNormal);
    ASSERT_EQ(KwDataGetLength(rest.get()), 3u);
    EXPECT_EQ(memcmp(KwDataGetBytePtr(rest.get()), "\x03\x04\x05", 3), 0);
    // The two bytes already read are not included. Asking again at the end succeeds with empty
    // data, unlike a line read, which answers end of data there.
    Owned<__KwData> none;
    ASSERT_EQ(KwIOReadRemainingData(reader.handle(), none.out()), kKwIOStatusNormal);
    EXPECT_TRUE(KwDataIsEmpty(none.get()));
}

TEST(StackIOPrimitives, OpenFileTableFindsTheLatestExactName) {
    struct Row {
        KwNameRef name;
        int mode;
    };
    // "log" appears twice, at 0 and 2, so the index shows which one wins. The mode plays no part
    // in the search.
    const Row rows[] = {{KwNAME("log"), 0}, {KwNAME("Data"), 1}, {KwNAME("log"), 2}};
    uint32_t index = 99;
    EXPECT_TRUE(KwOpenFileTableFind(rows, 3, KwNAME("log"), index));
    EXPECT_EQ(index, 2u);
    EXPECT_TRUE(KwOpenFileTableFind(rows, 3, KwNAME("Data"), index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(
        KwOpenFileTableFind(rows, 3, KwNAME("data"), index)); // spelling must match exactly
    // With a count of zero the rows must not be looked at, even though the array holds a match.
    EXPECT_FALSE(KwOpenFileTableFind(rows, 0, KwNAME("log"), index));
}

} // namespace
