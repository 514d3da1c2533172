// Typed calls of the common native signatures, in place of libffi's general call.
//
// libffi classifies every argument again on each call, which costs more than the small functions
// most foreign handlers bind to (arithmetic, comparisons, the repeat steps). A call interface whose
// arguments and result are all 32-bit integers, doubles, bytes or pointers, at most three of them,
// in the platform's default convention, is called instead through a function pointer of exactly
// those C types, chosen once when the call is prepared. Out and in-out parameters and value
// references are pointers whatever they point at, as they are to libffi.
#include "foreign-call-internal.h"

#include <array>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

namespace {

// The native types a shape is made of, in the order of their kind numbers.
using Kinds = std::tuple<int32_t, uint32_t, double, uint8_t, void*>;
constexpr uint32_t kKindCount = std::tuple_size_v<Kinds>;
constexpr uint32_t kReturnKindCount = kKindCount + 1; // 0 is void
constexpr uint32_t kMaxParameters = kKwScriptForeignTypedMaxArguments;

template <uint32_t Kind> using KindType = std::tuple_element_t<Kind, Kinds>;
template <uint32_t Kind> struct ReturnOf { using Type = KindType<Kind - 1>; };
template <> struct ReturnOf<0> { using Type = void; };

// The kind of a libffi type, or kKindCount for one no shape has.
uint32_t KindOf(const ffi_type* type) {
    const ffi_type* const kinds[kKindCount] = {&ffi_type_sint32, &ffi_type_uint32, &ffi_type_double,
                                               &ffi_type_uint8, &ffi_type_pointer};
    uint32_t kind = 0;
    while (kind < kKindCount && kinds[kind] != type)
        kind++;
    return kind;
}

// Reads each argument from where its pointer points, as ffi_call does, and writes the result to
// the start of the return buffer.
template <typename Return, typename... Parameters, size_t... I>
void CallWith(void* function, void* returned, void** arguments, std::index_sequence<I...>) {
    auto typed = reinterpret_cast<Return (*)(Parameters...)>(function);
    if constexpr (std::is_void_v<Return>) {
        (void)returned;
        typed(*static_cast<Parameters*>(arguments[I])...);
    } else {
        Return value = typed(*static_cast<Parameters*>(arguments[I])...);
        std::memcpy(returned, &value, sizeof value);
    }
}

template <typename Return, typename... Parameters>
void Call(void* function, void* returned, void** arguments) {
    CallWith<Return, Parameters...>(function, returned, arguments, std::index_sequence_for<Parameters...>{});
}

constexpr uint32_t Power(uint32_t exponent) {
    return exponent == 0 ? 1 : kKindCount * Power(exponent - 1);
}

// Entry Index of the table of Count parameters: the return kind, then each parameter's kind as a
// digit, the first parameter's the lowest.
template <uint32_t Count, uint32_t Index, size_t... Digit>
constexpr KwScriptForeignInvoker InvokerAt(std::index_sequence<Digit...>) {
    return &Call<typename ReturnOf<Index / Power(Count)>::Type, KindType<(Index / Power(Digit)) % kKindCount>...>;
}

template <uint32_t Count, size_t... Index>
constexpr std::array<KwScriptForeignInvoker, sizeof...(Index)> InvokerTable(std::index_sequence<Index...>) {
    return {InvokerAt<Count, uint32_t(Index)>(std::make_index_sequence<Count>{})...};
}

template <uint32_t Count>
constexpr auto kInvokers = InvokerTable<Count>(std::make_index_sequence<kReturnKindCount * Power(Count)>{});

constexpr const KwScriptForeignInvoker* kTables[kMaxParameters + 1] = {kInvokers<0>.data(), kInvokers<1>.data(),
                                                                       kInvokers<2>.data(), kInvokers<3>.data()};

} // namespace

KwScriptForeignInvoker KwScriptForeignInvokerOfLayout(const ffi_cif* cif) {
    if (cif->abi != FFI_DEFAULT_ABI || cif->nargs > kMaxParameters)
        return nullptr;
    uint32_t index = 0;
    for (uint32_t i = cif->nargs; i-- > 0;) {
        uint32_t kind = KindOf(cif->arg_types[i]);
        if (kind == kKindCount)
            return nullptr;
        index = index * kKindCount + kind;
    }
    uint32_t result = cif->rtype == &ffi_type_void ? 0 : KindOf(cif->rtype) + 1;
    if (result == kReturnKindCount)
        return nullptr;
    return kTables[cif->nargs][result * Power(cif->nargs) + index];
}
