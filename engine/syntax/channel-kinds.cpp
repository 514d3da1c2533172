// The kinds of channel that open, close, read and write name, and the routines of each kind.
#include "syntax/channel-kinds.h"

#include "base/script-error-globals.h"
#include "exec/exec-files.h"
#include "script/parse-errors.h"
#include "script/script-tokenizer.h"

#include <string>

namespace {

// Sorted by kind. Processes and sockets join as rows of their own.
constexpr KwChannelRoutines kKwChannels[] = {
    {kKwChannelFolder, nullptr, nullptr},
    {kKwChannelDriver, KwFilesExecOpenDriver, KwFilesExecCloseDriver},
    {kKwChannelFile, KwFilesExecOpenFile, KwFilesExecCloseFile},
    {kKwChannelStandardError, nullptr, nullptr},
    {kKwChannelStandardInput, nullptr, nullptr},
    {kKwChannelStandardOutput, nullptr, nullptr},
};

const char* KindWord(uint32_t kind) {
    switch (kind) {
    case kKwChannelStack: return "stack";
    case kKwChannelPrinting: return "printing";
    case kKwChannelProcess: return "process";
    case kKwChannelSocket: return "socket";
    default: return "channel";
    }
}

} // namespace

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
