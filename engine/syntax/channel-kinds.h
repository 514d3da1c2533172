// The kinds of channel that open, close, read and write name, and the routines of each kind.
#pragma once

#include "foundation.h"
#include "script/parse-status.h"

#include <cstdint>

class KwExecContext;
class KwExpression;
class KwScriptTokenizer;

// The ids of the channel words of the keyword tables.
enum KwChannelKind : uint32_t {
    kKwChannelFolder = 1,
    kKwChannelDriver = 2,
    kKwChannelFile = 3,
    kKwChannelStack = 4, // close without a channel word
    kKwChannelPrinting = 5,
    kKwChannelProcess = 6,
    kKwChannelSocket = 7,
    kKwChannelStandardError = 8,
    kKwChannelStandardInput = 9,
    kKwChannelStandardOutput = 10,
};

// A kind this build has. The channels opened by name (files, devices, processes) open with a mode
// and an encoding and close by name; a kind without them (folders, the standard streams) is
// opened and closed as nothing at all. Printing has a grammar of its own (KwOpen, KwClose); any
// other kind with no row is refused by the commands' parse.
struct KwChannelRoutines {
    uint32_t kind;
    void (*open)(KwExecContext& ctxt, KwNameRef name, uint32_t mode, uint32_t encoding);
    void (*close)(KwExecContext& ctxt, KwNameRef name);
};

// The row of the kind, or null.
const KwChannelRoutines* KwChannelFind(uint32_t kind);
// Reports that the command's form of the kind is not in this build (the code of a statement
// that does not parse, with the command and the kind as its hint), and answers kKwParseError.
KwParseStatus KwChannelRefuse(const KwScriptTokenizer& sp, const char* command, uint32_t kind);

// The callback message of a socket operation: null without the clause, else the clause as a name
// (367 when it does not evaluate); r_message is the caller's.
bool KwChannelEvalMessage(KwExecContext& ctxt, KwExpression* message, KwNameRef& r_message);

// The name a command's name operand gives, made again only when the operand's text changes: a
// loop that reads or writes a file names it by the same text on every pass, and a name is a hash
// of all its text. Texts that can change in place are not kept.
class KwChannelNameCache {
  public:
    KwChannelNameCache() = default;
    KwChannelNameCache(const KwChannelNameCache&) = delete;
    KwChannelNameCache& operator=(const KwChannelNameCache&) = delete;
    ~KwChannelNameCache();
    // As the context's evaluation as a name: r_name is the caller's.
    bool eval(KwExecContext& ctxt, KwExpression* expression, uint16_t error, KwNameRef& r_name);

  private:
    KwStringRef text_ = nullptr;
    KwNameRef name_ = nullptr;
};
