// The Engine module's reports of the process: its command name and arguments, and UUIDs.
#include "exec/exec-engine-info.h"

#include "base/exec-errors.h"
#include "base/startup-globals.h"
#include "base/uuid.h"
#include "exec/exec-context.h"

namespace {

void GiveUuid(KwExecContext& ctxt, const KwUuid& uuid, KwStringRef& r_uuid) {
    char text[kKwUuidTextLength + 1];
    KwUuidFormat(uuid, text);
    if (!KwStringCreateWithCString(text, r_uuid))
        ctxt.setStatus(kKwExecStatusError);
}

using NameBasedUuid = void (*)(const KwUuid&, const uint8_t*, uint32_t, KwUuid&);

void EvalNameBasedUuid(KwExecContext& ctxt, NameBasedUuid generate, KwStringRef name_space,
                       KwStringRef name, KwStringRef& r_uuid) {
    char* text = nullptr;
    KwUuid space;
    bool parsed = KwStringConvertToCString(name_space, text) && KwUuidParse(text, space);
    KwMemoryDeallocate(text);
    if (!parsed) {
        ctxt.throwError(kKwExecErrorUuidBadNamespace);
        return;
    }
    char_t* chars = nullptr;
    uindex_t count = 0;
    if (!KwStringConvertToNative(name, chars, count)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    KwUuid uuid;
    generate(space, chars, count, uuid);
    KwMemoryDeallocate(chars);
    GiveUuid(ctxt, uuid, r_uuid);
}

} // namespace

void KwEngineEvalCommandName(KwExecContext&, KwStringRef& r_name) {
    r_name = KwValueRetain(Kwcommandname != nullptr ? Kwcommandname : kKwEmptyString);
}

void KwEngineEvalCommandArguments(KwExecContext&, KwArrayRef& r_arguments) {
    r_arguments = KwValueRetain(Kwcommandarguments != nullptr ? Kwcommandarguments : kKwEmptyArray);
}

void KwEngineEvalCommandArgument(KwExecContext& ctxt, uint32_t index, KwStringRef& r_argument) {
    if (index == 0) {
        ctxt.throwErrorWithNumber(kKwExecErrorCommandArgumentIndex, index);
        return;
    }
    KwValueRef argument = nullptr;
    KwArrayFetchResult found = KwArrayFetchResult::kAbsent;
    if (Kwcommandarguments != nullptr && index <= uint32_t(INT32_MAX))
        found = KwArrayFetchValueAtIndex(Kwcommandarguments, index_t(index), argument);
    if (found.failed()) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    if (found) {
        KwStringRef text;
        if (!ctxt.convertToString(argument, text)) {
            ctxt.setStatus(kKwExecStatusError);
            return;
        }
        r_argument = text;
        return;
    }
    r_argument = KwValueRetain(kKwEmptyString);
}

void KwEngineEvalRandomUuid(KwExecContext& ctxt, KwStringRef& r_uuid) {
    KwUuid uuid;
    if (!KwUuidGenerateRandom(uuid)) {
        ctxt.throwError(kKwExecErrorUuidNoRandom);
        return;
    }
    GiveUuid(ctxt, uuid, r_uuid);
}

void KwEngineEvalMd5Uuid(KwExecContext& ctxt, KwStringRef name_space, KwStringRef name,
                         KwStringRef& r_uuid) {
    EvalNameBasedUuid(ctxt, KwUuidGenerateMd5, name_space, name, r_uuid);
}

void KwEngineEvalSha1Uuid(KwExecContext& ctxt, KwStringRef name_space, KwStringRef name,
                          KwStringRef& r_uuid) {
    EvalNameBasedUuid(ctxt, KwUuidGenerateSha1, name_space, name, r_uuid);
}
