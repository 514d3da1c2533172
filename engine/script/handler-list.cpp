// Handler lists: parsing a script into handlers and declarations, finding handlers and variables.
#include "script/handler-list.h"

#include <algorithm>
#include <new>

#include "base/engine-settings.h"
#include "base/object-model-services.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "base/syntax-services.h"
#include "script/literals.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "script/statement.h"
#include "script/variable-environment.h"
#include "script/variable-ref.h"
#include "script/variable.h"

// Turns one script into lists of handlers, script locals, globals and constants, and answers
// lookups by name in them. Parsing first empties the list, then reads token by token: handler
// words go to parseHandler, declaration words to a short-lived statement that adds its names here,
// and other text is skipped to the end of its line. Handlers are collected in script order, one
// vector per kind, and sorted once the whole script has parsed, so findHandler is for use after a
// successful parse. Variables are searched linearly in declaration order, because a script local's
// position is also the index its references carry. Handlers, locals and retained values are freed
// here, while globals are merely pointed to.
KwHandlerList::~KwHandlerList() {
    clear();
}

// Leaves object_ and reuse_pool_ as they are. parse relies on the second: it moves the old locals
// into the pool before calling this, and they survive the clearing.
void KwHandlerList::clear() {
    KwNoteScriptChange();
    for (std::vector<Entry>& kind : handlers_) {
        for (Entry& entry : kind)
            delete entry.handler;
        kind.clear();
    }
    has_private_handlers_ = false;
    for (KwVariable* local : locals_)
        local->destroy();
    locals_.clear();
    // A slot is null for a local declared without an initial value, hence the test before the
    // release.
    for (KwValueRef value : initial_values_)
        if (value != nullptr)
            KwValueRelease(value);
    initial_values_.clear();
    // The variables are lent from the global list, so the pointers are dropped and nothing is
    // destroyed.
    globals_.clear();
    for (Constant& constant : constants_) {
        KwValueRelease(constant.name);
        KwValueRelease(constant.value);
    }
    constants_.clear();
}

bool KwHandlerList::parse(KwObject* object, KwStringRef script) {
    // The list of parse errors is shared, so it is emptied first and what it holds afterwards
    // comes from this parse.
    if (Kwparsingerrors.getCount() != 0)
        Kwparsingerrors.clear();
    KwScriptTokenizer sp(object, this, script);
    // "preservevariables": script locals declared without an initial value keep their values.
    if (Kwpreservevariables && !locals_.empty()) {
        // Must come before clear(), which destroys whatever is still in locals_. Example: the old
        // script had locals a and b, and the new one declares just a, without a value.
        // addScriptLocal moves a from the pool back into locals_ with its value, and b stays in
        // the pool until the loop after the parse destroys it.
        reuse_pool_.swap(locals_); // their values outlive the parse when names match again
        locals_.clear();
    }
    clear();
    object_ = object;
    bool parsed = true;
    while (parsed) {
        uint32_t type;
        KwParseStatus status = sp.next(type);
        if (status == kKwParseEndOfScript)
            break;
        if (status == kKwParseError) {
            parsed = KwParseFail(sp, kKwParseErrorScriptToken) == kKwParseOk;
            break;
        }
        if (status == kKwParseEndOfLine) {
            if (sp.skipToEndOfLine() != kKwParseOk)
                parsed = KwParseFail(sp, kKwParseErrorScriptLineEnd) == kKwParseOk;
            continue;
        }
        const KwKeywordRow* row;
        if (sp.lookup(kKwKeywordSubTableHandler, row) != kKwParseOk) {
            sp.skipToEndOfLine(); // text outside handlers that declares nothing is passed over
            continue;
        }
        if (row->token_type == kKwTokenTypeHandler)
            parsed = parseHandler(sp, row->id) == kKwParseOk;
        else if (row->token_type == kKwTokenTypeDeclaration)
            parsed = parseDeclaration(sp, row->id) == kKwParseOk;
        else
            sp.skipToEndOfLine();
    }
    // Runs after a failed parse too, so no variable of the previous script stays behind in the
    // pool.
    for (KwVariable* unused : reuse_pool_)
        unused->destroy();
    reuse_pool_.clear();
    // A failed parse skips the sort, so the binary search in findHandler cannot be relied on then.
    if (parsed)
        sortHandlers();
    KwNoteScriptChange(); // what the parse added
    return parsed;
}

// "private" is a prefix and not a kind of its own: the word after it must be the message or the
// function word, and that word's id replaces kind_id before it is used as a kind. Any other word
// after it makes the handler fail to parse.
KwParseStatus KwHandlerList::parseHandler(KwScriptTokenizer& sp, uint32_t kind_id) {
    bool is_private = kind_id == kKwHandlerWordPrivate;
    if (is_private) {
        uint32_t type;
        const KwKeywordRow* row;
        if (sp.next(type) != kKwParseOk ||
            sp.lookup(kKwKeywordSubTableHandler, row) != kKwParseOk ||
            row->token_type != kKwTokenTypeHandler ||
            (row->id != kKwHandlerKindMessage && row->id != kKwHandlerKindFunction))
            return KwParseFail(sp, kKwParseErrorBadHandler);
        kind_id = row->id;
    }
    KwHandlerKind kind = KwHandlerKind(kind_id);
    KwHandler* handler = new (std::nothrow) KwHandler(kind, is_private);
    bool property = kind == kKwHandlerKindGetProp || kind == kKwHandlerKindSetProp;
    // Also reached with a null handler when memory runs out; deleting null does nothing, so both
    // failures share one exit.
    if (handler == nullptr || handler->parse(sp, property) != kKwParseOk) {
        delete handler;
        return KwParseFail(sp, kKwParseErrorBadHandler);
    }
    // Kinds count from 1 and the vectors from 0. Names are compared within one kind, so a message
    // handler and a function handler may share a name. The scan is linear because the vector is
    // not sorted until the parse ends.
    std::vector<Entry>& same_kind = handlers_[kind - 1];
    for (const Entry& earlier : same_kind)
        if (KwNameIsEqualTo(earlier.handler->getName(), handler->getName())) {
            // The repeated handler has already been parsed in full by now, so an error inside it
            // still fails the script.
            delete handler; // the first definition wins
            return kKwParseOk;
        }
    same_kind.push_back({KwNameGetCaselessSearchKey(handler->getName()), handler});
    // Set after the duplicate check, so a private handler that was dropped does not raise the
    // flag.
    has_private_handlers_ = has_private_handlers_ || is_private;
    return kKwParseOk;
}

// The declaration statement declares its names in this list as it parses, and is then done with.
KwParseStatus KwHandlerList::parseDeclaration(KwScriptTokenizer& sp, uint32_t id) {
    KwStatement* declaration = Kwsyntaxservices.newStatement(id);
    bool parsed = declaration != nullptr && declaration->parse(sp) == kKwParseOk;
    delete declaration;
    return parsed ? kKwParseOk : KwParseFail(sp, kKwParseErrorBadDeclaration);
}

// Orders by the same key that findHandler searches with; the two must change together. Afterwards
// getHandler and listHandlers go through a kind in key order, not in the order of the script.
void KwHandlerList::sortHandlers() {
    for (std::vector<Entry>& kind : handlers_)
        std::stable_sort(kind.begin(), kind.end(), [](const Entry& left, const Entry& right) {
            return left.key < right.key;
        });
}

KwExecStatus KwHandlerList::findHandler(KwHandlerKind kind, KwNameRef name,
                                        KwHandler*& r_handler) const {
    const std::vector<Entry>& same_kind = handlers_[kind - 1];
    uintptr_t key = KwNameGetCaselessSearchKey(name);
    // Finds the first entry whose key is not below the wanted one, which may be a larger key or
    // the end, so both are ruled out before the entry is used. With keys 10, 20 and 30, a search
    // for 25 stops at 30 and answers not found, leaving r_handler untouched.
    auto found =
        std::lower_bound(same_kind.begin(), same_kind.end(), key,
                         [](const Entry& entry, uintptr_t wanted) { return entry.key < wanted; });
    if (found == same_kind.end() || found->key != key)
        return kKwExecStatusNotFound;
    r_handler = found->handler;
    return kKwExecStatusNormal;
}

static KwParseStatus ReferenceTo(KwVariable* variable, KwVariableRef*& r_ref) {
    r_ref = variable->createReference();
    return r_ref != nullptr ? kKwParseOk : kKwParseError;
}

// The name is tested before the global is looked up, because that lookup creates what it does not
// find: without the test, any unknown word in a script would become a global.
KwParseStatus KwFindSharedGlobal(KwNameRef name, KwVariableRef*& r_ref) {
    if (!KwNameIsEqualTo(name, KwNAME("msg")) && !KwNameIsEqualTo(name, KwNAME("each")) &&
        !KwEnvironmentNameIsGlobal(name))
        return kKwParseNotFound;
    KwVariable* global;
    if (!KwVariableFindOrCreateGlobal(name, global))
        return kKwParseError;
    return ReferenceTo(global, r_ref);
}

// The nearest declaration wins: script locals, then the globals this script declares, then the
// shared ones. A script local named "msg" therefore hides the message box.
KwParseStatus KwHandlerList::findVariable(KwNameRef name, bool from_handler,
                                          KwVariableRef*& r_ref) {
    for (size_t i = 0; i < locals_.size(); i++) {
        KwVariable* local = locals_[i];
        if (from_handler && local->evaluatesToOwnName())
            continue; // implicit at script level: a handler's word of that name is its own
        if (KwNameIsEqualTo(local->getName(), name)) {
            r_ref = KwVariableRef::newScriptLocal(local, uint32_t(i));
            return r_ref != nullptr ? kKwParseOk : kKwParseError;
        }
    }
    for (KwVariable* global : globals_)
        if (KwNameIsEqualTo(global->getName(), name))
            return ReferenceTo(global, r_ref);
    return KwFindSharedGlobal(name, r_ref);
}

// The new reference's index is the number of locals before the addition, so the third local gets
// index 2. Nothing is added to the list until the variable and its reference both exist, so a
// failure leaves locals_ and initial_values_ the same length.
KwParseStatus KwHandlerList::addScriptLocal(KwNameRef name, KwValueRef initial_value,
                                            bool with_value, KwVariableRef*& r_ref) {
    if (locals_.size() == KwHandler::kMaxSlots)
        return kKwParseError;
    KwVariable* variable = nullptr;
    if (!with_value)
        for (auto kept = reuse_pool_.begin(); kept != reuse_pool_.end(); ++kept)
            if (KwNameIsEqualTo((*kept)->getName(), name)) {
                // Taken out of the pool at once, so that the cleanup at the end of parse does not
                // destroy a variable now in use. Being set, it also skips the creation below and
                // keeps its old value.
                variable = *kept;
                reuse_pool_.erase(kept);
                break;
            }
    if (variable == nullptr) {
        if (!KwVariableCreateWithName(name, variable))
            return kKwParseError;
        // Three cases: without the flag the new variable is left as created; with the flag and a
        // value it takes that value; with the flag and null it reads as its own name.
        bool filled =
            !with_value || (initial_value != nullptr ? variable->setValueRef(initial_value)
                                                     : variable->setEvaluatesToOwnName());
        if (!filled) {
            variable->destroy();
            return kKwParseError;
        }
    }
    KwVariableRef* ref = KwVariableRef::newScriptLocal(variable, uint32_t(locals_.size()));
    if (ref == nullptr) {
        // Neither the pool nor locals_ holds the variable at this point, whether it was new or
        // taken over, so it has to be destroyed here.
        variable->destroy();
        return kKwParseError;
    }
    locals_.push_back(variable);
    // A null is pushed where there is no initial value, to keep this vector in step with locals_.
    initial_values_.push_back(initial_value != nullptr ? KwValueRetain(initial_value) : nullptr);
    r_ref = ref;
    return kKwParseOk;
}

bool KwHandlerList::declaresGlobal(const KwVariable* global) const {
    return std::find(globals_.begin(), globals_.end(), global) != globals_.end();
}

bool KwHandlerList::addGlobal(KwNameRef name) {
    KwVariable* global;
    if (!KwVariableFindOrCreateGlobal(name, global))
        return false;
    // Compares pointers, not names, since the lookup above hands back the existing variable for a
    // known name. Declaring the same global twice lists it once.
    if (!declaresGlobal(global))
        globals_.push_back(global);
    return true;
}

KwParseStatus KwHandlerList::findConstant(KwNameRef name, KwExpression*& r_expression) {
    for (Constant& constant : constants_)
        if (KwNameIsEqualTo(constant.name, name)) {
            r_expression = new (std::nothrow) KwUnquotedLiteral(KwValueRetain(constant.value));
            if (r_expression != nullptr)
                return kKwParseOk;
            KwValueRelease(constant.value);
            return kKwParseError;
        }
    return kKwParseNotFound;
}

// Repeated names are not refused here; findConstant returns the first match, so the earlier
// constant is the one found. Both references taken here are released in clear().
bool KwHandlerList::addConstant(KwNameRef name, KwValueRef value) {
    constants_.push_back({KwValueRetain(name), KwValueRetain(value)});
    return true;
}

// The comma goes before each name but the first, so a and b give "a,b" and an empty list gives an
// empty text.
static bool JoinNames(const std::vector<KwVariable*>& variables, KwStringRef& r_text) {
    KwStringRef text;
    if (!KwStringCreateMutable(0, text))
        return false;
    for (size_t i = 0; i < variables.size(); i++)
        if ((i > 0 && !KwStringAppendNativeChar(text, ',')) ||
            !KwStringAppend(text, KwNameGetString(variables[i]->getName()))) {
            KwValueRelease(text);
            return false;
        }
    return KwStringCopyAndRelease(text, r_text);
}

bool KwHandlerList::listLocalNames(KwStringRef& r_text) const {
    return JoinNames(locals_, r_text);
}

bool KwHandlerList::listGlobalNames(KwStringRef& r_text) const {
    return JoinNames(globals_, r_text);
}

bool KwHandlerList::listHandlers(bool include_private, bool with_object,
                                 KwStringRef& r_lines) const {
    // Indexed by the kind less 1, like handlers_, so the letters must stay in the order of the
    // kinds.
    static const char kKindLetters[kKwHandlerKindCount + 1] = "MFGSBA";
    KwStringRef long_id = nullptr;
    // Without an object the listing goes on with no id; with one, failing to get its id fails the
    // whole listing.
    if (with_object && object_ != nullptr &&
        (Kwobjectmodelservices.getLongId == nullptr ||
         !Kwobjectmodelservices.getLongId(object_, long_id)))
        return false;
    KwStringRef lines;
    if (!KwStringCreateMutable(0, lines)) {
        if (long_id != nullptr)
            KwValueRelease(long_id);
        return false;
    }
    bool done = true;
    bool first = true;
    for (uint32_t kind = 0; kind < kKwHandlerKindCount && done; kind++)
        for (const Entry& entry : handlers_[kind]) {
            const KwHandler* handler = entry.handler;
            if (handler->isPrivate() && !include_private)
                continue;
            done = (first || KwStringAppendNativeChar(lines, '\n')) &&
                   KwStringAppendFormat(lines, "%s%c %@ %u %u", handler->isPrivate() ? "P" : "",
                                        kKindLetters[kind], KwNameGetString(handler->getName()),
                                        handler->getFirstLine(), handler->getLastLine()) &&
                   (!first || long_id == nullptr || KwStringAppendFormat(lines, " %@", long_id));
            first = false;
            // Leaves the inner loop; the outer one stops on its own test of done, and the cleanup
            // below then runs for success and failure alike.
            if (!done)
                break;
        }
    if (long_id != nullptr)
        KwValueRelease(long_id);
    if (!done) {
        KwValueRelease(lines);
        return false;
    }
    return KwStringCopyAndRelease(lines, r_lines);
}
