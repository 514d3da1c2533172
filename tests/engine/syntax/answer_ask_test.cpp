// The answer and ask commands from their text to the dialog they run: the request each form
// writes into the dialog data, the answer read back into "it" and the result, cancelling, the
// system dialogs behind the display connection's seam, and the errors of grammar and run.
#include "../stacks/stack_test_support.h"

#include "base/dialog-services.h"
#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/secure-mode.h"
#include "base/startup-globals.h"
#include "controls/printer.h"
#include "exec/debugger-hooks.h"
#include "objects/interface-state.h"
#include "script/variable.h"
#include "stacks/exec-dialog.h"
#include "syntax/answer-ask-commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <tuple>

namespace {

using Strings = std::vector<std::string>;

// The dialog data's text with each NUL shown as "|".
std::string Shown(KwValueRef value) {
    // The context serves only for the conversion and needs no object or handler.
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    Owned<__KwString> text;
    if (value == nullptr || !ctxt.convertToString(value, text.out()))
        return "<none>";
    std::string shown;
    // Goes by length, not up to a terminator, because the NULs between the fields are part of the
    // text. A real "|", as in "Text|txt", looks the same as a NUL in the result.
    for (uindex_t i = 0; i < KwStringGetLength(text.get()); i++) {
        char_t c = KwStringGetNativeCharAtIndex(text.get(), i);
        shown += c == 0 ? '|' : char(c);
    }
    return shown;
}

// Main, and the four dialog stacks. While a dialog stack is open the modal loop waits; the
// user's part is this fixture's wait, which records the request and what the dialog found, leaves
// the answer given in the dialog data and closes the dialog.
struct AnswerAskTest : StackServicesFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        // The hooks set below capture nothing, so they reach the running test through this
        // pointer.
        current_test = this;
        // Everything replaced here is global and outlives the test. TearDown puts each saved value
        // back.
        saved_run = Kwrunservices;
        saved_display = Kwdisplayservices;
        saved_dialogs = Kwdialogservices;
        saved_result = Kwresult;
        saved_dialog_data = Kwdialogdata;
        saved_settings = {Kwsystemfileselector, Kwsystemcolorselector, Kwsystemprintselector};
        ASSERT_TRUE(KwVariableCreate(result));
        ASSERT_TRUE(KwVariableCreate(dialog_data));
        Kwresult = result;
        Kwdialogdata = dialog_data;
        // With the selectors off and no dialog services, every command has to go through its
        // dialog stack. Tests that want system dialogs switch them on after this.
        Kwsystemfileselector = Kwsystemcolorselector = Kwsystemprintselector = false;
        Kwdialogservices = {};
        // "it" is only recorded as shown text. A command that never calls the hook leaves the
        // test's "<untouched>" in place.
        Kwrunservices.setIt = [](KwExecContext&, KwValueRef value) {
            current_test->it = Shown(value);
        };
        // The modal loop calls this while it waits, and that is where the simulated user acts. The
        // dialog is thus answered within the command's own exec, before exec returns.
        Kwdisplayservices.wait = [](double, bool, bool) { return current_test->userAnswers(); };

        Name(main, "Main");
        main.applyRect(KwRectangleMake(0, 0, 400, 300));
        AddCard(main);
        for (const char* name : {"Answer Dialog", "Ask Dialog", "File Selector", "Color Chooser",
                                 "Print Dialog", "Page Setup Dialog"}) {
            // The fixture owns these stacks through the dialogs list, while dispatcher_stacks only
            // makes them findable by name. A test can therefore empty the latter and TearDown
            // still deletes them.
            auto* stack = new KwStack;
            Name(*stack, name);
            AddCard(*stack);
            dialogs.push_back(stack);
            dispatcher_stacks.push_back(stack);
        }
        // A dialog opened as a sheet takes the default stack as its owner, so main has to be set
        // before any command runs.
        Kwdefaultstack.setObject(&main);
    }
    void TearDown() override {
        for (KwStack* stack : dialogs) {
            // Closed before it is deleted, in case a test ended with the dialog still open.
            stack->close();
            delete stack;
        }
        Kwrunservices = saved_run;
        Kwdisplayservices = saved_display;
        Kwdialogservices = saved_dialogs;
        // The globals are pointed back at their saved variables before the test's own two are
        // destroyed below, so they never refer to a destroyed variable.
        Kwresult = saved_result;
        Kwdialogdata = saved_dialog_data;
        std::tie(Kwsystemfileselector, Kwsystemcolorselector, Kwsystemprintselector) =
            saved_settings;
        result->destroy();
        dialog_data->destroy();
        // Tests change these settings without restoring them, so they are reset here for whichever
        // test runs next.
        Kwsecuremode = 0;
        Kwtrace = false;
        Kwlockscreen = 0;
        current_test = nullptr;
        StackServicesFixture::TearDown();
    }

    // The user's part while the dialog is open.
    bool userAnswers() {
        // At most one of the dialogs is expected to be open at a time. If none is, the call
        // changes nothing.
        for (KwStack* stack : dialogs)
            if (stack->isOpen()) {
                // What the dialog found is recorded first: the request shares the dialog data with
                // the answer that overwrites it below, and mode, trace and depth are wanted as
                // they stand while the dialog is open.
                opened = NameOf(stack);
                mode = stack->getMode();
                traced_inside = Kwtrace;
                depth_inside = Kwdebugdepth;
                request = Shown(Kwdialogdata->getValueRef());
                Owned<__KwString> text;
                // Built from pointer and length, so that an answer holding a single NUL, the
                // cancel mark of the ask dialogs, arrives whole and not as an empty string.
                EXPECT_TRUE(
                    KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(answer.data()),
                                                  uindex_t(answer.size()), text.out()));
                EXPECT_TRUE(Kwdialogdata->setValueRef(text.get()));
                // Closing comes last, since it ends the wait and the command then reads the answer
                // from the dialog data.
                stack->close();
            }
        return false;
    }

    // Parses the statement and runs it in the main stack; its parse errors if it does not parse.
    template <typename Command> Strings run(const char* text) {
        ScriptLine line(text);
        line.nextToken();
        Command command;
        // Parse and execution errors come back in the same form, so a caller that expects
        // Strings{} checks both at once. On a parse error nothing runs and status keeps the value
        // of the run before.
        if (command.parse(line.sp) != kKwParseOk)
            return ParseErrors();
        status = kKwExecStatusNormal;
        KwExecContext ctxt(&main, nullptr, nullptr);
        command.exec(ctxt);
        // Kept apart from the error lines because the two can differ: a missing dialog stack fails
        // with no line, and an unreadable colour adds a line to a normal run.
        status = ctxt.getStatus();
        return ErrorLines(Kwexecutionerrors);
    }
    Strings answerCommand(const char* text) { return run<KwAnswer>(text); }
    Strings askCommand(const char* text) { return run<KwAsk>(text); }

    std::string resultText() { return Shown(Kwresult->getValueRef()); }

    static inline AnswerAskTest* current_test = nullptr;
    KwStack main;
    std::vector<KwStack*> dialogs;
    KwVariable* result = nullptr;
    KwVariable* dialog_data = nullptr;
    std::string answer;  // what the user leaves in the dialog data
    std::string opened;  // the dialog stack that opened
    std::string request; // the dialog data it found
    // A marker no command produces, so that "it" set to empty can be told from "it" never set.
    std::string it = "<untouched>";
    int32_t mode = 0;
    bool traced_inside = false;
    uint16_t depth_inside = 0;
    KwExecStatus status = kKwExecStatusNormal;

    KwRunServices saved_run;
    KwDisplayServices saved_display;
    KwDialogServices saved_dialogs;
    KwVariable* saved_result = nullptr;
    KwVariable* saved_dialog_data = nullptr;
    std::tuple<bool, bool, bool> saved_settings;
};

// What an ask dialog leaves to say it was cancelled.
const std::string kCancelMark(1, '\0');

TEST_F(AnswerAskTest, EachFormWritesItsRequestAndTakesTheAnswer) {
    // The first request reads as the command with its kind, the title (empty here, hence "||"),
    // the prompt, the buttons joined by a line feed, and whether the prompt runs right to left.
    // The password requests have no such last field. An empty answer cancels a file, folder or
    // colour dialog started by answer, but is an ordinary answer to ask, which is cancelled only
    // by the NUL mark.
    const struct {
        const char* statement;
        // A std::string and not a C string, because the cancel mark is a NUL that a C string would
        // lose.
        std::string answer;
        const char* dialog;
        const char* request;
        const char* it;
        const char* result;
    } kCases[] = {
        {"answer \"Go on?\" with \"No\" and \"Yes\"", "Yes", "Answer Dialog",
         "answer plain||Go on?|No\nYes|false", "Yes", ""},
        {"answer warning \"Go on?\" with \"No\" or \"Yes\" titled \"T\"", "No", "Answer Dialog",
         "answer warning|T|Go on?|No\nYes|false", "No", ""},
        {"answer info \"Done\"", "", "Answer Dialog", "answer information||Done||false", "", ""},
        {"ask \"Name?\" with \"Al\"", "Bo", "Ask Dialog", "ask question||Name?|Al|false", "Bo", ""},
        {"ask error \"Why?\" with hint \"x\"", "", "Ask Dialog", "ask error||Why?|x|false", "", ""},
        {"ask password \"Key\"", "k", "Ask Dialog", "ask password||Key|", "k", ""},
        {"ask password clear \"Key\"", "k", "Ask Dialog", "ask clear||Key|", "k", ""},
        // A dialog word ask does not use starts the question.
        {"ask color", "c", "Ask Dialog", "ask question||color||false", "c", ""},
        {"ask \"Name?\"", kCancelMark, "Ask Dialog", "ask question||Name?||false", "", "Cancel"},
        {"answer file \"Open\" with \"notes.txt\" titled \"Pick\"", "/tmp/a", "File Selector",
         "answer file|Pick|Open||notes.txt|", "/tmp/a", ""},
        // "with" straight before "filter" reads no default file.
        {"answer files \"Open\" with filter \"*.txt\"", "/a\n/b", "File Selector",
         "answer files||Open|*.txt||", "/a\n/b", ""},
        {"answer file \"Open\" of type \"TEXT\"", "/a", "File Selector", "answer file||Open|TEXT||",
         "/a", ""},
        {"answer file \"Open\" with type \"Text|txt\" or types \"Images|png\"", "", "File Selector",
         "answer file||Open|||Text|txt\nImages|png", "", "Cancel"},
        {"answer folder \"Where\" with \"out\"", "/out", "File Selector",
         "answer folder||Where||out", "/out", ""},
        {"ask file \"Save\" with \"r.txt\" with type \"Text|txt\"", "/r.txt", "File Selector",
         "ask file||Save||r.txt|Text|txt", "/r.txt", ""},
        {"ask file \"Save\"", kCancelMark, "File Selector", "ask file||Save|||", "", "Cancel"},
        {"answer color with \"255,0,0\"", "0,0,255", "Color Chooser", "answer color||255,0,0",
         "0,0,255", ""},
        {"answer color", "", "Color Chooser", "answer color||", "", "Cancel"},
        // The printer dialogs answer empty when confirmed.
        {"answer printer", "", "Print Dialog", "answer printer", "", ""},
        {"answer page setup", "cancel", "Page Setup Dialog", "answer pagesetup", "cancel",
         "Cancel"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.statement);
        answer = c.answer;
        // "it" and the result get marker values before each case, so an empty one afterwards shows
        // that the command cleared it and did not merely leave it alone.
        it = "<untouched>";
        Kwresult->setCString("before");
        // Tracing is switched on so that the checks below can see it go off inside the dialog and
        // come back afterwards.
        Kwtrace = true;
        // The second letter picks the command class: 'n' in "answer", 's' in "ask". The other
        // tables use the same test.
        ASSERT_EQ(c.statement[1] == 'n' ? answerCommand(c.statement) : askCommand(c.statement),
                  Strings{});
        EXPECT_EQ(status, kKwExecStatusNormal);
        EXPECT_EQ(opened, c.dialog);
        EXPECT_EQ(request, c.request);
        EXPECT_EQ(it, c.it);
        EXPECT_EQ(resultText(), c.result);
        EXPECT_EQ(mode, kKwWindowModeModal);
        EXPECT_FALSE(traced_inside); // no stepping inside the dialog
        EXPECT_TRUE(Kwtrace);
        // The debug depth goes up by one for the dialog and has to be back at zero once the
        // command is done, or later commands would count as nested.
        EXPECT_EQ(Kwdebugdepth, 0);
        EXPECT_EQ(depth_inside, 1);
    }
}

TEST(DialogRequest, AskFieldsEndAtTheirFirstNulAndMissingFieldsAddOnlyTheNul) {
    Owned<__KwString> type(MakeString("question"));
    Owned<__KwString> field;
    // The embedded NUL separates the two commands: answer keeps the field whole and gives "a|b",
    // ask cuts it at the NUL and gives "a".
    const char_t bytes[] = {'a', 0, 'b'};
    ASSERT_TRUE(KwStringCreateWithNativeChars(bytes, 3, field.out()));
    // The missing and the empty field look alike in the request. Each adds its separator and no
    // text, hence the "||" at the end of both results.
    const KwStringRef fields[] = {field.get(), nullptr, kKwEmptyString};
    Owned<__KwString> answer_request, ask_request;
    ASSERT_TRUE(KwDialogBuildRequest(false, type.get(), fields, 3, answer_request.out()));
    ASSERT_TRUE(KwDialogBuildRequest(true, type.get(), fields, 3, ask_request.out()));
    EXPECT_EQ(Shown(answer_request.get()), "answer question|a|b||");
    EXPECT_EQ(Shown(ask_request.get()), "ask question|a||");
}

TEST_F(AnswerAskTest, APromptThatReadsRightToLeftSaysSo) {
    KwExecContext ctxt(&main, nullptr, nullptr);
    // The prompt is four Hebrew letters. It goes straight to the exec function as a Unicode
    // string, without passing through script text.
    Owned<__KwString> prompt(MakeUnicodeString(u"\u05E9\u05DC\u05D5\u05DD"));
    KwDialogExecAnswerNotify(ctxt, kKwDialogTypeQuestion, prompt.get(), nullptr, 0, kKwEmptyString,
                             false);
    // Has to stop the test on failure: with an empty request, rfind below finds nothing and substr
    // would throw.
    ASSERT_EQ(opened, "Answer Dialog");
    // Only the two ends of the request are compared, because Shown reads native characters and the
    // Hebrew prompt in the middle need not survive that. The 17 characters of the second check are
    // the 15 of "answer question" and two NULs around an empty title.
    EXPECT_EQ(request.substr(request.rfind('|')), "|true");
    EXPECT_EQ(request.substr(0, 17), "answer question||");
}

TEST_F(AnswerAskTest, AsASheetTheDialogOpensOverTheDefaultStack) {
    ASSERT_EQ(answerCommand("answer \"Go on?\" as sheet"), Strings{});
    // The mode was recorded while the dialog was open, as it is closed again by the time the
    // command returns.
    EXPECT_EQ(mode, kKwWindowModeSheet);
    // Index 0 is "Answer Dialog", the first name in SetUp's list, so reordering that list would
    // break this line.
    EXPECT_EQ(dialogs[0]->getOwnerStack(), &main);
}

TEST_F(AnswerAskTest, WithoutItsDialogStackTheCommandFailsWithNoAnswer) {
    // The stacks still exist but can no longer be found by name, which is how the commands look
    // for them.
    dispatcher_stacks.clear();
    for (const char* statement : {"answer \"Go on?\" with \"No\" and \"Yes\"", "ask \"Name?\"",
                                  "answer file \"Open\"", "answer color", "answer printer"}) {
        SCOPED_TRACE(statement);
        Kwresult->setCString("before");
        EXPECT_EQ(statement[1] == 'n' ? answerCommand(statement) : askCommand(statement),
                  Strings{});
        // The error list is empty, so the failure shows in the status alone. "it" and the result
        // keep their earlier values, which tells a failure from a cancel: that would set "Cancel".
        EXPECT_EQ(status, kKwExecStatusError);
        EXPECT_EQ(it, "<untouched>");
        EXPECT_EQ(resultText(), "before");
    }
}

TEST_F(AnswerAskTest, FileDialogsNeedDiskAccess) {
    // Set once for the whole test, TearDown clears it again.
    Kwsecuremode = kKwSecureModeDisk;
    for (const char* statement :
         {"answer file \"Open\"", "answer folder \"Where\"", "ask file \"Save\""}) {
        SCOPED_TRACE(statement);
        Strings errors = statement[1] == 'n' ? answerCommand(statement) : askCommand(statement);
        EXPECT_EQ(errors, Strings{"679"});
        EXPECT_EQ(status, kKwExecStatusError);
        // Access is refused before any dialog opens. As opened is not reset in the loop, a dialog
        // shown by an earlier statement would fail here too.
        EXPECT_EQ(opened, "");
    }
    // The message and question dialogs do not touch the disk.
    EXPECT_EQ(askCommand("ask \"Name?\""), Strings{});
    EXPECT_EQ(opened, "Ask Dialog");
}

TEST_F(AnswerAskTest, OperandsThatFailReportTheirCodes) {
    // A text that is no colour is listed, and the dialog runs with no initial colour.
    EXPECT_EQ(answerCommand("answer color with \"nocolour\""), Strings{"20"});
    // The bad colour does not stop the command: the error is listed, yet the status stays normal
    // and the colour field of the request is left empty.
    EXPECT_EQ(status, kKwExecStatusNormal);
    EXPECT_EQ(request, "answer color||");
    // ("a" + 1) parses but cannot be evaluated, because "a" is no number. The errors therefore
    // come from running the command, and the code tells which operand failed: for instance, a
    // title gives 22 for both commands.
    const struct {
        const char* statement;
        const char* code;
    } kCases[] = {
        {"answer \"x\" titled (\"a\" + 1)", "22"},
        {"answer (\"a\" + 1)", "21"},
        {"answer \"x\" with (\"a\" + 1)", "21"},
        {"answer file (\"a\" + 1)", "20"},
        {"answer file \"p\" with type (\"a\" + 1)", "20"},
        {"ask (\"a\" + 1)", "29"},
        {"ask \"q\" with (\"a\" + 1)", "29"},
        {"ask file \"p\" with filter (\"a\" + 1)", "20"},
        {"ask \"q\" titled (\"a\" + 1)", "22"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.statement);
        // The colour chooser ran in the first part of the test and left its name here, which the
        // check for no dialog would otherwise find.
        opened.clear();
        Strings errors =
            c.statement[1] == 'n' ? answerCommand(c.statement) : askCommand(c.statement);
        // Stops the test before back() is called on an empty list.
        ASSERT_FALSE(errors.empty());
        // Evaluating the operand can list codes of its own first, so only the last one, the
        // command's, is compared.
        EXPECT_EQ(errors.back(), c.code);
        EXPECT_EQ(status, kKwExecStatusError);
        EXPECT_EQ(opened, "");
    }
}

TEST_F(AnswerAskTest, GrammarErrors) {
    // A button list goes on with a plain "or", but a list of types needs the word "type" or
    // "types" again after it, so "with type "a" or "b"" does not parse. Similarly, once ask file
    // has its default, a further "with" must lead to a filter or type. A missing title gives 13
    // for both commands, and a bad word after "as" gives 12.
    const struct {
        const char* statement;
        Strings errors; // the last codes, the command's own at the end
    } kCases[] = {
        {"answer page", {"11"}},
        {"answer page printer", {"11"}},
        {"answer \"x\" titled", {"13"}},
        {"answer \"x\" as modal", {"12"}},
        {"answer", {"12"}},
        {"answer file", {"12"}},
        {"answer file \"p\" with filter", {"12"}},
        {"answer file \"p\" of \"x\"", {"12"}},
        {"answer file \"p\" with type \"a\" or \"b\"", {"12"}},
        {"answer \"x\" with", {"12"}},
        {"ask", {"19"}},
        {"ask \"q\" with", {"20"}},
        {"ask file", {"19"}},
        {"ask file \"p\" with filter", {"20"}},
        {"ask file \"p\" with \"d\" with \"x\"", {"20"}},
        {"ask \"q\" as", {"12"}},
        {"ask \"q\" titled", {"13"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.statement);
        Strings errors =
            c.statement[1] == 'n' ? answerCommand(c.statement) : askCommand(c.statement);
        // Keeps the iterator arithmetic below in range: errors.end() - c.errors.size() needs at
        // least that many entries.
        ASSERT_GE(errors.size(), c.errors.size());
        // Compares the tail only, since codes from parsing an inner expression may come before the
        // command's own. With three errors and one expected, the comparison starts at the third.
        EXPECT_EQ(Strings(errors.end() - c.errors.size(), errors.end()), c.errors);
        EXPECT_EQ(opened, "");
    }
}

// A printer whose own dialogs end as the test says.
class DialogPrinter : public KwPrinter {
  public:
    // Both dialogs below return this one value, and the test sets it before each statement.
    KwPrinterDialogResult outcome = kKwPrinterDialogDone;

  protected:
    // The overrides up to the two dialogs do nothing or report success, so no device or settings
    // stand behind this printer.
    void doReset() override {}
    void doFinalize() override {}
    bool doSetDeviceName(const char*) override { return true; }
    bool doSetDeviceSettings(KwDataRef) override { return true; }
    std::string doGetDeviceName() override { return ""; }
    bool doGetDeviceSettings(std::vector<uint8_t>&) override { return true; }
    void doSyncSettings() override {}
    KwPrinterDialogResult doPrinterSetup() override { return outcome; }
    KwPrinterDialogResult doPageSetup() override { return outcome; }
    // No print job can start: an error is returned and the device reference is left unset.
    KwPrinterResult doBeginPrint(const char*, KwPrinterDevice*&) override {
        return kKwPrinterResultError;
    }
    KwPrinterResult doEndPrint(KwPrinterDevice*) override { return kKwPrinterResultSuccess; }
};

TEST_F(AnswerAskTest, WithTheSystemPrintSelectorThePrintersOwnDialogsRun) {
    DialogPrinter printer;
    KwPrinter* saved = Kwprinter;
    // The printer is a local, so the global must be set back before the test returns. The checks
    // in between are EXPECT ones, which carry on after a failure; an ASSERT would return early and
    // leave the global pointing at a destroyed object.
    Kwprinter = &printer;
    Kwsystemfileselector = Kwsystemprintselector = true;
    // Done and cancelled give the same "it" and result as the dialog stacks do. A failed dialog is
    // an error of the command and leaves both as they were.
    const struct {
        KwPrinterDialogResult outcome;
        const char* it;
        const char* result;
        KwExecStatus status;
    } kCases[] = {
        {kKwPrinterDialogDone, "", "", kKwExecStatusNormal},
        {kKwPrinterDialogCancelled, "cancel", "Cancel", kKwExecStatusNormal},
        {kKwPrinterDialogFailed, "<untouched>", "before", kKwExecStatusError},
    };
    for (const auto& c : kCases)
        for (const char* statement : {"answer printer", "answer page setup as sheet"}) {
            SCOPED_TRACE(statement);
            printer.outcome = c.outcome;
            it = "<untouched>";
            Kwresult->setCString("before");
            EXPECT_EQ(answerCommand(statement), Strings{});
            EXPECT_EQ(status, c.status);
            EXPECT_EQ(it, c.it);
            EXPECT_EQ(resultText(), c.result);
            // Nothing here resets opened, so a dialog stack opened by any of the six runs would
            // show up.
            EXPECT_EQ(opened, ""); // no dialog stack
        }
    Kwprinter = saved;
}

// The system dialogs as a display connection offers them: what each is asked, and its answer.
struct SystemDialogTest : AnswerAskTest {
    void SetUp() override {
        // Runs first because it empties the dialog services and turns the selectors off, which
        // would undo everything set below. The inherited TearDown restores them all.
        AnswerAskTest::SetUp();
        system_test = this;
        Kwsystemfileselector = Kwsystemcolorselector = true;
        // The selector setting alone does not bring up a system dialog: the connection also has to
        // say that it has one.
        Kwdialogservices.hasFileDialogs = [] { return true; };
        Kwdialogservices.hasColorDialog = [] { return true; };
        Kwdialogservices.fileDialog = [](const KwPlatformFileRequest& request, KwStringRef& r_paths,
                                         KwStringRef& r_type) {
            SystemDialogTest& test = *system_test;
            test.asked = std::string(request.save ? "save" : "open") + " flags " +
                         std::to_string(request.flags) + " title " + Shown(request.title) +
                         " prompt " + Shown(request.prompt) + " filter " + Shown(request.filter) +
                         " initial " + Shown(request.initial_path) + " types";
            for (uint32_t i = 0; i < request.type_count; i++)
                test.asked += " [" + Shown(request.types[i]) + "]";
            // Returning false is how a dialog reports a cancel. Both references are then left as
            // they came in.
            if (!test.chosen)
                return false;
            r_paths = MakeString(test.chosen->c_str());
            // Always names the second type, and only when types were offered. Without types it is
            // null and the command's result stays empty.
            r_type = request.type_count != 0 ? MakeString("2") : nullptr;
            return true;
        };
        // The second argument is not recorded, so no test checks the prompt handed to the folder
        // dialog.
        Kwdialogservices.folderDialog = [](KwStringRef title, KwStringRef, KwStringRef initial,
                                           uint32_t flags, KwStringRef& r_folders) {
            SystemDialogTest& test = *system_test;
            test.asked = "folder flags " + std::to_string(flags) + " title " + Shown(title) +
                         " initial " + Shown(initial);
            if (!test.chosen)
                return false;
            r_folders = MakeString(test.chosen->c_str());
            return true;
        };
        Kwdialogservices.colorDialog = [](KwStringRef, const KwColor& initial, bool as_sheet,
                                          KwColor& r_color) {
            SystemDialogTest& test = *system_test;
            test.asked = "color " + std::to_string(initial.red) + "," +
                         std::to_string(initial.green) + "," + std::to_string(initial.blue) +
                         (as_sheet ? " sheet" : "");
            // The colour is written even when the dialog is cancelled, so a command that ignored
            // the returned value would answer with it and not with empty.
            r_color = KwColor{0xFFFF, 0x8000, 0x00FF};
            return test.chosen.has_value();
        };
    }
    static inline SystemDialogTest* system_test = nullptr;
    std::string asked;
    // No value means the user cancels. File and folder dialogs answer with the path; the colour
    // dialog looks only at whether there is one.
    std::optional<std::string> chosen = "/home/a.txt";
};

TEST_F(SystemDialogTest, FileAndFolderDialogsAnswerThroughTheConnection) {
    // A missing title is passed as an empty string, which leaves two spaces after "title", while a
    // missing filter or initial path is passed as null. The flags are 0 except in the case with
    // both "files" and "as sheet", where they are 3.
    const struct {
        const char* statement;
        const char* asked;
        const char* result;
    } kCases[] = {
        {"answer file \"Open\" titled \"T\"",
         "open flags 0 title T prompt Open filter <none> initial <none> types", ""},
        {"answer files \"Open\" with filter \"*.txt\" as sheet",
         "open flags 3 title  prompt Open filter *.txt initial <none> types", ""},
        {"ask file \"Save\" with \"r.txt\" with type \"Text|txt\" or type \"All|\"",
         "save flags 0 title  prompt Save filter <none> initial r.txt types [Text|txt] [All|]",
         "2"},
        {"answer folder \"Where\" with \"out\"", "folder flags 0 title  initial out", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.statement);
        Kwresult->setCString("before");
        Strings errors =
            c.statement[1] == 'n' ? answerCommand(c.statement) : askCommand(c.statement);
        EXPECT_EQ(errors, Strings{});
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(it, "/home/a.txt");
        EXPECT_EQ(resultText(), c.result); // the chosen type, when types were offered
        EXPECT_EQ(opened, "");             // no dialog stack
    }
    // The same command again, now cancelled: "it" becomes empty and the result "Cancel", as with
    // the dialog stack.
    chosen.reset();
    EXPECT_EQ(answerCommand("answer file \"Open\""), Strings{});
    EXPECT_EQ(it, "");
    EXPECT_EQ(resultText(), "Cancel");
}

TEST_F(SystemDialogTest, TypeValuesAreDividedAtLineFeeds) {
    KwExecContext ctxt(&main, nullptr, nullptr);
    Owned<__KwString> types(MakeString("Images|png,jpg\nAll|"));
    Owned<__KwString> text(MakeString("Text|txt"));
    // Two values give three types: the first is cut at its line feed into "Images|png,jpg" and
    // "All|", the second adds "Text|txt". The order is kept, and the comma between extensions
    // divides nothing.
    const KwStringRef list[] = {types.get(), text.get()};
    KwDialogExecAnswerFileWithTypes(ctxt, false, kKwEmptyString, nullptr, list, 2, kKwEmptyString,
                                    false);
    EXPECT_EQ(asked, "open flags 0 title  prompt  filter <none> initial <none> types "
                     "[Images|png,jpg] [All|] [Text|txt]");
}

TEST_F(SystemDialogTest, TheSettingsChooseBetweenSystemDialogAndDialogStack) {
    answer = "/x";
    // The connection still offers its file dialog, so this setting alone has to send the command
    // to the stack. The empty asked then shows that the system dialog was not called.
    Kwsystemfileselector = false;
    ASSERT_EQ(answerCommand("answer file \"Open\""), Strings{});
    EXPECT_EQ(opened, "File Selector");
    EXPECT_EQ(asked, "");

    // With the colour selector off, "Color Chooser" runs though the system has a colour dialog.
    answer = "1,2,3";
    // Each kind of dialog has its own setting, so this one is switched off separately from the
    // file selector above.
    Kwsystemcolorselector = false;
    ASSERT_EQ(answerCommand("answer color"), Strings{});
    EXPECT_EQ(opened, "Color Chooser");
    EXPECT_EQ(asked, "");
    EXPECT_EQ(it, "1,2,3");
}

TEST_F(SystemDialogTest, TheColourDialogAnswersEightBitChannels) {
    ASSERT_EQ(answerCommand("answer color with \"0,0,255\" as sheet"), Strings{});
    // A channel in script text runs to 255 and one in a KwColor to 65535, so 255 is widened to
    // 65535 on the way in.
    EXPECT_EQ(asked, "color 0,0,65535 sheet");
    // On the way out the high byte of each channel is kept: 0xFFFF gives 255, 0x8000 gives 128 and
    // 0x00FF gives 0, not 1.
    EXPECT_EQ(it, "255,128,0");
    EXPECT_EQ(resultText(), "");

    // Without an initial colour the dialog starts from the pen colour.
    KwColor saved_pen = Kwpencolor;
    // Pen channels already have sixteen bits and pass unscaled, so 0x1000 arrives as 4096. Three
    // different values would show channels that were swapped.
    Kwpencolor = KwColor{0x1000, 0x2000, 0x3000};
    chosen.reset();
    ASSERT_EQ(answerCommand("answer color"), Strings{});
    Kwpencolor = saved_pen;
    EXPECT_EQ(asked, "color 4096,8192,12288");
    EXPECT_EQ(it, "");
    EXPECT_EQ(resultText(), "Cancel");
}

TEST(ColorDialogColors, ReadAsSixteenLinesAndSetFromColourTexts) {
    // There is no fixture here, so the test saves the services itself and sets them back at its
    // end.
    KwDialogServices saved = Kwdialogservices;
    // Static, so that the two hooks can use it without capturing anything.
    static KwColor kept[kKwCustomColorCount];
    // Starts as a colour that is not black, so an entry the setter failed to overwrite would read
    // back as "1,2,3" and not as an empty line.
    std::fill(std::begin(kept), std::end(kept), KwColor{1, 2, 3});
    Kwdialogservices.getCustomColors = [](KwColor(&r_colors)[kKwCustomColorCount]) {
        std::copy(std::begin(kept), std::end(kept), r_colors);
    };
    Kwdialogservices.setCustomColors = [](const KwColor(&colors)[kKwCustomColorCount]) {
        std::copy(std::begin(colors), std::end(colors), kept);
    };
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    // Four lines for sixteen entries: a colour, an empty line, a text that is no colour, and
    // another colour. The other twelve are missing.
    Owned<__KwString> colors(MakeString("255,0,0\n\nbogus\n0,0,255"));
    KwDialogSetColorDialogColors(ctxt, colors.get());
    Owned<__KwString> text;
    // Reading back gives sixteen entries with fifteen line feeds between them and none at the end:
    // three up to the blue entry and twelve after it. Channels come back in sixteen bits, so the
    // 255 that was set reads as 65535.
    KwDialogGetColorDialogColors(ctxt, text.out());
    // Black (an empty, missing or unreadable entry) reads as an empty line.
    EXPECT_EQ(TextOf(text.get()), "65535,0,0\n\n\n0,0,65535" + std::string(12, '\n'));
    // Unlike "answer color with", an unreadable colour is not reported through the status here;
    // its entry just becomes black.
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal);
    Kwdialogservices = saved;
}

} // namespace
