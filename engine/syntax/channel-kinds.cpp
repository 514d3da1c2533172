// The kinds of channel that open, close, read and write name, and the routines of each kind.
#include "syntax/channel-kinds.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "exec/exec-files.h"
#include "exec/exec-network.h"
#include "script/parse-errors.h"
#include "script/script-tokenizer.h"

#include <string>

namespace {

// Sorted by kind. A socket opens with the flags of its own words (KwOpen::exec).
constexpr KwChannelRoutines kKwChannels[] = {
    {kKwChannelFolder, nullptr, nullptr},
    {kKwChannelDriver, KwFilesExecOpenDriver, KwFilesExecCloseDriver},
    {kKwChannelFile, KwFilesExecOpenFile, KwFilesExecCloseFile},
    {kKwChannelProcess, KwFilesExecOpenProcess, KwFilesExecCloseProcess},
    {kKwChannelSocket, nullptr, KwNetworkExecCloseSocket},
    {kKwChannelStandardError, nullptr, nullptr},
    {kKwChannelStandardInput, nullptr, nullptr},
    {kKwChannelStandardOutput, nullptr, nullptr},
};

const char* KindWord(uint32_t kind) {
    switch (kind) {
    case kKwChannelStack:
        return "stack";
    case kKwChannelPrinting:
        return "printing";
    case kKwChannelProcess:
        return "process";
    case kKwChannelSocket:
        return "socket";
    default:
        return "channel";
    }
}

} // namespace

// Stack and printing have no row, so null comes back for them as for an unknown id. A row can
// itself hold null routines, so a caller tests the row first and then the routine it wants.
const KwChannelRoutines* KwChannelFind(uint32_t kind) {
    for (const KwChannelRoutines& row : kKwChannels)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

KwParseStatus KwChannelRefuse(const KwScriptTokenizer& sp, const char* command, uint32_t kind) {
    std::string hint = std::string(command) + " " + KindWord(kind);
    Kwparsingerrors.addCString(kKwParseErrorBadStatement, sp.getLine(), sp.errorColumn(),
                               hint.c_str());
    return kKwParseError;
}

bool KwChannelEvalMessage(KwExecContext& ctxt, KwExpression* message, KwNameRef& r_message) {
    r_message = nullptr;
    return message == nullptr || ctxt.evalExprAsName(message, kKwExecErrorSocketMessage, r_message);
}

// The two references are held apart: name_ can be set while text_ is null, after a text that could
// change in place.
KwChannelNameCache::~KwChannelNameCache() {
    if (text_ != nullptr)
        KwValueRelease(text_);
    if (name_ != nullptr)
        KwValueRelease(name_);
}

bool KwChannelNameCache::eval(KwExecContext& ctxt, KwExpression* expression, uint16_t error,
                              KwNameRef& r_name) {
    KwStringRef text;
    if (!ctxt.evalExprAsString(expression, error, text))
        return false;
    // Texts are compared by address, not by content, so an equal text in another string is
    // converted again. The reference kept in text_ makes this sound: while it is held, no new
    // string can take that address.
    if (text != text_ || text_ == nullptr) {
        KwNameRef name;
        if (!ctxt.convertToName(text, name)) {
            KwValueRelease(text);
            ctxt.throwError(error);
            return false;
        }
        // The old pair is let go only after the conversion has succeeded, so a failed one leaves
        // the cache as it was.
        if (text_ != nullptr)
            KwValueRelease(text_);
        if (name_ != nullptr)
            KwValueRelease(name_);
        text_ = nullptr;
        name_ = name;
        // A mutable text could be edited at the same address and still match, giving a stale name.
        // With text_ left null, the next call converts again.
        if (!KwStringIsMutable(text))
            text_ = KwValueRetain(text);
    }
    KwValueRelease(text);
    // The cache keeps its own reference in name_ and the caller gets a second one to release.
    r_name = KwValueRetain(name_);
    return true;
}
