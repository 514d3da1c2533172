// Object property dispatch: the class chain, the error codes, and the identity and script rows.
#include "../stacks/stack_test_support.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "script/variable.h"
#include "stacks/stack-properties.h"

#include <set>

namespace {

class ObjectProperties : public StackServicesFixture {
  protected:
    void SetUp() override {
        StackServicesFixture::SetUp();
        Kwparsingerrors.clear();
        ASSERT_TRUE(KwVariableCreate(result_));
        saved_result_ = Kwresult;
        Kwresult = result_;
        stack.assignNameFromCString("Tools");
        button = AddControl(stack);
        Name(*button, "OK");
        other = AddControl(stack);
    }
    void TearDown() override {
        Kwresult = saved_result_;
        result_->destroy();
        Kwparsingerrors.clear();
        StackServicesFixture::TearDown();
    }
    // The property as text, or "<failed>" (with the context's status reset first).
    std::string get(KwObject& object, uint32_t property, bool effective = false,
                    const char* index = nullptr) {
        return PropertyText(ctxt, object, property, effective, index);
    }
    bool set(KwObject& object, uint32_t property, const char* text) {
        return SetPropertyText(ctxt, object, property, text);
    }
    std::string resultText() {
        Owned<__KwString> text;
        if (!ctxt.convertToString(Kwresult->getValueRef(), text.out()))
            return "<no text>";
        return TextOf(text.get());
    }

    KwStack stack;
    TestControl* button = nullptr;
    TestControl* other = nullptr;
    KwExecContext ctxt{nullptr, nullptr, nullptr};
    KwVariable* result_ = nullptr;
    KwVariable* saved_result_ = nullptr;
};

TEST_F(ObjectProperties, LookupFollowsTheChainAndItsFlags) {
    EXPECT_EQ(get(*button, 220), std::to_string(button->getId()));
    EXPECT_EQ(get(*button, 220, true),
              std::to_string(button->getId()));               // "id" has one row for both
    EXPECT_EQ(get(*button, 216, false, ""), "button \"OK\""); // an empty index is no index
    EXPECT_EQ(ExecutionErrorsText(), "");

    // A keyed request of a property without a keyed row, and a property only fields have.
    constexpr uint32_t kHtmlText = 570;
    EXPECT_EQ(get(*button, 216, false, "key"), "<failed>");
    EXPECT_EQ(get(*button, kHtmlText), "<failed>");
    EXPECT_FALSE(set(*button, kHtmlText, "x"));
    EXPECT_EQ(ExecutionErrorsText(), "348,0,0\n348,0,0\n361,0,0");
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal); // the dispatcher leaves the status alone

    // A read-only row.
    Kwexecutionerrors.clear();
    EXPECT_FALSE(set(*button, 219, "x"));
    EXPECT_EQ(ExecutionErrorsText(), "361,0,0");

    // The typed setters turn the refusal into the status error.
    button->setStringProperty(ctxt, 0, 219, false, kKwEmptyString);
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);

    // The stack's rows come before the object table's.
    EXPECT_NE(get(stack, 220), "<failed>");
    Kwexecutionerrors.clear();
    EXPECT_EQ(get(stack, kKwPropertyShowBorder), "<failed>");
    EXPECT_EQ(ExecutionErrorsText(), "348,0,0");
}

TEST_F(ObjectProperties, SettingTheIdChecksTheStackAndSendsIdChanged) {
    uint32_t id = button->getId();
    EXPECT_TRUE(set(*button, 220, "0"));
    EXPECT_TRUE(set(*button, 220, std::to_string(id).c_str()));
    EXPECT_TRUE(sent.empty());

    EXPECT_FALSE(set(*button, 220, std::to_string(other->getId()).c_str()));
    EXPECT_EQ(ErrorLines(Kwexecutionerrors, true),
              (std::vector<std::string>{"257:" + std::to_string(other->getId())}));
    EXPECT_EQ(button->getId(), id);

    EXPECT_TRUE(set(*button, 220, "5000")); // above the counter: no search, the counter rises
    EXPECT_EQ(button->getId(), 5000u);
    EXPECT_EQ(stack.newObjectId(), 5001u);
    EXPECT_EQ(sent, (std::vector<std::string>{"OK:idChanged " + std::to_string(id) + " 5000"}));
}

TEST_F(ObjectProperties, NamesAreOneLineAndOnlyAChangeIsAnnounced) {
    EXPECT_TRUE(set(*button, 216, "two\nlines"));
    EXPECT_EQ(get(*button, 217), "two_lines");
    EXPECT_TRUE(set(*button, 216, "two_lines"));
    EXPECT_TRUE(set(*button, 216, "Two_lines")); // case counts
    EXPECT_EQ(sent, (std::vector<std::string>{"two_lines:nameChanged OK two_lines",
                                              "Two_lines:nameChanged two_lines Two_lines"}));
    EXPECT_EQ(get(*button, 357), "Tools"); // the short owner
    TestControl loose;
    EXPECT_EQ(get(loose, 356), ""); // no owner: no value
}

TEST_F(ObjectProperties, ScriptsGetALineFeedAndTheirParseErrorsGoToTheResult) {
    EXPECT_TRUE(set(*button, 318, "on mouseUp\nend mouseUp"));
    EXPECT_EQ(get(*button, 318), "on mouseUp\nend mouseUp\n");
    EXPECT_EQ(resultText(), "");
    EXPECT_EQ(get(*button, 738), "compiled");

    EXPECT_TRUE(set(*button, 318, "on mouseUp\nend mouseDown\n")); // stored all the same
    EXPECT_EQ(get(*button, 318), "on mouseUp\nend mouseDown\n");
    EXPECT_EQ(resultText().substr(0, 4), "167,");
    EXPECT_EQ(Kwparsingerrors.getCount(), 0); // moved to the result
    EXPECT_EQ(get(*button, 738), "error");

    EXPECT_TRUE(set(*button, 318, ""));
    EXPECT_EQ(get(*button, 318), "");
    EXPECT_EQ(get(*button, 738), "compiled");

    button->enterHandler();
    EXPECT_FALSE(set(*button, 318, "on x\nend x"));
    button->leaveHandler();
    EXPECT_EQ(ErrorLines(Kwexecutionerrors), (std::vector<std::string>{"360"}));
    EXPECT_EQ(get(*button, 607), "native");
    EXPECT_FALSE(set(*button, 607, "native")); // read-only
}

TEST_F(ObjectProperties, CustomSetRowsReachTheSetsOfTheObject) {
    EXPECT_TRUE(set(*button, 362, "prefs"));
    EXPECT_EQ(get(*button, 362), "prefs");
    EXPECT_EQ(get(*button, 363), "prefs");
    EXPECT_TRUE(set(*button, 648, "width\nheight")); // the keys of the current set
    EXPECT_EQ(get(*button, 648, false, "prefs"), "width\nheight");
    EXPECT_EQ(get(*button, 648, false, "other"), "");
    EXPECT_EQ(get(*button, 648, false, ""), "width\nheight"); // an empty index: the current set
    EXPECT_EQ(ExecutionErrorsText(), "");
}

TEST_F(ObjectProperties, LayersCountEveryControlOfTheCard) {
    KwCard* card = AddCard(stack);
    TestControl* third = AddControl(stack);
    for (KwObject* control : {static_cast<KwObject*>(button), static_cast<KwObject*>(other),
                              static_cast<KwObject*>(third)})
        card->insertObject(control);
    EXPECT_EQ(get(*button, 455), "1");
    EXPECT_EQ(get(*third, 455), "3");
    EXPECT_FALSE(set(*button, 455, "top")) << "a closed card moves nothing";
    card->open();
    EXPECT_TRUE(set(*button, 455, "top"));
    EXPECT_EQ(get(*button, 455), "3");
    EXPECT_EQ(get(*other, 455), "1");
    EXPECT_TRUE(set(*button, 455, "2"));
    EXPECT_EQ(get(*button, 455), "2");
    EXPECT_TRUE(set(*button, 455, "bottom"));
    EXPECT_EQ(get(*button, 455), "1");
    EXPECT_FALSE(set(*button, 455, "middle"));
    TestControl loose;
    EXPECT_EQ(get(loose, 455), "0");
    EXPECT_FALSE(set(loose, 455, "1"));
    EXPECT_EQ(ErrorLines(Kwexecutionerrors), (std::vector<std::string>{"345", "349", "345"}));
    card->close();
}

} // namespace

namespace {

// The keys of an array, in no particular order.
std::set<std::string> KeysOf(KwArrayRef array) {
    std::set<std::string> keys;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef value;
    while (KwArrayIterate(array, iterator, key, value))
        keys.insert(TextOf(KwNameGetString(key)));
    return keys;
}

TEST_F(ObjectProperties, ThePropertiesArrayHoldsWhatReadsAndSetsAllButTheId) {
    constexpr uint32_t kProperties = 364;
    KwExecValue value;
    ASSERT_TRUE(stack.getProperty(ctxt, 0, kProperties, nullptr, false, value));
    KwValueRef read = nullptr;
    ASSERT_TRUE(KwExecTypeToValueRef(ctxt, value.type, value.payload, read));
    Owned<__KwValue> array(read);
    ASSERT_EQ(KwValueGetTypeCode(array.get()), kKwValueTypeCodeArray);
    std::set<std::string> keys = KeysOf(static_cast<KwArrayRef>(array.get()));
    // The properties a stack answers today are there, under the keys of its list.
    for (const char* key : {"altId", "behavior", "id", "name"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(keys.count(key), 1u);
    }
    EXPECT_EQ(keys.count("script"), 0u);  // not among a stack's keys
    EXPECT_EQ(ExecutionErrorsText(), ""); // the properties that fail are not reported
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal);

    KwArrayRef changes;
    ASSERT_TRUE(KwArrayCreateMutable(changes));
    Owned<__KwValue> owned_changes(changes);
    Owned<__KwString> name(MakeString("Renamed")), id(MakeString("4242")), junk(MakeString("x"));
    KwArrayStoreValue(changes, false, KwNAME("name"), name.get());
    KwArrayStoreValue(changes, false, KwNAME("id"), id.get());
    KwArrayStoreValue(changes, false, KwNAME("nosuch"), junk.get());
    KwArrayStoreValue(changes, false, KwNAME("altId"), junk.get()); // refused, the rest still set
    uint32_t old_id = stack.getId();
    KwExecValue given;
    KwExecValueSetValueRef(given, KwValueRetain(changes));
    EXPECT_TRUE(stack.setProperty(ctxt, 0, kProperties, nullptr, false, given));
    EXPECT_EQ(get(stack, 217), "Renamed");
    EXPECT_EQ(stack.getId(), old_id);
    EXPECT_EQ(ExecutionErrorsText(), "");

    // A control of no type with a list gives no value.
    EXPECT_EQ(get(*button, kProperties), "");
}

} // namespace
