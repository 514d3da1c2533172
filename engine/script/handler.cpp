// Handlers: parsing the header and the statements, and the lookups of variables and constants.
#include "script/handler.h"

#include <new>
#include <unordered_set>

#include "base/script-error-globals.h"
#include "script/handler-list.h"
#include "script/literals.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"
#include "script/statement-list.h"
#include "script/statement.h"
#include "script/variable-ref.h"
#include "script/variable.h"

// Turns script tokens into a handler and resolves names to slots. parse reads the header into
// formals_, makes the reference for "it", then reads statements until the matching "end".
// References carry an index into declared_ or formals_, so the position of an entry in those
// vectors must match its position in the slot arrays of a run. newVariable keeps that match even
// while the handler runs, by adding to run_ as well as to declared_. getParam reads the slots of
// the current run, so it depends on run_, which running the handler installs.
KwHandler::KwHandler(KwHandlerKind kind, bool is_private)
    : skips_key_(kind == kKwHandlerKindGetProp || kind == kKwHandlerKindSetProp),
      is_private_(is_private), kind_(kind) {}

// Releases what the vectors and kept runs own. Slots lent through setRunningSlots stay with their
// caller, since run_ and idle_run_ are not touched here, and the variables in globals_ are not
// destroyed because the handler only points at them.
KwHandler::~KwHandler() {
    for (Run& kept : kept_runs_)
        destroyRun(kept);
    KwStatement::deleteList(statements_);
    delete it_;
    for (Formal& formal : formals_)
        KwValueRelease(formal.name);
    for (Declared& local : declared_) {
        KwValueRelease(local.name);
        if (local.initial_value != nullptr)
            KwValueRelease(local.initial_value);
    }
    for (Constant& constant : constants_) {
        KwValueRelease(constant.name);
        KwValueRelease(constant.value);
    }
    if (name_ != nullptr)
        KwValueRelease(name_);
}

// Takes over the caller's retain on the name, which the destructor later releases. The count and
// the by-reference flag change here together with the vector, because bindParameters reads those
// copies and not the vector's size; the flag stays set once one formal is by reference.
void KwHandler::addFormal(KwNameRef name, bool by_reference) {
    formals_.push_back({name, by_reference});
    formal_count_ = uint32_t(formals_.size());
    by_reference_formals_ = by_reference_formals_ || by_reference;
}

// Scans in order and answers the slot index, or -1. The result is signed for that reason, and
// kMaxSlots keeps an index well within its range.
int32_t KwHandler::findFormal(KwNameRef name) const {
    for (size_t i = 0; i < formals_.size(); i++)
        if (KwNameIsEqualTo(formals_[i].name, name))
            return int32_t(i);
    return -1;
}

int32_t KwHandler::findDeclared(KwNameRef name) const {
    // The key is caseless, so names that differ only in case reach the same entry; where a name
    // was declared twice, the entry holds the earlier index.
    auto found = declared_index_.find(KwNameGetCaselessSearchKey(name));
    return found != declared_index_.end() ? int32_t(found->second) : -1;
}

// A word the handler may be named by: an identifier that is neither a command nor a function.
static bool IsHandlerName(const KwScriptTokenizer& sp, uint32_t type) {
    if (type != kKwCharClassIdentifier)
        return false;
    const KwKeywordRow* row;
    if (sp.lookup(kKwKeywordSubTableCommand, row) == kKwParseOk)
        return false;
    // The row is read only when the lookup succeeded, as the order of the two tests ensures. A
    // factor word that is not a function may therefore still name a handler.
    return sp.lookup(kKwKeywordSubTableFactor, row) != kKwParseOk ||
           row->token_type != kKwTokenTypeFunction;
}

// A word a parameter may be named by: an identifier that is no factor word and no constant.
static bool IsParameterName(const KwScriptTokenizer& sp, uint32_t type) {
    const KwKeywordRow* row;
    return type == kKwCharClassIdentifier &&
           sp.lookup(kKwKeywordSubTableFactor, row) != kKwParseOk &&
           sp.findBuiltinConstant() == nullptr;
}

KwParseStatus KwHandler::parse(KwScriptTokenizer& sp, bool property_handler) {
    first_line_ = sp.getLine();
    handler_list_ = sp.handlerList();
    if (parseHeader(sp, property_handler) != kKwParseOk)
        return kKwParseError;
    // The header has to be parsed first, since a formal named "it" takes the place of the local.
    // Otherwise "it" is the first declaration and gets local index 0. No local is declared yet at
    // this point, so in the other case findVariable reaches the formal.
    if (findFormal(KwNAME("it")) < 0) {
        if (newVariable(KwNAME("it"), kKwEmptyString, it_) != kKwParseOk)
            return kKwParseError;
    } else if (findVariable(KwNAME("it"), it_) != kKwParseOk) {
        return kKwParseError;
    }
    if (sp.skipToEndOfLine() != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorHandlerHeaderEnds);
    // The tokenizer's previous handler is put back whether or not the body parsed, so nothing may
    // return between the two setHandler calls.
    KwHandler* outer = sp.handler();
    sp.setHandler(this);
    KwParseStatus status = parseBody(sp);
    sp.setHandler(outer);
    return status;
}

KwParseStatus KwHandler::parseHeader(KwScriptTokenizer& sp, bool property_handler) {
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorNoHandlerName);
    if (!IsHandlerName(sp, type))
        return KwParseFail(sp, kKwParseErrorBadHandlerName);
    name_ = KwValueRetain(sp.tokenName());
    // A property handler may name its key in brackets. For a header such as name[k] v, k becomes
    // formal 0 and v formal 1, and clearing skips_key_ makes enter pass the key on to bind to k.
    // Without brackets skips_key_ stays as the constructor set it, and v is formal 0.
    if (property_handler) {
        KwParseStatus status = sp.next(type);
        if (status == kKwParseOk && type == kKwCharClassLeftBracket) {
            if (sp.next(type) != kKwParseOk || type != kKwCharClassIdentifier)
                return KwParseFail(sp, kKwParseErrorBadHandlerParameters);
            addFormal(KwValueRetain(sp.tokenName()), false);
            if (sp.next(type) != kKwParseOk || type != kKwCharClassRightBracket)
                return KwParseFail(sp, kKwParseErrorBadHandlerParameters);
            skips_key_ = false;
        } else if (status != kKwParseError) {
            // The token, or the line's end, belongs to the formals and is read again by
            // parseFormals.
            sp.backup();
        }
    }
    return parseFormals(sp);
}

KwParseStatus KwHandler::parseFormals(KwScriptTokenizer& sp) {
    std::unordered_set<uintptr_t> seen; // caseless keys: long lists stay linear
    // The key of a property handler may already be a formal, so its name counts as taken too.
    for (const Formal& key : formals_)
        seen.insert(KwNameGetCaselessSearchKey(key.name));
    for (;;) {
        uint32_t type;
        KwParseStatus status = sp.next(type);
        if (status == kKwParseEndOfLine || status == kKwParseEndOfScript)
            return kKwParseOk;
        if (status != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorBadHandlerParameters);
        // Commas are simply passed over; the names alone decide how many formals there are.
        if (type == kKwCharClassComma)
            continue;
        if (!IsParameterName(sp, type) || formals_.size() == kMaxSlots)
            return KwParseFail(sp, kKwParseErrorBadHandlerParameters);
        KwStringRef text = sp.tokenString();
        bool by_reference = KwStringGetCharAtIndex(text, 0) == '@';
        KwNameRef name = KwValueRetain(sp.tokenName());
        // The mark is not part of the name: "@total" has six characters, of which the five from
        // index 1 make the name. The marked name is released first because the same variable then
        // receives the bare one.
        if (by_reference) {
            KwValueRelease(name);
            KwStringRef bare;
            if (!KwStringCopySubstring(text, 1, KwStringGetLength(text) - 1, bare) ||
                !KwNameCreateAndRelease(bare, name))
                return KwParseFail(sp, kKwParseErrorBadHandlerParameters);
        }
        // This runs on the bare name, so "x" and "@X" count as duplicates. The name is not in
        // formals_ yet, so the destructor would not release it and it is released here.
        if (!seen.insert(KwNameGetCaselessSearchKey(name)).second) {
            KwValueRelease(name);
            return KwParseFail(sp, kKwParseErrorDuplicateParameter);
        }
        addFormal(name, by_reference);
    }
}

// The handler's own statements, to its "end" line.
KwParseStatus KwHandler::parseBody(KwScriptTokenizer& sp) {
    KwStatementListBuilder body(statements_);
    bool after_line_end = true; // the header's line end
    for (;;) {
        uint32_t type;
        KwParseStatus status = sp.next(type);
        if (status == kKwParseEndOfLine) {
            if (sp.skipToEndOfLine() != kKwParseOk)
                return KwParseFail(sp, kKwParseErrorHandlerEndsAfterLine);
            after_line_end = true;
            continue;
        }
        // A script that ends at the start of a line just lacks its "end" line. One that ends after
        // a statement on the same line falls through to the next check and is reported as a bad
        // statement start.
        if (status == kKwParseEndOfScript && after_line_end)
            return KwParseFail(sp, kKwParseErrorHandlerEndsAfterLine);
        if (status != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorBadStatementStart);
        after_line_end = false;
        const KwKeywordRow* row = nullptr;
        bool keyword = sp.lookup(kKwKeywordSubTableCommand, row) == kKwParseOk;
        if (keyword && row->token_type == kKwTokenTypeEnd) {
            if (sp.next(type) != kKwParseOk)
                return KwParseFail(sp, kKwParseErrorEndNoName);
            // The comparison needs name_, set by parseHeader. last_line_ is set only on this way
            // out and is where runStatements makes its closing breakpoint check.
            if (!KwNameIsEqualTo(sp.tokenName(), name_))
                return KwParseFail(sp, kKwParseErrorEndWrongName);
            last_line_ = sp.getLine();
            sp.skipToEndOfLine();
            return kKwParseOk;
        }
        if (keyword && row->token_type != kKwTokenTypeCommand)
            return KwParseFail(sp, kKwParseErrorMisplacedControlWord);
        if (!keyword && type != kKwCharClassIdentifier)
            return KwParseFail(sp, kKwParseErrorBadStatementStart);
        // A null row tells the list that the statement starts with a plain identifier and not a
        // command word.
        KwStatement* statement = KwStatementListNew(sp, keyword ? row : nullptr);
        if (statement == nullptr || statement->parse(sp) != kKwParseOk) {
            // The failed statement was not appended, so it is deleted here; deleting null does
            // nothing.
            delete statement;
            return KwParseFail(sp, kKwParseErrorBadStatement);
        }
        body.append(statement);
    }
}

// The search goes from the nearest scope outwards: declared locals, formals, the handler's own
// globals, then the handler list, or the shared globals when there is no list. A local thus hides
// a formal of the same name.
KwParseStatus KwHandler::findVariable(KwNameRef name, KwVariableRef*& r_ref) {
    int32_t index = findDeclared(name);
    bool parameter = false;
    if (index < 0) {
        index = findFormal(name);
        parameter = true;
    }
    if (index >= 0) {
        // The test of parameter must come first: for a local the index counts into declared_ and
        // may lie past the end of formals_.
        bool by_value = parameter && !formals_[size_t(index)].by_reference;
        r_ref = new (std::nothrow) KwVariableRef(this, uint32_t(index), parameter, by_value);
        return r_ref != nullptr ? kKwParseOk : kKwParseError;
    }
    for (KwVariable* global : globals_)
        if (KwNameIsEqualTo(global->getName(), name)) {
            r_ref = global->createReference();
            return r_ref != nullptr ? kKwParseOk : kKwParseError;
        }
    if (handler_list_ == nullptr)
        return KwFindSharedGlobal(name, r_ref);
    return handler_list_->findVariable(name, true, r_ref);
}

// A variable for one slot: the initial value, or its own name when there is none.
static KwVariable* NewSlotVariable(KwNameRef name, KwValueRef initial_value) {
    KwVariable* variable;
    if (!KwVariableCreateWithName(name, variable))
        return nullptr;
    bool filled = initial_value != nullptr ? variable->setValueRef(initial_value)
                                           : variable->setEvaluatesToOwnName();
    if (!filled) {
        variable->destroy();
        return nullptr;
    }
    return variable;
}

KwParseStatus KwHandler::newVariable(KwNameRef name, KwValueRef initial_value,
                                     KwVariableRef*& r_ref) {
    if (declared_.size() == kMaxSlots)
        return kKwParseError;
    uint32_t index = uint32_t(declared_.size());
    // The reference is made before anything is stored, so running out of memory here leaves the
    // declarations and the running slots as they were.
    KwVariableRef* ref = new (std::nothrow) KwVariableRef(this, index, false);
    if (ref == nullptr)
        return kKwParseError;
    if (running_ != 0) {
        // Script text parsed while the handler runs declares into the running slots at once.
        KwVariable* variable = NewSlotVariable(name, initial_value);
        uint32_t capacity = run_->local_count;
        if (variable == nullptr ||
            !KwMemoryReallocateArray(run_->local_count + 1, run_->locals, capacity)) {
            if (variable != nullptr)
                variable->destroy();
            delete ref;
            return kKwParseError;
        }
        // The new slot must land at the index the reference holds. With three locals declared and
        // running, the reference has index 3 and local_count becomes 4. When that run ends, run
        // sees the changed count, drops the fourth declaration and destroys the run's slots
        // instead of keeping them.
        run_->locals[run_->local_count++] = variable;
    }
    // emplace leaves an existing entry alone, and dropDeclaredFrom relies on this: it erases an
    // entry only if its index is the one being dropped.
    declared_index_.emplace(KwNameGetCaselessSearchKey(name), index);
    // The value's type is stored beside it so that GiveDeclaredValue can tell by comparing pointer
    // and type that a kept local needs no change.
    declared_.push_back(
        {KwValueRetain(name), initial_value != nullptr ? KwValueRetain(initial_value) : nullptr,
         initial_value != nullptr ? KwExecTypeOfValue(initial_value) : kKwExecTypeNone});
    declared_count_ = uint32_t(declared_.size());
    r_ref = ref;
    return kKwParseOk;
}

KwParseStatus KwHandler::findConstant(KwNameRef name, KwExpression*& r_expression) {
    for (Constant& constant : constants_)
        if (KwNameIsEqualTo(constant.name, name)) {
            r_expression = new (std::nothrow) KwUnquotedLiteral(KwValueRetain(constant.value));
            if (r_expression != nullptr)
                return kKwParseOk;
            KwValueRelease(constant.value);
            return kKwParseError;
        }
    // A handler without a list has nowhere further to look, so the name is simply not found.
    if (handler_list_ == nullptr)
        return kKwParseNotFound;
    return handler_list_->findConstant(name, r_expression);
}

bool KwHandler::addConstant(KwNameRef name, KwValueRef value) {
    // Names are not checked for duplicates; findConstant answers the first one added.
    constants_.push_back({KwValueRetain(name), KwValueRetain(value)});
    return true;
}

bool KwHandler::addGlobal(KwNameRef name) {
    KwVariable* global;
    if (!KwVariableFindOrCreateGlobal(name, global))
        return false;
    // The lookup yields one variable per global, so comparing pointers is enough to keep a
    // repeated declaration from being listed twice.
    for (KwVariable* declared : globals_)
        if (declared == global)
            return true;
    globals_.push_back(global);
    return true;
}

bool KwHandler::getParam(KwExecContext& ctxt, uint32_t index, KwValueRef& r_value) {
    if (index == 0) {
        r_value = KwValueRetain(name_);
        return true;
    }
    // The bound here is the slot count, not the number of actual parameters. With three formals
    // and one actual, parameter_count is 3 and getParamCount is 1: index 3 still reads a slot, and
    // index 4 gives the empty string.
    if (index > run_->parameter_count) {
        r_value = KwValueRetain(kKwEmptyString);
        return true;
    }
    return run_->parameters[index - 1]->eval(ctxt, r_value);
}

// Appends the names joined by commas, then a line feed unless it is the last line.
template <typename Names>
static bool AppendNameLine(KwStringRef text, const Names& names, bool last) {
    bool first = true;
    for (const auto& entry : names) {
        if (!first && !KwStringAppendNativeChar(text, ','))
            return false;
        if (!KwStringAppend(text, KwNameGetString(entry)))
            return false;
        first = false;
    }
    return last || KwStringAppendNativeChar(text, '\n');
}

bool KwHandler::getVariableNames(bool with_globals, KwStringRef& r_text) const {
    KwStringRef text;
    if (!KwStringCreateMutable(0, text))
        return false;
    // These vectors borrow the names without retaining them, which is enough as they last only for
    // this call.
    std::vector<KwNameRef> formals, locals, script_locals, globals;
    for (const Formal& formal : formals_)
        formals.push_back(formal.name);
    for (const Declared& local : declared_)
        locals.push_back(local.name);
    if (handler_list_ != nullptr)
        for (uint32_t i = 0; i < handler_list_->getScriptLocalCount(); i++)
            script_locals.push_back(handler_list_->getScriptLocal(i)->getName());
    if (with_globals) {
        for (KwVariable* global : globals_)
            globals.push_back(global->getName());
        for (uint32_t i = 0; handler_list_ != nullptr && i < handler_list_->getGlobalCount(); i++) {
            KwVariable* global = handler_list_->getGlobal(i);
            bool own = false;
            // A global that the handler declares itself is already listed, so the script's entry
            // for it is left out.
            for (KwVariable* declared : globals_)
                own = own || declared == global;
            if (!own)
                globals.push_back(global->getName());
        }
    }
    // An empty list still gives its line, so each kind stays at a fixed line. Formals a and b, the
    // local "it" and no script locals, without globals, give "a,b", a line feed, "it", a line feed
    // and an empty last line.
    bool done = AppendNameLine(text, formals, false) && AppendNameLine(text, locals, false) &&
                AppendNameLine(text, script_locals, !with_globals) &&
                (!with_globals || AppendNameLine(text, globals, true));
    if (!done || !KwStringCopyAndRelease(text, r_text)) {
        if (!done)
            KwValueRelease(text);
        return false;
    }
    return true;
}
