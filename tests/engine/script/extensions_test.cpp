// Extensions: loading from data and files, the handler map's order, unloading, the library hook and
// policy, and the errors of handler calls.
#include "base/script-run-globals.h"
#include "base/secure-mode.h"
#include "engine_test_support.h"
#include "module-fixtures.h"
#include "script/exec-extensions.h"
#include "script/parameter.h"
#include "script/variable.h"
#include "system/system-interface.h"

#include <fstream>
#include <iterator>

namespace {

// A library exporting "answer" () returns string, which gives its constant.
ModuleFile AnswerModuleFile(const char* name, const char* answer) {
    return BuildModuleFile(kKwScriptModuleKindLibrary, name, [&](KwScriptModuleBuilderRef builder) {
        BuiltinImports builtins = ImportBuiltins(builder);
        uindex_t text = Constant(builder, KwSTR(answer));
        uindex_t handler = Define(builder, kKwScriptDefinitionKindHandler);
        // The handler is called "answer" whatever the module's name, so two modules built with
        // different names compete for the same call, and only the constant tells which one took
        // it.
        KwScriptBeginHandlerInModule(builder, handler, KwNAME("answer"),
                                     HandlerType(builder, builtins.string, {}), 0);
        // Both instructions use operand 0: the constant is assigned there and the return reads it
        // back. Each operand list ends with kKwScriptEndOfOperands.
        KwScriptEmitBytecodeInModule(builder, kKwScriptBytecodeOpAssignConstant, 0, text,
                                     kKwScriptEndOfOperands);
        KwScriptEmitBytecodeInModule(builder, kKwScriptBytecodeOpReturn, 0, kKwScriptEndOfOperands);
        KwScriptEndHandlerInModule(builder);
        KwScriptExportDefinitionInModule(builder, handler);
    });
}

// The module the script cases load, as the build made it.
ModuleFile ScriptFixtureModuleFile() {
    // Binary mode keeps the bytes as they are; text mode on Windows would translate line ends and
    // corrupt the module.
    std::ifstream in(ORVANE_SCRIPT_FIXTURES "/test-extension.ovm", std::ios::binary);
    return ModuleFile(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Holds the engine state these tests share. Load and unload outcomes are read as text from the
// global Kwresult, where an empty string means success, so a helper's answer has to be taken
// before the next call overwrites it.
class Extensions : public testing::Test, public ExecContextFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(KwVariableCreate(result_));
        saved_result_ = Kwresult;
        Kwresult = result_;
        Kwexecutionerrors.clear();
        ASSERT_TRUE(KwS_initialize());
    }
    void TearDown() override {
        // Extensions go first, while the script engine that holds their modules is still
        // initialized.
        KwExtensionUnloadAll();
        KwS_finalize();
        // The mode is global: a value left set here would make later tests refuse loads and
        // library binds.
        Kwsecuremode = 0;
        // Kwresult goes back to the saved variable before result_ is destroyed, so the global
        // never points at a destroyed one.
        Kwresult = saved_result_;
        result_->destroy();
        Kwexecutionerrors.clear();
    }

    std::string load(const ModuleFile& file, const char* resource_path = nullptr) {
        Owned<__KwData> data;
        EXPECT_TRUE(KwDataCreateWithBytes(file.data(), uindex_t(file.size()), data.out()));
        // Without a resource path the owner holds null, and the load receives a null string rather
        // than an empty one.
        Owned<__KwString> path(resource_path != nullptr ? MakeString(resource_path) : nullptr);
        KwExtensionLoadFromData(ctxt, data.get(), path.get());
        return resultText();
    }
    std::string unload(const char* name) {
        Owned<__KwString> text(MakeString(name));
        KwExtensionUnload(ctxt, text.get());
        return resultText();
    }
    // The call's result, or its execution error codes; "not handled" when no extension takes it.
    std::string call(const char* name, std::vector<double> arguments = {}) {
        KwParameter* first = nullptr;
        // Walking backwards lets each new node link to the one made before it. For {1, 2} the node
        // for 2 comes first, then 1 pointing to 2, so the handler sees 1, 2. An empty vector
        // leaves first null.
        for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument) {
            auto* parameter = new KwParameter;
            parameter->setNumber(*argument);
            parameter->setNext(first);
            first = parameter;
        }
        Owned<__KwName> message(MakeName(name));
        // Errors add up in a global, so codes left by an earlier call would otherwise be reported
        // as this one's.
        Kwexecutionerrors.clear();
        KwExecStatus status = KwExtensionCallHandler(message.get(), first);
        // The list belongs to this helper and is freed before the status is looked at, so every
        // return path below has already released it.
        KwParameter::deleteList(first);
        if (status == kKwExecStatusNotHandled)
            return "not handled";
        if (status != kKwExecStatusNormal) {
            std::string codes;
            for (const std::string& code : ErrorLines(Kwexecutionerrors, true))
                codes += (codes.empty() ? "" : " ") + code;
            return codes;
        }
        return resultText();
    }
    std::string resultText() {
        Owned<__KwString> text;
        // The marker keeps a value with no text form apart from the empty text that stands for
        // success.
        return ctxt.convertToString(Kwresult->getValueRef(), text.out()) ? TextOf(text.get())
                                                                         : "<no text>";
    }
    // Names come in the handler map's own order, newest load first, which the tests compare
    // exactly.
    std::vector<std::string> loaded() {
        Owned<__KwProperList> names;
        EXPECT_TRUE(KwExtensionListLoaded(names.out()));
        std::vector<std::string> texts;
        for (uindex_t i = 0; i < KwProperListGetLength(names.get()); i++)
            texts.push_back(TextOf(KwNameGetString(
                static_cast<KwNameRef>(KwProperListFetchElementAtIndex(names.get(), i)))));
        return texts;
    }

    KwVariable* result_ = nullptr;
    KwVariable* saved_result_ = nullptr;
};

TEST_F(Extensions, TheNewestLibraryExportingAHandlerAnswersItUntilItIsUnloaded) {
    EXPECT_EQ(load(AnswerModuleFile("com.example.first", "first")), "");
    EXPECT_EQ(load(AnswerModuleFile("com.example.second", "second")), "");
    EXPECT_EQ(loaded(), (std::vector<std::string>{"com.example.second", "com.example.first"}));
    // Both modules export the handler, and the later load wins. Handler and module names match in
    // any case, as the unload below also shows.
    EXPECT_EQ(call("ANSWER"), "second");
    EXPECT_EQ(unload("COM.EXAMPLE.SECOND"), "");
    EXPECT_EQ(call("answer"), "first");
    EXPECT_EQ(call("question"), "not handled");
    // The earlier unload, given in capitals, really removed the module, so a second one finds
    // nothing.
    EXPECT_EQ(unload("com.example.second"), "module not loaded");
}

TEST_F(Extensions, LoadsThatFailSayWhyInTheResult) {
    EXPECT_EQ(load(AnswerModuleFile("com.example.first", "first")), "");
    EXPECT_EQ(load(AnswerModuleFile("com.example.first", "again")), "module already loaded");
    EXPECT_EQ(load(ModuleFile{'n', 'o', 'p', 'e'}), "not a module");
    // Neither the duplicate nor the four stray bytes changed the list: the first module stays
    // loaded.
    EXPECT_EQ(loaded(), (std::vector<std::string>{"com.example.first"}));

    Owned<__KwString> missing(MakeString("/nonexistent/extension.ovm"));
    KwExtensionLoadFromFile(ctxt, missing.get(), nullptr);
    EXPECT_EQ(resultText(), "can't open file");
    Kwsecuremode = kKwSecureModeExternal;
    Owned<__KwString> fixture(MakeString(ORVANE_SCRIPT_FIXTURES "/test-extension.ovm"));
    // The same path loads a few lines below once the mode is cleared, so this refusal comes from
    // the mode and not from the file.
    KwExtensionLoadFromFile(ctxt, fixture.get(), nullptr);
    EXPECT_EQ(resultText(), "not allowed");
    Kwsecuremode = 0;
    KwExtensionLoadFromFile(ctxt, fixture.get(), nullptr);
    // A successful load also clears the "not allowed" left in the result by the attempt before.
    EXPECT_EQ(resultText(), "");
    EXPECT_EQ(loaded().front(), "com.orvane.tests.extension");
}

TEST_F(Extensions, AModuleInUseIsNotUnloaded) {
    ASSERT_EQ(load(AnswerModuleFile("com.example.first", "first")), "");
    KwScriptModuleRef module;
    ASSERT_TRUE(KwScriptLookupModule(KwNAME("com.example.first"), module));
    // This extra reference is what makes the module count as in use. Only it is released below,
    // and the unload then succeeds, so the lookup itself left nothing that blocks unloading.
    KwScriptRetainObject(module);
    EXPECT_EQ(unload("com.example.first"), "module in use");
    KwScriptReleaseObject(module);
    EXPECT_EQ(unload("com.example.first"), "");
}

TEST_F(Extensions, HandlerCallsCheckTheirParameterCount) {
    ASSERT_EQ(load(ScriptFixtureModuleFile()), "");
    EXPECT_EQ(call("extensionEcho", {3.5}), "3.5");
    // No parameter and two parameters give different codes, 885 and 886, for a handler that takes
    // exactly one.
    EXPECT_EQ(call("extensionEcho"), "885");
    EXPECT_EQ(call("extensionEcho", {1, 2}), "886");
}

// A path names its library outright, so the resource folder's hook never sees it: the policy
// refuses it, and the error that leaves the handler names the frame it left.
TEST_F(Extensions, AnExtensionFromDataBindsNoLibraryWhileSecureModeDeniesExternals) {
    // The resource folder, and the library of the host's own kind in it.
#ifdef _WIN32
    const std::string folder_path = "C:/ext/foo", library = folder_path + "/code/win-x86/mylib.dll";
#else
    const std::string folder_path = "/ext/foo",
                      library = folder_path + "/code/linux-x86_64/mylib.so";
#endif
    ASSERT_EQ(load(ScriptFixtureModuleFile(), folder_path.c_str()), "");
    KwScriptModuleRef module;
    ASSERT_TRUE(KwScriptLookupModule(KwNAME("com.orvane.tests.extension"), module));
    Owned<__KwString> path;
    // A bare name is resolved inside the resource folder: "mylib" becomes the folder, then code,
    // the platform's folder and the file name with its suffix.
    ASSERT_TRUE(KwExtensionLoadLibraryHook(module, KwSTR("mylib"), path.out()));
    EXPECT_EQ(TextOf(path.get()), library);
    Owned<__KwString> folder;
    ASSERT_TRUE(KwExtensionGetResourcePath(module, folder.out()));
    EXPECT_EQ(TextOf(folder.get()), folder_path);

    Kwsecuremode = kKwSecureModeExternal;
    EXPECT_EQ(call("extensionTimesTenByPath", {7}),
              "863:runtime 864:unable to load foreign library 865:extension.kw 866:10");
    Kwsecuremode = 0;
    // The refused bind is not remembered: with the mode cleared the same call binds the library
    // and returns 7 times 10.
    EXPECT_EQ(call("extensionTimesTenByPath", {7}), "70");
}

} // namespace
