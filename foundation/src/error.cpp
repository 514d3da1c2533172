// Error values, the built-in error types, the pending-error slot and the pre-built out-of-memory
// error.
#include "error-internal.h"
#include "foundation-array.h"
#include "foundation-memory.h"
#include "foundation-name.h"
#include "foundation-string.h"
#include "foundation-typeinfo.h"
#include "modules.h"
#include "value-internal.h"

#include <cstdlib>
#include <cstring>

// Keeps error values and the single slot that holds the pending one. A failing function throws an
// error into g_kw_pending_error and returns false; whoever handles it takes it out with
// KwErrorCatch, and KwErrorUnwind adds backtrace frames to an error. KwErrorInitialize fills the
// type constants from kBuiltinErrors and then builds the out-of-memory error in advance, so
// reporting exhausted memory needs no allocation. KwErrorFinalize empties all of these again.
KwTypeInfoRef kKwOutOfMemoryErrorTypeInfo = nullptr;
KwTypeInfoRef kKwGenericErrorTypeInfo = nullptr;
KwTypeInfoRef kKwUnboundTypeErrorTypeInfo = nullptr;
KwTypeInfoRef kKwUnimplementedErrorTypeInfo = nullptr;

// Owns one reference to the error it holds; null means that nothing is pending.
KwErrorRef g_kw_pending_error = nullptr;
static KwErrorRef s_out_of_memory_error = nullptr;

// Points at the global to fill, so one table serves both to create the types at start-up and to
// release and clear them at the end.
struct KwBuiltinErrorRow {
    KwTypeInfoRef* constant;
    const char* name;
    const char* message_template;
};

static const KwBuiltinErrorRow kBuiltinErrors[] = {
    {&kKwOutOfMemoryErrorTypeInfo, "orvane.lang.OutOfMemoryError", "out of memory"},
    {&kKwGenericErrorTypeInfo, "orvane.lang.GenericError", "%{reason}"},
    {&kKwUnboundTypeErrorTypeInfo, "orvane.lang.UnboundTypeError",
     "attempt to use unbound named type %{type}"},
    {&kKwUnimplementedErrorTypeInfo, "orvane.lang.UnimplementedError", "%{reason}"},
};

static KwErrorRecord* ErrorRecordOf(KwErrorRef error) {
    return static_cast<KwErrorRecord*>(error);
}

static void ErrorDestroy(KwValueRef value) {
    auto* error = static_cast<KwErrorRecord*>(value);
    KwValueRelease(error->type);
    KwValueRelease(error->message);
    KwValueRelease(error->info);
    for (KwErrorFrame* frame = error->backtrace; frame != nullptr;) {
        // The next link is read before the frame is deleted, since the frame cannot be touched
        // afterwards.
        KwErrorFrame* next = frame->next;
        KwValueRelease(frame->target);
        KwMemoryDelete(frame);
        frame = next;
    }
}

// Two errors are equal when their types are; message, info and backtrace play no part.
static bool ErrorEqual(KwValueRef left, KwValueRef right) {
    return KwValueIsEqualTo(static_cast<KwErrorRecord*>(left)->type,
                            static_cast<KwErrorRecord*>(right)->type);
}

static hash_t ErrorHash(KwValueRef) {
    // A constant keeps the rule that equal errors hash alike, at the cost of putting all errors in
    // one hash bucket.
    return 0;
}

static bool ErrorDescribe(KwValueRef value, KwStringRef& r_description) {
    return KwValueCopy(static_cast<KwErrorRecord*>(value)->message, r_description);
}

static KwTypeInfoRef ErrorTypeInfo(KwValueRef value) {
    return static_cast<KwErrorRecord*>(value)->type;
}

extern "C" bool KwErrorCreateWithMessage(KwTypeInfoRef error_type, KwStringRef message_template,
                                         KwArrayRef info, KwErrorRef& r_error) {
    if (message_template == nullptr)
        message_template = kKwEmptyString;
    // The error keeps its own copy of the info array, and the message is expanded from that copy
    // once, at creation.
    KwArrayRef info_copy = nullptr;
    if (info != nullptr && !KwArrayCopy(info, info_copy))
        return false;
    KwStringRef message;
    if (!KwErrorExpandMessage(message_template, info_copy, message)) {
        KwValueRelease(info_copy);
        return false;
    }
    KwErrorRecord* error;
    if (!KwValueCreateOfKind(kKwValueTypeCodeError, error)) {
        KwValueRelease(message);
        KwValueRelease(info_copy);
        return false;
    }
    // The type is the caller's, so it is retained; message and info_copy were made here and pass
    // to the record without another reference.
    error->type = KwValueRetain(error_type);
    error->message = message;
    error->info = info_copy;
    r_error = error;
    return true;
}

extern "C" bool KwErrorCreate(KwTypeInfoRef error_type, KwArrayRef info, KwErrorRef& r_error) {
    return KwErrorCreateWithMessage(error_type, KwErrorTypeInfoGetMessage(error_type), info,
                                    r_error);
}

static bool CreateBuiltinErrorType(const KwBuiltinErrorRow& row, KwNameRef domain) {
    KwNameRef name;
    if (!KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(row.name),
                                     uindex_t(std::strlen(row.name)), name))
        return false;
    KwStringRef message_template;
    if (!KwStringCreateWithCString(row.message_template, message_template)) {
        KwValueRelease(name);
        return false;
    }
    // The new type is written straight into the global that the row points at.
    bool created = KwNamedErrorTypeInfoCreate(name, domain, message_template, *row.constant);
    KwValueRelease(message_template);
    KwValueRelease(name);
    return created;
}

// The error types are made before the type-info module starts: type infos register their value
// behaviour when the first one is made, so nothing of that module's own start-up is needed here.
bool KwErrorInitialize() {
    // The null entry stands in the copy position: errors register no copy function of their own.
    KwValueRegisterKind(kKwValueTypeCodeError, {ErrorDestroy, nullptr, ErrorEqual, ErrorHash,
                                                ErrorDescribe, ErrorTypeInfo});
    KwNameRef domain;
    if (!KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>("runtime"), 7, domain))
        return false;
    bool created = true;
    for (const KwBuiltinErrorRow& row : kBuiltinErrors)
        created = created && CreateBuiltinErrorType(row, domain);
    KwValueRelease(domain);
    // Built last because it needs its type and that type's message, both made by the loop above.
    return created && KwErrorCreate(kKwOutOfMemoryErrorTypeInfo, nullptr, s_out_of_memory_error);
}

void KwErrorFinalize() {
    KwValueRelease(g_kw_pending_error);
    g_kw_pending_error = nullptr;
    KwValueRelease(s_out_of_memory_error);
    s_out_of_memory_error = nullptr;
    for (const KwBuiltinErrorRow& row : kBuiltinErrors) {
        // The constants are cleared as well as released, so none is left pointing at a released
        // type.
        KwValueRelease(*row.constant);
        *row.constant = nullptr;
    }
}

extern "C" bool KwErrorThrow(KwErrorRef error) {
    // Retained before the old error is released: throwing the error that is already pending could
    // otherwise destroy it in between.
    KwValueRetain(error);
    KwValueRelease(g_kw_pending_error);
    g_kw_pending_error = error;
    // False in every case, so that callers can write "return KwErrorThrow(error)".
    return false;
}

extern "C" bool KwErrorThrowOutOfMemory() {
    // Before the library is up there is nothing to report with.
    if (s_out_of_memory_error == nullptr)
        std::abort();
    // Each such failure throws the same shared error value.
    return KwErrorThrow(s_out_of_memory_error);
}

extern "C" bool KwErrorCatch(KwErrorRef& r_error) {
    if (g_kw_pending_error == nullptr)
        return false;
    // The slot's reference moves to the caller, who must release it; nothing is pending
    // afterwards.
    r_error = g_kw_pending_error;
    g_kw_pending_error = nullptr;
    return true;
}

// Leaves the error pending and adds no reference, so the result must not be released by the
// caller.
extern "C" KwErrorRef KwErrorPeek() {
    return g_kw_pending_error;
}

extern "C" bool KwErrorIsPending() {
    return g_kw_pending_error != nullptr;
}

extern "C" KwNameRef KwErrorGetDomain(KwErrorRef error) {
    return KwErrorTypeInfoGetDomain(ErrorRecordOf(error)->type);
}

extern "C" KwStringRef KwErrorGetMessage(KwErrorRef error) {
    return ErrorRecordOf(error)->message;
}

extern "C" KwArrayRef KwErrorGetInfo(KwErrorRef error) {
    return ErrorRecordOf(error)->info;
}

// Records one more place on the error's way out. The frame retains its target until ErrorDestroy;
// if no memory is left for the frame, the backtrace stays as it was.
extern "C" bool KwErrorUnwind(KwErrorRef error, KwValueRef target, uindex_t row, uindex_t column) {
    KwErrorFrame* frame;
    if (!KwMemoryNew(frame))
        return false;
    *frame = {nullptr, KwValueRetain(target), row, column};
    // Walks the links themselves, so an empty list needs no special case. Adding at the tail makes
    // level 0 the first frame recorded.
    KwErrorFrame** link = &ErrorRecordOf(error)->backtrace;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = frame;
    return true;
}

extern "C" uindex_t KwErrorGetDepth(KwErrorRef error) {
    uindex_t depth = 0;
    for (KwErrorFrame* frame = ErrorRecordOf(error)->backtrace; frame != nullptr;
         frame = frame->next)
        depth++;
    return depth;
}

// Steps level links from the head and gives null past the end: with two frames, levels 0 and 1
// exist and level 2 is null.
static const KwErrorFrame* FrameAtLevel(KwErrorRef error, uindex_t level) {
    const KwErrorFrame* frame = ErrorRecordOf(error)->backtrace;
    for (; frame != nullptr && level > 0; level--)
        frame = frame->next;
    return frame;
}

// The target stays owned by its frame. Null can mean a missing level, which KwErrorGetDepth can
// rule out.
extern "C" KwValueRef KwErrorGetTargetAtLevel(KwErrorRef error, uindex_t level) {
    const KwErrorFrame* frame = FrameAtLevel(error, level);
    return frame != nullptr ? frame->target : nullptr;
}

extern "C" uindex_t KwErrorGetRowAtLevel(KwErrorRef error, uindex_t level) {
    const KwErrorFrame* frame = FrameAtLevel(error, level);
    // A level that does not exist reads as row 0 rather than failing.
    return frame != nullptr ? frame->row : 0;
}

extern "C" uindex_t KwErrorGetColumnAtLevel(KwErrorRef error, uindex_t level) {
    const KwErrorFrame* frame = FrameAtLevel(error, level);
    return frame != nullptr ? frame->column : 0;
}
