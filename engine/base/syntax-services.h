// What the script parser asks of the syntax classes above it: the nodes it makes, one table.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwChunk;
class KwExecContext;
class KwExpression;
class KwObject;
class KwScriptTokenizer;
class KwStatement;
enum KwParseStatus : uint32_t;

// The syntax layer fills every slot before anything parses (KwEngineInstallServices). Each maker
// answers a new, unparsed node, or null when memory runs out.
struct KwSyntaxServices {
    // A command id (token type 4 of the command sub-table, or a declaration id of the handler
    // sub-table) to its statement; an operator id (1-29) to its node with its rank set; a function
    // id (token type 15 of the factor sub-table) to its node, null also for an id without a class.
    KwStatement* (*newStatement)(uint32_t id);
    KwExpression* (*newOperator)(uint32_t id);
    KwExpression* (*newFunction)(uint32_t id);
    // A line that starts with a word that is no command, and a call of a script function: each
    // takes a reference of the name.
    KwStatement* (*newHandlerCall)(KwNameRef name);
    KwExpression* (*newFunctionCall)(KwNameRef name);
    // A chunk expression (is_destination: a container that a command stores into), and a property
    // reference.
    KwExpression* (*newChunk)(bool is_destination);
    KwExpression* (*newProperty)();
    // The chunk list a command reads: what KwStatement::parseChunkList answers.
    KwParseStatus (*parseChunkList)(KwScriptTokenizer& sp, KwChunk*& r_first, bool chunk_flag);
    // The object a chunk expression names and the id of the card it is seen through, resolved
    // in a copy of the context with errors locked out (the stack's card operations, which walk
    // the cards, ask it for each card); false when it names none.
    bool (*resolveObject)(KwExecContext& ctxt, KwExpression* chunk, KwObject*& r_object,
                          uint32_t& r_part);
};

extern KwSyntaxServices Kwsyntaxservices;
