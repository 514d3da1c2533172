// Handlers: one handler of a script, its declarations, its statements and its runs.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/exec-status.h"
#include "exec/exec-value.h"
#include "foundation.h"
#include "script/parse-status.h"

class KwVariable;
class KwVariableRef;
class KwExpression;
class KwExecContext;
class KwHandlerList;
class KwParameter;
class KwScriptTokenizer;
class KwStatement;
struct KwContainer;

// The handler kinds: the ids of the handler words.
enum KwHandlerKind : uint8_t {
    kKwHandlerKindMessage = 1, // on, command
    kKwHandlerKindFunction = 2,
    kKwHandlerKindGetProp = 3,
    kKwHandlerKindSetProp = 4,
    kKwHandlerKindBefore = 5,
    kKwHandlerKindAfter = 6,
};
inline constexpr uint32_t kKwHandlerKindCount = 6;
inline constexpr uint32_t kKwHandlerWordPrivate = 7; // the id of "private" among the handler words

// A handler owns its statements, its declarations (names, initial values and constants, each
// retained) and, while it runs, the run-time variables of its locals and by-value parameters.
// Variable references of its statements name its slots by index (bound at parse time), so a read
// goes straight to the slot of the current run. A handler may be running more than once
// (recursion): each run installs its own slots and puts the previous run's back when it ends.
// A run that ends empties its parameters, gives its locals their declared values again and keeps
// them, with its slot arrays, in the handler for the next run at the same depth, so that calls
// after the first allocate nothing.
class KwHandler {
  public:
    // Counts are 16-bit in stored scripts: a handler takes at most this many parameters or locals.
    static constexpr uint32_t kMaxSlots = 65535;

    explicit KwHandler(KwHandlerKind kind = kKwHandlerKindMessage, bool is_private = false);
    KwHandler(const KwHandler&) = delete;
    KwHandler& operator=(const KwHandler&) = delete;
    ~KwHandler();

    // The tokenizer has just read the handler word. kKwParseOk, or kKwParseError after reporting.
    KwParseStatus parse(KwScriptTokenizer& sp, bool property_handler);
    // Runs the handler with the actual parameters (lent) and answers its completion status.
    KwExecStatus exec(KwExecContext& ctxt, KwParameter* parameters);

    // Lookups by name, caseless. kKwParseOk and a new reference (the caller's), kKwParseNotFound,
    // or kKwParseError (nothing reported) when memory runs out.
    KwParseStatus findVariable(KwNameRef name, KwVariableRef*& r_ref);
    // Declares a local (initial value retained; null: it reads as its own name). kKwParseError
    // when the handler already holds kMaxSlots locals or memory runs out.
    KwParseStatus newVariable(KwNameRef name, KwValueRef initial_value, KwVariableRef*& r_ref);
    // A new literal of the constant's value (the caller's), or the handler list's answer.
    KwParseStatus findConstant(KwNameRef name, KwExpression*& r_expression);
    bool addConstant(KwNameRef name, KwValueRef value);
    bool addGlobal(KwNameRef name);

    // The actual parameter count of the current run; parameter 0 is the name, 1 .. the bound
    // count the containers' values, beyond them empty. The value is the caller's.
    uint32_t getParamCount() const { return run_->param_count; }
    bool getParam(KwExecContext& ctxt, uint32_t index, KwValueRef& r_value);

    // Slots of the current run; null outside a run and past the run's slots.
    KwVariable* getLocalVariable(uint32_t index) const {
        return index < run_->local_count ? run_->locals[index] : nullptr;
    }
    KwContainer* getParameterContainer(uint32_t index) const {
        return index < run_->parameter_count ? run_->parameters[index] : nullptr;
    }
    // Installs slots as a run does (lent, left to the caller to free); for code that drives
    // references without running statements.
    void setRunningSlots(KwVariable** locals, uint32_t local_count, KwContainer** parameters,
                         uint32_t parameter_count) {
        run_->locals = locals;
        run_->local_count = local_count;
        run_->parameters = parameters;
        run_->parameter_count = parameter_count;
    }
    // The reference of "it": a local, or the parameter named "it"; null before the parse made it.
    KwVariableRef* getIt() const { return it_; }

    // Lines of comma-separated names: the formal parameters, the declared locals, the script
    // locals and, with globals, the handler's globals and then the script's others.
    bool getVariableNames(bool with_globals, KwStringRef& r_text) const;

    KwNameRef getName() const { return name_; } // lent
    KwHandlerKind getKind() const { return kind_; }
    bool isPrivate() const { return is_private_; }
    bool isRunning() const { return running_ != 0; }
    uint32_t getFirstLine() const { return first_line_; }
    uint32_t getLastLine() const { return last_line_; }
    KwHandlerList* getHandlerList() const { return handler_list_; }
    KwStatement* getStatements() const { return statements_; }
    uint32_t getFormalCount() const { return formal_count_; }

  private:
    struct Formal {
        KwNameRef name;
        bool by_reference;
    };
    struct Declared {
        KwNameRef name;
        KwValueRef initial_value; // null: reads as its own name
        KwExecType initial_type;  // the kind a variable holds the initial value as
    };
    struct Constant {
        KwNameRef name;
        KwValueRef value;
    };
    // The slots of one run. Owned: the locals, every parameter container and the variables of
    // by-value parameters; a by-reference parameter's container is a copy of the caller's. The
    // parameter arrays hold parameter_capacity slots, of which the run uses parameter_count; a
    // slot keeps its container (and variable) across the runs that reuse the arrays.
    struct Run {
        KwVariable** locals = nullptr;
        uint32_t local_count = 0;
        KwContainer** parameters = nullptr;
        uint32_t parameter_count = 0;
        uint32_t parameter_capacity = 0;
        KwVariable** parameter_variables = nullptr; // parallel; null for by-reference slots
        uint32_t param_count = 0;
    };
    // The depths whose runs are kept in the handler for reuse: enough that a recursion some dozens
    // of calls deep allocates no run, few enough that a deeper one leaves little behind.
    static constexpr uint32_t kKeptRunMax = 32;

    KwParseStatus parseHeader(KwScriptTokenizer& sp, bool property_handler);
    KwParseStatus parseFormals(KwScriptTokenizer& sp);
    KwParseStatus parseBody(KwScriptTokenizer& sp);
    void addFormal(KwNameRef name, bool by_reference);
    // exec past the recursion check: a call whose frame passes the guard's quick test needs no
    // guard; any other (the limit reached, or script run outside a turn) runs inside one.
    [[gnu::always_inline]] inline KwExecStatus enter(KwExecContext& ctxt, KwParameter* parameters);
    [[gnu::noinline]] KwExecStatus execGuarded(KwExecContext& ctxt, KwParameter* parameters);
    // The steps of exec marked always_inline are inline into it, so that a call's run costs no
    // frames of their own. A run of a depth below kKeptRunMax is the handler's own for that
    // depth, kept after it ends (keep); a deeper one is made in runInFrame's frame and destroyed.
    [[gnu::always_inline]] inline KwExecStatus run(KwExecContext& ctxt, KwParameter* parameters,
                                                   Run& x_run, bool keep);
    [[gnu::noinline]] KwExecStatus runInFrame(KwExecContext& ctxt, KwParameter* parameters);
    [[gnu::always_inline]] inline bool bindParameters(KwExecContext& ctxt, KwParameter* parameters,
                                                      Run& x_run);
    bool makeLocals(Run& x_run) const;
    static bool widenParameterSlots(Run& x_run, uint32_t count);
    bool widenForParameters(Run& x_run, const KwParameter* actual) const;
    static void destroyRun(Run& x_run);
    // Empties the run's parameters and gives its locals their declared values again; false when
    // that fails, the run then to be destroyed.
    [[gnu::always_inline]] inline bool resetRun(Run& x_run);
    // Drops the declarations from the count on: script text run by the handler made them.
    void dropDeclaredFrom(uint32_t count);
    [[gnu::always_inline]] inline KwExecStatus runStatements(KwExecContext& ctxt);
    int32_t findFormal(KwNameRef name) const;
    int32_t findDeclared(KwNameRef name) const;

    KwHandlerList* handler_list_ = nullptr;
    KwStatement* statements_ = nullptr;
    // The current run: that of the handler's innermost exec (kept for its depth, or in a deeper
    // call's frame), or idle_run_ outside every run, so that a call installs and puts back a
    // pointer instead of copying runs.
    Run idle_run_;
    Run* run_ = &idle_run_;
    // The run of each depth (running_ before the run started), kept between runs. Runs of one
    // handler end in the reverse order of their start (each is a call on the engine's stack).
    Run kept_runs_[kKeptRunMax];
    std::vector<KwVariable*> globals_; // into the global list
    std::vector<Declared> declared_;
    // The first declared local of each name, by the name's caseless key: a handler of thousands
    // of locals finds each in one step, where a scan would make its parse quadratic.
    std::unordered_map<uintptr_t, uint32_t> declared_index_;
    std::vector<Formal> formals_;
    // The sizes of formals_ and declared_, and whether a formal is by reference: read by every
    // run, kept beside the vectors as they change.
    uint32_t formal_count_ = 0;
    uint32_t declared_count_ = 0;
    bool by_reference_formals_ = false;
    std::vector<Constant> constants_;
    uint32_t running_ = 0; // the runs started (each from its binding on) and not ended
    uint32_t first_line_ = 0;
    uint32_t last_line_ = 0;
    KwNameRef name_ = nullptr;
    KwVariableRef* it_ = nullptr; // to the local "it" or the parameter of that name
    bool skips_key_ = false; // a property handler that does not name its key skips it
    bool is_private_;
    KwHandlerKind kind_;
};
