// The commands that change one state of an object, record of sound, and rename of files.
#include "syntax/object-state-commands.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "controls/exec-multimedia.h"
#include "exec/exec-context.h"
#include "exec/exec-files.h"
#include "objects/exec-interface-visibility.h"
#include "objects/object.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "stacks/exec-interface-windows.h"
#include "syntax/chunk.h"

namespace {
// Command ids of the enable family.
enum : uint32_t {
    kCommandDisable = 27,
    kCommandHilite = 50,
    kCommandUnhilite = 126,
};

constexpr uint32_t kPropertyText = 568;

enum : uint32_t {
    kFileSystemFolder = 1, // sub-table 28
    kFileSystemFile = 2,
    kExitTargetTo = 4, // sub-table 6
};

enum : uint32_t {
    kRecordPause = 3, // sub-table 20
    kRecordResume = 5,
    kRecordSound = 6,
};

bool accepts(KwScriptTokenizer& sp, uint32_t sub_table, uint32_t token_type, uint32_t id) {
    return sp.skipToken(sub_table, token_type, id) == kKwParseOk;
}

} // namespace

// --- hide ---

namespace {
constexpr uint32_t kHideMessageBox = 9; // the show-hide words "message", "msg" and "box"
} // namespace

KwHide::~KwHide() {
    delete object_;
}

uint32_t KwHide::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    KwScriptTokenizer ahead(sp);
    uint32_t type;
    if (ahead.next(type) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorHideObject);
    const KwKeywordRow* row;
    bool refused = ahead.lookup(kKwKeywordSubTableShowHide, row) == kKwParseOk;
    if (refused && row->id == kHideMessageBox) { // "message box", "msg", "box"
        sp = ahead;
        accepts(sp, kKwKeywordSubTableShowHide, kKwTokenTypePlain, kHideMessageBox);
        message_box_ = true;
        return kKwParseOk;
    }
    if (refused) {
        // A card or background word starts an object; window names one.
        uint32_t id = row->id;
        refused = id != 3 && id != 5 && id != 14;
    }
    if (!refused && KwChunkParseClause(sp, false, kKwParseErrorHideObject, object_) != kKwParseOk)
        return kKwParseError;
    // Only the object form without an effect is built.
    if (refused || accepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, 7)) {
        Kwparsingerrors.addCString(kKwParseErrorBadStatement, line, column, "KwHide");
        return kKwParseError;
    }
    return kKwParseOk;
}

void KwHide::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    if (message_box_) {
        KwIdeExecHideMessageBox(ctxt);
        return;
    }
    KwObjectAndPart object;
    if (!object_->getObjectOrThrow(ctxt, object, true)) {
        ctxt.throwError(kKwExecErrorHideObject);
        return;
    }
    KwInterfaceExecHideObject(ctxt, object.object, object.part);
}

// --- enable, disable, hilite, unhilite ---

KwEnable::KwEnable(uint32_t command_id)
    : hilite_(command_id == kCommandHilite || command_id == kCommandUnhilite),
      value_(command_id == kCommandDisable || command_id == kCommandHilite) {}

KwEnable::~KwEnable() {
    KwChunk::deleteList(objects_);
}

uint32_t KwEnable::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (parseChunkList(sp, objects_, true) != kKwParseOk || objects_ == nullptr)
        return KwParseFail(sp, kKwParseErrorEnableObject);
    return kKwParseOk;
}

void KwEnable::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    KwObjectAndPart object;
    if (!objects_->getObjectOrThrow(ctxt, object, true)) {
        ctxt.throwError(kKwExecErrorEnableObject);
        return;
    }
    if (!objects_->hasNoTextChunk()) {
        execMenuItem(ctxt, object);
        return;
    }
    if (hilite_) {
        if (value_)
            KwInterfaceExecHiliteObject(ctxt, object.object, object.part);
        else
            KwInterfaceExecUnhiliteObject(ctxt, object.object, object.part);
    } else if (value_) {
        KwInterfaceExecDisableObject(ctxt, object.object, object.part);
    } else {
        KwInterfaceExecEnableObject(ctxt, object.object, object.part);
    }
}

// A menu item is a line of a button's text: the chunk is marked in that text for where the item
// begins.
void KwEnable::execMenuItem(KwExecContext& ctxt, KwObjectAndPart object) {
    KwStringRef text = nullptr;
    if (object.object->getType() == kKwObjectTypeButton)
        object.object->getStringProperty(ctxt, object.part, kPropertyText, false, text);
    KwChunkTextRange range;
    range.reset(text);
    if (text == nullptr || !objects_->markForEval(ctxt, range)) {
        ctxt.throwError(kKwExecErrorEnableObject);
        return;
    }
    KwInterfaceExecSetMenuItemMark(ctxt, object.object, object.part, range.start, hilite_, value_);
}

// --- record ---

KwRecord::~KwRecord() {
    delete file_;
}

uint32_t KwRecord::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (accepts(sp, kKwKeywordSubTableRecordSound, kKwTokenTypePlain, kRecordPause)) {
        pause_ = true;
        return kKwParseOk;
    }
    if (accepts(sp, kKwKeywordSubTableRecordSound, kKwTokenTypePlain, kRecordResume))
        return kKwParseOk;
    accepts(sp, kKwKeywordSubTableRecordSound, kKwTokenTypePlain, kRecordSound);
    accepts(sp, kKwKeywordSubTableFileSystemKind, kKwTokenTypePlain, kFileSystemFile);
    return KwParseClauseExpression(sp, false, true, kKwParseErrorRecordFile, file_);
}

void KwRecord::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    if (file_ == nullptr) {
        (pause_ ? KwMultimediaExecPause : KwMultimediaExecResume)(ctxt);
        return;
    }
    KwStringRef file = nullptr;
    if (!ctxt.evalExprAsString(file_, kKwExecErrorRecordFile, file))
        return;
    KwMultimediaExecRecord(ctxt, file);
    KwValueRelease(file);
}

// --- rename ---

KwRename::~KwRename() {
    delete source_;
    delete destination_;
}

uint32_t KwRename::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    accepts(sp, kKwKeywordSubTableFileSystemKind, kKwTokenTypePlain, kFileSystemFile);
    accepts(sp, kKwKeywordSubTableFileSystemKind, kKwTokenTypePlain, kFileSystemFolder);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorRenameExpression, source_) !=
        kKwParseOk)
        return kKwParseError;
    accepts(sp, kKwKeywordSubTableExitTarget, kKwTokenTypePlain, kExitTargetTo);
    return KwParseClauseExpression(sp, false, true, kKwParseErrorRenameExpression, destination_);
}

void KwRename::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    KwStringRef from = nullptr;
    if (!ctxt.evalExprAsString(source_, kKwExecErrorRenameSource, from))
        return;
    KwStringRef to = nullptr;
    if (ctxt.evalExprAsString(destination_, kKwExecErrorRenameDestination, to)) {
        KwFilesExecRename(ctxt, from, to);
        KwValueRelease(to);
    }
    KwValueRelease(from);
}
