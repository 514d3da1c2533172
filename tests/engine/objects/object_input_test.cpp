// The object's default key handling: which messages a key press and release send, and when the
// chain stops.
#include "message_path_support.h"

#include "base/display-services.h"

namespace {

// A card that notes the focus moves asked of it.
class FocusCard : public PathObject {
  public:
    using PathObject::PathObject;
    bool focusNext(bool) override {
        log.push_back("focus next");
        return true;
    }
    bool focusPrevious(bool) override {
        log.push_back("focus previous");
        return true;
    }
};

struct ObjectInputTest : MessagePathTest {
    void SetUp() override {
        MessagePathTest::SetUp();
        saved_ = Kwdisplayservices;
        modifiers = 0;
        Kwdisplayservices.eventModifiers = []() -> uint16_t { return modifiers; };
        stack.cards.push_back(&focus_card);
    }
    void TearDown() override {
        Kwdisplayservices = saved_;
        Kwcommandshortcutsoff = false;
        stack.cards.clear();
        MessagePathTest::TearDown();
    }
    // Every message the button hears noted with its parameter, and passed.
    void noteAll(const char* handled = nullptr) {
        std::string script;
        for (const char* message :
             {"rawKeyDown", "rawKeyUp", "keyDown", "keyUp", "tabKey", "arrowKey", "functionKey",
              "help", "commandKeyDown", "optionKeyDown", "undoKey", "backspaceKey", "copyKey",
              "pasteKey", "cutKey", "deleteKey", "returnKey"}) {
            script += std::string("on ") + message + " p\nnote \"" + message + " \" & p\n";
            if (handled == nullptr || std::string(handled) != message)
                script += std::string("pass ") + message + "\n";
            script += std::string("end ") + message + "\n";
        }
        button.setScript(script.c_str());
        button.parseScript(false, true);
    }
    static inline uint16_t modifiers = 0;
    FocusCard focus_card{&stack, "card", "F"};
    KwDisplayServices saved_{};
};

TEST_F(ObjectInputTest, KeyPressesSendTheirMessages) {
    struct Case {
        uint32_t key;
        const char* text;
        uint16_t modifiers;
        Strings log;
    } cases[] = {
        {'a', "a", 0, {"B:rawKeyDown 97", "B:keyDown a"}},
        {'a', "a", 0x4, {"B:rawKeyDown 97", "B:optionKeyDown a"}},
        {'z', "z", 0x2, {"B:rawKeyDown 122", "B:commandKeyDown z", "B:undoKey "}},
        {0xff51, "", 0, {"B:rawKeyDown 65361", "B:arrowKey left"}},
        {0xffbe, "", 0, {"B:rawKeyDown 65470", "B:functionKey 1", "B:help "}},
        {0xffc0, "", 0, {"B:rawKeyDown 65472", "B:functionKey 3"}},
        {0xff08, "", 0x4, {"B:rawKeyDown 65288", "B:undoKey "}},
        {0xffff, "", 0x1, {"B:rawKeyDown 65535", "B:cutKey "}},
        {0xff63, "", 0x1, {"B:rawKeyDown 65379", "B:pasteKey "}},
        {0x1234, "", 0x2, {"B:rawKeyDown 4660", "B:commandKeyDown 4660"}},
        {0xff09, "", 0, {"B:rawKeyDown 65289", "B:tabKey ", "focus next"}},
        {0xff09, "", 0x1, {"B:rawKeyDown 65289", "B:tabKey ", "focus previous"}},
    };
    noteAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        PathObject::log.clear();
        modifiers = c.modifiers;
        Owned<__KwString> text(MakeString(c.text));
        EXPECT_FALSE(button.keyDown(text.get(), c.key));
        EXPECT_EQ(PathObject::log, c.log);
    }
}

TEST_F(ObjectInputTest, AHandledMessageEndsTheChain) {
    Owned<__KwString> text(MakeString("z"));
    noteAll("rawKeyDown");
    modifiers = 0x2;
    EXPECT_TRUE(button.keyDown(text.get(), 'z'));
    EXPECT_EQ(PathObject::log, Strings{"B:rawKeyDown 122"});

    // A handled Tab moves no focus; the shortcut goes only when nothing took the key before.
    noteAll("tabKey");
    PathObject::log.clear();
    modifiers = 0;
    EXPECT_TRUE(button.keyDown(kKwEmptyString, 0xff09));
    EXPECT_EQ(PathObject::log, (Strings{"B:rawKeyDown 65289", "B:tabKey "}));
    noteAll("commandKeyDown");
    PathObject::log.clear();
    modifiers = 0x2;
    EXPECT_TRUE(button.keyDown(text.get(), 'z'));
    EXPECT_EQ(PathObject::log, (Strings{"B:rawKeyDown 122", "B:commandKeyDown z"}));
    noteAll();
    Kwcommandshortcutsoff = true;
    PathObject::log.clear();
    EXPECT_FALSE(button.keyDown(text.get(), 'z'));
    EXPECT_EQ(PathObject::log, (Strings{"B:rawKeyDown 122", "B:commandKeyDown z"}));
}

TEST_F(ObjectInputTest, KeyReleasesSkipControlCharactersAndArrows) {
    noteAll();
    Owned<__KwString> letter(MakeString("q")), tab(MakeString("\t"));
    EXPECT_FALSE(button.keyUp(letter.get(), 'q'));
    EXPECT_FALSE(button.keyUp(tab.get(), 9));
    EXPECT_FALSE(button.keyUp(kKwEmptyString, 0xff53));
    EXPECT_EQ(PathObject::log, (Strings{"B:rawKeyUp 113", "B:keyUp q", "B:rawKeyUp 9",
                                        "B:rawKeyUp 65363"}));
    noteAll("rawKeyUp");
    PathObject::log.clear();
    EXPECT_TRUE(button.keyUp(letter.get(), 'q'));
    EXPECT_EQ(PathObject::log, Strings{"B:rawKeyUp 113"});
}

} // namespace
