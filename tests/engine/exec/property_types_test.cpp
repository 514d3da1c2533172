// Property fetch and store by type: conversions, range checks, sets, custom types, the global table.
#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "engine_test_support.h"
#include "exec/exec-context.h"
#include "exec/exec-type-records.h"
#include "exec/global-properties.h"

#include <gtest/gtest.h>

namespace {

// A property whose accessors record what they were called with.
struct Recorder {
    int calls = 0;
    uint32_t bits = 0;
    int32_t number = 0;
    uint32_t unsigned_number = 0;
    bool had_pointer = false;
    KwNumberFormat format{};
    std::vector<std::string> lines;
};

const Recorder& recorderOf(const void* target) {
    return *static_cast<const Recorder*>(target);
}
Recorder& mutableRecorder(const void* target) {
    return *const_cast<Recorder*>(static_cast<const Recorder*>(target));
}

void setBits(KwExecContext&, const void* t, uint32_t bits) {
    mutableRecorder(t).calls++;
    mutableRecorder(t).bits = bits;
}
void getBits(KwExecContext&, const void* t, uint32_t& r_bits) {
    r_bits = recorderOf(t).bits;
}
void setInt(KwExecContext&, const void* t, int32_t n) {
    mutableRecorder(t).calls++;
    mutableRecorder(t).number = n;
}
void setUInt(KwExecContext&, const void* t, uint32_t n) {
    mutableRecorder(t).calls++;
    mutableRecorder(t).unsigned_number = n;
}
void setOptional(KwExecContext&, const void* t, const uint32_t* n) {
    mutableRecorder(t).calls++;
    mutableRecorder(t).had_pointer = n != nullptr;
    mutableRecorder(t).unsigned_number = n != nullptr ? *n : 0;
}
void getOptional(KwExecContext&, const void* t, uint32_t*& r_n) {
    if (recorderOf(t).had_pointer)
        *r_n = recorderOf(t).unsigned_number;
    else
        r_n = nullptr;
}
void setFormat(KwExecContext&, const void* t, const void* record) {
    mutableRecorder(t).calls++;
    mutableRecorder(t).format = *static_cast<const KwNumberFormat*>(record);
}
void getFormat(KwExecContext&, const void* t, void* r_record) {
    *static_cast<KwNumberFormat*>(r_record) = recorderOf(t).format;
}
void setLines(KwExecContext&, const void* t, uint32_t count, const KwStringRef* lines) {
    mutableRecorder(t).calls++;
    mutableRecorder(t).lines.clear();
    for (uint32_t i = 0; i < count; ++i)
        mutableRecorder(t).lines.push_back(TextOf(lines[i]));
}
void getLines(KwExecContext&, const void* t, uint32_t& r_count, KwStringRef*& r_lines) {
    r_count = uint32_t(recorderOf(t).lines.size());
    r_lines = new KwStringRef[r_count];
    for (uint32_t i = 0; i < r_count; ++i)
        r_lines[i] = MakeString(recorderOf(t).lines[i].c_str());
}

constexpr KwPropertyInfo makeRow(KwPropertyType type, KwPropertyAccessor getter,
                                 KwPropertyAccessor setter, const void* info = nullptr) {
    return {1, false, type, info, getter, setter, false, false, 0};
}

class PropertyTypes : public testing::Test, public ExecContextFixture {
  protected:
    void TearDown() override { Kwexecutionerrors.clear(); }

    // Stores the text through the row into the recorder; answers whether the store succeeded.
    bool store(const KwPropertyInfo& row, const char* text) {
        ctxt.setStatus(kKwExecStatusNormal);
        KwExecValue value;
        KwExecValueSetValueRef(value, MakeString(text));
        KwExecStoreProperty(ctxt, row, &recorder, value);
        return !ctxt.hasError();
    }
    std::string fetch(const KwPropertyInfo& row) {
        ctxt.setStatus(kKwExecStatusNormal);
        KwExecValue value;
        KwExecFetchProperty(ctxt, row, &recorder, value);
        KwExecValuePayload text;
        if (ctxt.hasError() ||
            !KwExecValueConvert(ctxt, value.type, value.payload, kKwExecTypeStringRef, text))
            return "<failed>";
        Owned<__KwString> owned(text.stringRef);
        return TextOf(owned.get());
    }

    Recorder recorder;
};

TEST_F(PropertyTypes, SetItemsAreComparedExactlyAndUnknownItemsIgnored) {
    KwPropertyInfo row = makeRow(kKwPropertyTypeSet, KwPropertyAccess(getBits),
                                 KwPropertyAccess(setBits), &kKwSetSecurityCategories);
    struct Case {
        const char* text;
        uint32_t bits;
    } cases[] = {
        {"disk,network", 0x3},
        {"disk, network", 0x1}, // the space makes " network" no row's name
        {"Disk", 0x0},
        {"", 0x0},
        {"printing,nonsense,external", (1u << 5) | (1u << 9)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(store(row, c.text)) << c.text;
        EXPECT_EQ(recorder.bits, c.bits) << c.text;
    }
    recorder.bits = 0;
    EXPECT_EQ(fetch(row), "");
    recorder.bits = (1u << 2) | 1u;
    EXPECT_EQ(fetch(row), "disk,process");
}

TEST_F(PropertyTypes, NumbersOutsideTheTypeFailWithoutCallingTheSetter) {
    KwPropertyInfo int16_row = makeRow(kKwPropertyTypeInt16, nullptr, KwPropertyAccess(setInt));
    KwPropertyInfo uint16_row = makeRow(kKwPropertyTypeUInt16, nullptr, KwPropertyAccess(setUInt));
    EXPECT_FALSE(store(int16_row, "40000"));
    EXPECT_FALSE(store(int16_row, "-32769"));
    EXPECT_FALSE(store(uint16_row, "70000"));
    EXPECT_EQ(recorder.calls, 0);
    EXPECT_EQ(ExecutionErrorsText(), "453,0,0\n453,0,0\n453,0,0");

    EXPECT_TRUE(store(int16_row, "-32768"));
    EXPECT_EQ(recorder.number, -32768);
    recorder.unsigned_number = 99;
    EXPECT_TRUE(store(uint16_row, "-1")); // negative text converts to the unsigned 0
    EXPECT_EQ(recorder.unsigned_number, 0u);
    EXPECT_FALSE(store(uint16_row, "abc")); // a conversion failure adds no line of its own
    EXPECT_EQ(ExecutionErrorsText(), "453,0,0\n453,0,0\n453,0,0");
}

TEST_F(PropertyTypes, OptionalNumbersTellNoValueFromZero) {
    KwPropertyInfo row = makeRow(kKwPropertyTypeOptionalUInt16, KwPropertyAccess(getOptional),
                                 KwPropertyAccess(setOptional));
    ctxt.setStatus(kKwExecStatusNormal);
    KwExecValue none;
    KwExecValueSetValueRef(none, KwValueRetain(kKwNull));
    KwExecStoreProperty(ctxt, row, &recorder, none);
    EXPECT_FALSE(recorder.had_pointer);
    EXPECT_EQ(fetch(row), "");
    EXPECT_TRUE(store(row, "")); // the empty string is a value: 0
    EXPECT_TRUE(recorder.had_pointer);
    EXPECT_EQ(recorder.unsigned_number, 0u);
    EXPECT_TRUE(store(row, "12"));
    EXPECT_EQ(fetch(row), "12");
    EXPECT_FALSE(store(row, "65536"));
}

TEST_F(PropertyTypes, NumberFormatsRoundTrip) {
    KwPropertyInfo row = makeRow(kKwPropertyTypeCustom, KwPropertyAccess(getFormat),
                                 KwPropertyAccess(setFormat), &kKwCustomNumberFormat);
    struct Case {
        const char* text;
        KwNumberFormat format;
        const char* written;
    } cases[] = {
        {"00.00", {5, 2, 2}, "00.00"},
        {"000", {3, 0, 0}, "000"},
        {"0.######", {8, 6, 0}, "0.######"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(store(row, c.text)) << c.text;
        EXPECT_EQ(recorder.format.width, c.format.width) << c.text;
        EXPECT_EQ(recorder.format.precision, c.format.precision) << c.text;
        EXPECT_EQ(recorder.format.forced, c.format.forced) << c.text;
        EXPECT_EQ(fetch(row), c.written);
    }
}

TEST_F(PropertyTypes, LayersParseTopBottomAndIntegersOnly) {
    KwPropertyInfo row =
        makeRow(kKwPropertyTypeCustom, nullptr, KwPropertyAccess(setUInt), &kKwCustomLayer);
    uint32_t layer = 0;
    struct Case {
        const char* text;
        uint32_t layer;
    } cases[] = {{"Top", 32767}, {"bottom", 1}, {"0x10", 16}, {"12", 12}};
    for (const Case& c : cases) {
        ctxt.setStatus(kKwExecStatusNormal);
        KwStringRef text = MakeString(c.text);
        kKwCustomLayer.parse(ctxt, text, &layer);
        KwValueRelease(text);
        EXPECT_EQ(layer, c.layer) << c.text;
    }
    EXPECT_FALSE(store(row, "middle"));
    EXPECT_FALSE(store(row, "3x"));
    EXPECT_EQ(ExecutionErrorsText(), "349,0,0\n349,0,0");
}

// The tri-state reads back in the form it was given; neither "mixed" nor a boolean is 352.
TEST_F(PropertyTypes, TriStatesAreMixedOrBoolean) {
    for (const char* text : {"Mixed", "true", "FALSE", "maybe"}) {
        ctxt.setStatus(kKwExecStatusNormal);
        KwTriState state{kKwTriStateBoolean, 7};
        KwStringRef in = MakeString(text);
        kKwCustomTriState.parse(ctxt, in, &state);
        KwValueRelease(in);
        if (std::string(text) == "maybe") {
            EXPECT_TRUE(ctxt.hasError());
            EXPECT_EQ(ExecutionErrorsText().substr(0, 4), "352,");
            continue;
        }
        KwStringRef out = nullptr;
        kKwCustomTriState.format(ctxt, &state, out);
        Owned<__KwString> owned(out);
        std::string expected = text[0] == 'M' ? "mixed" : text[0] == 't' ? "true" : "false";
        EXPECT_EQ(TextOf(owned.get()), expected);
        EXPECT_EQ(state.value, text[0] == 'M' ? 2 : text[0] == 't' ? 1 : 0);
    }
}

TEST_F(PropertyTypes, StringLinesKeepAFinalEmptyLine) {
    KwPropertyInfo row =
        makeRow(kKwPropertyTypeStringLines, KwPropertyAccess(getLines), KwPropertyAccess(setLines));
    EXPECT_TRUE(store(row, "a\n\nb\n"));
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_TRUE(store(row, ""));
    EXPECT_TRUE(recorder.lines.empty());
    recorder.lines = {"x", "y"};
    EXPECT_EQ(fetch(row), "x\ny");
}

TEST_F(PropertyTypes, GlobalRowsReachTheContextSettings) {
    const KwPropertyInfo* item =
        KwGlobalPropertyInfoLookup(kKwGlobalPropertyItemDelimiter, false, false);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(KwGlobalPropertyInfoLookup(kKwGlobalPropertyItemDelimiter, true, false), item);
    EXPECT_EQ(KwGlobalPropertyInfoLookup(kKwGlobalPropertyItemDelimiter, false, true), nullptr);
    EXPECT_EQ(KwGlobalPropertyInfoLookup(216, false, false), nullptr); // "name" is no global

    ctxt.setStatus(kKwExecStatusNormal);
    KwExecValue value;
    KwExecValueSetValueRef(value, MakeString(";"));
    KwExecStoreProperty(ctxt, *item, nullptr, value);
    EXPECT_EQ(TextOf(ctxt.getItemDelimiter()), ";");

    const KwPropertyInfo* format =
        KwGlobalPropertyInfoLookup(kKwGlobalPropertyNumberFormat, false, false);
    ASSERT_NE(format, nullptr);
    KwExecValueSetValueRef(value, MakeString("0.00"));
    KwExecStoreProperty(ctxt, *format, nullptr, value);
    EXPECT_EQ(ctxt.getNumberFormat().precision, 2);
    KwExecValue read;
    KwExecFetchProperty(ctxt, *format, nullptr, read);
    ASSERT_EQ(read.type, kKwExecTypeStringRef);
    EXPECT_EQ(TextOf(read.payload.stringRef), "0.00");
    KwExecValueRelease(read);
}

} // namespace
