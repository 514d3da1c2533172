// Script variables: named slots holding one exec value, the global variable list and set modes.
#pragma once

#include <cassert>
#include <cstddef>

#include "base/debugger-services.h"
#include "exec/exec-failures.h"
#include "exec/exec-value.h"
#include "foundation.h"

class KwExecContext;
class KwVariableRef;

// How a stored value meets the one already held. Any other number makes the store fail.
enum KwVariableSetMode : uint32_t {
    kKwVariableSetInto = 0,   // replace
    kKwVariableSetAfter = 1,  // append
    kKwVariableSetBefore = 2, // prepend
};

// A variable owns its name (one reference, or null) and its value (one reference for the
// reference kinds; none for a fresh variable). Globals are linked newest first through next and
// live until KwVariableDestroyGlobals; every other variable belongs to whoever created it (a
// handler's locals, a handler list's script locals). Create with KwVariableCreate... and free with
// destroy(); a variable may also be embedded by value, its destructor releasing what it owns.
//
// Stores through a context end with synchronize(): an environment global writes the process
// environment, the message box shows the text, and the debugger's watches are told. The plain
// stores without a context (setValueRef, setNumber, the native-string forms) propagate nothing.
class KwVariable {
  public:
    enum : uint8_t {
        kFlagMessageBox = 1 << 0,
        kFlagEnvironment = 1 << 1, // a global named "$..." mirroring the process environment
        kFlagGlobal = 1 << 2,
        kFlagDeferred = 1 << 3,           // the value is computed on first access
        kFlagEvaluatesToOwnName = 1 << 4, // declared without a value: reads as its own name
    };

    KwVariable() = default;
    KwVariable(const KwVariable&) = delete;
    KwVariable& operator=(const KwVariable&) = delete;
    virtual ~KwVariable();

    // Frees a variable made by one of the create functions.
    void destroy() { delete this; }

    KwNameRef getName() const { return name_; } // lent
    KwVariable* getNext() const { return next_; }
    uint8_t getFlags() const { return flags_; }
    bool isGlobal() const { return (flags_ & kFlagGlobal) != 0; }
    bool isEnvironment() const { return (flags_ & kFlagEnvironment) != 0; }
    bool isMessageBox() const { return (flags_ & kFlagMessageBox) != 0; }
    bool isDeferred() const { return (flags_ & kFlagDeferred) != 0; }
    // Start-up marks the global "msg".
    void setMessageBox(bool on) { setFlag(kFlagMessageBox, on); }

    bool isUnset() const { return value_.type == kKwExecTypeNone; }
    bool isArray() const { return value_.type == kKwExecTypeArrayRef; }
    // The empty name, or an empty string value.
    bool isEmpty() const;
    bool evaluatesToOwnName() const { return (flags_ & kFlagEvaluatesToOwnName) != 0; }
    // A local declared without an initial value: holds its own name as a name value and reads as
    // it until something is stored. False when there is no name.
    bool setEvaluatesToOwnName();
    // Drops the own-name value (when still held) and the flag; used before a chunk write.
    void clearEvaluatesToOwnName();

    // The held exec value, lent as it stands (no conversion, no own-name substitution).
    const KwExecValue& getExecValue() const { return value_; }

    // A number kept as a double, which loops and the arithmetic commands read and change in
    // place: no exec value is copied or released, no text made. False for every other value and
    // for a deferred value not computed yet.
    bool holdsNumber() const {
        return value_.type == kKwExecTypeDouble && (flags_ & kFlagDeferred) == 0;
    }
    double getNumber() const { return value_.payload.doubleValue; }
    // The store giveExecValue makes of a double, for a variable that holdsNumber().
    void storeNumber(KwExecContext& ctxt, double number) {
        setFlag(kFlagEvaluatesToOwnName, false);
        value_.payload.doubleValue = number;
        synchronize(ctxt, true);
    }

    // Whole-value access without a context.
    void clear() {
        setFlag(kFlagEvaluatesToOwnName, false);
        KwExecValueRelease(value_);
    }
    // False when the string cannot be made; the old value then stays.
    bool assignNativeString(const char_t* chars, uint32_t length);
    // As assignNativeString, always answering true (messages into the result).
    bool setNativeString(const char_t* chars, uint32_t length);
    bool setCString(const char* text);
    // Takes the heap buffer (KwMemoryAllocate / malloc) and frees it in every case.
    bool assignNativeBuffer(char_t* buffer, uint32_t length);
    // Inline: every function that returns a number sets the result so.
    void setNumber(double number) {
        KwExecValue value{};
        value.payload.doubleValue = number;
        value.type = kKwExecTypeDouble;
        adopt(value);
    }
    // Holds an immutable copy; false (old value kept) when the copy cannot be made.
    bool setValueRef(KwValueRef value);
    bool copyValueRef(KwValueRef& r_value);
    bool copyValueRefForContext(KwExecContext& ctxt, KwValueRef& r_value);
    bool copyExecValue(KwExecContext&, KwExecValue& r_value) {
        return KwExecValueCopy(value_, r_value);
    }
    // The value as a value reference, lent. Plain kinds are converted in place with the default
    // delimiters and number format, never a handler's; an own-name variable answers its name.
    KwValueRef getValueRef();

    // Stores through a context; true on success. A given exec value belongs to the variable
    // whatever the outcome.
    bool set(KwExecContext& ctxt, KwValueRef value, KwVariableSetMode mode = kKwVariableSetInto);
    bool giveExecValue(KwExecContext& ctxt, KwExecValue& x_value,
                       KwVariableSetMode mode = kKwVariableSetInto) {
        // Plain data (a number, most often) is taken as it is: inline, as every parameter
        // binding and most stores take it.
        if (mode != kKwVariableSetInto || KwExecTypeIsValueRef(x_value.type))
            return giveValueOrPiece(ctxt, x_value, mode);
        adopt(x_value);
        synchronize(ctxt, true);
        return true;
    }
    // giveExecValue of plain data into a variable that holds nothing and does not read as its own
    // name, as a kept run's parameter is between runs: nothing to release, no flag to drop.
    void givePlainDataToEmpty(KwExecContext& ctxt, const KwExecValue& value) {
        assert(value_.type == kKwExecTypeNone && value_.payload.valueRef == nullptr &&
               !evaluatesToOwnName() && KwExecTypeIsPlainData(value.type));
        value_ = value;
        synchronize(ctxt, true);
    }
    // Text after or before the text the variable holds editable (as a loop building a text
    // leaves it), edited in place as giveExecValue of a text piece would; the piece is lent.
    // False, nothing done, when the variable holds anything else. An edit that fails (memory, the
    // longest string) leaves the text as it was and is reported as out of memory.
    inline bool editTextInPlace(KwExecContext& ctxt, KwStringRef piece, KwVariableSetMode mode);
    // The same for native characters, lent.
    inline bool editNativeTextInPlace(KwExecContext& ctxt, const char_t* chars, uindex_t count,
                                      KwVariableSetMode mode);
    // Native text put into the variable in place of a text only it holds, as giveExecValue of a
    // text would put it, the record kept (a loop's pass that rewrites a short text makes and
    // frees none); the characters are lent. number: the number the text reads back as, which
    // it then remembers, or null. False, nothing done, when the variable holds anything else or
    // the text does not fit the record.
    inline bool replaceTextInPlace(KwExecContext& ctxt, const char_t* chars, uindex_t count,
                                   const double* number);
    bool setAtPath(KwExecContext& ctxt, KwValueRef value, const KwNameRef* path,
                   uint32_t path_length, KwVariableSetMode mode = kKwVariableSetInto);
    bool giveExecValueAtPath(KwExecContext& ctxt, KwExecValue& x_value, const KwNameRef* path,
                             uint32_t path_length, KwVariableSetMode mode = kKwVariableSetInto);
    // giveExecValueAtPath of a put into the element of one key given as native characters, lent:
    // a new key takes no name of the global table.
    bool giveExecValueWithNativeKey(KwExecContext& ctxt, KwExecValue& x_value, const char_t* chars,
                                    uindex_t count);
    // No context, no propagation.
    bool setValueAtPath(const KwNameRef* path, uint32_t path_length, bool case_sensitive,
                        KwValueRef value);
    // The element's value (the empty string when absent or when the variable holds no array).
    bool copyValueAtPath(const KwNameRef* path, uint32_t path_length, bool case_sensitive,
                         KwValueRef& r_value);
    bool copyValueAtPathForContext(KwExecContext& ctxt, const KwNameRef* path, uint32_t path_length,
                                   KwValueRef& r_value);
    // Lends the element's value without copying (the empty string when absent; null when it could
    // not be handed out, memory having run out, its error pending).
    KwValueRef fetchValueAtPath(const KwNameRef* path, uint32_t path_length, bool case_sensitive);
    // The same for the one key a text gives, without making a name of it.
    KwValueRef fetchValueWithTextKey(KwStringRef key, bool case_sensitive);
    // And for a key given as native characters; null with the real when the element holds a
    // real as it is (no value is made of it).
    KwValueRef fetchValueWithNativeKey(const char_t* chars, uindex_t count, bool case_sensitive,
                                       double& r_real);
    // An empty path empties the variable (and removes an environment variable).
    bool removeAtPath(KwExecContext& ctxt, const KwNameRef* path, uint32_t path_length);
    // Ranges count UTF-16 code units of text, bytes of binary data; start is zero-based and the
    // range is clamped to the value.
    bool replaceRange(KwExecContext& ctxt, KwValueRef value, uint32_t start, uint32_t length,
                      const KwNameRef* path = nullptr, uint32_t path_length = 0);
    bool deleteRange(KwExecContext& ctxt, uint32_t start, uint32_t length,
                     const KwNameRef* path = nullptr, uint32_t path_length = 0);

    bool convertToMutableString(KwExecContext& ctxt);
    bool convertToMutableData(KwExecContext& ctxt);
    bool convertToMutableArray();
    // Stores a copy of the value into the array the variable holds or is made to hold, by `store`.
    template <typename Store> bool storeElementCopy(KwValueRef value, Store store);

    // Propagates a change: environment, message box and (with notify) the debugger's watches.
    inline void synchronize(KwExecContext& ctxt, bool notify);

    // A new reference expression bound directly to this variable; null when memory runs out.
    virtual KwVariableRef* createReference();

    // The value as one tagged block (text, bytes, number, array or nothing); the block belongs
    // to the caller (KwMemoryDeallocate). False for kinds with no encoding.
    bool encode(void*& r_buffer, size_t& r_length);
    // Replaces the value from such a block; false, the value kept, when it cannot be read.
    bool decode(const void* buffer, size_t length);

  protected:
    // The editable text an edit after or before changes in place, the own name dropped; null,
    // nothing done, when the variable holds anything else.
    inline KwStringRef textToEdit(KwVariableSetMode mode);

    friend bool KwVariableCreateWithName(KwNameRef name, KwVariable*& r_variable);
    friend bool KwVariableFindOrCreateGlobal(KwNameRef name, KwVariable*& r_variable,
                                             bool read_environment);
    friend void KwVariableDestroyGlobals();
    friend class KwDeferredVariable;

    // synchronize()'s work for a variable that mirrors something or is watched.
    void propagate(KwExecContext& ctxt, bool notify);

    void setFlag(uint8_t bit, bool on) {
        flags_ = on ? uint8_t(flags_ | bit) : uint8_t(flags_ & ~bit);
    }
    // Replaces the held value by one the caller hands over.
    void adopt(KwExecValue& x_value) {
        setFlag(kFlagEvaluatesToOwnName, false); // a stored value replaces the own name
        KwExecValueRelease(value_);
        value_ = x_value;
        x_value = KwExecValue{};
    }
    // giveExecValue of a value reference, or of a piece to put before or after.
    bool giveValueOrPiece(KwExecContext& ctxt, KwExecValue& x_value, KwVariableSetMode mode);
    // The shared step of after and before, with or without a path.
    bool modify(KwExecContext& ctxt, KwExecValue& x_piece, KwVariableSetMode mode,
                const KwNameRef* path, uint32_t path_length);

    KwNameRef name_ = nullptr;
    KwExecValue value_{};
    KwVariable* next_ = nullptr;
    uint8_t flags_ = 0;
};

// Most variables mirror nothing and nothing watches them: a store to one then costs no call.
inline void KwVariable::synchronize(KwExecContext& ctxt, bool notify) {
    if ((flags_ & (kFlagEnvironment | kFlagMessageBox)) != 0 ||
        (notify && Kwdebuggerservices.variableChanged != nullptr))
        propagate(ctxt, notify);
}

inline KwStringRef KwVariable::textToEdit(KwVariableSetMode mode) {
    if (value_.type != kKwExecTypeStringRef || !KwStringIsMutable(value_.payload.stringRef) ||
        (mode != kKwVariableSetAfter && mode != kKwVariableSetBefore))
        return nullptr;
    setFlag(kFlagEvaluatesToOwnName, false);
    return value_.payload.stringRef;
}

inline bool KwVariable::editTextInPlace(KwExecContext& ctxt, KwStringRef piece,
                                        KwVariableSetMode mode) {
    KwStringRef text = textToEdit(mode);
    if (text == nullptr)
        return false;
    if (mode == kKwVariableSetAfter ? KwStringAppend(text, piece) : KwStringPrepend(text, piece))
        synchronize(ctxt, true);
    else
        KwExecThrowFailure(ctxt, 0);
    return true;
}

inline bool KwVariable::editNativeTextInPlace(KwExecContext& ctxt, const char_t* chars,
                                              uindex_t count, KwVariableSetMode mode) {
    KwStringRef text = textToEdit(mode);
    if (text == nullptr)
        return false;
    if (mode == kKwVariableSetAfter ? KwStringAppendNativeChars(text, chars, count)
                                    : KwStringPrependNativeChars(text, chars, count))
        synchronize(ctxt, true);
    else
        KwExecThrowFailure(ctxt, 0);
    return true;
}

inline bool KwVariable::replaceTextInPlace(KwExecContext& ctxt, const char_t* chars,
                                           uindex_t count, const double* number) {
    if (value_.type != kKwExecTypeStringRef || (flags_ & kFlagDeferred) != 0 ||
        !KwStringReuseWithNativeChars(value_.payload.stringRef, chars, count, number))
        return false;
    setFlag(kFlagEvaluatesToOwnName, false);
    synchronize(ctxt, true);
    return true;
}

// Fills the variable on first access; false makes the access fail.
using KwDeferredVariableCompute = bool (*)(void* context, KwVariable& variable);

// A variable whose value is computed on first use. Nothing in the engine makes one yet; the
// mechanism serves callers that provide values lazily.
class KwDeferredVariable : public KwVariable {
  public:
    // Runs the callback once, when the deferred flag is still set; false when it fails.
    bool compute();
    KwVariableRef* createReference() override;

  private:
    friend bool KwDeferredVariableCreate(KwNameRef name, KwDeferredVariableCompute compute,
                                         void* context, KwDeferredVariable*& r_variable);
    KwDeferredVariableCompute compute_ = nullptr;
    void* context_ = nullptr;
};

// False when memory runs out.
bool KwVariableCreate(KwVariable*& r_variable);
bool KwVariableCreateWithName(KwNameRef name, KwVariable*& r_variable);
bool KwDeferredVariableCreate(KwNameRef name, KwDeferredVariableCompute compute, void* context,
                              KwDeferredVariable*& r_variable);

// The global list: one variable per name, names compared caselessly after normalisation.
// Lookups never create (not even a name); a "$" global takes its first value from the process
// environment when it is created.
KwVariable* KwVariableLookupGlobal(KwNameRef name);
KwVariable* KwVariableLookupGlobalByCString(const char* name);
bool KwVariableFindOrCreateGlobal(KwNameRef name, KwVariable*& r_variable);
// The same; a "$" global made here is left empty when `read_environment` is false, for a caller
// that gives it its value at once (start-up, whose values are the environment's own).
bool KwVariableFindOrCreateGlobal(KwNameRef name, KwVariable*& r_variable, bool read_environment);
// The newest global, then on through getNext().
KwVariable* KwVariableGetFirstGlobal();
// Start-up's global "$" + name of an environment entry, made only when the global list is first
// used (most runs never name one): before the first lookup, creation or listing of any global,
// in the order they were deferred, so that they come in the order, and with the values, they
// would have had if made at once. A name that does not read as one identifier (or starts with
// "#" or a digit) makes none. False when memory runs out.
bool KwVariableDeferEnvironmentGlobal(KwStringRef name, KwStringRef value);
// Shutdown: destroys every global (what waits to be made is dropped).
void KwVariableDestroyGlobals();
