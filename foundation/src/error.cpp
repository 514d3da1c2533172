// The pending-error slot and the pre-built out-of-memory error.
#include "error-internal.h"
#include "foundation-memory.h"
#include "foundation-string.h"
#include "modules.h"
#include "value-internal.h"

#include <cstdlib>

static KwErrorRef s_pending_error = nullptr;
static KwErrorRef s_out_of_memory_error = nullptr;

static void ErrorDestroy(KwValueRef value) {
    auto* error = static_cast<KwErrorRecord*>(value);
    KwValueRelease(error->type);
    KwValueRelease(error->message);
    KwValueRelease(error->info);
    for (KwErrorFrame* frame = error->backtrace; frame != nullptr;) {
        KwErrorFrame* next = frame->next;
        KwValueRelease(frame->target);
        KwMemoryDelete(frame);
        frame = next;
    }
}

static hash_t ErrorHash(KwValueRef) {
    return 0;
}

static bool ErrorDescribe(KwValueRef value, KwStringRef& r_description) {
    return KwValueCopy(static_cast<KwErrorRecord*>(value)->message, r_description);
}

bool KwErrorInitialize() {
    KwValueRegisterKind(kKwValueTypeCodeError, {ErrorDestroy, nullptr, nullptr, ErrorHash,
                                                ErrorDescribe, nullptr});
    KwErrorRecord* error;
    if (!KwValueCreateOfKind(kKwValueTypeCodeError, error))
        return false;
    if (!KwStringCreateWithCString("out of memory", error->message)) {
        KwValueRelease(error);
        return false;
    }
    s_out_of_memory_error = error;
    return true;
}

void KwErrorFinalize() {
    KwValueRelease(s_pending_error);
    s_pending_error = nullptr;
    KwValueRelease(s_out_of_memory_error);
    s_out_of_memory_error = nullptr;
}

extern "C" bool KwErrorThrow(KwErrorRef error) {
    KwValueRetain(error);
    KwValueRelease(s_pending_error);
    s_pending_error = error;
    return false;
}

extern "C" bool KwErrorThrowOutOfMemory() {
    // Before the library is up there is nothing to report with.
    if (s_out_of_memory_error == nullptr)
        std::abort();
    return KwErrorThrow(s_out_of_memory_error);
}

extern "C" bool KwErrorCatch(KwErrorRef& r_error) {
    if (s_pending_error == nullptr)
        return false;
    r_error = s_pending_error;
    s_pending_error = nullptr;
    return true;
}

extern "C" KwErrorRef KwErrorPeek() {
    return s_pending_error;
}

extern "C" bool KwErrorIsPending() {
    return s_pending_error != nullptr;
}

extern "C" KwStringRef KwErrorGetMessage(KwErrorRef error) {
    return static_cast<KwErrorRecord*>(error)->message;
}
