// Object record streams: record headers, buffered strings across refills, and skipping what a
// reader does not know without leaving its block.
#include "installer/installer-mode-hooks.h"
#include "stack_io_test_support.h"
#include "system/object-stream.h"

#include <memory>

namespace {

// The bytes an output stream leaves in a fresh memory handle once flushed.
Bytes StreamedBy(const std::function<KwIOStatus(KwObjectOutputStream&)>& write) {
    // Output is buffered, so the flush is what brings the last bytes to the handle; without it a
    // short write would leave the handle empty. A failed write returns its own status and skips
    // the flush.
    return WrittenBy([&](KwFileHandle* h) {
        KwObjectOutputStream* stream = nullptr;
        if (!KwModeCreateObjectOutputStream(h, stream))
            return kKwIOStatusError;
        // The factory gives a raw pointer that this function owns, and the unique_ptr deletes it
        // on both return paths.
        std::unique_ptr<KwObjectOutputStream> owned(stream);
        KwIOStatus status = write(*stream);
        return status != kKwIOStatusNormal ? status : stream->flush(true);
    });
}

// An input stream over the first block_length bytes of a reader's handle.
std::unique_ptr<KwObjectInputStream> InputOver(const BytesReader& reader, uint32_t block_length,
                                               bool unicode = true) {
    // The stream reads through the reader's handle, so the reader must outlive it. The block
    // length bounds the reads whatever the size of the file, which lets tests put bytes after the
    // block. A failed creation is recorded and yields a null pointer.
    KwObjectInputStream* stream = nullptr;
    EXPECT_TRUE(KwModeCreateObjectInputStream(reader.handle(), block_length, unicode, stream));
    return std::unique_ptr<KwObjectInputStream>(stream);
}

TEST(ObjectRecordStreams, RecordHeadersTakeTheShortOrLongForm) {
    struct HeaderCase {
        uint32_t tag, length;
        const char* bytes;
    };
    // The short form is one word: a clear top bit, 23 bits of length and 8 of tag. A tag above 255
    // or a length from 1 << 23 up needs the long form, whose top bit is set. Its second word
    // carries the upper 8 bits of the length, then the upper 24 of the tag. Tag 300 is 0x12C, so
    // 2C goes in the first word and 00 00 01 in the second.
    const HeaderCase cases[] = {
        {5, 10, "00 00 0A 05"},
        {255, (1u << 23) - 1, "7F FF FF FF"},
        {300, 10, "80 00 0A 2C 00 00 00 01"},
        {1, 1u << 23, "80 00 00 01 01 00 00 00"},
        {0x12345678, 0x7FFFFFFF, "FF FF FF 78 FF 12 34 56"},
        {0, 0, "00 00 00 00"},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        Bytes bytes =
            StreamedBy([&](KwObjectOutputStream& out) { return out.writeTag(c.tag, c.length); });
        EXPECT_EQ(bytes, Hex(c.bytes));
        BytesReader reader(bytes);
        auto in = InputOver(reader, uint32_t(bytes.size()));
        uint32_t tag = 0, length = 0, header = 0;
        ASSERT_EQ(in->readTag(tag, length, header), kKwIOStatusNormal);
        EXPECT_EQ(tag, c.tag);
        EXPECT_EQ(length, c.length);
        // The header size read back is 4 or 8; it equals the whole output because no fields follow
        // the header.
        EXPECT_EQ(header, bytes.size());
    }
}

TEST(ObjectRecordStreams, FieldsAndStringsWriteExactBytesAndMeasureThemselves) {
    // The first accented letter has a native byte, E9. The omega has none, so its native form
    // becomes a question mark, 3F, while the unicode form keeps it.
    Owned<__KwString> ab(MakeString("ab")), e(MakeUTF8String("\xC3\xA9")),
        omega(MakeUTF8String("\xCE\xA9"));
    struct FieldCase {
        const char* what;
        std::function<KwIOStatus(KwObjectOutputStream&)> write;
        const char* bytes;
    };
    // Multi-byte fields go out high byte first and signed ones in two's complement, so -2 in 64
    // bits is seven FF and an FE. 1.5f has the bits 0x3FC00000. A colour is three 16-bit channels.
    const FieldCase cases[] = {
        {"u64, high half first",
         [](KwObjectOutputStream& o) { return o.writeUInt64(0x0102030405060708); },
         "01 02 03 04 05 06 07 08"},
        {"i64", [](KwObjectOutputStream& o) { return o.writeInt64(-2); },
         "FF FF FF FF FF FF FF FE"},
        {"float32, big-endian", [](KwObjectOutputStream& o) { return o.writeFloat32(1.5f); },
         "3F C0 00 00"},
        {"colour",
         [](KwObjectOutputStream& o) {
             return o.writeColor({1, 2, 0xFFFF});
         },
         "00 01 00 02 FF FF"},
        {"u8 u16 u32",
         [](KwObjectOutputStream& o) {
             KwIOStatus s = o.writeUInt8(1);
             if (s == kKwIOStatusNormal)
                 s = o.writeUInt16(0x0203);
             return s != kKwIOStatusNormal ? s : o.writeUInt32(0x04050607);
         },
         "01 02 03 04 05 06 07"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StreamedBy(c.write), Hex(c.bytes));
    }
    struct StringCase {
        KwStringRef string;
        bool unicode;
        const char* bytes;
    };
    // The native form ends with a zero byte and has no count. The unicode form has a four-byte
    // count and no terminator, and it counts UTF-8 bytes, not characters: one accented letter
    // gives 2. A null string is written in the native form just like an empty one.
    const StringCase strings[] = {
        {nullptr, false, "00"},
        {kKwEmptyString, false, "00"},
        {kKwEmptyString, true, "00 00 00 00"},
        {ab.get(), false, "61 62 00"},
        {e.get(), false, "E9 00"},
        {e.get(), true, "00 00 00 02 C3 A9"},
        {omega.get(), false, "3F 00"},
        {omega.get(), true, "00 00 00 02 CE A9"},
    };
    for (const StringCase& c : strings) {
        SCOPED_TRACE(c.bytes);
        // Measuring needs no handle, hence the null. The result must equal the bytes written,
        // since a record's length goes out in its header before its fields do.
        KwObjectOutputStream measurer(nullptr);
        Bytes bytes =
            StreamedBy([&](KwObjectOutputStream& o) { return o.writeString(c.string, c.unicode); });
        EXPECT_EQ(bytes, Hex(c.bytes));
        EXPECT_EQ(measurer.measureString(c.string, c.unicode), bytes.size());
    }
}

TEST(ObjectRecordStreams, FieldsReadBack) {
    // The fields are packed without padding: the u32 starts at offset 6, the u64 at 10 and the i64
    // at 18, 36 bytes in all. The readers below must take them in this order.
    Bytes bytes = Hex(
        "01 FE 02 03 FF FE 04 05 06 07 01 02 03 04 05 06 07 08 FF FF FF FF FF FF FF FE 3F C0 00 00 "
        "00 01 00 02 FF FF");
    BytesReader reader(bytes);
    auto in = InputOver(reader, uint32_t(bytes.size()));
    uint8_t u8 = 0;
    int8_t i8 = 0;
    uint16_t u16 = 0;
    int16_t i16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    int64_t i64 = 0;
    float f = 0;
    KwColor color = {};
    ASSERT_EQ(in->readUInt8(u8), kKwIOStatusNormal);
    ASSERT_EQ(in->readInt8(i8), kKwIOStatusNormal);
    ASSERT_EQ(in->readUInt16(u16), kKwIOStatusNormal);
    ASSERT_EQ(in->readInt16(i16), kKwIOStatusNormal);
    ASSERT_EQ(in->readUInt32(u32), kKwIOStatusNormal);
    ASSERT_EQ(in->readUInt64(u64), kKwIOStatusNormal);
    ASSERT_EQ(in->readInt64(i64), kKwIOStatusNormal);
    ASSERT_EQ(in->readFloat32(f), kKwIOStatusNormal);
    ASSERT_EQ(in->readColor(color), kKwIOStatusNormal);
    EXPECT_EQ(u8, 1);
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(u16, 0x0203);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u32, 0x04050607u);
    EXPECT_EQ(u64, 0x0102030405060708u);
    EXPECT_EQ(i64, -2);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(color.red, 1);
    EXPECT_EQ(color.blue, 0xFFFF);
    EXPECT_EQ(in->readUInt8(u8), kKwIOStatusEndOfData); // past the block
}

// A record of tag bits 1 | 2 | 4, where bit 4 announces a field an older reader does not know,
// then a second record of tag 9 with a u16.
Bytes TwoRecords() {
    return StreamedBy([](KwObjectOutputStream& o) {
        // The length counts the fields and not the header: 2 + 4 + 8 = 14. With two short headers
        // and the final u16 the whole output is 4 + 14 + 4 + 2 = 24 bytes.
        KwIOStatus s = o.writeTag(1 | 2 | 4, 2 + 4 + 8);
        if (s == kKwIOStatusNormal)
            s = o.writeUInt16(0xAAAA);
        if (s == kKwIOStatusNormal)
            s = o.writeUInt32(0xBBBBBBBB);
        if (s == kKwIOStatusNormal)
            s = o.writeUInt64(0xCCCCCCCCCCCCCCCC);
        if (s == kKwIOStatusNormal)
            s = o.writeTag(9, 2);
        return s != kKwIOStatusNormal ? s : o.writeUInt16(0x1234);
    });
}

TEST(ObjectRecordStreams, UnknownFlagsAreSkippedToTheNextRecord) {
    Bytes bytes = TwoRecords();
    BytesReader reader(bytes);
    auto in = InputOver(reader, uint32_t(bytes.size()));
    uint32_t tag, length, header;
    ASSERT_EQ(in->readTag(tag, length, header), kKwIOStatusNormal);
    // The mark sets where skipRecord counts from, so it must come after the header and before the
    // first field.
    in->mark();
    uint16_t first;
    uint32_t second;
    ASSERT_EQ(in->readUInt16(first), kKwIOStatusNormal);  // flag 1
    ASSERT_EQ(in->readUInt32(second), kKwIOStatusNormal); // flag 2; flag 4 is unknown here
    // Six of the 14 bytes have been read since the mark, so this passes over the remaining 8 and
    // stops at the header of tag 9.
    ASSERT_EQ(in->skipRecord(length), kKwIOStatusNormal);
    ASSERT_EQ(in->readTag(tag, length, header), kKwIOStatusNormal);
    EXPECT_EQ(tag, 9u);
    uint16_t next;
    ASSERT_EQ(in->readUInt16(next), kKwIOStatusNormal);
    EXPECT_EQ(next, 0x1234);
}

TEST(ObjectRecordStreams, ReadingPastARecordsEndIsAnErrorOnSkipping) {
    Bytes bytes = TwoRecords();
    BytesReader reader(bytes);
    auto in = InputOver(reader, uint32_t(bytes.size()));
    uint32_t tag, length, header;
    ASSERT_EQ(in->readTag(tag, length, header), kKwIOStatusNormal);
    in->mark();
    // A null destination discards the bytes. 16 bytes are two more than the record holds but still
    // inside the block, so the read itself succeeds and the overrun shows when the record is
    // skipped.
    ASSERT_EQ(in->read(nullptr, length + 2), kKwIOStatusNormal);
    EXPECT_EQ(in->skipRecord(length), kKwIOStatusError);
}

TEST(ObjectRecordStreams, LongStringsCrossRefillsAndTheBlockEndHolds) {
    std::string text(40000, 'x');
    // One odd character makes a shifted or repeated piece visible, which a run of equal characters
    // would hide.
    text[16383] = 'y';
    Owned<__KwString> string(MakeString(text.c_str()));
    Bytes block = StreamedBy([&](KwObjectOutputStream& o) {
        KwIOStatus s = o.writeString(string.get(), false);
        if (s == kKwIOStatusNormal)
            s = o.writeString(string.get(), true);
        return s != kKwIOStatusNormal ? s : o.writeUInt32(0xDDDDDDDD); // an unknown tail
    });
    // The native string is 40000 bytes and a zero, the unicode one a four-byte count and 40000
    // bytes, and the tail is 4.
    ASSERT_EQ(block.size(), 40001u + 40004u + 4u);
    Bytes file = Concat(block, Hex("5A")); // the next byte after the block
    BytesReader reader(file);
    auto in = InputOver(reader, uint32_t(block.size()));
    Owned<__KwString> native, unicode;
    ASSERT_EQ(in->readString(native.out(), false), kKwIOStatusNormal);
    ASSERT_EQ(in->readString(unicode.out(), true), kKwIOStatusNormal);
    EXPECT_EQ(UTF8Of(native.get()), text);
    EXPECT_EQ(UTF8Of(unicode.get()), text);
    // The two strings have been read, so the four bytes of the tail are what is left to skip.
    ASSERT_EQ(in->skipRemaining(), kKwIOStatusNormal);
    // The stream reads ahead into its buffer, so this holds only if refills stop at the block's
    // end. Whoever reads the handle next then starts on the right byte, as the read of 5A shows.
    EXPECT_EQ(reader.position(), int64_t(block.size()));
    uint8_t after;
    EXPECT_EQ(KwIOReadUInt8(after, reader.handle()), kKwIOStatusNormal);
    EXPECT_EQ(after, 0x5A);
}

TEST(ObjectRecordStreams, SkipRemainingOfALargeUnreadBlockLandsAtItsEnd) {
    Bytes block(50000, 0xEE);
    Bytes file = Concat(block, Hex("5A"));
    BytesReader reader(file);
    auto in = InputOver(reader, uint32_t(block.size()));
    uint32_t tag, length, header;
    // The values do not matter here. EE has its top bit set, so this takes a long header of 8
    // bytes, and the discarded 20000 leave 29992 for skipRemaining.
    ASSERT_EQ(in->readTag(tag, length, header), kKwIOStatusNormal);
    ASSERT_EQ(in->read(nullptr, 20000), kKwIOStatusNormal);
    ASSERT_EQ(in->skipRemaining(), kKwIOStatusNormal);
    EXPECT_EQ(reader.position(), 50000);
    // The tag serves as scratch space for one byte; the status is what counts.
    EXPECT_EQ(in->readUInt8(*reinterpret_cast<uint8_t*>(&tag)), kKwIOStatusEndOfData);
}

TEST(ObjectRecordStreams, LegacyStringsAreTranslatedInMacFiles) {
    BytesReader reader(Hex("8E 00 8E 00"));
    auto in = InputOver(reader, 4, false);
    // The flag is global and must be cleared again before other tests run. The reads in between
    // use EXPECT, as a failing ASSERT would leave the test with the flag still set.
    Kwmacromanfile = true;
    Owned<__KwString> legacy, plain;
    EXPECT_EQ(in->readLegacyString(legacy.out()), kKwIOStatusNormal);
    EXPECT_EQ(in->readString(plain.out(), false), kKwIOStatusNormal);
    Kwmacromanfile = false;
    // 8E is an accented e (U+00E9) in Mac Roman and a Z with caron (U+017D) in Windows-1252, so
    // the same byte shows which of the two reads translated it.
    EXPECT_EQ(UTF8Of(legacy.get()), "\xC3\xA9");
    EXPECT_EQ(UTF8Of(plain.get()), "\xC5\xBD"); // the plain native form is not translated
}

// The readers of a block and the bytes of one valid field each.
struct StreamReaderCase {
    const char* what;
    Bytes valid;
    std::function<KwIOStatus(KwObjectInputStream&)> read;
};

std::vector<StreamReaderCase> StreamReaderCases() {
    // A string or name that was read belongs to the caller, so it is released here; after any
    // other status there is nothing to release. The parameter is a reference, which is why the
    // callers copy their pointer into a KwValueRef first.
    auto releasing = [](KwIOStatus status, KwValueRef& value) {
        if (status == kKwIOStatusNormal)
            KwValueRelease(value);
        return status;
    };
    // Each reader uses up all of its valid bytes, so any shorter prefix must fail. The header is a
    // long one so that cuts at 4 to 7 leave a complete first word and a broken second.
    return {
        {"long header", Hex("80 00 0A 2C 00 00 00 01"),
         [](KwObjectInputStream& in) {
             uint32_t t, l, h;
             return in.readTag(t, l, h);
         }},
        {"u64", Hex("01 02 03 04 05 06 07 08"),
         [](KwObjectInputStream& in) {
             uint64_t v;
             return in.readUInt64(v);
         }},
        {"colour", Hex("00 01 00 02 FF FF"),
         [](KwObjectInputStream& in) {
             KwColor v;
             return in.readColor(v);
         }},
        {"unicode string", Hex("00 00 00 03 61 C3 A9"),
         [releasing](KwObjectInputStream& in) {
             KwStringRef s = nullptr;
             KwIOStatus status = in.readString(s, true);
             KwValueRef v = s;
             return releasing(status, v);
         }},
        {"native name", Hex("61 62 00"),
         [releasing](KwObjectInputStream& in) {
             KwNameRef n = nullptr;
             KwIOStatus status = in.readName(n, false);
             KwValueRef v = n;
             return releasing(status, v);
         }},
    };
}

TEST(ObjectRecordStreams, CutBlocksEndAndCutFilesFail) {
    for (const StreamReaderCase& c : StreamReaderCases()) {
        SCOPED_TRACE(c.what);
        // Every proper prefix is tried, the empty one included, in two ways: a short block in a
        // whole file, then a short file under a full block length. The statuses must tell the two
        // apart.
        for (size_t cut = 0; cut < c.valid.size(); cut++) {
            SCOPED_TRACE(cut);
            Bytes file = c.valid;
            {
                BytesReader reader(file); // the block ends early inside a whole file: end of data
                auto in = InputOver(reader, uint32_t(cut));
                EXPECT_EQ(c.read(*in), kKwIOStatusEndOfData);
                // Reading ahead must not pass the block's end even when the field is cut off.
                EXPECT_LE(reader.position(), int64_t(cut));
            }
            BytesReader reader(
                Bytes(file.begin(), file.begin() + cut)); // the file ends inside the block
            auto in = InputOver(reader, uint32_t(file.size()));
            EXPECT_EQ(c.read(*in), kKwIOStatusError);
        }
    }
}

TEST(ObjectRecordStreams, DamagedCountsStayInsideTheBlock) {
    // The count is 4294967280 while the block has two bytes after it. The zeros behind the block
    // mean that a read past its end would find data, so the file's size cannot stop it.
    Bytes file = Concat(Hex("FF FF FF F0 61 62"), Bytes(100, 0));
    BytesReader reader(file);
    auto in = InputOver(reader, 6); // the count claims far more than the block holds
    KwStringRef string = nullptr;
    LargestAllocation watch;
    EXPECT_EQ(in->readString(string, true), kKwIOStatusEndOfData);
    // A buffer sized from the count would break this limit; the string has to grow with the bytes
    // that really arrive.
    EXPECT_LE(watch.largest(), kKwObjectStreamBufferSize);
    EXPECT_EQ(reader.position(), 6);
    for (const StreamReaderCase& c : StreamReaderCases()) {
        SCOPED_TRACE(c.what);
        for (size_t at = 0; at < c.valid.size(); at++) {
            Bytes flipped = c.valid;
            // Inverts one byte at a time. The string count 00 00 00 03 can become 00 00 00 FC, 252
            // bytes, which runs out of block, while a changed u64 still reads as a number. Both
            // outcomes are allowed, so the check rules out just the error status.
            flipped[at] ^= 0xFF;
            BytesReader flipped_reader(flipped);
            auto flipped_in = InputOver(flipped_reader, uint32_t(flipped.size()));
            KwIOStatus status = c.read(*flipped_in);
            EXPECT_NE(status, kKwIOStatusError) << at; // the whole block is in the file
        }
    }
}

TEST(ObjectRecordStreams, WritesLargerThanTheBufferAllReachTheHandle) {
    // Three full buffers and five bytes over, so the write has to cope with whole buffers as well
    // as a partial one at the end.
    Bytes big(3 * kKwObjectStreamBufferSize + 5);
    for (size_t i = 0; i < big.size(); i++)
        big[i] = uint8_t(i * 7);
    Bytes bytes = StreamedBy(
        [&](KwObjectOutputStream& o) { return o.write(big.data(), uint32_t(big.size())); });
    EXPECT_EQ(bytes, big);
}

} // namespace
