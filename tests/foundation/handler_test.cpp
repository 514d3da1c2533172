// Handler values: invocation, argument lists, call layouts and native function pointers.
#include "value-test-helpers.h"

#include <vector>

using namespace test_values;

namespace {

// The context of the test handlers: how often they ran and what the last call received.
struct Calls {
    // Raised before the failure check, so calls that fail are counted too.
    int count;
    // Makes the handler throw an error instead of adding up its arguments.
    bool fail;
    // Set when an argument is the null value itself. The handler doesn't clear it, so each test
    // starts from a fresh structure.
    bool saw_null;
};

// The body behind all the test handlers. The context holds a pointer to the test's Calls rather
// than the structure, hence the double indirection. It sums the number arguments and returns the
// sum as a new number, so arguments 1 and 2 give 3.
bool SumIntegers(void* context, KwValueRef* arguments, uindex_t count, KwValueRef& r_result) {
    Calls* calls = *static_cast<Calls**>(context);
    calls->count += 1;
    if (calls->fail)
        return KwErrorThrowGeneric(nullptr);
    int32_t sum = 0;
    for (uindex_t i = 0; i < count; i++) {
        if (arguments[i] == kKwNull) {
            calls->saw_null = true;
            continue;
        }
        // Values that aren't numbers add nothing and raise no error, so the same body serves
        // handlers with other parameter types.
        if (KwValueGetTypeCode(arguments[i]) == kKwValueTypeCodeNumber)
            sum += KwNumberFetchAsInteger(static_cast<KwNumberRef>(arguments[i]));
    }
    KwNumberRef number;
    if (!KwNumberCreateWithInteger(sum, number))
        return false;
    r_result = number;
    return true;
}

// The context size is that of a pointer, which has to match the address of a pointer that Handler
// passes as the context.
const KwHandlerCallbacks kCallbacks = {sizeof(Calls*), nullptr, SumIntegers, nullptr};

// Makes a handler type whose parameters all share one type and one mode. The reference goes to the
// owner, which must outlive each use of the returned type. If creation fails, the expectation
// records it and null comes back, as the test isn't stopped here.
KwTypeInfoRef HandlerType(Owned& owner, uindex_t count, KwTypeInfoRef parameter_type, KwTypeInfoRef return_type,
                          KwHandlerTypeFieldMode mode = kKwHandlerTypeFieldModeIn) {
    std::vector<KwHandlerTypeFieldInfo> parameters(count, KwHandlerTypeFieldInfo{parameter_type, mode});
    KwTypeInfoRef type = nullptr;
    EXPECT_TRUE(KwHandlerTypeInfoCreate(parameters.data(), index_t(count), return_type, type));
    owner.value = type;
    return type;
}

// Makes a handler over the shared callbacks. Its context is the address of the test's Calls, so
// that structure must live as long as the handler can be called.
KwHandlerRef Handler(Owned& owner, KwTypeInfoRef type, Calls* calls) {
    KwHandlerRef handler = nullptr;
    EXPECT_TRUE(KwHandlerCreate(type, &kCallbacks, &calls, handler));
    owner.value = handler;
    return handler;
}

using Int16 = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                          int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
using Int17 = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                          int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);

// Sixteen is the largest parameter count that a native function pointer supports. The last
// argument is negative, so a wrong order, a lost argument or a lost sign is likely to show in the
// sum.
TEST(Handler, NativeCallWithSixteenParameters) {
    Owned type_owner, handler_owner;
    Calls calls = {};
    KwHandlerRef handler = Handler(handler_owner, HandlerType(type_owner, 16, kKwIntTypeInfo, kKwIntTypeInfo), &calls);
    void *first, *second;
    ASSERT_TRUE(KwHandlerGetFunctionPtr(handler, first));
    ASSERT_TRUE(KwHandlerGetFunctionPtr(handler, second));
    // A handler keeps one native function pointer, and asking again gives the same one.
    EXPECT_EQ(first, second);

    auto function = reinterpret_cast<Int16>(first);
    EXPECT_EQ(function(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, -16), 120 - 16); // 1 + ... + 15, then -16
    EXPECT_EQ(calls.count, 1);
    EXPECT_FALSE(KwErrorIsPending());
}

// One parameter past the limit. Getting the pointer still succeeds, and the failure comes only
// when it is called: the handler doesn't run, the native result is 0 and the error is left
// pending.
TEST(Handler, SeventeenParametersFailAtCallTime) {
    Owned type_owner, handler_owner;
    Calls calls = {};
    KwHandlerRef handler = Handler(handler_owner, HandlerType(type_owner, 17, kKwIntTypeInfo, kKwIntTypeInfo), &calls);
    void* pointer;
    ASSERT_TRUE(KwHandlerGetFunctionPtr(handler, pointer));
    EXPECT_EQ(reinterpret_cast<Int17>(pointer)(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1), 0);
    EXPECT_EQ(calls.count, 0);
    EXPECT_EQ(CatchMessage(), "closures only supported for handlers with at most 16 parameters");
}

TEST(Handler, OutParametersAreRefusedByClosures) {
    Owned type_owner, handler_owner;
    Calls calls = {};
    // The out mode is part of the type, and natively such a parameter is a pointer to the slot,
    // which is why the call below casts to a function taking int32_t*.
    KwTypeInfoRef type = HandlerType(type_owner, 1, kKwIntTypeInfo, kKwIntTypeInfo, kKwHandlerTypeFieldModeOut);
    KwHandlerRef handler = Handler(handler_owner, type, &calls);
    void* pointer;
    ASSERT_TRUE(KwHandlerGetFunctionPtr(handler, pointer));
    int32_t slot = 5;
    EXPECT_EQ(reinterpret_cast<int32_t (*)(int32_t*)>(pointer)(&slot), 0);
    // The refusal comes before the handler is entered, so its count stays at 0.
    EXPECT_EQ(calls.count, 0);
    EXPECT_EQ(CatchMessage(), "closures only support in arguments");
}

TEST(Handler, FailedCallsLeaveAZeroResult) {
    Owned type_owner, handler_owner;
    // The second field makes the handler throw, so unlike in the two tests above it runs once and
    // then fails.
    Calls calls = {0, true, false};
    KwHandlerRef handler = Handler(handler_owner, HandlerType(type_owner, 1, kKwIntTypeInfo, kKwDoubleTypeInfo), &calls);
    void* pointer;
    ASSERT_TRUE(KwHandlerGetFunctionPtr(handler, pointer));
    // A native caller gets no success flag. It sees a zero result and has to look for a pending
    // error to tell failure from a true 0.0.
    EXPECT_EQ(reinterpret_cast<double (*)(int32_t)>(pointer)(3), 0.0);
    EXPECT_EQ(calls.count, 1);
    EXPECT_TRUE(KwErrorIsPending());
    // Takes the first error away, so the second handler is called with nothing pending.
    CatchMessage();

    // Value results: a null reference, not whatever the slot held.
    Owned value_type_owner, value_handler_owner;
    KwHandlerRef value_handler =
        Handler(value_handler_owner, HandlerType(value_type_owner, 1, kKwIntTypeInfo, kKwAnyTypeInfo), &calls);
    ASSERT_TRUE(KwHandlerGetFunctionPtr(value_handler, pointer));
    // With the any type as its return type, the native function returns a value reference, and
    // null is the only result a failed call can give that can't be mistaken for a value.
    EXPECT_EQ(reinterpret_cast<KwValueRef (*)(int32_t)>(pointer)(3), nullptr);
    CatchMessage();
}

TEST(Handler, NullForeignPointersArriveAsNull) {
    Owned type_owner, handler_owner;
    Calls calls = {};
    // The null return type makes the native function return void, as the cast below must match.
    KwHandlerRef handler =
        Handler(handler_owner, HandlerType(type_owner, 1, kKwPointerTypeInfo, kKwNullTypeInfo), &calls);
    void* pointer;
    ASSERT_TRUE(KwHandlerGetFunctionPtr(handler, pointer));
    reinterpret_cast<void (*)(void*)>(pointer)(nullptr);
    EXPECT_EQ(calls.count, 1);
    // The native null pointer reaches the handler as the null value and not as a foreign pointer
    // holding null, since the handler compares the argument with kKwNull itself.
    EXPECT_TRUE(calls.saw_null);
}

TEST(Handler, LayoutsArePreparedOncePerConvention) {
    // A convention of this platform's libffi, and a code past its last one.
#if defined(__x86_64__)
    constexpr int kConvention = FFI_UNIX64;
#else
    constexpr int kConvention = FFI_STDCALL;
#endif
    Owned type_owner;
    KwTypeInfoRef type = HandlerType(type_owner, 2, kKwDoubleTypeInfo, kKwNullTypeInfo);
    ffi_cif *convention_cif, *default_cif, *again;
    ASSERT_TRUE(KwHandlerTypeInfoGetLayoutType(type, kConvention, convention_cif));
    // FFI_LAST_ABI lies just past the last valid convention, so the layout falls back to the
    // platform's default instead of failing.
    ASSERT_TRUE(KwHandlerTypeInfoGetLayoutType(type, FFI_LAST_ABI, default_cif));
    EXPECT_NE(convention_cif, default_cif);
    // Asked for again after another convention was prepared. A cache that kept only the latest
    // layout would not return the first one here.
    ASSERT_TRUE(KwHandlerTypeInfoGetLayoutType(type, kConvention, again));
    EXPECT_EQ(again, convention_cif);
    EXPECT_EQ(default_cif->abi, FFI_DEFAULT_ABI); // a convention this platform lacks
    EXPECT_EQ(default_cif->nargs, 2u);
    EXPECT_EQ(default_cif->arg_types[0], &ffi_type_double);
    EXPECT_EQ(default_cif->rtype, &ffi_type_void);
}

// A module's own name for "undefined" is an alias of the null type: such a handler still returns
// nothing natively, rather than a value reference the native function never wrote.
TEST(Handler, AnAliasOfTheNullTypeReturnsNothing) {
    Owned alias_owner, type_owner;
    KwTypeInfoRef undefined;
    ASSERT_TRUE(KwAliasTypeInfoCreate(KwNAME("m.undefined"), kKwNullTypeInfo, undefined));
    alias_owner.value = undefined;
    ffi_cif* cif;
    // The layout is read after this call, so the owner has to keep the handler type alive until
    // then.
    ASSERT_TRUE(KwHandlerTypeInfoGetLayoutType(HandlerType(type_owner, 1, kKwIntTypeInfo, undefined), 5, cif));
    EXPECT_EQ(cif->rtype, &ffi_type_void);
}

TEST(Handler, InvokeWithList) {
    Owned type_owner, handler_owner, one, two;
    Calls calls = {};
    KwHandlerRef handler = Handler(handler_owner, HandlerType(type_owner, 2, kKwNumberTypeInfo, kKwNumberTypeInfo), &calls);
    KwValueRef elements[] = {Integer(one, 1), Integer(two, 2)};
    KwProperListRef list;
    ASSERT_TRUE(KwProperListCreate(elements, 2, list));
    KwValueRef result;
    // The list is passed by reference and can be changed by the call. After success it is not null
    // and still holds two elements, and the result is a new reference: 1 + 2 = 3.
    EXPECT_EQ(KwHandlerTryToInvokeWithList(handler, list, result), nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(KwProperListGetLength(list), 2u);
    EXPECT_EQ(KwNumberFetchAsInteger(static_cast<KwNumberRef>(result)), 3);
    KwValueRelease(result);

    calls.fail = true;
    // This way of calling hands the error to the caller, who must release it, instead of leaving
    // it pending. On failure both the list and the result are set to null, so neither is released
    // afterwards.
    KwErrorRef error = KwHandlerTryToInvokeWithList(handler, list, result);
    EXPECT_NE(error, nullptr);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(result, nullptr);
    EXPECT_FALSE(KwErrorIsPending());
    KwValueRelease(error);
}

// Handlers are equal only by identity: these two share their type, callbacks and context and are
// still unequal.
TEST(Handler, ValueBehaviour) {
    Owned type_owner, first_owner, second_owner;
    Calls calls = {};
    KwTypeInfoRef type = HandlerType(type_owner, 0, kKwIntTypeInfo, kKwNullTypeInfo);
    KwHandlerRef first = Handler(first_owner, type, &calls);
    KwHandlerRef second = Handler(second_owner, type, &calls);
    EXPECT_FALSE(KwValueIsEqualTo(first, second));
    EXPECT_EQ(Describe(first), "<handler>");
    EXPECT_EQ(KwValueGetTypeInfo(first), type);
    // Reads the context back as a pointer to a pointer, the same form in which SumIntegers uses
    // it.
    EXPECT_EQ(*static_cast<Calls**>(KwHandlerGetContext(first)), &calls);
}

} // namespace
