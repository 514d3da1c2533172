// The browser extension module: library lists and dictionaries as lists and arrays, browser
// properties by name over a browser of the test's own, the module's one-time start, and the
// constants that modules importing it read.
#include "app/browser-module.h"

#include "library-caller.h"

#include "app/event-queue.h"
#include "base/script-run-globals.h"
#include "browser-objects.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A browser that keeps what it is given: the URL and one boolean; the user agent cannot be set.
class KeepingBrowser : public KwBrowser {
  public:
    void* getNativeLayer() override { return nullptr; }
    bool getRect(KwBrowserRect&) override { return false; }
    bool setRect(const KwBrowserRect&) override { return false; }
    // The property argument is ignored, so the boolean properties share this one flag: a value set
    // as allowNewWindows would read back the same under enableContextMenu.
    bool getBoolProperty(KwBrowserProperty, bool& r_value) override {
        r_value = flag_;
        return true;
    }
    bool setBoolProperty(KwBrowserProperty, bool value) override {
        flag_ = value;
        return true;
    }
    // The text goes out as a fresh allocation that includes the terminating null, which is why
    // size() + 1 bytes are copied. The property is tested before the copy is made, so a refused
    // property allocates nothing and leaves r_text as it was.
    bool getStringProperty(KwBrowserProperty property, char*& r_text) override {
        void* copy = nullptr;
        if (property != kKwBrowserPropertyUrl ||
            !KwMemoryAllocateCopy(url_.c_str(), url_.size() + 1, copy))
            return false;
        r_text = static_cast<char*>(copy);
        return true;
    }
    // The text is copied into url_, so the caller's buffer need not outlive the call. A refusal
    // leaves the stored URL unchanged.
    bool setStringProperty(KwBrowserProperty property, const char* text) override {
        if (property != kKwBrowserPropertyUrl)
            return false;
        url_ = text;
        return true;
    }
    bool goBack() override { return false; }
    bool goForward() override { return false; }
    bool goToURL(const char*) override { return false; }
    bool evaluateJavaScript(const char*, char*&) override { return false; }

  private:
    std::string url_ = "http://a/";
    bool flag_ = true;
};

// Keeps the message alone of the outcome, which also carries the error's name. Call it right after
// the call expected to fail, so that the message belongs to that call.
std::string Thrown() {
    Outcome caught = CaughtOutcome();
    return caught.message;
}

// A module that imports the browser module's constants of these names, each read by a handler
// "read <name>" that fetches it.
ModuleFile ConstantReaderFile(const char* module, const std::vector<const char*>& names) {
    // Both lambdas capture by reference, down to the loop's own name and constant, so they may
    // only run while the calls they are passed to are running.
    return BuildModuleFile(kKwScriptModuleKindModule, module, [&](KwScriptModuleBuilderRef b) {
        RunTypes t = ImportRunTypes(b);
        uindex_t browser_module;
        // The dependency comes first because each import below names its module by the index this
        // call gives.
        KwScriptAddDependencyToModule(b, KwNAME("com.orvane.extensions.libbrowser"),
                                      browser_module);
        // One signature serves every reader: no parameters and an optional value of any type,
        // since the constants are numbers as well as lists.
        uindex_t signature = Signature(b, t.optional_any, {});
        for (const char* name : names) {
            uindex_t constant;
            // The import is only recorded here, by name. A name the browser module does not export
            // still builds and loads, and shows up when the module's usability is asked, as with
            // kStringProps below.
            KwScriptImportDefinitionInModule(b, browser_module, kKwScriptDefinitionKindConstant,
                                             KwNAME(name), constant);
            DefineHandler(b, ("read " + std::string(name)).c_str(), signature, 0,
                          [&](KwScriptModuleBuilderRef) {
                              // The constant is fetched into register 0 and register 0 is what the
                              // handler returns.
                              Emit(b, kKwScriptBytecodeOpFetch, {0, constant});
                              Emit(b, kKwScriptBytecodeOpReturn, {0});
                          });
        }
    });
}

// The module logs its failed conversions through the engine's log, whose flush waits in the event
// queue: each test's flush runs as it ends (with no default stack its lines go nowhere), leaving
// the log empty for the tests after it.
class BrowserModule : public ::testing::Test {
  protected:
    void TearDown() override {
        // Dispatching is the loop's whole work. It repeats until the queue has nothing left, so
        // events queued by other events run as well.
        while (KwEventQueueDispatchEvent()) {
        }
    }
};

} // namespace

TEST_F(BrowserModule, AnImporterReadsTheEnumerationsAndTheNameLists) {
    // Each constant is paired with the text library_values::Write gives for it. The name lists
    // follow the order of their enumerations counted from 0: "url" is at index 4 of
    // kKwBrowserPropertyMap, and kKwBrowserPropertyUrl is 4.
    const std::pair<const char*, const char*> constants[] = {
        {"kKwBrowserValueTypeNone", "0"},
        {"kKwBrowserValueTypeBoolean", "1"},
        {"kKwBrowserValueTypeInteger", "2"},
        {"kKwBrowserValueTypeDouble", "3"},
        {"kKwBrowserValueTypeUTF8String", "4"},
        {"kKwBrowserValueTypeList", "5"},
        {"kKwBrowserValueTypeDictionary", "6"},
        {"kKwBrowserPropertyVerticalScrollbarEnabled", "0"},
        {"kKwBrowserPropertyHorizontalScrollbarEnabled", "1"},
        {"kKwBrowserPropertyAllowNewWindows", "2"},
        {"kKwBrowserPropertyEnableContextMenu", "3"},
        {"kKwBrowserPropertyUrl", "4"},
        {"kKwBrowserPropertyHtmlText", "5"},
        {"kKwBrowserPropertyUserAgent", "6"},
        {"kKwBrowserPropertyJavaScriptHandlers", "7"},
        {"kKwBrowserRequestTypeNavigate", "0"},
        {"kKwBrowserRequestTypeDocumentLoad", "1"},
        {"kKwBrowserRequestStateBegin", "0"},
        {"kKwBrowserRequestStateComplete", "1"},
        {"kKwBrowserRequestStateFailed", "2"},
        {"kKwBrowserRequestStateUnhandled", "3"},
        {"kKwBrowserPropertyMap",
         R"(["verticalScrollbarEnabled", "horizontalScrollbarEnabled", "allowNewWindows", )"
         R"("enableContextMenu", "url", "htmlText", "userAgent", "javaScriptHandlers"])"},
        {"kKwBrowserRequestTypeMap", R"(["navigate", "documentLoad"])"},
        {"kKwBrowserRequestStateMap", R"(["begin", "complete", "failed", "unhandled"])"},
    };
    std::vector<const char*> names;
    for (const auto& [name, value] : constants)
        names.push_back(name);
    // One module imports all the constants, so a single one missing from the exports would make
    // the whole module unusable. The instance is therefore checked before any handler is called.
    RunningModule reader(ConstantReaderFile("tests.browser.constants", names));
    ASSERT_NE(reader.instance, nullptr);
    for (const auto& [name, value] : constants) {
        SCOPED_TRACE(name);
        KwValueRef result = nullptr;
        // The prefix must match the one ConstantReaderFile gives its handlers, or the call finds
        // no handler.
        std::string handler = "read " + std::string(name);
        ASSERT_TRUE(KwScriptCallHandlerOfInstance(reader.instance, KwNAME(handler.c_str()), nullptr,
                                                  0, result))
            << CaughtOutcome().message;
        EXPECT_EQ(library_values::Write(result), value);
        // The call hands over a reference to its result, so each round gives its own back.
        KwValueRelease(result);
    }

    // The property classes serve the module's own handlers: the image holds them unexported.
    KwScriptModuleRef browser_module = nullptr;
    ASSERT_TRUE(KwScriptLookupModule(KwNAME("com.orvane.extensions.libbrowser"), browser_module));
    std::map<std::string, std::string> private_constants;
    // Constants with no export under their name are gathered here. The arrays definitions and
    // definition_names run in parallel, so one index serves both.
    for (uint32_t i = 0; i < browser_module->definition_count; i++) {
        const KwScriptDefinition* definition = browser_module->definitions[i];
        if (definition->kind != kKwScriptDefinitionKindConstant ||
            ExportNamed(browser_module, TextOf(browser_module->definition_names[i]).c_str()) !=
                nullptr)
            continue;
        // A constant's definition does not hold the value itself but its index in the module's
        // table of values.
        uint32_t value = reinterpret_cast<const KwScriptConstantDefinition*>(definition)->value;
        private_constants[TextOf(browser_module->definition_names[i])] =
            library_values::Write(browser_module->values[value]);
    }
    // By the enumeration above, 4 to 7 are the text properties from url to javaScriptHandlers, and
    // 0 to 3 the switches from verticalScrollbarEnabled to enableContextMenu. Comparing whole maps
    // also catches a further constant that is left unexported.
    EXPECT_EQ(private_constants,
              (std::map<std::string, std::string>{{"kStringProps", "[4, 5, 6, 7]"},
                                                  {"kBoolProps", "[0, 1, 2, 3]"}}));
    // Loading succeeds although the import cannot be met. Only the usability check looks the name
    // up among the exports, and its message names the missing constant.
    LoadedModule hidden(ConstantReaderFile("tests.browser.hidden", {"kStringProps"}));
    ASSERT_NE(hidden.module, nullptr) << hidden.error;
    EXPECT_EQ(UsabilityOf(hidden.module),
              "tests.browser.hidden not usable - "
              "com.orvane.extensions.libbrowser.kStringProps not found");
}

TEST_F(BrowserModule, LibraryValuesBecomeListsAndArrays) {
    KwBrowserListRef list = nullptr, nested = nullptr;
    KwBrowserDictionaryRef dictionary = nullptr;
    // A size of 0 gives an empty list to append to. A larger size gives slots that start with type
    // none, which the last part of this test relies on.
    ASSERT_TRUE(KwBrowserListCreate(list, 0));
    ASSERT_TRUE(KwBrowserListCreate(nested, 0));
    ASSERT_TRUE(KwBrowserDictionaryCreate(dictionary, 0));
    // The nested list gets its element before it goes into the dictionary and the list, so the
    // expected texts hold whether a container copies it or shares it.
    ASSERT_TRUE(KwBrowserListAppendInteger(nested, -4));
    ASSERT_TRUE(KwBrowserDictionarySetUTF8String(dictionary, "Name", "caf\xc3\xa9"));
    ASSERT_TRUE(KwBrowserDictionarySetList(dictionary, "items", nested));
    ASSERT_TRUE(KwBrowserListAppendBoolean(list, true));
    ASSERT_TRUE(KwBrowserListAppendInteger(list, 3));
    ASSERT_TRUE(KwBrowserListAppendDouble(list, 2.5));
    ASSERT_TRUE(KwBrowserListAppendUTF8String(list, "a"));
    ASSERT_TRUE(KwBrowserListAppendList(list, nested));
    KwProperListRef converted = nullptr;
    // Each slot's type picks the value made from it, and the order of the appends is kept. The
    // nested list becomes a list within the list.
    ASSERT_TRUE(KwBrowserModuleListToList(list, converted));
    EXPECT_EQ(library_values::Write(converted), "[true, 3, 2.5, \"a\", [-4]]");
    KwValueRelease(converted);
    KwArrayRef array = nullptr;
    ASSERT_TRUE(KwBrowserModuleDictionaryToArray(dictionary, array));
    // The two bytes C3 A9 are one UTF-8 character: 3 from the first byte times 64, plus 41 from
    // the second, gives 233, which is E9. A text taken byte by byte would show two characters
    // here. The key keeps its capital letter.
    EXPECT_EQ(library_values::Write(array), "{Name: \"caf\\u{E9}\", items: [-4]}");
    KwValueRelease(array);

    // A slot of type none is no value of the language: the conversion fails, nested or not.
    KwBrowserListRelease(nested);
    // One slot is made and never set, so its type stays none.
    ASSERT_TRUE(KwBrowserListCreate(nested, 1));
    // Setting the key again replaces the earlier list. "Name" still converts, so the failure below
    // shows that one bad slot deep inside fails the whole dictionary.
    ASSERT_TRUE(KwBrowserDictionarySetList(dictionary, "items", nested));
    KwBrowserListRelease(nested);
    EXPECT_FALSE(KwBrowserModuleDictionaryToArray(dictionary, array));
    // A null list is a failure too, not an empty list.
    EXPECT_FALSE(KwBrowserModuleListToList(nullptr, converted));
    KwBrowserListRelease(list);
    KwBrowserDictionaryRelease(dictionary);
}

TEST_F(BrowserModule, PropertiesByName) {
    // The browser is counted by reference: the test holds the reference it is made with and gives
    // it up through KwBrowserRelease at the end, not with delete.
    KeepingBrowser* browser = new KeepingBrowser();
    // The property's value comes back as a reference the caller must release. Failure is a null
    // result with the error left to be read, as the later cases do.
    KwValueRef value = KwBrowserModuleGetProperty(browser, KwSTR("url"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(library_values::Write(value), "\"http://a/\"");
    KwValueRelease(value);
    // Setting returns nothing, so success shows only in what is read back.
    KwBrowserModuleSetProperty(browser, KwSTR("url"), KwSTR("http://b/"));
    value = KwBrowserModuleGetProperty(browser, KwSTR("url"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(library_values::Write(value), "\"http://b/\"");
    KwValueRelease(value);
    // The flag starts as true, so reading false back proves that the value reached the browser.
    KwBrowserModuleSetProperty(browser, KwSTR("allowNewWindows"), kKwFalse);
    value = KwBrowserModuleGetProperty(browser, KwSTR("allowNewWindows"));
    // The boolean values are single objects, so comparing pointers is enough.
    EXPECT_EQ(value, kKwFalse);
    KwValueRelease(value);

    // A name outside the property map fails before the browser is asked, with a message of its
    // own.
    EXPECT_EQ(KwBrowserModuleGetProperty(browser, KwSTR("colour")), nullptr);
    EXPECT_EQ(Thrown(), "Unknown property: colour");
    // This name is in the map, at index 6, so the lookup succeeds and it is the browser's refusal
    // that gives the error. The message uses the name, not the number.
    EXPECT_EQ(KwBrowserModuleGetProperty(browser, KwSTR("userAgent")), nullptr);
    EXPECT_EQ(Thrown(), "Error retrieving browser property: userAgent");
    // A value of the wrong kind is refused as the browser's refusal is.
    KwBrowserModuleSetProperty(browser, KwSTR("url"), kKwTrue);
    EXPECT_EQ(Thrown(), "Error setting browser property: url");
    // The name is looked up before the value matters, so setting gives the same message for an
    // unknown name as getting does.
    KwBrowserModuleSetProperty(browser, KwSTR("colour"), KwSTR("red"));
    EXPECT_EQ(Thrown(), "Unknown property: colour");
    KwValueRef any = nullptr;
    // The properties run from 0 to 7, so 8 is the first number past the end and -1 the last before
    // the start. Both are refused by the range.
    EXPECT_FALSE(KwBrowserModuleGetEnumProperty(browser, 8, any));
    EXPECT_FALSE(KwBrowserModuleSetEnumProperty(browser, -1, kKwTrue));
    // With no browser the name is still known, so the message is that of a failed read and not of
    // an unknown property.
    EXPECT_EQ(KwBrowserModuleGetProperty(nullptr, KwSTR("url")), nullptr);
    EXPECT_EQ(Thrown(), "Error retrieving browser property: url");
    KwBrowserRelease(browser);
}

TEST_F(BrowserModule, TheModuleBindsItsHandlersAndStartsOnce) {
    LibraryCaller caller("com.orvane.extensions.libbrowser");
    // An empty outcome means that the handler neither threw nor returned a value. The second call
    // must end as the first did, though the start has been made by then.
    EXPECT_EQ(caller.call("libbrowserInit", ""), "");
    EXPECT_EQ(caller.call("libbrowserInit", ""), "");
    EXPECT_EQ(caller.call("KwBrowserLibraryInitialize", ""), "=> true");
    EXPECT_TRUE(KwBrowserModuleWait());
    // A browser's wait for a page ends once the engine quits.
    Kwquitting = true;
    // The flag is raised before the wait is asked for, so the wait must notice it at once and
    // report false.
    EXPECT_FALSE(KwBrowserWaitTurn());
    // The flag is global: left raised, it would end the waits of later tests in the same process.
    Kwquitting = false;
    // The library keeps these functions beyond the test, so they are cleared for the tests that
    // follow.
    KwBrowserLibrarySetWaitFunction(nullptr);
    KwBrowserLibrarySetBreakWaitFunction(nullptr);
}

// The library calls back what it is given for its callback types: a compiled handler passed for
// one must reach it as a native function, which only a foreign handler type makes.
TEST_F(BrowserModule, TheCallbackParametersTakeNativeFunctions) {
    KwScriptModuleRef module = nullptr;
    ASSERT_TRUE(KwScriptLookupModule(KwNAME("com.orvane.extensions.libbrowser"), module));
    // Usability is asserted before the signatures are asked for, so that a failure below is about
    // a parameter's type and not about an import that was never resolved.
    ASSERT_EQ(UsabilityOf(module), "usable");
    // Parameters count from 0: in the two setters that take 1, the callback is the second
    // parameter, and in the wait functions it is the only one looked at.
    const struct {
        const char* handler;
        uindex_t parameter;
    } cases[] = {{"KwBrowserSetRequestHandler", 1},
                 {"KwBrowserSetJavaScriptHandler", 1},
                 {"KwBrowserLibrarySetWaitFunction", 0},
                 {"KwBrowserLibrarySetBreakWaitFunction", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        KwTypeInfoRef signature = nullptr;
        ASSERT_TRUE(KwScriptQueryHandlerSignatureOfModule(module, KwNAME(c.handler), signature));
        // The parameter's declared type may be a named one, so it is resolved to the type
        // underneath before its kind is tested.
        KwResolvedTypeInfo callback{};
        ASSERT_TRUE(KwTypeInfoResolve(KwHandlerTypeInfoGetParameterType(signature, c.parameter), callback));
        // This has to hold before the next line, as only a handler type can be asked whether it is
        // foreign.
        ASSERT_TRUE(KwTypeInfoIsHandler(callback.type));
        EXPECT_TRUE(KwHandlerTypeInfoIsForeign(callback.type));
    }
}
