// The execution context: the state of one running handler or message, its errors and conversions.
#pragma once

#include "base/exec-status.h"
#include "base/number-format.h"
#include "exec/exec-value.h"
#include "foundation.h"

class KwExpression;
class KwObject;
class KwHandlerList;
class KwHandler;
class KwParentScriptUse;
class KwParameter;
struct KwEnumTypeInfo;
struct KwContainer;

// Created on the stack by whoever starts running script. It owns its four delimiters and nothing
// else: object, parent script, handler list and handler are lent by the caller and outlive it.
// Every failure goes through it: one line on the execution error list at the context's line and
// column, and the status error. No exception leaves an operation.
class KwExecContext {
  public:
    // The bits of the option flags.
    enum : uint8_t {
        kFlagConvertOctals = 1 << 0,
        kFlagWholeMatches = 1 << 1,
        kFlagUseSystemDate = 1 << 2,
        kFlagUseUnicode = 1 << 3,
    };
    // The bits of the comparison options: set means the difference is ignored.
    enum : uint32_t {
        kStringOptionFormInsensitive = 1 << 0,
        kStringOptionCaseInsensitive = 1 << 1,
    };

    // Inline, as is the common end of one: every handler call makes and ends a context.
    KwExecContext(KwObject* object, KwHandlerList* handler_list, KwHandler* handler)
        : object_(object), handler_list_(handler_list), handler_(handler) {}
    // Nested script runs on a copy, so its changes of delimiters and options stay its own.
    KwExecContext(const KwExecContext& other);
    KwExecContext& operator=(const KwExecContext&) = delete;
    // Always inline: one test of two fields, where a call would cost more than the test.
    [[gnu::always_inline]] ~KwExecContext() {
        if (held_value_.type != kKwExecTypeNone || owns_delimiters_)
            releaseOwned();
    }

    // Every field of other, the status included; the delimiters are retained anew.
    void assign(const KwExecContext& other);

    KwExecStatus getStatus() const { return status_; }
    void setStatus(KwExecStatus status) { status_ = status; }
    // Error, not handled and not found: the statuses after which an evaluation has no value.
    // One shift of a mask instead of three compares: every status is below 32.
    bool hasError() const {
        static_assert(kKwExecStatusNotFound < 32, "a status outside the mask");
        constexpr uint32_t kFailures =
            1u << kKwExecStatusError | 1u << kKwExecStatusNotHandled | 1u << kKwExecStatusNotFound;
        return ((kFailures >> (uint32_t(status_) & 31)) & 1) != 0;
    }

    KwObject* getObject() const { return object_; }
    void setObject(KwObject* object) { object_ = object; }
    KwParentScriptUse* getParentScript() const { return parent_script_; }
    void setParentScript(KwParentScriptUse* parent_script) { parent_script_ = parent_script; }
    KwHandlerList* getHandlerList() const { return handler_list_; }
    void setHandlerList(KwHandlerList* handler_list) { handler_list_ = handler_list; }
    KwHandler* getHandler() const { return handler_; }
    void setHandler(KwHandler* handler) { handler_ = handler; }

    // Lent; the setters retain the new text and release the old. A context that never set one
    // holds none and answers the default (comma, tab, line feed, line feed): making a context
    // for each handler call then retains nothing.
    KwStringRef getItemDelimiter() const { return OrDefault(item_delimiter_, kKwStringComma); }
    KwStringRef getColumnDelimiter() const { return OrDefault(column_delimiter_, kKwStringTab); }
    KwStringRef getLineDelimiter() const { return OrDefault(line_delimiter_, kKwStringNewLine); }
    KwStringRef getRowDelimiter() const { return OrDefault(row_delimiter_, kKwStringNewLine); }
    void setItemDelimiter(KwStringRef delimiter) { replace(item_delimiter_, delimiter); }
    void setColumnDelimiter(KwStringRef delimiter) { replace(column_delimiter_, delimiter); }
    void setLineDelimiter(KwStringRef delimiter) { replace(line_delimiter_, delimiter); }
    void setRowDelimiter(KwStringRef delimiter) { replace(row_delimiter_, delimiter); }

    KwNumberFormat getNumberFormat() const { return number_format_; }
    void setNumberFormat(KwNumberFormat format) { number_format_ = format; }
    uint16_t getCenturyCutOff() const { return century_cut_off_; }
    void setCenturyCutOff(uint16_t cut_off) { century_cut_off_ = cut_off; }

    uint32_t getLine() const { return line_; }
    uint32_t getColumn() const { return column_; }
    void setLineAndColumn(uint32_t line, uint32_t column) {
        line_ = line;
        column_ = column;
    }

    uint32_t getStringOptions() const { return string_options_; }
    void setStringOptions(uint32_t options) { string_options_ = options; }
    bool getCaseSensitive() const { return (string_options_ & kStringOptionCaseInsensitive) == 0; }
    void setCaseSensitive(bool on) { setStringOption(kStringOptionCaseInsensitive, !on); }
    bool getFormSensitive() const { return (string_options_ & kStringOptionFormInsensitive) == 0; }
    void setFormSensitive(bool on) { setStringOption(kStringOptionFormInsensitive, !on); }

    uint8_t getFlags() const { return flags_; }
    bool getConvertOctals() const { return (flags_ & kFlagConvertOctals) != 0; }
    void setConvertOctals(bool on) { setFlag(kFlagConvertOctals, on); }
    bool getWholeMatches() const { return (flags_ & kFlagWholeMatches) != 0; }
    void setWholeMatches(bool on) { setFlag(kFlagWholeMatches, on); }
    bool getUseSystemDate() const { return (flags_ & kFlagUseSystemDate) != 0; }
    void setUseSystemDate(bool on) { setFlag(kFlagUseSystemDate, on); }
    bool getUseUnicode() const { return (flags_ & kFlagUseUnicode) != 0; }
    void setUseUnicode(bool on) { setFlag(kFlagUseUnicode, on); }

    // Errors: a line "code,line,column[,hint]" on the execution error list, and status error.
    void throwError(uint16_t code, KwValueRef hint = nullptr);
    void throwErrorWithNumber(uint16_t code, uint32_t n);
    // The thrown text replaces the whole list, which then takes no more lines until cleared.
    void userThrow(KwStringRef text);

    // The result: Kwresult takes the value (a copy) and the result mode becomes plain, except
    // for the two return forms, which mark it as a return value for value or for error. These
    // and the setters of "it" store through the run state's slots (base/script-run-globals.h).
    void setTheResultToEmpty();
    void setTheResultToValue(KwValueRef value);
    // The native characters of the text; null or "" give the empty string.
    void setTheResultToCString(const char* text);
    void setTheResultToNumber(double number);
    // The string "true" or "false".
    void setTheResultToBool(bool value);
    void setTheResultToValueForValue(KwValueRef value);
    void setTheResultToValueForError(KwValueRef value);

    // "it" of the running handler: the setters put into it and do nothing without one.
    void setItToValue(KwValueRef value);
    // Takes the value over whatever the outcome.
    void setItToExecValue(KwExecValue& x_value);
    void setItToEmpty();

    // Secure mode: a denied category adds its error at line 0, column 0, sets the status to error
    // and answers false.
    bool ensureDiskAccessIsAllowed();
    bool ensureNetworkIsAllowed();
    bool ensureProcessIsAllowed();
    bool ensurePrintingIsAllowed();
    bool ensurePrivacyIsAllowed();

    // Conversions of a value reference. The value is lent; what is handed out belongs to the
    // caller. They answer false on failure and leave the status alone.
    bool convertToString(KwValueRef value, KwStringRef& r_string);
    bool convertToNumber(KwValueRef value, KwNumberRef& r_number);
    bool convertToReal(KwValueRef value, double& r_real);
    bool convertToInt(KwValueRef value, int32_t& r_int);
    bool convertToUInt(KwValueRef value, uint32_t& r_uint);
    bool convertToBooleanValue(KwValueRef value, KwBooleanRef& r_boolean);
    bool convertToBool(KwValueRef value, bool& r_bool);
    // Strict: only empty values and arrays convert; otherwise anything with a text gives the empty
    // array.
    bool convertToArray(KwValueRef value, KwArrayRef& r_array, bool strict = false);
    bool convertToData(KwValueRef value, KwDataRef& r_data);
    bool convertToName(KwValueRef value, KwNameRef& r_name);
    bool convertToChar(KwValueRef value, char_t& r_char);
    bool convertToPoint(KwValueRef value, KwPoint& r_point);
    // Three comma-separated channels or a number sign and hexadecimal digits.
    bool convertToColor(KwValueRef value, KwExecColor& r_color);
    // Width and height are at least 1.
    bool convertToRect(KwValueRef value, KwRectangle& r_rectangle);
    bool copyAsMutableString(KwValueRef value, KwStringRef& r_string);

    // Probing forms: never fail, never touch the status; r_converted tells whether it worked.
    void tryConvertToUInt(KwValueRef value, bool& r_converted, uint32_t& r_uint);
    void tryConvertToReal(KwValueRef value, bool& r_converted, double& r_real);
    void tryConvertToPoint(KwValueRef value, bool& r_converted, KwPoint& r_point);
    void tryConvertToColor(KwValueRef value, bool& r_converted, KwExecColor& r_color);
    // Width and height are the plain differences, without the minimum of 1.
    void tryConvertToRect(KwValueRef value, bool& r_converted, KwRectangle& r_rectangle);

    // An operand of the arithmetic operators becomes a double or an array; false (the value
    // unchanged) for booleans, characters, points, colours and rectangles.
    bool convertForArithmetic(KwExecValue& x_value);

    // Text of plain numbers and colours.
    bool formatReal(double real, KwStringRef& r_string);
    bool formatInteger(int32_t n, KwStringRef& r_string);
    bool formatUnsigned(uint32_t n, KwStringRef& r_string);
    bool formatColor(KwExecColor color, KwStringRef& r_string);

    // Option arrays: the element of the key, converted. A missing element fails, or for the
    // optional forms gives their default.
    bool copyElementAsString(KwArrayRef array, bool case_sensitive, KwNameRef key,
                             KwStringRef& r_string);
    bool copyOptionalElementAsString(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                     KwStringRef& r_string);
    bool copyElementAsBooleanValue(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                   KwBooleanRef& r_boolean);
    bool copyOptionalElementAsBooleanValue(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                           KwBooleanRef& r_boolean);
    bool copyElementAsNumber(KwArrayRef array, bool case_sensitive, KwNameRef key,
                             KwNumberRef& r_number);
    bool copyElementAsInt(KwArrayRef array, bool case_sensitive, KwNameRef key, int32_t& r_int);
    bool copyElementAsUInt(KwArrayRef array, bool case_sensitive, KwNameRef key, uint32_t& r_uint);
    bool copyElementAsDouble(KwArrayRef array, bool case_sensitive, KwNameRef key,
                             double& r_double);
    bool copyElementAsArray(KwArrayRef array, bool case_sensitive, KwNameRef key,
                            KwArrayRef& r_array);
    bool copyOptionalElementAsArray(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                    KwArrayRef& r_array);
    // The element's text split at line feeds: an array indexed 1 .. n.
    bool copyElementAsLineList(KwArrayRef array, bool case_sensitive, KwNameRef key,
                               KwArrayRef& r_lines);
    bool copyOptionalElementAsLineList(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                       KwArrayRef& r_lines);
    // The element's text resolved to an absolute engine path.
    bool copyElementAsFilePath(KwArrayRef array, bool case_sensitive, KwNameRef key,
                               KwStringRef& r_path);
    bool copyOptionalElementAsFilePath(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                       KwStringRef& r_path);
    // Each line of the element resolved as a path, into an array indexed 1 .. n.
    bool copyElementAsFilePathList(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                   KwArrayRef& r_paths);
    bool copyOptionalElementAsFilePathList(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                           KwArrayRef& r_paths);
    // The element parsed by the enumeration; text that names no row adds error 855.
    bool copyElementAsEnum(KwArrayRef array, bool case_sensitive, KwNameRef key,
                           const KwEnumTypeInfo& type, int32_t& r_value);

    // The number a text reads as: the one it remembers, else parsed (empty text is 0). The parsed
    // number is remembered exactly as read; while octals are on, only when remember_always is set.
    bool convertStringToReal(KwStringRef string, bool remember_always, double& r_real);

    // --- defined by the script layer (script/exec-*.cpp), which has the handlers and the nodes
    // these reach; only the script layer and the layers above it call them ---

    // "it" of the running handler (lent), or null without a handler.
    class KwVariableRef* getIt() const;
    // A script variable by name: the handler's lookup (which ends with its handler list's), else
    // the handler list's as from script level. The reference is the caller's.
    bool findVariable(KwNameRef name, class KwVariableRef*& r_ref);

    // Evaluation: the expression's value converted to the kind asked. On failure the caller's
    // error code is on the list at the context's position, the status is error and the answer is
    // false; the caller only returns. What is handed out belongs to the caller.
    // Inline: every operand, argument and returned value comes through here.
    bool evalExpr(KwExpression* expr, uint16_t error, KwExecValue& r_value) {
        return evalQuietly(expr, r_value) || fail(error);
    }
    // The value converted for arithmetic (a double or an array, as convertForArithmetic), with
    // the same error for a failed evaluation and a value that is no operand.
    bool evalExprForArithmetic(KwExpression* expr, uint16_t error, KwExecValue& r_value);
    bool evalExprAsValue(KwExpression* expr, uint16_t error, KwValueRef& r_value);
    bool evalExprAsBooleanRef(KwExpression* expr, uint16_t error, KwBooleanRef& r_value);
    bool evalExprAsString(KwExpression* expr, uint16_t error, KwStringRef& r_value);
    bool evalExprAsName(KwExpression* expr, uint16_t error, KwNameRef& r_value);
    bool evalExprAsData(KwExpression* expr, uint16_t error, KwDataRef& r_value);
    bool evalExprAsArray(KwExpression* expr, uint16_t error, KwArrayRef& r_value);
    bool evalExprAsNumber(KwExpression* expr, uint16_t error, KwNumberRef& r_value);
    bool evalExprAsUInt(KwExpression* expr, uint16_t error, uint32_t& r_value);
    bool evalExprAsInt(KwExpression* expr, uint16_t error, int32_t& r_value);
    bool evalExprAsBoolean(KwExpression* expr, uint16_t error, bool& r_value);
    bool evalExprAsDouble(KwExpression* expr, uint16_t error, double& r_value);
    bool evalExprAsChar(KwExpression* expr, uint16_t error, char_t& r_value);
    bool evalExprAsPoint(KwExpression* expr, uint16_t error, KwPoint& r_value);
    bool evalExprAsColor(KwExpression* expr, uint16_t error, KwExecColor& r_value);
    bool evalExprAsRect(KwExpression* expr, uint16_t error, KwRectangle& r_value);

    // A missing expression gives the default, retained.
    bool evalOptionalExprAsValueWithDefault(KwExpression* expr, KwValueRef default_value,
                                            uint16_t error, KwValueRef& r_value);
    bool evalOptionalExprAsBooleanRefWithDefault(KwExpression* expr, KwBooleanRef default_value,
                                                 uint16_t error, KwBooleanRef& r_value);
    bool evalOptionalExprAsStringWithDefault(KwExpression* expr, KwStringRef default_value,
                                             uint16_t error, KwStringRef& r_value);
    bool evalOptionalExprAsNameWithDefault(KwExpression* expr, KwNameRef default_value,
                                           uint16_t error, KwNameRef& r_value);
    bool evalOptionalExprAsDataWithDefault(KwExpression* expr, KwDataRef default_value,
                                           uint16_t error, KwDataRef& r_value);
    bool evalOptionalExprAsArrayWithDefault(KwExpression* expr, KwArrayRef default_value,
                                            uint16_t error, KwArrayRef& r_value);
    bool evalOptionalExprAsNumberWithDefault(KwExpression* expr, KwNumberRef default_value,
                                             uint16_t error, KwNumberRef& r_value);
    // A missing expression gives null.
    bool evalOptionalExprAsString(KwExpression* expr, uint16_t error, KwStringRef& r_value);
    bool evalOptionalExprAsName(KwExpression* expr, uint16_t error, KwNameRef& r_value);
    bool evalOptionalExprAsData(KwExpression* expr, uint16_t error, KwDataRef& r_value);
    bool evalOptionalExprAsArray(KwExpression* expr, uint16_t error, KwArrayRef& r_value);
    // A missing expression gives the plain default.
    bool evalOptionalExprAsBoolean(KwExpression* expr, bool default_value, uint16_t error,
                                   bool& r_value);
    bool evalOptionalExprAsChar(KwExpression* expr, char_t default_value, uint16_t error,
                                char_t& r_value);
    bool evalOptionalExprAsUInt(KwExpression* expr, uint32_t default_value, uint16_t error,
                                uint32_t& r_value);
    bool evalOptionalExprAsInt(KwExpression* expr, int32_t default_value, uint16_t error,
                               int32_t& r_value);
    bool evalOptionalExprAsDouble(KwExpression* expr, double default_value, uint16_t error,
                                  double& r_value);
    // The caller's storage is written through x_value; a missing expression replaces the pointer
    // by the default pointer (often null: nothing given).
    bool evalOptionalExprAsPoint(KwExpression* expr, KwPoint* default_value, uint16_t error,
                                 KwPoint*& x_value);
    bool evalOptionalExprAsColor(KwExpression* expr, KwExecColor* default_value, uint16_t error,
                                 KwExecColor*& x_value);
    bool evalOptionalExprAsRect(KwExpression* expr, KwRectangle* default_value, uint16_t error,
                                KwRectangle*& x_value);
    // A text that is no colour adds the error but lets the operation go on as if none was given:
    // the status is back to normal and the pointer null.
    bool evalOptionalExprAsNullableColor(KwExpression* expr, KwExecColor* default_value,
                                         uint16_t error, KwExecColor*& x_value);

    // A failing evaluation gives the empty array with no error and status normal.
    bool evalExprAsArrayOrEmpty(KwExpression* expr, KwArrayRef& r_value);
    // True exactly for the text "true" in any case; fails only when the evaluation fails.
    bool evalExprAsBool(KwExpression* expr, uint16_t error, bool& r_value);
    bool evalExprAsMutableString(KwExpression* expr, uint16_t error, KwStringRef& r_value);
    // Nothing and empty values fail too, where the plain forms give 0.
    bool evalExprAsStrictUInt(KwExpression* expr, uint16_t error, uint32_t& r_value);
    bool evalExprAsStrictInt(KwExpression* expr, uint16_t error, int32_t& r_value);

    // Debugger-aware evaluation for statements: a failure is first offered to the debugger (when
    // it is engaged, no try is running and error dialogs are not locked), which may ask for the
    // evaluation to run again; only a failure that stands adds the error.
    bool tryEvalExpr(KwExpression* expr, uint32_t line, uint32_t column, uint16_t error,
                     KwValueRef& r_value);
    bool tryEvalExprAsBool(KwExpression* expr, uint32_t line, uint32_t column, uint16_t error,
                           bool& r_value);
    // The same without first asking the condition for a direct answer, for a caller that asked.
    bool tryEvalExprAsBoolGenerally(KwExpression* expr, uint32_t line, uint32_t column,
                                    uint16_t error, bool& r_value);
    bool tryEvalExprAsDouble(KwExpression* expr, uint32_t line, uint32_t column, uint16_t error,
                             double& r_value);
    // A handler-call parameter's exec value: its held value, else its expression evaluated, else
    // the empty string.
    bool tryEvalParameter(KwParameter& parameter, uint32_t line, uint32_t column, uint16_t error,
                          KwExecValue& r_value);
    // Puts the exec value into the container, which takes it whatever the outcome.
    bool tryGiveExecValue(KwContainer& container, uint32_t line, uint32_t column, uint16_t error,
                          KwExecValue& x_value);

    // Script text run in this context, seeing its handler's
    // variables, "it", the script's locals and globals and its object. doScript parses the text
    // as statements and runs them on a copy of the context, so that delimiter and option changes
    // stay the text's own; errors are reported at line and column (the asking statement's) and
    // leave the status error, which is otherwise unchanged. Guarded against runaway recursion.
    void doScript(KwStringRef script, uint32_t line, uint32_t column);
    // The text as exactly one expression, evaluated with the caller's error code. A text that
    // does not parse as one whole expression leaves the status error with the parser's errors only.
    bool evalStringAsExpression(KwStringRef text, uint16_t error, KwValueRef& r_value);
    bool evalStringAsExpression(KwStringRef text, uint16_t error, KwExecValue& r_value);

    // The expression's exec value, no error code listed; on failure it is released and the
    // status tells why.
    bool evalQuietly(KwExpression* expr, KwExecValue& r_value);
    // Whether the expression's outcome is already held for the operator that evaluates it next
    // (a lower link of a chain): then only an evaluation may take it, which evalQuietly does.
    bool holdsOutcomeOf(const KwExpression* expr) const { return expr == held_node_; }
    // That outcome, taken by the evaluation of the node it is held for (inline: every link of a
    // chain takes one); false when the node failed, its status still telling why.
    bool takeHeldOperand(KwExecValue& r_value) {
        KwExecValue value = held_value_;
        bool failed = held_failed_;
        held_node_ = nullptr;
        held_value_ = KwExecValue{};
        if (failed)
            return false;
        r_value = value;
        return true;
    }

  private:
    static KwStringRef OrDefault(KwStringRef delimiter, KwStringRef default_delimiter) {
        return delimiter != nullptr ? delimiter : default_delimiter;
    }
    // Null in either place stands for the default.
    void replace(KwStringRef& x_slot, KwStringRef value);
    // Releases a held operand and the delimiters set.
    void releaseOwned();
    void setStringOption(uint32_t bit, bool on) {
        string_options_ = on ? (string_options_ | bit) : (string_options_ & ~bit);
    }
    void setFlag(uint8_t bit, bool on) {
        flags_ = on ? uint8_t(flags_ | bit) : uint8_t(flags_ & ~bit);
    }
    // A chain of binary operators down the left operands ("1 + 2 + 3 ..."), evaluated bottom up
    // in a loop: each operator finds its left operand's outcome held for it, so the native stack
    // does not grow with the chain's length.
    bool evalChain(KwExpression* expr, KwExecValue& r_value);
    bool evalTyped(KwExpression* expr, uint16_t error, KwExecType type,
                   KwExecValuePayload& r_payload);
    // The same without adding the error: the status tells the failure.
    bool evalTypedQuietly(KwExpression* expr, KwExecType type, KwExecValuePayload& r_payload);
    bool fail(uint16_t error);
    template <typename Evaluate>
    bool tryEvaluate(uint32_t line, uint32_t column, uint16_t error, Evaluate evaluate);

    // Laid out for the constructor, which every handler call runs: the three fields it is given,
    // then the constants in two words and the zeros in one run, which it writes in wide stores.
    KwObject* object_;
    KwHandlerList* handler_list_;
    KwHandler* handler_;
    KwExecStatus status_ = kKwExecStatusNormal;
    uint32_t string_options_ = kStringOptionFormInsensitive | kStringOptionCaseInsensitive;
    KwNumberFormat number_format_{8, 6, 0};
    uint16_t century_cut_off_ = 35;
    KwParentScriptUse* parent_script_ = nullptr;
    KwStringRef item_delimiter_ = nullptr; // null: the default, as the getters answer
    KwStringRef column_delimiter_ = nullptr;
    KwStringRef line_delimiter_ = nullptr;
    KwStringRef row_delimiter_ = nullptr;
    // The outcome of the left operand of the operator evalChain runs next: handed over to the
    // first evaluation of held_node_, which every operator makes before anything else. Never
    // copied to another context.
    KwExpression* held_node_ = nullptr;
    KwExecValue held_value_;
    uint32_t line_ = 0; // 32 bits, as the tokenizer counts them: scripts pass 65535 lines
    uint32_t column_ = 0;
    uint8_t flags_ = 0;
    bool held_failed_ = false;
    // Some delimiter was set (and may still be held): the destructor then releases what is held.
    bool owns_delimiters_ = false;
};
