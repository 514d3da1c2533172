// Appending, prepending and range edits of variables and elements, as text or as binary data.
#include "script/variable.h"

#include "exec/exec-context.h"

// A target keeps binary data binary unless it holds text that needs Unicode: text that has a
// native form, and values that are not text at all, take bytes as bytes.
static bool ValuePrefersData(KwValueRef value) {
    if (value == nullptr) // an element that could not be handed out: its edit fails
        return false;
    switch (KwValueGetTypeCode(value)) {
    case kKwValueTypeCodeString:
        return KwStringCanBeNative(static_cast<KwStringRef>(value));
    case kKwValueTypeCodeName:
        return KwStringCanBeNative(KwNameGetString(static_cast<KwNameRef>(value)));
    default:
        return true;
    }
}

static bool HeldPrefersData(const KwExecValue& held) {
    return !KwExecTypeIsValueRef(held.type) || ValuePrefersData(held.payload.valueRef);
}

// The whole variable's value, or the element's at the path.
static bool TargetPrefersData(KwVariable& variable, KwExecContext& ctxt, const KwNameRef* path,
                              uint32_t path_length) {
    if (path_length == 0)
        return HeldPrefersData(variable.getExecValue());
    return ValuePrefersData(variable.fetchValueAtPath(path, path_length, ctxt.getCaseSensitive()));
}

static bool IsData(KwValueRef value) {
    return value != nullptr && KwValueGetTypeCode(value) == kKwValueTypeCodeData;
}

static bool HeldIsData(const KwExecValue& held) {
    return KwExecTypeIsValueRef(held.type) && IsData(held.payload.valueRef);
}

// Clamps a range to a value of total units.
static void ClampRange(uindex_t total, uint32_t& x_start, uint32_t& x_length) {
    if (x_start > total)
        x_start = total;
    if (x_length > total - x_start)
        x_length = total - x_start;
}

// A failed conversion of the held value leaves the context in error; the variable's own caller
// reports the failure with its code, so the status goes back to normal here.
static void RecoverFromConversion(KwExecContext& ctxt) {
    if (ctxt.hasError())
        ctxt.setStatus(kKwExecStatusNormal);
}

// What the text and the binary forms of an edited value differ in.
struct TextForm {
    using Ref = KwStringRef;
    static constexpr KwExecType kType = kKwExecTypeStringRef;
    static Ref& of(KwExecValuePayload& payload) { return payload.stringRef; }
    static bool createEmpty(Ref& r_value) { return KwStringCreateMutable(0, r_value); }
    static bool isMutable(Ref value) { return KwStringIsMutable(value); }
    static bool mutableCopy(Ref value, Ref& r_copy) {
        return KwStringMutableCopyAndRelease(value, r_copy);
    }
};

struct DataForm {
    using Ref = KwDataRef;
    static constexpr KwExecType kType = kKwExecTypeDataRef;
    static Ref& of(KwExecValuePayload& payload) { return payload.dataRef; }
    static bool createEmpty(Ref& r_value) { return KwDataCreateMutable(0, r_value); }
    static bool isMutable(Ref value) { return KwDataIsMutable(value); }
    static bool mutableCopy(Ref value, Ref& r_copy) {
        return KwDataMutableCopyAndRelease(value, r_copy);
    }
};

// Makes the held value a mutable value of the form; a value that does not convert becomes an
// empty one, so that the edit still has something to work on.
template <typename Form>
static bool MakeHeldMutable(KwExecContext& ctxt, KwExecValue& x_held) {
    if (x_held.type != Form::kType) {
        KwExecValue old = x_held;
        x_held = KwExecValue{};
        KwExecValuePayload converted{};
        bool ok = old.type != kKwExecTypeNone &&
                  KwExecValueConvert(ctxt, old.type, old.payload, Form::kType, converted);
        if (ok && ctxt.hasError()) {
            KwValueRelease(Form::of(converted));
            ok = false;
        }
        if (!ok) {
            RecoverFromConversion(ctxt);
            if (!Form::createEmpty(Form::of(converted)))
                return false;
        }
        Form::of(x_held.payload) = Form::of(converted);
        x_held.type = Form::kType;
    }
    typename Form::Ref& held = Form::of(x_held.payload);
    if (Form::isMutable(held))
        return true;
    typename Form::Ref copy;
    if (!Form::mutableCopy(held, copy))
        return false;
    held = copy;
    return true;
}

bool KwVariable::convertToMutableString(KwExecContext& ctxt) {
    setFlag(kFlagEvaluatesToOwnName, false);
    return MakeHeldMutable<TextForm>(ctxt, value_);
}

bool KwVariable::convertToMutableData(KwExecContext& ctxt) {
    setFlag(kFlagEvaluatesToOwnName, false);
    return MakeHeldMutable<DataForm>(ctxt, value_);
}

// Mutable copies of an element's value for editing; false when it has no such form.
static bool CopyAsMutableData(KwExecContext& ctxt, KwValueRef value, KwDataRef& r_data) {
    KwDataRef data;
    if (!ctxt.convertToData(value, data))
        return false;
    if (KwDataMutableCopyAndRelease(data, r_data))
        return true;
    KwValueRelease(data);
    return false;
}

// Edits the bytes or the text of the whole value, or of the element at the path, storing an
// element back afterwards. The edit answers false when it fails.
template <typename EditData, typename EditString>
static bool EditValue(KwVariable& variable, KwExecContext& ctxt, bool binary,
                      const KwNameRef* path, uint32_t path_length, EditData edit_data,
                      EditString edit_string) {
    if (path_length == 0) {
        if (binary)
            return variable.convertToMutableData(ctxt) &&
                   edit_data(variable.getExecValue().payload.dataRef);
        return variable.convertToMutableString(ctxt) &&
               edit_string(variable.getExecValue().payload.stringRef);
    }
    bool case_sensitive = ctxt.getCaseSensitive();
    KwValueRef element = variable.fetchValueAtPath(path, path_length, case_sensitive);
    if (element == nullptr)
        return false;
    KwValueRef edited;
    if (binary) {
        KwDataRef data;
        if (!CopyAsMutableData(ctxt, element, data))
            return false;
        edited = data;
        if (!edit_data(data)) {
            KwValueRelease(edited);
            return false;
        }
    } else {
        KwStringRef string;
        if (!ctxt.copyAsMutableString(element, string))
            return false;
        edited = string;
        if (!edit_string(string)) {
            KwValueRelease(edited);
            return false;
        }
    }
    bool stored = variable.setValueAtPath(path, path_length, case_sensitive, edited);
    KwValueRelease(edited);
    return stored;
}

// The piece as text; a failure leaves the context's status normal for the caller's own error.
static bool ConvertPieceToString(KwExecContext& ctxt, KwExecValue& x_piece, KwStringRef& r_string) {
    KwExecValue piece = x_piece;
    x_piece = KwExecValue{};
    KwExecValuePayload converted{};
    if (!KwExecValueConvert(ctxt, piece.type, piece.payload, kKwExecTypeStringRef, converted)) {
        RecoverFromConversion(ctxt);
        return false;
    }
    r_string = converted.stringRef;
    return true;
}

bool KwVariable::modify(KwExecContext& ctxt, KwExecValue& x_piece, KwVariableSetMode mode,
                        const KwNameRef* path, uint32_t path_length) {
    if (mode != kKwVariableSetAfter && mode != kKwVariableSetBefore) {
        KwExecValueRelease(x_piece);
        return false;
    }
    bool after = mode == kKwVariableSetAfter;
    bool target_prefers_data = TargetPrefersData(*this, ctxt, path, path_length);
    bool edited;
    if (x_piece.type == kKwExecTypeDataRef && target_prefers_data) {
        KwDataRef piece = x_piece.payload.dataRef;
        x_piece = KwExecValue{};
        edited = EditValue(
            *this, ctxt, true, path, path_length,
            [&](KwDataRef data) { return after ? KwDataAppend(data, piece) : KwDataPrepend(data, piece); },
            [](KwStringRef) { return false; });
        KwValueRelease(piece);
    } else {
        KwStringRef piece;
        if (!ConvertPieceToString(ctxt, x_piece, piece))
            return false;
        edited = EditValue(
            *this, ctxt, false, path, path_length, [](KwDataRef) { return false; },
            [&](KwStringRef string) {
                return after ? KwStringAppend(string, piece) : KwStringPrepend(string, piece);
            });
        KwValueRelease(piece);
    }
    if (!edited)
        return false;
    synchronize(ctxt, true);
    return true;
}

bool KwVariable::replaceRange(KwExecContext& ctxt, KwValueRef value, uint32_t start,
                              uint32_t length, const KwNameRef* path, uint32_t path_length) {
    bool target_prefers_data = TargetPrefersData(*this, ctxt, path, path_length);
    bool binary = IsData(value) && target_prefers_data;
    KwStringRef text = nullptr;
    if (!binary && !ctxt.convertToString(value, text))
        return false;
    bool edited = EditValue(
        *this, ctxt, binary, path, path_length,
        [&](KwDataRef data) {
            ClampRange(KwDataGetLength(data), start, length);
            return KwDataReplace(data, start, length, static_cast<KwDataRef>(value));
        },
        [&](KwStringRef string) {
            ClampRange(KwStringGetLength(string), start, length);
            return KwStringReplace(string, start, length, text);
        });
    if (text != nullptr)
        KwValueRelease(text);
    if (!edited)
        return false;
    synchronize(ctxt, true);
    return true;
}

bool KwVariable::deleteRange(KwExecContext& ctxt, uint32_t start, uint32_t length,
                             const KwNameRef* path, uint32_t path_length) {
    bool binary = path_length == 0
                      ? HeldIsData(value_)
                      : IsData(fetchValueAtPath(path, path_length, ctxt.getCaseSensitive()));
    bool edited = EditValue(
        *this, ctxt, binary, path, path_length,
        [&](KwDataRef data) {
            ClampRange(KwDataGetLength(data), start, length);
            return KwDataRemove(data, start, length);
        },
        [&](KwStringRef string) {
            ClampRange(KwStringGetLength(string), start, length);
            return KwStringRemove(string, start, length);
        });
    if (!edited)
        return false;
    synchronize(ctxt, true);
    return true;
}
