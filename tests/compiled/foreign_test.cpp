// Foreign handlers: binding strings, the libraries and functions they name, and calls of native
// functions with arguments and results converted both ways.
#include "foreign-call-internal.h"
#include "run-support.h"

#include "foundation-native-library.h"

#include <cmath>
#include <string>
#include <vector>

// Native functions the foreign handlers of these tests bind to; the test program exports them.
extern "C" {
int32_t TestForeignAddIntegers(int32_t left, int32_t right) { return left + right; }
// Sixteen parameters are the most a prepared call accepts, so the buffer test uses this function
// right at the limit.
int32_t TestForeignSum16(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h,
                         int32_t i, int32_t j, int32_t k, int32_t l, int32_t m, int32_t n, int32_t o, int32_t p) {
    return a + b + c + d + e + f + g + h + i + j + k + l + m + n + o + p;
}
// The reference is passed as an address, which is how an out parameter reaches native code.
void TestForeignHalve(double value, double& r_half) { r_half = value / 2; }
// An inout parameter hands its reference to the function, which must leave exactly one behind. The
// new string is made first, because it is built from the old one; if that fails, the argument
// stays as it was.
void TestForeignAppendMark(KwStringRef& x_text) {
    KwStringRef marked;
    if (!KwStringFormat(marked, "%@!", x_text))
        return;
    KwValueRelease(x_text);
    x_text = marked;
}
// The address of the parameter serves as an array of one element. The new list's reference passes
// to the caller through r_list.
void TestForeignMakeList(KwValueRef value, KwValueRef& r_list) {
    KwProperListRef list;
    if (KwProperListCreate(&value, 1, list))
        r_list = list;
}
// The list is returned with the reference it was created with, and the caller takes that over; the
// retain count of 1 checked below depends on it.
KwValueRef TestForeignListOf(KwValueRef value) {
    KwProperListRef list;
    return KwProperListCreate(&value, 1, list) ? list : nullptr;
}
// Nothing is returned, so the error left behind is the only sign that the call failed.
void TestForeignFail(KwStringRef reason) { KwErrorThrowGeneric(reason); }
// With a callback that adds one, 5 gives 6 and then 7.
int32_t TestForeignCallTwice(int32_t (*callback)(int32_t), int32_t value) { return callback(callback(value)); }
void* TestForeignCurrentModule() { return KwScriptGetCurrentModule(); }
}

namespace {

using test_values::CatchMessage;
using test_values::Owned;

// The basic types, and two foreign types too wide for a call's buffers when a module asks for them.
struct ForeignTypes : RunTypes {
    // Both stay without a definition unless the module is built with wide types.
    uindex_t big = kKwScriptNoDefinition;   // 300 bytes
    uindex_t large = kKwScriptNoDefinition; // 100 bytes
};

using TypeOf = uindex_t ForeignTypes::*;

// The type is a pointer to a member of ForeignTypes, because type indexes exist only once a
// builder has imported them. The same description thus works for any module, and t.*type turns it
// into an index.
struct ForeignParameter {
    KwScriptHandlerTypeParameterMode mode;
    TypeOf type;
};

// A foreign handler "<name>", reached through the exported bytecode handler "call<name>", which
// takes an "in" argument of optional any type for each parameter, passes them on and returns the first out or
// inout argument, or else the result. "temp<name>" does the same through temporaries, which take
// any result without a check, where the parameters' registers check what comes back.
struct ForeignHandler {
    // The name is used three times: as it stands for the foreign handler, and after "call" and
    // "temp" for the two bytecode handlers that reach it.
    std::string name;
    std::string binding;
    std::vector<ForeignParameter> parameters;
    // Undefined stands for a function that returns nothing.
    TypeOf result = &ForeignTypes::undefined;
};

// Builds one foreign handler and its two callers for each entry. The foreign signature has the
// exact types under test, while the callers take optional any, so values arrive unconverted and
// are converted at the foreign call itself.
ModuleFile ForeignModuleFile(const std::vector<ForeignHandler>& handlers, bool wide_types = false) {
    return BuildModuleFile(kKwScriptModuleKindModule, "com.example.foreign", [&](KwScriptModuleBuilderRef b) {
        ForeignTypes t;
        // Only the inherited part is assigned; big and large keep their defaults.
        static_cast<RunTypes&>(t) = ImportRunTypes(b);
        // The two type functions return null until the buffer test has created the types, so other
        // modules must not ask for them.
        if (wide_types) {
            KwScriptAddForeignTypeToModule(b, KwSTR("TestForeignBigTypeInfo"), t.big);
            KwScriptAddForeignTypeToModule(b, KwSTR("TestForeignLargeTypeInfo"), t.large);
        }
        for (const ForeignHandler& handler : handlers) {
            uint32_t count = uint32_t(handler.parameters.size());
            // Parameters belong to the handler type begun last, so this signature has to be ended
            // before the caller's is begun below.
            KwScriptBeginForeignHandlerTypeInModule(b, t.*handler.result);
            for (uint32_t i = 0; i < count; i++)
                KwScriptAddParameterToHandlerTypeInModule(b, handler.parameters[i].mode, t.*handler.parameters[i].type,
                                                          KwNAME(("p" + std::to_string(i)).c_str()));
            uindex_t signature;
            KwScriptEndHandlerTypeInModule(b, signature);
            uindex_t foreign = DefineForeignHandler(b, handler.name.c_str(), signature, handler.binding.c_str());
            // A caller returns any, and its parameters also accept null, which is what the tests
            // pass in the place of an out argument.
            KwScriptBeginHandlerTypeInModule(b, t.any);
            for (uint32_t i = 0; i < count; i++)
                KwScriptAddParameterToHandlerTypeInModule(b, kIn, t.optional_any,
                                                          KwNAME(("a" + std::to_string(i)).c_str()));
            uindex_t caller;
            KwScriptEndHandlerTypeInModule(b, caller);
            DefineHandler(b, ("call" + handler.name).c_str(), caller, count, [&](KwScriptModuleBuilderRef) {
                // The operands are the callee, the register for the result and then the arguments.
                // Parameters fill the registers from 0, so the result goes into register count:
                // for two parameters this is {foreign, 2, 0, 1}.
                std::vector<uindex_t> operands = {foreign, count};
                // The result register is the default to return, and its number also marks that no
                // out or inout parameter was found yet.
                uindex_t returned = count;
                for (uint32_t i = 0; i < count; i++) {
                    operands.push_back(i);
                    // Comparing with count keeps the first match. For Halve, parameter 0 is in and
                    // parameter 1 is out, so register 1 is returned.
                    if (handler.parameters[i].mode != kIn && returned == count)
                        returned = i;
                }
                KwScriptEmitPositionInModule(b, KwNAME("foreign.kw"), 5);
                KwScriptEmitBytecodeWithOperandsInModule(b, kKwScriptBytecodeOpInvoke, operands.data(),
                                                         uindex_t(operands.size()));
                Emit(b, kKwScriptBytecodeOpReturn, {returned});
            });
            DefineHandler(b, ("temp" + handler.name).c_str(), caller, count, [&](KwScriptModuleBuilderRef) {
                // With two parameters, registers 0 and 1 hold them, 2 takes the result, and 3 and
                // 4 are the temporaries.
                uindex_t first_temporary = count + 1; // after the parameters and the result
                std::vector<uindex_t> operands = {foreign, count};
                uindex_t returned = count;
                for (uint32_t i = 0; i < count; i++) {
                    // The destination comes first. Each argument is copied before the call, so the
                    // parameters' own registers receive nothing back from it.
                    Emit(b, kKwScriptBytecodeOpAssign, {first_temporary + i, i});
                    operands.push_back(first_temporary + i);
                    if (handler.parameters[i].mode != kIn && returned == count)
                        returned = first_temporary + i;
                }
                KwScriptEmitPositionInModule(b, KwNAME("foreign.kw"), 5);
                KwScriptEmitBytecodeWithOperandsInModule(b, kKwScriptBytecodeOpInvoke, operands.data(),
                                                         uindex_t(operands.size()));
                Emit(b, kKwScriptBytecodeOpReturn, {returned});
            });
        }
    });
}

// Foreign types of plain bytes, described to libffi as words.
KwTypeInfoRef s_big_type = nullptr, s_large_type = nullptr;

// These callbacks do the least a type can get by with, since the tests only need its size and
// layout. The bytes own nothing, so there is nothing to finalize.
void FinalizeBytes(void*) {}
// The answer goes through r_equal and the return value only reports success, so two values compare
// as unequal without an error.
bool EqualBytes(const void*, const void*, bool& r_equal) {
    r_equal = false;
    return true;
}
bool HashBytes(const void*, hash_t& r_hash) {
    r_hash = 0;
    return true;
}
// Serves as both move and copy. It reports success without writing the destination, so a test that
// reads such a value back would need a real one.
bool MoveBytes(const void*, void*) { return true; }

// Takes at most 75 words, the length of the layout table. Each word is four bytes: 75 give the 300
// bytes of the big type, 25 the 100 bytes of the large one.
KwTypeInfoRef CreateBytesType(uint32_t words) {
    // The descriptor points into this table, which is static so that the pointer does not end with
    // the call.
    static const std::vector<uint32_t> s_layout(75, kKwForeignPrimitiveTypeUInt32);
    KwForeignTypeDescriptor descriptor = {};
    descriptor.size = words * 4;
    descriptor.basetype = kKwNullTypeInfo;
    descriptor.bridgetype = kKwNullTypeInfo;
    descriptor.layout = s_layout.data();
    // Counts the entries of the layout, not bytes; only the first ones of the shared table are
    // used for a smaller type.
    descriptor.layout_size = words;
    descriptor.finalize = FinalizeBytes;
    descriptor.move = MoveBytes;
    descriptor.copy = MoveBytes;
    descriptor.equal = EqualBytes;
    descriptor.hash = HashBytes;
    KwTypeInfoRef type = nullptr;
    EXPECT_TRUE(KwForeignTypeInfoCreate(&descriptor, type));
    return type;
}

} // namespace

// Modules name these functions as text, so they need external linkage and stand outside the
// unnamed namespaces.
extern "C" KwTypeInfoRef TestForeignBigTypeInfo() { return s_big_type; }
extern "C" KwTypeInfoRef TestForeignLargeTypeInfo() { return s_large_type; }

namespace {

// Answers for the exact name "mylib" alone. For another name it returns false without creating a
// string; on success the caller receives the new path.
bool FindMylib(KwScriptModuleRef, KwStringRef name, KwStringRef& r_path) {
    return KwStringIsEqualToCString(name, "mylib", kKwStringOptionExact) &&
           KwStringCreateWithCString(ORVANE_TEST_LIBRARY, r_path);
}

TEST(ForeignBinding, BindingStringsNameAFunctionALibraryAndAConvention) {
    struct Case {
        std::string binding;
        std::string forced;    // "bound <abi>", "unbound" or the error message
        // Empty when both ways of binding give the same outcome.
        std::string tentative; // where a tentative bind differs
    };
    // A convention is matched in any letter case, and leaving it out gives the same number as
    // "Default". A malformed string is an error even in a tentative bind, while a library that
    // cannot be loaded or a language the platform lacks is then merely unbound. A language nobody
    // knows, such as lisp, is unbound even when forced.
    const Case cases[] = {
        {"TestForeignAddIntegers", "bound 5", ""},
        {"c:TestForeignAddIntegers!stdcall", "bound 2", ""},
        {"TestForeignAddIntegers!Default", "bound 5", ""},
        {"TestForeignAddIntegers!REGISTER", "bound 7", ""},
        {"TestForeignAddIntegers>", "bound 5", ""}, // nothing after ">": it counts as absent
        {"TestForeignAddIntegers!", "bound 5", ""},
        {"c:mylib>myfunc!stdcall", "bound 2", ""}, // through the library hook
        {std::string("c:") + ORVANE_TEST_LIBRARY + ">myfunc", "bound 5", ""},
        {"TestForeignAddIntegers!bogus", "unknown calling convention", ""},
        {"!stdcall", "no function specified in binding string", ""},
        {"c:lib>Cls.func", "class not allowed in c binding string", ""},
        {"cpp:func", "c++ binding not implemented yet", ""},
        {"objc:Cls.func", "objc binding not supported on this platform", "unbound"},
        {"java:Cls.func", "java binding not supported on this platform", "unbound"},
        {"lisp:func", "unbound", ""},
        {"c:nosuchlibrary>func", "unable to load foreign library", "unbound"},
    };
    // Each binding string gets a handler of its own, f0, f1 and so on. They have no parameters
    // because they are bound but not called.
    std::vector<ForeignHandler> handlers;
    for (size_t i = 0; i < std::size(cases); i++)
        handlers.push_back({"f" + std::to_string(i), cases[i].binding, {}});
    // The hook is shared by the whole program, so it is taken away again at the end of the test.
    KwScriptSetLoadLibraryCallback(FindMylib);
    RunningModule run(ForeignModuleFile(handlers));
    ASSERT_NE(run.instance, nullptr);
    // Loading the library here as well gives the address of myfunc to compare with what the
    // binding found.
    void* library = KwSNativeLibraryLoad(ORVANE_TEST_LIBRARY);
    ASSERT_NE(library, nullptr);
    for (size_t i = 0; i < std::size(cases); i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.binding);
        KwScriptDefinition* definition = ExportNamed(run.module(), handlers[i].name.c_str());
        auto* handler = reinterpret_cast<KwScriptForeignHandlerDefinition*>(definition);
        for (bool force : {true, false}) {
            // The forced pass leaves its function in the definition. Clearing it makes the
            // tentative pass bind afresh, so the address check below cannot pass on an old result.
            handler->function = nullptr;
            uint32_t abi = 0;
            bool bound = false;
            // A false return is an error with a message; success can still leave the handler
            // unbound.
            std::string outcome = !KwScriptBindForeignHandler(run.instance, definition, abi, force, bound)
                                      ? CatchMessage()
                                      : (bound ? "bound " + std::to_string(abi) : "unbound");
            // The condition is the whole of "forced or no separate outcome", since || binds
            // tighter than ?:.
            EXPECT_EQ(outcome, force || c.tentative.empty() ? c.forced : c.tentative) << "forced " << force;
        }
        // Looks for "bound" at position 0 only, so "unbound" does not match.
        if (c.forced.rfind("bound", 0) == 0) {
            EXPECT_EQ(handler->function, c.binding.find("myfunc") != std::string::npos
                                             ? KwSNativeLibraryFindSymbol(library, "myfunc")
                                             : reinterpret_cast<void*>(&TestForeignAddIntegers));
        }
    }
    KwSNativeLibraryUnload(library);
    KwScriptSetLoadLibraryCallback(nullptr);
}

// The policy is asked for every library however it is named, a path included, and never for the
// program's own functions.
TEST(ForeignBinding, TheLibraryPolicyRefusesLibrariesByAnyName) {
    // A function without captures is needed as the callback, and a static variable can be used
    // there without capturing it.
    static std::vector<std::string> s_asked;
    // The list outlives the test, so a repeated run must start with an empty one.
    s_asked.clear();
    const std::string path = std::string("c:") + ORVANE_TEST_LIBRARY + ">myfunc";
    std::vector<ForeignHandler> handlers = {
        {"byPath", path, {}},
        {"byName", "c:mylib>myfunc", {}},
        {"own", "TestForeignAddIntegers", {}}};
    KwScriptSetLoadLibraryCallback(FindMylib);
    // Notes each name and refuses it, which shows both that the policy is asked and that its
    // answer counts.
    KwScriptSetAllowLibraryCallback([](KwScriptModuleRef, KwStringRef name) {
        char* text = nullptr;
        EXPECT_TRUE(KwStringConvertToUTF8String(name, text));
        s_asked.emplace_back(text);
        // The converted text belongs to the callback, which has copied it into the list by now.
        KwMemoryDeallocate(text);
        return false;
    });
    RunningModule run(ForeignModuleFile(handlers));
    ASSERT_NE(run.instance, nullptr);
    for (const ForeignHandler& foreign : handlers) {
        SCOPED_TRACE(foreign.name);
        KwScriptDefinition* definition = ExportNamed(run.module(), foreign.name.c_str());
        uint32_t abi = 0;
        bool bound = false;
        bool own = foreign.name == "own";
        // The bind is forced, so a refusal by the policy has to come back as an error. The
        // program's own function binds although the policy would refuse anything it is asked
        // about.
        ASSERT_EQ(KwScriptBindForeignHandler(run.instance, definition, abi, true, bound), own);
        if (!own) {
            // The message is the same as for a library that does not exist.
            EXPECT_EQ(CatchMessage(), "unable to load foreign library");
        }
    }
    KwScriptSetAllowLibraryCallback(nullptr);
    KwScriptSetLoadLibraryCallback(nullptr);
    // The policy sees the name as the binding string gives it, so "mylib" appears and not the path
    // the hook would supply. One entry for each of the two libraries also shows that neither is
    // asked for twice.
    EXPECT_EQ(s_asked, (std::vector<std::string>{ORVANE_TEST_LIBRARY, "mylib"}));
}

TEST(ForeignCalls, ArgumentsAndResultsCrossBothWays) {
    KwScriptSetLoadLibraryCallback(FindMylib);
    RunningModule run(ForeignModuleFile(
        {
            {"Add", "TestForeignAddIntegers", {{kIn, &ForeignTypes::int_}, {kIn, &ForeignTypes::int_}}, &ForeignTypes::int_},
            {"Halve", "TestForeignHalve", {{kIn, &ForeignTypes::double_}, {kOut, &ForeignTypes::double_}}},
            {"Mark", "TestForeignAppendMark", {{kInOut, &ForeignTypes::string}}},
            {"MakeList", "TestForeignMakeList", {{kIn, &ForeignTypes::any}, {kOut, &ForeignTypes::list}}},
            {"ListOf", "TestForeignListOf", {{kIn, &ForeignTypes::any}}, &ForeignTypes::list},
            {"Library", "c:mylib>myfunc", {{kIn, &ForeignTypes::int_}}, &ForeignTypes::int_},
            {"Fail", "TestForeignFail", {{kIn, &ForeignTypes::string}}},
        }));
    ASSERT_NE(run.instance, nullptr);
    // The case table fills these owners as it is initialized, and later entries reuse them through
    // their value member. Entries are evaluated in order, so an entry that creates a value must
    // stay ahead of those that reuse it.
    Owned two, three, five, word;
    struct Case {
        const char* handler;
        std::vector<KwValueRef> arguments;
        const char* summary;
    };
    // A null fills the place of each out argument. The type error names Add and its parameter p0,
    // because callAdd accepts any value and the check happens at the foreign call. The wrong count
    // is already refused on entry, so that error names callAdd.
    const Case cases[] = {
        {"callAdd", {test_values::Integer(two, 2), test_values::Integer(three, 3)}, "ok 5"},
        {"callHalve", {test_values::Integer(five, 5), kKwNull}, "ok 2.500000"},
        {"callMark", {test_values::String(word, "word")}, "ok word!"},
        {"callMakeList", {word.value, kKwNull}, "ok [\"word\"]"},
        {"callListOf", {word.value}, "ok [\"word\"]"},
        {"callLibrary", {three.value}, "ok 30"},
        {"callAdd", {word.value, two.value}, "ArgumentValueTypeError handler=Add module=com.example.foreign "
                                             "parameter=p0 type=__builtin__.int value=word"},
        {"callAdd", {two.value}, "WrongNumberOfArgumentsError handler=callAdd module=com.example.foreign"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        Arguments arguments{};
        for (KwValueRef value : c.arguments)
            arguments.values.push_back(KwValueRetain(value));
        EXPECT_EQ(Summary(Call(run.instance, c.handler, arguments)), c.summary);
    }

    // A function that fails leaves its error, which leaves bytecode with the position of the call.
    Arguments reason({KwSTR("no reason")});
    Outcome failed = Call(run.instance, "callFail", reason);
    EXPECT_EQ(failed.message, "no reason");
    // The file and line are those emitted ahead of the invoke in callFail.
    EXPECT_EQ(failed.unwind, (std::vector<std::pair<std::string, uindex_t>>{{"foreign.kw", 5}}));

    // A returned value reference is handed over: the caller holds the only reference.
    KwValueRef result;
    Arguments value({word.value});
    // The instance is called directly here, so that no helper adds a reference before the count is
    // read.
    ASSERT_TRUE(KwScriptCallHandlerOfInstance(run.instance, KwNAME("callListOf"), value.values.data(), 1, result));
    EXPECT_EQ(KwValueGetRetainCount(result), 1u);
    KwValueRelease(result);
    KwScriptSetLoadLibraryCallback(nullptr);
}

// The callback is a bytecode handler that adds one through a foreign handler; while a foreign
// handler runs, the module of its caller is the current module.
TEST(ForeignCalls, HandlerValuesPassAsNativeCallbacks) {
    // Four parts work together: add is native, plusOne is bytecode that calls it, twice is native
    // and receives plusOne as a function pointer, and h starts the chain. Control thus passes from
    // bytecode to native code and back again within one call.
    RunningModule run(BuildModuleFile(kKwScriptModuleKindModule, "com.example.callback", [](KwScriptModuleBuilderRef b) {
        RunTypes t = ImportRunTypes(b);
        uindex_t add = DefineForeignHandler(
            b, "add", Signature(b, t.int_, {{kIn, "left", t.int_}, {kIn, "right", t.int_}}, true),
            "TestForeignAddIntegers");
        uindex_t plus_one =
            DefineHandler(b, "plusOne", Signature(b, t.int_, {{kIn, "x", t.int_}}), 1, [&](KwScriptModuleBuilderRef) {
                // Register 0 holds x, register 1 the constant 1, and register 2 takes the sum.
                Emit(b, kKwScriptBytecodeOpAssignConstant, {1, IntegerConstant(b, 1)});
                Emit(b, kKwScriptBytecodeOpInvoke, {add, 2, 0, 1});
                Emit(b, kKwScriptBytecodeOpReturn, {2});
            });
        // The callback's type is made with the same final flag as the signatures of the foreign
        // handlers, unlike that of plusOne itself.
        uindex_t callback = Signature(b, t.int_, {{kIn, "x", t.int_}}, true);
        uindex_t twice = DefineForeignHandler(
            b, "twice", Signature(b, t.int_, {{kIn, "callback", callback}, {kIn, "value", t.int_}}, true),
            "TestForeignCallTwice");
        uindex_t current =
            DefineForeignHandler(b, "current", Signature(b, t.pointer, {}, true), "TestForeignCurrentModule");
        DefineHandler(b, "h", Signature(b, t.any, {{kIn, "v", t.any}}), 1, [&](KwScriptModuleBuilderRef) {
            // Fetching a handler definition gives a handler value, which twice then takes as its
            // first argument; its result goes into register 2.
            Emit(b, kKwScriptBytecodeOpFetch, {1, plus_one});
            Emit(b, kKwScriptBytecodeOpInvoke, {twice, 2, 1, 0});
            Emit(b, kKwScriptBytecodeOpReturn, {2});
        });
        DefineHandler(b, "module", Signature(b, t.any, {}), 0, [&](KwScriptModuleBuilderRef) {
            // There are no parameters, so register 0 is free for the result.
            Emit(b, kKwScriptBytecodeOpInvoke, {current, 0});
            Emit(b, kKwScriptBytecodeOpReturn, {0});
        });
    }));
    ASSERT_NE(run.instance, nullptr);
    Owned five;
    Arguments value({test_values::Integer(five, 5)});
    // Two rounds of plusOne take 5 to 6 and then to 7.
    EXPECT_EQ(Summary(Call(run.instance, "h", value)), "ok 7");

    KwValueRef module;
    ASSERT_TRUE(KwScriptCallHandlerOfInstance(run.instance, KwNAME("module"), nullptr, 0, module));
    Owned owner(module);
    ASSERT_EQ(KwValueGetTypeCode(module), kKwValueTypeCodeForeignValue);
    // The foreign value's contents are the pointer itself, so one more dereference gives the
    // module to compare.
    EXPECT_EQ(*static_cast<void**>(KwForeignValueGetContentsPtr(static_cast<KwForeignValueRef>(module))),
              run.module());
    // The current module is set only for the length of the call; outside it there is none.
    EXPECT_EQ(KwScriptGetCurrentModule(), nullptr);
}

// The prepared call of each foreign handler of the module; null for one not called yet.
std::vector<KwScriptForeignCall*> PreparedCalls(KwScriptModuleRef module) {
    // The pointers still belong to the handler definitions, in definition order, so a change made
    // through them affects later calls.
    std::vector<KwScriptForeignCall*> calls;
    for (uint32_t i = 0; i < module->definition_count; i++)
        if (module->definitions[i]->kind == kKwScriptDefinitionKindForeignHandler)
            calls.push_back(reinterpret_cast<KwScriptForeignHandlerDefinition*>(module->definitions[i])->call);
    return calls;
}

// The common signatures are called through typed function pointers, and those of builtin scalars
// read their numbers and booleans directly: each case gives the same result, or the same error with
// the same keys, as the general call through libffi, at the edges of each type as well.
TEST(ForeignCalls, TypedCallsGiveWhatLibffiGives) {
    using T = ForeignTypes;
    RunningModule run(ForeignModuleFile({
        {"Plus", "KwArithmeticEvalIntegerPlusInteger", {{kIn, &T::int_}, {kIn, &T::int_}, {kOut, &T::int_}}},
        {"Over", "KwArithmeticEvalRealOverReal", {{kIn, &T::double_}, {kIn, &T::double_}, {kOut, &T::double_}}},
        {"Less", "KwArithmeticEvalRealIsLessThanReal", {{kIn, &T::double_}, {kIn, &T::double_}, {kOut, &T::bool_}}},
        {"UpTo", "KwScriptBuiltinRepeatUpToCondition", {{kIn, &T::double_}, {kIn, &T::double_}}, &T::bool_},
        {"Repeat", "KwScriptBuiltinRepeatCounted", {{kInOut, &T::uint_}}, &T::bool_},
        {"Shift", "KwBitwiseEvalBitwiseShiftLeft", {{kIn, &T::int_}, {kIn, &T::uint_}, {kOut, &T::int_}}},
        {"Not", "KwLogicEvalNot", {{kIn, &T::bool_}, {kOut, &T::bool_}}},
        {"Format", "KwLogicExecFormatBoolAsString", {{kIn, &T::bool_}}, &T::string},
        {"Sum", "KwArithmeticEvalNumberPlusNumber", {{kIn, &T::number}, {kIn, &T::number}, {kOut, &T::number}}},
    }));
    ASSERT_NE(run.instance, nullptr);
    // The values live here for both passes, since the table only borrows them.
    Owned n[12], word;
    KwValueRef minus_seven = test_values::Integer(n[0], -7), three = test_values::Integer(n[1], 3);
    KwValueRef largest = test_values::Integer(n[2], INT32_MAX), one = test_values::Integer(n[3], 1);
    KwValueRef half = test_values::Real(n[4], 2.5), nan = test_values::Real(n[5], NAN);
    // 3e9 lies above the largest int, 2147483647, though it would fit a uint.
    KwValueRef beyond = test_values::Real(n[6], 3e9), zero = test_values::Integer(n[7], 0);
    // The largest uint, 4294967295, is made as a real because it does not fit an int.
    KwValueRef minus_one = test_values::Integer(n[8], -1), all_bits = test_values::Real(n[9], 4294967295.0);
    KwValueRef forty = test_values::Integer(n[10], 40), thirty_one = test_values::Integer(n[11], 31);
    KwValueRef text = test_values::String(word, "word");
    const char* int_overflow = "error exporting foreign '<type: __builtin__.int>' value: numeric overflow";
    const char* uint_overflow = "error exporting foreign '<type: __builtin__.uint>' value: numeric overflow";
    struct Case {
        const char* handler;
        std::vector<KwValueRef> arguments;
        const char* summary;
    };
    // A real loses its fraction on the way to int: 2.5 enters as 2, so adding 1 gives 3. Repeat
    // returns its inout count and not the boolean result, so 3 gives 2 and 0 stays 0. Shifting -1
    // by 31 reaches the smallest int, while a shift by 40 is an error of the function itself.
    // Minus one as a uint fails earlier, during conversion.
    const Case cases[] = {
        {"callPlus", {minus_seven, three, kKwNull}, "ok -4"},
        {"callPlus", {largest, one, kKwNull}, "integer overflow"},
        {"callPlus", {half, one, kKwNull}, "ok 3"},
        {"callPlus", {nan, one, kKwNull}, int_overflow},
        {"callPlus", {beyond, one, kKwNull}, int_overflow},
        {"callPlus", {text, one, kKwNull}, "Value is not of correct type for passing as argument - expected type "
                                           "__builtin__.int for passing to parameter p0 of com.example.foreign.Plus"},
        {"callOver", {one, zero, kKwNull}, "ok inf"},
        {"callOver", {minus_one, zero, kKwNull}, "ok -inf"},
        {"callLess", {minus_seven, three, kKwNull}, "ok true"},
        {"callLess", {three, minus_seven, kKwNull}, "ok false"},
        {"callLess", {nan, one, kKwNull}, "ok false"},
        {"callUpTo", {one, three}, "ok true"},
        {"callUpTo", {one, nan}, "ok false"},
        {"callRepeat", {three}, "ok 2"},
        {"callRepeat", {zero}, "ok 0"},
        {"callRepeat", {all_bits}, "ok 4294967294.000000"},
        {"callRepeat", {minus_one}, uint_overflow},
        {"callShift", {minus_one, thirty_one, kKwNull}, "ok -2147483648"},
        {"callShift", {one, forty, kKwNull}, "overflow in bitwise operation"},
        {"callShift", {one, minus_one, kKwNull}, uint_overflow},
        {"callNot", {kKwTrue, kKwNull}, "ok false"},
        {"callNot", {kKwFalse, kKwNull}, "ok true"},
        {"callFormat", {kKwTrue}, "ok true"},
        {"callFormat", {kKwFalse}, "ok false"},
        {"callSum", {half, minus_seven, kKwNull}, "ok -4.500000"},
    };
    // Each case twice: into the caller's parameters, checked, and into temporaries, at once.
    auto run_all = [&](const char* way) {
        std::vector<std::string> summaries;
        for (const char* registers : {"call", "temp"})
            for (const Case& c : cases) {
                // Drops the four letters of "call" and puts the prefix of this round in front, so
                // "callPlus" becomes "tempPlus" in the second.
                std::string handler = registers + std::string(c.handler).substr(4);
                SCOPED_TRACE(std::string(way) + " " + handler);
                Arguments arguments{};
                for (KwValueRef value : c.arguments)
                    arguments.values.push_back(KwValueRetain(value));
                Outcome outcome = Call(run.instance, handler.c_str(), arguments);
                EXPECT_EQ(outcome.ok ? Summary(outcome) : outcome.message, c.summary);
                // Joins the summary, which carries the keys of an error, with its message, so the
                // comparison of the two passes covers both.
                std::string summary = Summary(outcome) + " " + outcome.message;
                summaries.push_back(summary);
            }
        return summaries;
    };
    // This pass must come first: it prepares the calls, and the loop below needs each of them to
    // exist.
    std::vector<std::string> typed = run_all("typed");
    std::vector<bool> scalars_only;
    for (KwScriptForeignCall* call : PreparedCalls(run.module())) {
        ASSERT_NE(call, nullptr);
        EXPECT_NE(call->invoker, nullptr);
        // Recorded before the flag is cleared two lines further down.
        scalars_only.push_back(call->scalars_only);
        // Without an invoker the next pass has to take the general way through libffi. The scalar
        // flag is cleared along with it, so that numbers and booleans are no longer read directly
        // either.
        call->invoker = nullptr;
        call->scalars_only = false;
    }
    // In the order of the definitions: the first seven use only int, uint, double and bool. Format
    // returns a string and Sum works on number, so both still have typed calls but not the direct
    // reading of scalars.
    EXPECT_EQ(scalars_only, (std::vector<bool>{true, true, true, true, true, true, true, false, false}));
    // Results are in the same order in both passes, so a difference points to the case at the same
    // index.
    EXPECT_EQ(run_all("libffi"), typed);
}

// Signatures that the fixed buffers of a call cannot hold are refused when the call is prepared.
TEST(ForeignCalls, SignaturesBeyondTheFixedBuffersAreRefused) {
    // The types must exist before the module is loaded, since its type functions return these two
    // variables. The owners stand outside the block below, so the instance is gone before the
    // types are released.
    Owned big(s_big_type = CreateBytesType(75)), large(s_large_type = CreateBytesType(25));
    {
        // One signature sits at the limit of sixteen parameters and the other just beyond it.
        std::vector<ForeignParameter> sixteen(16, {kIn, &ForeignTypes::int_}), seventeen(17, {kIn, &ForeignTypes::int_});
        // Seventeen, Wide and WideResult name functions whose real signatures differ from the
        // declared ones. That does no harm only because the calls are refused before the function
        // is reached.
        RunningModule run(ForeignModuleFile(
            {
                {"Sixteen", "TestForeignSum16", sixteen, &ForeignTypes::int_},
                {"Seventeen", "TestForeignSum16", seventeen, &ForeignTypes::int_},
                {"Wide", "TestForeignAddIntegers", {{kIn, &ForeignTypes::big}}},
                {"WideResult", "TestForeignAddIntegers", {}, &ForeignTypes::large},
            },
            true));
        ASSERT_NE(run.instance, nullptr);
        Owned one;
        test_values::Integer(one, 1);
        Arguments ones{};
        // Seventeen values serve both long calls; the one with sixteen parameters uses the first
        // sixteen.
        for (int i = 0; i < 17; i++)
            ones.values.push_back(KwValueRetain(one.value));
        Arguments wide({kKwNull});
        const std::pair<const char*, uindex_t> cases[] = {
            {"callWide", 1}, {"callWideResult", 0}, {"callSeventeen", 17}};
        for (const auto& [handler, count] : cases) {
            SCOPED_TRACE(handler);
            KwValueRef result = nullptr;
            // The call of WideResult passes a count of 0, so the null held by wide is not used
            // there.
            Arguments& arguments = count == 17 ? ones : wide;
            bool ok = KwScriptCallHandlerOfInstance(run.instance, KwNAME(handler), arguments.values.data(), count,
                                                    result);
            // Too many parameters, a parameter too wide and a result too wide all end in the same
            // message.
            EXPECT_EQ(OutcomeOf(ok, result).message, "Failed to fetch handler layout type");
        }
        // The refusals above must not come from a limit that is too low, so sixteen arguments
        // still have to work: sixteen ones add up to 16.
        KwValueRef sum = nullptr;
        bool ok = KwScriptCallHandlerOfInstance(run.instance, KwNAME("callSixteen"), ones.values.data(), 16, sum);
        EXPECT_EQ(Summary(OutcomeOf(ok, sum)), "ok 16");
    }
    // The owners release the types at the end of the test, so the variables must not go on
    // pointing at them.
    s_big_type = s_large_type = nullptr;
}

} // namespace
