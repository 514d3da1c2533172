// The interface module's custom types: named colours, backdrops and stack-file versions, to and
// from text, their errors, equality and the copies that hold their names.
#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "engine_test_support.h"
#include "exec/exec-context.h"
#include "exec/interface-types.h"

#include <gtest/gtest.h>

namespace {

class InterfaceTypes : public testing::Test, public ExecContextFixture {
  protected:
    void TearDown() override { Kwexecutionerrors.clear(); }

    // The text through the record's parse and format, or "<failed>" with the errors it left.
    std::string roundTrip(const KwCustomTypeRecord& type, const char* text) {
        ctxt.setStatus(kKwExecStatusNormal);
        Kwexecutionerrors.clear();
        Owned<__KwString> input(MakeString(text));
        alignas(8) unsigned char record[64] = {};
        type.parse(ctxt, input.get(), record);
        std::string answer = "<failed>";
        if (!ctxt.hasError()) {
            Owned<__KwString> written;
            type.format(ctxt, record, written.out());
            answer = TextOf(written.get());
        }
        if (type.free != nullptr)
            type.free(ctxt, record);
        return answer;
    }
};

TEST_F(InterfaceTypes, NamedColoursReadBackAsGiven) {
    struct Case {
        const char* text;
        const char* written;
    } cases[] = {
        {"Red", "Red"},         // a name keeps its spelling
        {"255,0,0", "255,0,0"}, // numbers stay numbers
        {"#00FF80", "#00FF80"}, // a "#" form is kept as given
        {"", ""},               // an empty colour reads as empty
        {" 1 , 2 , 3 ", "1,2,3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundTrip(kKwCustomNamedColor, c.text), c.written) << c.text;
    EXPECT_EQ(roundTrip(kKwCustomNamedColor, "no such colour"), "<failed>");
    EXPECT_EQ(ErrorLines(Kwexecutionerrors), std::vector<std::string>{"415"});
}

TEST_F(InterfaceTypes, NamedColourEqualityByNameIgnoringCaseElseByChannels) {
    KwStringRef red = MakeString("red"), upper = MakeString("RED");
    KwInterfaceNamedColor named{{0xFFFF, 0, 0}, red}, shouted{{0, 0, 0}, upper};
    KwInterfaceNamedColor plain{{0xFFFF, 0, 0}, nullptr}, other{{0xFFFF, 0, 1}, nullptr};
    EXPECT_TRUE(KwInterfaceNamedColorEqual(named, shouted)); // the names decide, not the channels
    EXPECT_FALSE(KwInterfaceNamedColorEqual(named, plain));  // a name never equals none
    EXPECT_TRUE(KwInterfaceNamedColorEqual(plain, plain));
    EXPECT_FALSE(KwInterfaceNamedColorEqual(plain, other));

    // A copy holds its own reference; unpacking into a slot that holds the same name keeps it.
    KwInterfaceNamedColor copy;
    KwInterfaceNamedColorCopy(named, copy);
    KwColor slot_color{};
    KwStringRef slot_name = KwValueRetain(red);
    KwInterfaceNamedColorUnpack(slot_color, slot_name, copy);
    KwInterfaceNamedColorFree(ctxt, copy);
    KwValueRelease(red);
    KwValueRelease(upper);
    EXPECT_EQ(TextOf(slot_name), "red");
    EXPECT_EQ(slot_color.red, 0xFFFF);
    KwInterfaceNamedColorUnpack(slot_color, slot_name, plain);
    EXPECT_EQ(slot_name, nullptr);
}

TEST_F(InterfaceTypes, BackdropsAreNoneColoursOrPatterns) {
    struct Case {
        const char* text;
        const char* written;
    } cases[] = {
        {"", "none"},       {"None", "none"},
        {"0", "none"},      {"5", "5"}, // built-in pattern 5 is id 141 and reads back by its number
        {"164", "164"},                 // the last built-in pattern
        {"500", "500"},                 // other ids read back as they are
        {"1,2,3", "1,2,3"}, {"Blue", "Blue"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundTrip(kKwCustomBackdrop, c.text), c.written) << c.text;

    KwInterfaceBackdrop backdrop;
    Owned<__KwString> five(MakeString("5"));
    KwInterfaceBackdropParse(ctxt, five.get(), backdrop);
    EXPECT_EQ(backdrop.kind, kKwBackdropPattern);
    EXPECT_EQ(backdrop.pattern, 141u);

    EXPECT_EQ(roundTrip(kKwCustomBackdrop, "grey-ish"), "<failed>"); // no number, no colour
    EXPECT_EQ(ErrorLines(Kwexecutionerrors), std::vector<std::string>{"415"});
}

TEST_F(InterfaceTypes, BackdropEqualityByKindThenContent) {
    KwInterfaceBackdrop none{}, other_none{kKwBackdropNone, {{1, 2, 3}, nullptr}, 7};
    KwInterfaceBackdrop pattern{kKwBackdropPattern, {}, 141}, other{kKwBackdropPattern, {}, 142};
    KwInterfaceBackdrop black{kKwBackdropColor, {}, 0};
    EXPECT_TRUE(KwInterfaceBackdropEqual(none, other_none));
    EXPECT_TRUE(KwInterfaceBackdropEqual(pattern, pattern));
    EXPECT_FALSE(KwInterfaceBackdropEqual(pattern, other));
    EXPECT_FALSE(KwInterfaceBackdropEqual(black, none));
    EXPECT_TRUE(KwInterfaceBackdropEqual(black, black));
}

TEST_F(InterfaceTypes, StackFileVersions) {
    struct Case {
        const char* text;
        const char* written;
    } cases[] = {
        {"2.4", "2.4"},     {"5.5", "5.5"},        {"7.0", "7.0"},      {"8.1", "8.1"},
        {"8.0.9", "8.0.9"}, {"8.1.1", "<failed>"}, {"9.0", "<failed>"}, {"2.3", "<failed>"},
        {"8", "<failed>"},  {"", "<failed>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundTrip(kKwCustomStackFileVersion, c.text), c.written) << c.text;
    EXPECT_EQ(ErrorLines(Kwexecutionerrors), std::vector<std::string>{"632"});

    uint32_t version = 0;
    Owned<__KwString> text(MakeString("8.0.9"));
    KwInterfaceStackFileVersionParse(ctxt, text.get(), version);
    EXPECT_EQ(version, 8090u);
}

} // namespace
