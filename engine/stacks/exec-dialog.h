// The Dialog module: the answer and ask dialogs. A dialog is the system's own (file, folder and
// colour dialogs, when the settings ask for it and the display connection has it) or a dialog
// stack run modally: the request goes into the dialog data, the stack named for the dialog opens
// and, once it closes, the dialog data holds the answer. The answer goes to "it"; a cancelled
// dialog empties "it" and puts "Cancel" into the result. A dialog that cannot run (its request
// not made, its stack not found, its answer unreadable) ends with status error and no answer.
#pragma once

#include "exec/exec-value.h"
#include "foundation.h"

#include <cstdint>

class KwExecContext;

// The dialog type words by index.
enum KwDialogType : uint32_t {
    kKwDialogTypePlain = 0,
    kKwDialogTypeClear = 1,
    kKwDialogTypeColor = 2,
    kKwDialogTypeEffect = 3,
    kKwDialogTypeError = 4,
    kKwDialogTypeFile = 5,
    kKwDialogTypeFolder = 6,
    kKwDialogTypeInformation = 7,
    kKwDialogTypePassword = 8,
    kKwDialogTypePrinter = 9,
    kKwDialogTypeProgram = 10,
    kKwDialogTypeQuestion = 11,
    kKwDialogTypeRecord = 12,
    kKwDialogTypeTitled = 13,
    kKwDialogTypeWarning = 14,
    kKwDialogTypeCount = 15,
};

// The word of the type ("plain" for an index out of range).
const char* KwDialogTypeWord(uint32_t type);

// The dialog data of a request: "answer <type>" or "ask <type>", then a NUL and the text of each
// field (null fields add only the NUL). An ask request's fields end at their first NUL.
bool KwDialogBuildRequest(bool ask, KwStringRef type, const KwStringRef* fields, uint32_t count,
                          KwStringRef& r_request);

// The stack dialogs: the request goes into the dialog data, the stack (found from the stack of
// the running object) opens modally or as a sheet, and r_answer is the dialog data read back (a
// new reference). For ask, a lone NUL means cancelled: r_answer is null and the status normal.
// Without an answer the status is error and r_answer null.
void KwDialogExecCustomAnswerDialog(KwExecContext& ctxt, KwNameRef stack, KwStringRef type,
                                    const KwStringRef* fields, uint32_t count, bool as_sheet,
                                    KwStringRef& r_answer);
void KwDialogExecCustomAskDialog(KwExecContext& ctxt, KwNameRef stack, KwStringRef type,
                                 const KwStringRef* fields, uint32_t count, bool as_sheet,
                                 KwStringRef& r_answer);

// "Answer Dialog" with the type, the title, the prompt, the buttons one a line and whether the
// prompt reads right to left.
void KwDialogExecAnswerNotify(KwExecContext& ctxt, uint32_t type, KwStringRef prompt,
                              const KwStringRef* buttons, uint32_t button_count, KwStringRef title,
                              bool as_sheet);
// "Ask Dialog" with the title, the prompt, the initial answer and the right-to-left flag.
void KwDialogExecAskQuestion(KwExecContext& ctxt, uint32_t type, KwStringRef prompt,
                             KwStringRef answer, bool hint, KwStringRef title, bool as_sheet);
// The same with the type "password", or "clear" when the typed text shows, and no direction.
void KwDialogExecAskPassword(KwExecContext& ctxt, bool clear, KwStringRef prompt,
                             KwStringRef answer, bool hint, KwStringRef title, bool as_sheet);

// Files to open (plural: several), a folder, or a file to write. Each needs disk access (679).
void KwDialogExecAnswerFile(KwExecContext& ctxt, bool plural, KwStringRef prompt,
                            KwStringRef initial, KwStringRef title, bool as_sheet);
void KwDialogExecAnswerFileWithFilter(KwExecContext& ctxt, bool plural, KwStringRef prompt,
                                      KwStringRef initial, KwStringRef filter, KwStringRef title,
                                      bool as_sheet);
void KwDialogExecAnswerFileWithTypes(KwExecContext& ctxt, bool plural, KwStringRef prompt,
                                     KwStringRef initial, const KwStringRef* types,
                                     uint32_t type_count, KwStringRef title, bool as_sheet);
void KwDialogExecAnswerFolder(KwExecContext& ctxt, bool plural, KwStringRef prompt,
                              KwStringRef initial, KwStringRef title, bool as_sheet);
void KwDialogExecAskFile(KwExecContext& ctxt, KwStringRef prompt, KwStringRef initial,
                         KwStringRef title, bool as_sheet);
void KwDialogExecAskFileWithFilter(KwExecContext& ctxt, KwStringRef prompt, KwStringRef initial,
                                   KwStringRef filter, KwStringRef title, bool as_sheet);
void KwDialogExecAskFileWithTypes(KwExecContext& ctxt, KwStringRef prompt, KwStringRef initial,
                                  const KwStringRef* types, uint32_t type_count, KwStringRef title,
                                  bool as_sheet);

// The colour dialog, from the colour given (null: none) and answering "r,g,b" of 8-bit channels.
void KwDialogExecAnswerColor(KwExecContext& ctxt, const KwExecColor* initial, KwStringRef title,
                             bool as_sheet);

// "colordialogcolors": the 16 custom colours one a line as "r,g,b" of 16-bit channels (black
// reads as an empty line); setting takes up to 16 lines, an empty or missing one black.
void KwDialogGetColorDialogColors(KwExecContext& ctxt, KwStringRef& r_colors);
void KwDialogSetColorDialogColors(KwExecContext& ctxt, KwStringRef colors);
