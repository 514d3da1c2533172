// The Dialog module: the stack dialogs and their protocol over the dialog data, the system
// dialogs through the display connection, and the custom colours of the colour dialog.
#include "stacks/exec-dialog.h"

#include "base/dialog-services.h"
#include "base/display-colors.h"
#include "base/engine-settings.h"
#include "base/exec-errors.h"
#include "base/name-constants.h"
#include "base/secure-mode.h"
#include "base/startup-globals.h"
#include "base/value-helpers.h"
#include "exec/debugger-hooks.h"
#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "script/variable.h"
#include "stacks/stack.h"

namespace {

// Runs the dialogs scripts ask for, either through the platform's dialog services or by opening a
// stack as a modal window or sheet. For a stack, the kind and its fields are packed into one
// NUL-separated string in the shared dialog data variable, and the answer is read from that same
// variable once the dialog has closed. The outcome then goes to the script as "it" and "the
// result", with "Cancel" in the latter for a dismissed file, colour or ask dialog. File and folder
// dialogs first pass the disk access check, before either route is chosen.
constexpr const char* kTypeWords[kKwDialogTypeCount] = {
    "plain",    "clear",   "color",   "effect",   "error",  "file",   "folder",  "information",
    "password", "printer", "program", "question", "record", "titled", "warning",
};

// "true" when the prompt reads right to left, else "false".
bool CreateDirectionFlag(KwStringRef prompt, KwStringRef& r_flag) {
    // A null prompt counts as left to right.
    bool right_to_left = prompt != nullptr && !KwStringResolvesLeftToRight(prompt);
    return KwStringCreateWithCString(right_to_left ? "true" : "false", r_flag);
}

// The texts joined by line feeds.
bool JoinLines(const KwStringRef* lines, uint32_t count, KwStringRef& r_text) {
    KwStringRef text = nullptr;
    bool made = KwStringCreateMutable(0, text);
    // A null entry adds nothing but keeps its line feed, so "a", null, "b" gives "a", an empty
    // line and "b", and later entries keep their line numbers.
    for (uint32_t i = 0; made && i < count; i++)
        made = (i == 0 || KwStringAppendNativeChar(text, '\n')) &&
               (lines[i] == nullptr || KwStringAppend(text, lines[i]));
    if (made)
        return KwStringCopyAndRelease(text, r_text);
    if (text != nullptr)
        KwValueRelease(text);
    return false;
}

// The field up to its first NUL, a new reference.
bool CutAtNul(KwStringRef field, KwStringRef& r_cut) {
    uindex_t nul = 0;
    // Without a NUL the field itself is retained, so the caller owes one release in either case.
    if (!KwStringFirstIndexOfChar(field, 0, 0, kKwStringOptionExact, nul)) {
        r_cut = KwValueRetain(field);
        return true;
    }
    return KwStringCopySubstring(field, 0, nul, r_cut);
}

// The stack of the running object, from which the dialog's name is looked up; the default stack
// stands in when the context has no object or the object no stack.
KwStack* RunningStack(KwExecContext& ctxt) {
    KwObject* object = ctxt.getObject();
    KwStack* stack =
        object != nullptr ? KwStackFromObject(object->getStack().getObject()) : nullptr;
    return stack != nullptr ? stack : KwDefaultStack();
}

// The stack a dialog opens over: the top stack when the default stack is not open and there is
// a top stack, else the default stack.
KwStack* ParentStack() {
    KwStack* default_stack = KwDefaultStack();
    KwStack* top = KwStackFromObject(Kwtopstack.getObject());
    if ((default_stack == nullptr || !default_stack->isOpen()) && top != nullptr)
        return top;
    return default_stack;
}

// Opens the stack as a modal dialog or a sheet, which returns once the dialog has closed, with
// tracing held off so that nothing steps inside the dialog.
void OpenDialogStack(KwExecContext& ctxt, KwStack* dialog, bool as_sheet) {
    // Both guards last until the function returns, and so for as long as the dialog is open. The
    // pushed context keeps the caller's line on the debug stack meanwhile.
    KwTraceSuspended trace;
    KwDebugContextPush push(ctxt, ctxt.getLine(), ctxt.getColumn());
    KwStack* parent = ParentStack();
    // Without a parent the dialog's own rectangle serves as the reference for placing it.
    KwRectangle reference = parent != nullptr ? parent->getRect() : dialog->getRect();
    // Only a sheet is given the parent; a modal dialog uses no more than its rectangle.
    dialog->openInWindow(reference, as_sheet ? kKwWindowModeSheet : kKwWindowModeModal,
                         as_sheet ? parent : nullptr);
}

// The stack dialog's protocol: the request in, the stack run, the answer back as a string.
bool RunDialogStack(KwExecContext& ctxt, KwNameRef name, bool ask, KwStringRef type,
                    const KwStringRef* fields, uint32_t count, bool as_sheet,
                    KwStringRef& r_answer) {
    KwStringRef request = nullptr;
    // The request must be in the variable before the stack opens, because that is where the dialog
    // finds it.
    bool made = Kwdialogdata != nullptr &&
                KwDialogBuildRequest(ask, type, fields, count, request) &&
                Kwdialogdata->setValueRef(request);
    KwValueRelease(request);
    KwStack* from = RunningStack(ctxt);
    KwStack* dialog = made && from != nullptr ? from->findStackByName(name) : nullptr;
    // Covers a request that could not be made or stored as well as a dialog stack that was not
    // found; no window has been opened then.
    if (dialog == nullptr) {
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    OpenDialogStack(ctxt, dialog, as_sheet);
    KwValueRef answer = nullptr;
    // The answer is whatever the variable holds once the dialog has closed, turned into a string.
    // True means r_answer is set and the caller must release it.
    bool read = Kwdialogdata->copyValueRef(answer) && ctxt.convertToString(answer, r_answer);
    KwValueRelease(answer);
    if (!read)
        ctxt.setStatus(kKwExecStatusError);
    return read;
}

// A single NUL character stands for cancelling, which lets an ask dialog tell a cancelled reply
// from an empty one.
bool IsCancelMark(KwStringRef answer) {
    return KwStringGetLength(answer) == 1 && KwStringGetCharAtIndex(answer, 0) == 0;
}

// The outcome of a dialog: an empty answer (or none) is cancelled.
void TakeAnswer(KwExecContext& ctxt, KwStringRef answer, KwStringRef chosen_type) {
    // Null and empty count alike here, which suits files, folders and colours, where an empty
    // answer cannot be a choice.
    if (answer == nullptr || KwStringIsEmpty(answer)) {
        ctxt.setItToEmpty();
        ctxt.setTheResultToCString("Cancel");
        return;
    }
    ctxt.setItToValue(answer);
    // The type chosen in a system file dialog reaches the script through the result; other
    // outcomes leave the result empty.
    if (chosen_type != nullptr)
        ctxt.setTheResultToValue(chosen_type);
    else
        ctxt.setTheResultToEmpty();
}

// Calls take on each line of the text (a new reference it owns); false when a line cannot be
// made or take answers false.
template <typename Take> bool ForEachLine(KwStringRef text, Take take) {
    uindex_t start = 0, length = KwStringGetLength(text);
    for (;;) {
        // For "ab", a line feed and "cd", the first round takes 0 to 2 and moves the start to 3.
        // The second finds no line feed, so the end stays at the length, 5, and "cd" is the last
        // line. Empty text still gives one empty line, and a closing line feed gives an empty line
        // after it.
        uindex_t end = length;
        bool more = KwStringFirstIndexOfChar(text, '\n', start, kKwStringOptionExact, end);
        KwStringRef line = nullptr;
        if (!KwStringCopySubstring(text, start, end - start, line) || !take(line))
            return false;
        if (!more)
            return true;
        start = end + 1;
    }
}

// The single types of the type values: each divided at its line feeds.
bool SplitTypes(const KwStringRef* types, uint32_t count, KwHeldStrings& r_types) {
    for (uint32_t i = 0; i < count; i++)
        if (!ForEachLine(types[i] != nullptr ? types[i] : kKwEmptyString, [&](KwStringRef line) {
                // The list takes over the reference, so the line is not released here.
                r_types.adopt(line);
                return true;
            }))
            return false;
    return true;
}

// The order matters: the value is the index into the words sent to the file selector stack.
enum class FileForm { kOpen, kOpenPlural, kSave, kFolder, kFolderPlural };

// The file and folder dialogs: secure mode first, then the system dialog when the setting and
// the connection allow, else "File Selector".
void RunFileDialog(KwExecContext& ctxt, FileForm form, KwStringRef prompt, KwStringRef initial,
                   KwStringRef filter, const KwStringRef* types, uint32_t type_count,
                   KwStringRef title, bool as_sheet) {
    // Checked before anything else, so a script without disk access sees neither the system dialog
    // nor the stack.
    if (!KwSecureModeCanAccessDisk()) {
        ctxt.throwError(kKwExecErrorDiskDenied);
        return;
    }
    // Holds the single types until the function returns, since the request to the system dialog
    // and the joined list both use them.
    KwHeldStrings single_types;
    if (!SplitTypes(types, type_count, single_types)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    bool folder = form == FileForm::kFolder || form == FileForm::kFolderPlural;
    bool plural = form == FileForm::kOpenPlural || form == FileForm::kFolderPlural;
    KwStringRef answer = nullptr, chosen_type = nullptr;
    // The system dialog needs the setting, the service and its own consent; when one of them is
    // missing, the stack is used.
    if (Kwsystemfileselector && Kwdialogservices.hasFileDialogs != nullptr &&
        Kwdialogservices.hasFileDialogs()) {
        uint32_t flags = (as_sheet ? uint32_t(kKwPlatformDialogAsSheet) : 0u) |
                         (plural ? uint32_t(kKwPlatformDialogPlural) : 0u);
        if (folder) {
            // A false return, or no service for this form, leaves the answer null, which
            // TakeAnswer reports as cancelled.
            if (Kwdialogservices.folderDialog != nullptr &&
                !Kwdialogservices.folderDialog(title, prompt, initial, flags, answer))
                answer = nullptr;
        } else if (Kwdialogservices.fileDialog != nullptr) {
            KwPlatformFileRequest request = {.save = form == FileForm::kSave,
                                             .title = title,
                                             .prompt = prompt,
                                             .filter = filter,
                                             .types = single_types.data(),
                                             .type_count = single_types.size(),
                                             .initial_path = initial,
                                             .flags = flags};
            if (!Kwdialogservices.fileDialog(request, answer, chosen_type))
                answer = chosen_type = nullptr;
        }
    } else {
        // Indexed by FileForm. Saving shares the word "file" with opening and is told apart by the
        // request, which begins "ask file" instead of "answer file".
        static constexpr const char* kWords[] = {"file", "files", "file", "folder", "folders"};
        KwStringRef type = nullptr, type_list = nullptr;
        bool made = KwStringCreateWithCString(kWords[int(form)], type) &&
                    JoinLines(single_types.data(), single_types.size(), type_list);
        const KwStringRef fields[] = {title, prompt, filter, initial, type_list};
        // Folder dialogs leave out the last field, the list of types.
        uint32_t count = folder ? 4 : 5;
        bool ran = false;
        if (!made)
            ctxt.setStatus(kKwExecStatusError);
        else
            ran = RunDialogStack(ctxt, KwN_FileSelector, form == FileForm::kSave, type, fields,
                                 count, as_sheet, answer);
        KwValueRelease(type);
        KwValueRelease(type_list);
        // RunDialogStack or the failed preparation has already set the error status, so "it" and
        // the result are left alone.
        if (!ran)
            return;
        // Only the ask form uses the cancel mark; in the others an empty answer means cancelled.
        // Turning the mark into null lets TakeAnswer treat them alike.
        if (form == FileForm::kSave && IsCancelMark(answer)) {
            KwValueRelease(answer);
            answer = nullptr;
        }
    }
    TakeAnswer(ctxt, answer, chosen_type);
    KwValueRelease(answer);
    KwValueRelease(chosen_type);
}

// "r,g,b" of the high bytes of the channels.
bool FormatEightBitColor(const KwColor& color, KwStringRef& r_text) {
    // Channels are 16 bits wide, so 65535 becomes 255 and 32768 becomes 128.
    return KwStringFormat(r_text, "%d,%d,%d", color.red >> 8, color.green >> 8, color.blue >> 8);
}

// The question and password forms share "Ask Dialog" and its cancel mark; a question also says
// whether its prompt reads right to left, a password does not.
void RunAskDialog(KwExecContext& ctxt, const char* type_word, KwStringRef prompt,
                  KwStringRef answer, bool with_direction, KwStringRef title, bool as_sheet) {
    KwStringRef type = nullptr, right_to_left = nullptr;
    bool made =
        KwStringCreateWithCString(type_word, type) && CreateDirectionFlag(prompt, right_to_left);
    // The direction flag comes last, so a password dialog can drop it by passing a count of 3.
    const KwStringRef fields[] = {title, prompt, answer, right_to_left};
    KwStringRef reply = nullptr;
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
    else
        KwDialogExecCustomAskDialog(ctxt, KwN_AskDialog, type, fields, with_direction ? 4 : 3,
                                    as_sheet, reply);
    KwValueRelease(type);
    KwValueRelease(right_to_left);
    // A failure also leaves the reply null, so the status has to be tested first, or an error
    // would be reported as "Cancel".
    if (ctxt.getStatus() != kKwExecStatusNormal)
        return;
    // Only a null reply is a cancel here. An empty one is a real answer and goes into "it", which
    // is why TakeAnswer is not used.
    if (reply == nullptr) {
        ctxt.setItToEmpty();
        ctxt.setTheResultToCString("Cancel");
        return;
    }
    ctxt.setItToValue(reply);
    ctxt.setTheResultToEmpty();
    KwValueRelease(reply);
}

} // namespace

// A type outside the table gets the word for plain, so the index never runs past the end.
const char* KwDialogTypeWord(uint32_t type) {
    return type < kKwDialogTypeCount ? kTypeWords[type] : kTypeWords[kKwDialogTypePlain];
}

// Builds "ask" or "answer" with the type, then each field after a NUL. A title "T", no prompt and
// a button "OK" give "answer plain", NUL, "T", NUL, NUL, "OK". On success the caller owns
// r_request.
bool KwDialogBuildRequest(bool ask, KwStringRef type, const KwStringRef* fields, uint32_t count,
                          KwStringRef& r_request) {
    KwStringRef request = nullptr;
    bool made = KwStringCreateMutable(0, request) &&
                KwStringAppendFormat(request, ask ? "ask %@" : "answer %@", type);
    for (uint32_t i = 0; made && i < count; i++) {
        // The separator is written even for a null field, because the reader knows fields by their
        // position.
        made = KwStringAppendNativeChar(request, 0);
        if (!made || fields[i] == nullptr)
            continue;
        KwStringRef field = nullptr;
        // An ask field ends at its first NUL, so that text inside it cannot pass for a further
        // field. Both ways yield a reference that is released below.
        made = ask ? CutAtNul(fields[i], field) : (field = KwValueRetain(fields[i])) != nullptr;
        made = made && KwStringAppend(request, field);
        KwValueRelease(field);
    }
    if (made)
        return KwStringCopyAndRelease(request, r_request);
    if (request != nullptr)
        KwValueRelease(request);
    return false;
}

void KwDialogExecCustomAnswerDialog(KwExecContext& ctxt, KwNameRef stack, KwStringRef type,
                                    const KwStringRef* fields, uint32_t count, bool as_sheet,
                                    KwStringRef& r_answer) {
    // Cleared first, so a dialog that could not run leaves null beside the error status.
    r_answer = nullptr;
    RunDialogStack(ctxt, stack, false, type, fields, count, as_sheet, r_answer);
}

void KwDialogExecCustomAskDialog(KwExecContext& ctxt, KwNameRef stack, KwStringRef type,
                                 const KwStringRef* fields, uint32_t count, bool as_sheet,
                                 KwStringRef& r_answer) {
    // Null has two meanings on return, a cancelled dialog or one that could not run; the context's
    // status tells them apart.
    r_answer = nullptr;
    if (RunDialogStack(ctxt, stack, true, type, fields, count, as_sheet, r_answer) &&
        IsCancelMark(r_answer)) {
        KwValueRelease(r_answer);
        r_answer = nullptr;
    }
}

void KwDialogExecAnswerNotify(KwExecContext& ctxt, uint32_t type, KwStringRef prompt,
                              const KwStringRef* buttons, uint32_t button_count, KwStringRef title,
                              bool as_sheet) {
    KwStringRef type_word = nullptr, button_lines = nullptr, right_to_left = nullptr;
    // The chain stops at the first failure, so later strings may still be null in the array below,
    // which is then not sent.
    bool made = KwStringCreateWithCString(KwDialogTypeWord(type), type_word) &&
                JoinLines(buttons, button_count, button_lines) &&
                CreateDirectionFlag(prompt, right_to_left);
    const KwStringRef fields[] = {title, prompt, button_lines, right_to_left};
    KwStringRef answer = nullptr;
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
    else
        KwDialogExecCustomAnswerDialog(ctxt, KwN_AnswerDialog, type_word, fields, 4, as_sheet,
                                       answer);
    KwValueRelease(type_word);
    KwValueRelease(button_lines);
    KwValueRelease(right_to_left);
    // Null means the dialog could not run, and the status is already set. An empty answer goes on
    // into "it", with an empty result and no "Cancel".
    if (answer == nullptr)
        return;
    ctxt.setItToValue(answer);
    ctxt.setTheResultToEmpty();
    KwValueRelease(answer);
}

void KwDialogExecAskQuestion(KwExecContext& ctxt, uint32_t type, KwStringRef prompt,
                             KwStringRef answer, bool, KwStringRef title, bool as_sheet) {
    RunAskDialog(ctxt, KwDialogTypeWord(type), prompt, answer, true, title, as_sheet);
}

void KwDialogExecAskPassword(KwExecContext& ctxt, bool clear, KwStringRef prompt,
                             KwStringRef answer, bool, KwStringRef title, bool as_sheet) {
    // The clear form shows up only in the type word sent to the dialog; the cancel handling is the
    // same for both.
    RunAskDialog(ctxt, KwDialogTypeWord(clear ? kKwDialogTypeClear : kKwDialogTypePassword), prompt,
                 answer, false, title, as_sheet);
}

void KwDialogExecAnswerFile(KwExecContext& ctxt, bool plural, KwStringRef prompt,
                            KwStringRef initial, KwStringRef title, bool as_sheet) {
    RunFileDialog(ctxt, plural ? FileForm::kOpenPlural : FileForm::kOpen, prompt, initial, nullptr,
                  nullptr, 0, title, as_sheet);
}

void KwDialogExecAnswerFileWithFilter(KwExecContext& ctxt, bool plural, KwStringRef prompt,
                                      KwStringRef initial, KwStringRef filter, KwStringRef title,
                                      bool as_sheet) {
    RunFileDialog(ctxt, plural ? FileForm::kOpenPlural : FileForm::kOpen, prompt, initial, filter,
                  nullptr, 0, title, as_sheet);
}

void KwDialogExecAnswerFileWithTypes(KwExecContext& ctxt, bool plural, KwStringRef prompt,
                                     KwStringRef initial, const KwStringRef* types,
                                     uint32_t type_count, KwStringRef title, bool as_sheet) {
    RunFileDialog(ctxt, plural ? FileForm::kOpenPlural : FileForm::kOpen, prompt, initial, nullptr,
                  types, type_count, title, as_sheet);
}

void KwDialogExecAnswerFolder(KwExecContext& ctxt, bool plural, KwStringRef prompt,
                              KwStringRef initial, KwStringRef title, bool as_sheet) {
    RunFileDialog(ctxt, plural ? FileForm::kFolderPlural : FileForm::kFolder, prompt, initial,
                  nullptr, nullptr, 0, title, as_sheet);
}

void KwDialogExecAskFile(KwExecContext& ctxt, KwStringRef prompt, KwStringRef initial,
                         KwStringRef title, bool as_sheet) {
    RunFileDialog(ctxt, FileForm::kSave, prompt, initial, nullptr, nullptr, 0, title, as_sheet);
}

void KwDialogExecAskFileWithFilter(KwExecContext& ctxt, KwStringRef prompt, KwStringRef initial,
                                   KwStringRef filter, KwStringRef title, bool as_sheet) {
    RunFileDialog(ctxt, FileForm::kSave, prompt, initial, filter, nullptr, 0, title, as_sheet);
}

void KwDialogExecAskFileWithTypes(KwExecContext& ctxt, KwStringRef prompt, KwStringRef initial,
                                  const KwStringRef* types, uint32_t type_count, KwStringRef title,
                                  bool as_sheet) {
    RunFileDialog(ctxt, FileForm::kSave, prompt, initial, nullptr, types, type_count, title,
                  as_sheet);
}

void KwDialogExecAnswerColor(KwExecContext& ctxt, const KwExecColor* initial, KwStringRef title,
                             bool as_sheet) {
    KwStringRef answer = nullptr;
    if (Kwsystemcolorselector && Kwdialogservices.hasColorDialog != nullptr &&
        Kwdialogservices.hasColorDialog() && Kwdialogservices.colorDialog != nullptr) {
        // The system dialog starts at the pen colour when the script gives none; the stack is sent
        // an empty field instead.
        KwColor start = Kwpencolor;
        if (initial != nullptr)
            start = KwColor{initial->red, initial->green, initial->blue};
        KwColor chosen = {};
        // Formatting is tried only after a colour was chosen. A dismissed dialog leaves the answer
        // null, to be reported as "Cancel" below.
        if (Kwdialogservices.colorDialog(title, start, as_sheet, chosen) &&
            !FormatEightBitColor(chosen, answer)) {
            ctxt.setStatus(kKwExecStatusError);
            return;
        }
    } else {
        KwStringRef type = nullptr, start = nullptr;
        bool made = KwStringCreateWithCString("color", type);
        if (made && initial != nullptr)
            made = FormatEightBitColor(KwColor{initial->red, initial->green, initial->blue}, start);
        const KwStringRef fields[] = {title, start != nullptr ? start : kKwEmptyString};
        if (!made)
            ctxt.setStatus(kKwExecStatusError);
        else
            KwDialogExecCustomAnswerDialog(ctxt, KwN_ColorChooser, type, fields, 2, as_sheet,
                                           answer);
        KwValueRelease(type);
        KwValueRelease(start);
        // Checked before TakeAnswer, which would otherwise report a dialog that failed to run as
        // cancelled.
        if (ctxt.getStatus() != kKwExecStatusNormal)
            return;
    }
    TakeAnswer(ctxt, answer, nullptr);
    KwValueRelease(answer);
}

void KwDialogGetColorDialogColors(KwExecContext& ctxt, KwStringRef& r_colors) {
    // Starting from zero, the slots give empty lines when there is no service to fill them.
    KwColor colors[kKwCustomColorCount] = {};
    if (Kwdialogservices.getCustomColors != nullptr)
        Kwdialogservices.getCustomColors(colors);
    KwStringRef text = nullptr;
    bool made = KwStringCreateMutable(0, text);
    for (uint32_t i = 0; made && i < kKwCustomColorCount; i++) {
        const KwColor& color = colors[i];
        made = i == 0 || KwStringAppendNativeChar(text, '\n');
        // A colour with all channels zero becomes an empty line, so black and an unset slot look
        // the same. The line itself stays, which keeps line numbers in step with slots.
        if (made && (color.red | color.green | color.blue) != 0)
            made = KwStringAppendFormat(text, "%d,%d,%d", color.red, color.green, color.blue);
    }
    if (made && KwStringCopyAndRelease(text, r_colors))
        return;
    if (text != nullptr)
        KwValueRelease(text);
    ctxt.setStatus(kKwExecStatusError);
}

void KwDialogSetColorDialogColors(KwExecContext& ctxt, KwStringRef colors) {
    // The whole set is replaced: slots without a line of their own stay zero, and empty text
    // clears them all.
    KwColor parsed[kKwCustomColorCount] = {};
    uint32_t index = 0;
    bool made = KwStringIsEmpty(colors) || ForEachLine(colors, [&](KwStringRef line) {
                    KwStringRef name = nullptr;
                    // Lines past the last slot are counted but not stored. A line that does not
                    // parse is no error; its slot is put back to zero, in case parsing had already
                    // written to it.
                    if (index < kKwCustomColorCount && !KwStringIsEmpty(line) &&
                        !KwDisplayColors::parseColor(line, parsed[index], name))
                        parsed[index] = KwColor{};
                    index++;
                    // The callback owns each line it is given, so it is released here, also when
                    // it was skipped.
                    KwValueRelease(name);
                    KwValueRelease(line);
                    return true;
                });
    if (!made) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    if (Kwdialogservices.setCustomColors != nullptr)
        Kwdialogservices.setCustomColors(parsed);
}
