// The read, write and seek commands over the channels that open made, and the standard streams.
#include "syntax/read-write-commands.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-files.h"
#include "exec/exec-network.h"
#include "script/expression.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "syntax/channel-kinds.h"

#include <cmath>

namespace {

constexpr uint32_t kPrepositionAt = 3;
constexpr uint32_t kRepeatFor = 2;
constexpr uint32_t kRepeatUntil = 5;
constexpr uint32_t kRepeatWith = 7;
constexpr uint32_t kReadMessageForm = 7; // a message clause on a kind that takes none
constexpr uint32_t kShowHideMessage = 9; // "message", "msg"
constexpr uint32_t kOperatorNot = 2;     // "no", "not"
constexpr uint32_t kSeekTo = 11;
constexpr double kNoTimeout = 4294967295.0;

// A unit word, when one comes next (any other token is left for what follows).
void ParseUnit(KwScriptTokenizer& sp, uint32_t& x_unit) {
    bool none;
    if (const KwKeywordRow* row = KwParseNextWord(sp, kKwKeywordSubTableRepeatUnit, none))
        x_unit = row->id;
    else if (!none)
        sp.backup();
}

// Replaces what the clause held.
KwParseStatus ParseInto(KwScriptTokenizer& sp, uint16_t code, KwExpression*& x_expression) {
    KwExpression* parsed = nullptr;
    if (KwParseClauseExpression(sp, false, true, code, parsed) != kKwParseOk)
        return kKwParseError;
    delete x_expression;
    x_expression = parsed;
    return kKwParseOk;
}

// The character 4 as the first character, or the word "eof": the end of the file.
bool NamesTheEnd(KwStringRef text) {
    return (KwStringGetLength(text) > 0 && KwStringGetCharAtIndex(text, 0) == 4) ||
           KwStringIsEqualToCString(text, "eof", kKwStringOptionCaseless);
}

int64_t TruncatedToInt64(double number) {
    if (!(number > -9.2e18))
        return number < 0 ? INT64_MIN : 0;
    return number < 9.2e18 ? int64_t(number) : INT64_MAX;
}

// The text as a number, when it is one.
bool NumberOf(KwExecContext& ctxt, KwStringRef text, double& r_number) {
    bool converted = false;
    ctxt.tryConvertToReal(text, converted, r_number);
    return converted;
}

bool IsFileKind(uint32_t kind) {
    return kind == kKwChannelFile || kind == kKwChannelDriver;
}

} // namespace

KwRead::~KwRead() {
    delete name_;
    delete amount_;
    delete timeout_;
    delete position_or_message_;
}

uint32_t KwRead::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeFrom, 0))
        return KwParseFail(sp, kKwParseErrorReadNoFrom);
    bool none;
    const KwKeywordRow* row = KwParseNextWord(sp, kKwKeywordSubTableOpenKind, none);
    if (none)
        return KwParseFail(sp, kKwParseErrorReadChannelMissing);
    if (row == nullptr)
        return KwParseFail(sp, kKwParseErrorReadChannel);
    kind_ = row->id;
    if (KwChannelFind(kind_) == nullptr)
        return KwChannelRefuse(sp, "read", kind_);
    if (kind_ != kKwChannelStandardInput &&
        KwParseClauseExpression(sp, false, true, kKwParseErrorReadName, name_) != kKwParseOk)
        return kKwParseError;
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionAt) &&
        ParseInto(sp, kKwParseErrorReadPosition, position_or_message_) != kKwParseOk)
        return kKwParseError;
    row = KwParseNextWord(sp, kKwKeywordSubTableRepeat, none);
    if (none)
        return KwParseFail(sp, kKwParseErrorReadConditionMissing);
    if (row == nullptr)
        return KwParseFail(sp, kKwParseErrorReadCondition);
    if (row->id == kRepeatWith) { // the message form: nothing follows it
        KwParseAccepts(sp, kKwKeywordSubTableShowHide, kKwTokenTypePlain, kShowHideMessage);
        condition_ = kind_ == kKwChannelSocket ? kRepeatUntil : kReadMessageForm;
        if (ParseInto(sp, kKwParseErrorReadMessage, position_or_message_) != kKwParseOk)
            return kKwParseError;
    } else {
        condition_ = row->id;
        if (parseCondition(sp) != kKwParseOk)
            return kKwParseError;
    }
    return kKwParseOk;
}

// The amount, the unit, the time-out and the callback message.
KwParseStatus KwRead::parseCondition(KwScriptTokenizer& sp) {
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeUnaryOperator, kOperatorNot))
        KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypeChunk,
                       0); // "empty", "message" ...
    else if (KwParseClauseExpression(sp, false, true, kKwParseErrorReadAmount, amount_) !=
             kKwParseOk)
        return kKwParseError;
    if (condition_ == kRepeatFor)
        ParseUnit(sp, unit_);
    if (parseDelay(sp, timeout_, timeout_unit_) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorReadDelay);
    if (KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith) &&
        KwParseAccepts(sp, kKwKeywordSubTableShowHide, kKwTokenTypePlain, kShowHideMessage))
        return ParseInto(sp, kKwParseErrorReadMessage, position_or_message_);
    return kKwParseOk;
}

// "eof" or the character 4 is the end; a negative number counts back from it; any other number
// p is the p-th byte on from where the file stands, p - 1 bytes on.
bool KwRead::evalPosition(KwExecContext& ctxt, FilePlace& r_place, int64_t& r_position) {
    KwStringRef text;
    if (!ctxt.evalExprAsString(position_or_message_, kKwExecErrorReadPosition, text))
        return false;
    double number = 0;
    bool end = NamesTheEnd(text);
    bool placed = end || NumberOf(ctxt, text, number);
    KwValueRelease(text);
    if (!placed) {
        ctxt.setTheResultToCString("error seeking in file");
        return false;
    }
    r_place = end || number < 0 ? FilePlace::kFromEnd : FilePlace::kAt;
    r_position = end                              ? 0
                 : r_place == FilePlace::kFromEnd ? TruncatedToInt64(number)
                                                  : TruncatedToInt64(number) - 1;
    return true;
}

void KwRead::exec(KwExecContext& ctxt) {
    double timeout = kNoTimeout;
    if (!ctxt.evalOptionalExprAsDouble(timeout_, kNoTimeout, kKwExecErrorReadTimeout, timeout))
        return;
    ctxt.setTheResultToEmpty();
    KwNameRef name = nullptr;
    if (kind_ != kKwChannelStandardInput &&
        !name_cache_.eval(ctxt, name_, kKwExecErrorOpenName, name))
        return;
    FilePlace place = FilePlace::kHere;
    int64_t position = 0;
    if (IsFileKind(kind_) && position_or_message_ != nullptr &&
        !evalPosition(ctxt, place, position)) {
        KwValueRelease(name);
        return;
    }
    if (condition_ == kRepeatFor)
        execFor(ctxt, name, place, position, timeout);
    else if (condition_ == kRepeatUntil)
        execUntil(ctxt, name, place, position, timeout);
    else
        ctxt.throwError(kKwExecErrorReadCondition);
    if (name != nullptr)
        KwValueRelease(name);
}

void KwRead::execFor(KwExecContext& ctxt, KwNameRef name, FilePlace place, int64_t position,
                     double timeout) {
    uint32_t count;
    if (!ctxt.evalExprAsUInt(amount_, kKwExecErrorReadCount, count))
        return;
    bool is_driver = kind_ == kKwChannelDriver;
    if (kind_ == kKwChannelStandardInput) {
        KwFilesExecReadFromStdinFor(ctxt, count, unit_, timeout, timeout_unit_);
    } else if (IsFileKind(kind_)) {
        if (place == FilePlace::kHere)
            KwFilesExecReadFromFileOrDriverFor(ctxt, is_driver, name, count, unit_, timeout,
                                               timeout_unit_);
        else if (place == FilePlace::kFromEnd)
            KwFilesExecReadFromFileOrDriverAtEndForLegacy(ctxt, is_driver, name, position, count,
                                                          unit_, timeout, timeout_unit_);
        else
            KwFilesExecReadFromFileOrDriverAtFor(ctxt, is_driver, name, position, count, unit_,
                                                 timeout, timeout_unit_);
    } else if (kind_ == kKwChannelProcess) {
        KwFilesExecReadFromProcessFor(ctxt, name, count, unit_, timeout, timeout_unit_);
    } else if (kind_ == kKwChannelSocket) {
        KwNameRef message;
        if (!KwChannelEvalMessage(ctxt, position_or_message_, message))
            return;
        KwNetworkExecReadFromSocketFor(ctxt, name, count, unit_, message);
        if (message != nullptr)
            KwValueRelease(message);
    }
}

void KwRead::execUntil(KwExecContext& ctxt, KwNameRef name, FilePlace place, int64_t position,
                       double timeout) {
    KwStringRef terminator = nullptr;
    if (!ctxt.evalOptionalExprAsString(amount_, kKwExecErrorReadTerminator, terminator))
        return;
    bool is_driver = kind_ == kKwChannelDriver;
    if (kind_ == kKwChannelStandardInput) {
        KwFilesExecReadFromStdinUntil(ctxt, terminator, timeout, timeout_unit_);
    } else if (IsFileKind(kind_)) {
        if (place == FilePlace::kHere)
            KwFilesExecReadFromFileOrDriverUntil(ctxt, is_driver, name, terminator, timeout,
                                                 timeout_unit_);
        else if (place == FilePlace::kFromEnd)
            KwFilesExecReadFromFileOrDriverAtEndUntilLegacy(ctxt, is_driver, name, position,
                                                            terminator, timeout, timeout_unit_);
        else
            KwFilesExecReadFromFileOrDriverAtUntil(ctxt, is_driver, name, position, terminator,
                                                   timeout, timeout_unit_);
    } else if (kind_ == kKwChannelProcess) {
        KwFilesExecReadFromProcessUntil(ctxt, name, terminator, timeout, timeout_unit_);
    } else if (kind_ == kKwChannelSocket) {
        KwNameRef message;
        if (KwChannelEvalMessage(ctxt, position_or_message_, message)) {
            KwNetworkExecReadFromSocketUntil(ctxt, name, terminator, message);
            if (message != nullptr)
                KwValueRelease(message);
        }
    }
    if (terminator != nullptr)
        KwValueRelease(terminator);
}

KwWrite::~KwWrite() {
    delete data_;
    delete name_;
    delete position_or_message_;
}

uint32_t KwWrite::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorWriteData, data_) != kKwParseOk)
        return kKwParseError;
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, 0))
        return KwParseFail(sp, kKwParseErrorWriteNoTo);
    bool none;
    const KwKeywordRow* row = KwParseNextWord(sp, kKwKeywordSubTableOpenKind, none);
    if (none)
        return KwParseFail(sp, kKwParseErrorWriteChannelMissing);
    if (row == nullptr)
        return KwParseFail(sp, kKwParseErrorWriteChannel);
    kind_ = row->id;
    if (KwChannelFind(kind_) == nullptr)
        return KwChannelRefuse(sp, "write", kind_);
    if (kind_ != kKwChannelStandardError && kind_ != kKwChannelStandardOutput &&
        KwParseClauseExpression(sp, false, true, kKwParseErrorWriteName, name_) != kKwParseOk)
        return kKwParseError;
    bool placed =
        KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionAt);
    if (!placed && KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith)) {
        placed =
            KwParseAccepts(sp, kKwKeywordSubTableShowHide, kKwTokenTypePlain, kShowHideMessage);
        if (!placed)
            sp.backup();
    }
    if (placed && KwParseClauseExpression(sp, false, true, kKwParseErrorWritePosition,
                                          position_or_message_) != kKwParseOk)
        return kKwParseError;
    // A preposition ("as") and a unit word.
    bool ends;
    row = KwParseNextWord(sp, kKwKeywordSubTableFactor, ends);
    if (row != nullptr && row->token_type == kKwTokenTypePreposition)
        ParseUnit(sp, unit_);
    else if (!ends)
        sp.backup();
    return kKwParseOk;
}

void KwWrite::exec(KwExecContext& ctxt) {
    ctxt.setTheResultToEmpty();
    KwStringRef data;
    if (!ctxt.evalExprAsString(data_, kKwExecErrorWriteOperand, data))
        return;
    if (kind_ == kKwChannelStandardError)
        KwFilesExecWriteToStderr(ctxt, data, unit_);
    else if (kind_ == kKwChannelStandardOutput)
        KwFilesExecWriteToStdout(ctxt, data, unit_);
    else if (IsFileKind(kind_))
        writeToFile(ctxt, data);
    else if (kind_ == kKwChannelProcess || kind_ == kKwChannelSocket)
        writeToNamed(ctxt, data);
    KwValueRelease(data);
}

void KwWrite::writeToNamed(KwExecContext& ctxt, KwStringRef data) {
    KwNameRef name;
    if (!name_cache_.eval(ctxt, name_, kKwExecErrorWriteOperand, name))
        return;
    KwNameRef message;
    if (kind_ == kKwChannelSocket && KwChannelEvalMessage(ctxt, position_or_message_, message)) {
        KwNetworkExecWriteToSocket(ctxt, name, data, message);
        if (message != nullptr)
            KwValueRelease(message);
    } else if (kind_ != kKwChannelSocket)
        KwFilesExecWriteToProcess(ctxt, name, data, unit_);
    KwValueRelease(name);
}

// "eof" or the character 4 writes at the end; a number moves the write on from where the file
// stands (back from the end when negative).
void KwWrite::writeToFile(KwExecContext& ctxt, KwStringRef data) {
    KwNameRef name;
    if (!name_cache_.eval(ctxt, name_, kKwExecErrorWriteOperand, name))
        return;
    KwStringRef where = nullptr;
    double number = 0;
    if (position_or_message_ == nullptr) {
        KwFilesExecWriteToFileOrDriver(ctxt, name, data, unit_);
    } else if (ctxt.evalExprAsString(position_or_message_, kKwExecErrorWriteOperand, where)) {
        if (NamesTheEnd(where))
            KwFilesExecWriteToFileOrDriverAtEndLegacy(ctxt, name, data, unit_);
        else if (NumberOf(ctxt, where, number))
            KwFilesExecWriteToFileOrDriverAt(ctxt, name, data, unit_, TruncatedToInt64(number));
        else
            ctxt.setTheResultToCString("error seeking in file");
        KwValueRelease(where);
    }
    KwValueRelease(name);
}

KwSeek::~KwSeek() {
    delete position_;
    delete name_;
}

uint32_t KwSeek::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorSeekNothing);
    const KwKeywordRow* row;
    if (sp.lookup(kKwKeywordSubTableFactor, row) != kKwParseOk ||
        (row->token_type != kKwTokenTypeTo && row->token_type != kKwTokenTypeFrom))
        return KwParseFail(sp, kKwParseErrorSeekHow);
    how_ = row->id;
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorSeekPosition, position_) !=
        kKwParseOk)
        return kKwParseError;
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeIn, 0))
        return KwParseFail(sp, kKwParseErrorSeekNoIn);
    bool none;
    row = KwParseNextWord(sp, kKwKeywordSubTableOpenKind, none);
    if (none)
        return KwParseFail(sp, kKwParseErrorSeekFileMissing);
    if (row == nullptr || row->id != kKwChannelFile)
        return KwParseFail(sp, kKwParseErrorSeekNotFile);
    return KwParseClauseExpression(sp, false, true, kKwParseErrorSeekName, name_);
}

void KwSeek::exec(KwExecContext& ctxt) {
    KwNameRef name;
    if (!ctxt.evalExprAsName(name_, kKwExecErrorSeekName, name))
        return;
    KwExecValue position;
    KwExpression::evalTyped(position_, ctxt, kKwExecTypeStringRef, position);
    KwStringRef text = position.type == kKwExecTypeStringRef ? position.payload.stringRef : nullptr;
    double number = 0;
    if (text == nullptr) {
        if (!ctxt.hasError())
            ctxt.setStatus(kKwExecStatusError);
    } else if (NamesTheEnd(text)) {
        KwFilesExecSeekToEofInFile(ctxt, name);
    } else if (!NumberOf(ctxt, text, number)) {
        ctxt.throwError(kKwExecErrorSeekFailed);
    } else if (how_ == kSeekTo) {
        KwFilesExecSeekAbsoluteInFile(ctxt, TruncatedToInt64(number), name);
    } else {
        KwFilesExecSeekRelativeInFile(ctxt, TruncatedToInt64(number), name);
    }
    KwExecValueRelease(position);
    KwValueRelease(name);
}
