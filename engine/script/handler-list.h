// Handler lists: the parsed form of one object's script, its handlers and script-level declarations.
#pragma once

#include <cstdint>
#include <vector>

#include "base/exec-status.h"
#include "foundation.h"
#include "script/handler.h"
#include "script/parse-status.h"

class KwObject;
class KwExecContext;
class KwExpression;
class KwVariable;
class KwVariableRef;

// The globals every script reaches, whatever it declares: the message box "msg", the loop
// variable "each" and the environment globals ("$..."), found or made. kKwParseNotFound for any
// other name.
KwParseStatus KwFindSharedGlobal(KwNameRef name, KwVariableRef*& r_ref);

// A list owns its handlers, its script locals (variables, with their initial values retained)
// and its constants; its globals are lent from the global list. After a successful parse each
// kind's handlers are sorted by the caseless search key of their names, which findHandler's binary
// search relies on.
class KwHandlerList {
  public:
    KwHandlerList() = default;
    KwHandlerList(const KwHandlerList&) = delete;
    KwHandlerList& operator=(const KwHandlerList&) = delete;
    ~KwHandlerList();

    // True when the whole script parsed; the errors are on the parse error list. After a failure
    // what was read stays, unsorted.
    bool parse(KwObject* object, KwStringRef script);
    // kKwExecStatusNormal and the handler (lent), or kKwExecStatusNotFound.
    KwExecStatus findHandler(KwHandlerKind kind, KwNameRef name, KwHandler*& r_handler) const;
    // Whether any handler of the script is private: calls look for one only then.
    bool hasPrivateHandlers() const { return has_private_handlers_; }

    // Lookups by name, caseless, as KwHandler's: kKwParseOk and a new reference, kKwParseNotFound,
    // or kKwParseError when memory runs out. From a handler, implicit script locals (those reading
    // as their own name) are passed over.
    KwParseStatus findVariable(KwNameRef name, bool from_handler, KwVariableRef*& r_ref);
    // A new script local (initial value retained; null reads as its own name with the with-value
    // flag, else empty). Without the with-value flag a variable of the name kept from the previous
    // parse is taken over with its value.
    KwParseStatus addScriptLocal(KwNameRef name, KwValueRef initial_value, bool with_value,
                                 KwVariableRef*& r_ref);
    bool addGlobal(KwNameRef name);
    KwParseStatus findConstant(KwNameRef name, KwExpression*& r_expression);
    bool addConstant(KwNameRef name, KwValueRef value);

    // Comma-separated names of the script locals and of the script globals.
    bool listLocalNames(KwStringRef& r_text) const;
    bool listGlobalNames(KwStringRef& r_text) const;
    uint32_t getGlobalCount() const { return uint32_t(globals_.size()); }
    KwVariable* getGlobal(uint32_t index) const { return globals_[index]; }
    bool declaresGlobal(const KwVariable* global) const;
    // One line per handler, kinds in order: "[P]<kind letter> name first last"; with the object
    // flag the first line ends with the long id of the list's object.
    bool listHandlers(bool include_private, bool with_object, KwStringRef& r_lines) const;

    // Deletes the handlers, script locals, globals and constants.
    void clear();

    KwObject* getObject() const { return object_; }
    uint32_t getHandlerCount(KwHandlerKind kind) const {
        return uint32_t(handlers_[kind - 1].size());
    }
    KwHandler* getHandler(KwHandlerKind kind, uint32_t index) const {
        return handlers_[kind - 1][index].handler;
    }
    uint32_t getScriptLocalCount() const { return uint32_t(locals_.size()); }
    KwVariable* getScriptLocal(uint32_t index) const { return locals_[index]; }
    // Parallel to the script locals: each one's declared initial value, or null.
    const KwValueRef* getInitialValues() const { return initial_values_.data(); }

  private:
    struct Constant {
        KwNameRef name;
        KwValueRef value;
    };
    // A handler with the caseless search key of its name, kept beside it for the lookups.
    struct Entry {
        uintptr_t key;
        KwHandler* handler;
    };

    KwParseStatus parseHandler(KwScriptTokenizer& sp, uint32_t kind_id);
    KwParseStatus parseDeclaration(KwScriptTokenizer& sp, uint32_t id);
    void sortHandlers();

    std::vector<Entry> handlers_[kKwHandlerKindCount];
    bool has_private_handlers_ = false;
    KwObject* object_ = nullptr;
    std::vector<KwVariable*> locals_;
    std::vector<KwValueRef> initial_values_; // parallel to locals_; null for none
    std::vector<KwVariable*> globals_;
    std::vector<Constant> constants_;
    // During a parse with preservevariables on: the previous parse's script locals.
    std::vector<KwVariable*> reuse_pool_;
};
