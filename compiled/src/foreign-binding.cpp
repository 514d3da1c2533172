// Binding foreign handlers: their binding strings, the native functions they name, and the calls
// prepared for their signatures.
#include "foreign-call-internal.h"

#include <initializer_list>
#include <utility>

namespace {

// The parts of [language:][library>][class.]function[!convention]; each a reference.
struct BindingParts {
    KwStringRef language = nullptr, library = nullptr, class_name = nullptr, function = nullptr,
                convention = nullptr;
    BindingParts() = default;
    BindingParts(const BindingParts&) = delete;
    BindingParts& operator=(const BindingParts&) = delete;
    ~BindingParts() {
        for (KwStringRef part : {language, library, class_name, function, convention})
            KwValueRelease(part);
    }
};

// Cuts x_rest at the first separator: r_before takes the text before it and x_rest keeps the text
// after it. A separator with nothing after it counts as absent: it is dropped from x_rest. r_before
// is null where there is no cut.
bool Cut(KwStringRef& x_rest, codepoint_t separator, KwStringRef& r_before) {
    r_before = nullptr;
    uindex_t at;
    if (!KwStringFirstIndexOfChar(x_rest, separator, 0, kKwStringOptionExact, at))
        return true;
    uindex_t length = KwStringGetLength(x_rest);
    KwStringRef before, after = nullptr;
    if (!KwStringCopySubstring(x_rest, 0, at, before))
        return false;
    if (at + 1 < length && !KwStringCopySubstring(x_rest, at + 1, length - at - 1, after)) {
        KwValueRelease(before);
        return false;
    }
    KwValueRelease(x_rest);
    if (after == nullptr) {
        x_rest = before;
        return true;
    }
    r_before = before;
    x_rest = after;
    return true;
}

// A part the binding leaves out is the empty string.
KwStringRef PartOrEmpty(KwStringRef part) {
    return part != nullptr ? part : KwValueRetain(kKwEmptyString);
}

bool SplitBinding(KwStringRef binding, BindingParts& r_parts) {
    KwStringRef rest = KwValueRetain(binding), function = nullptr;
    bool split = Cut(rest, ':', r_parts.language) && Cut(rest, '>', r_parts.library) &&
                 Cut(rest, '.', r_parts.class_name) && Cut(rest, '!', function);
    if (!split) {
        KwValueRelease(rest);
        return false;
    }
    r_parts.language = PartOrEmpty(r_parts.language);
    r_parts.library = PartOrEmpty(r_parts.library);
    r_parts.class_name = PartOrEmpty(r_parts.class_name);
    if (function == nullptr) { // no convention: the rest is the function
        r_parts.function = rest;
        r_parts.convention = KwValueRetain(kKwEmptyString);
    } else {
        r_parts.function = function;
        r_parts.convention = rest;
    }
    return true;
}

// The codes of calling conventions are their places here; "default" is the C convention, 5.
const char* const kConventions[] = {"default", "sysv",  "stdcall", "thiscall",
                                    "fastcall", "cdecl", "pascal",  "register"};
constexpr uint32_t kDefaultConvention = 5;

bool LookupConvention(KwStringRef name, uint32_t& r_code) {
    if (KwStringIsEmpty(name)) {
        r_code = kDefaultConvention;
        return true;
    }
    for (uint32_t code = 0; code < sizeof kConventions / sizeof kConventions[0]; code++)
        if (KwStringIsEqualToCString(name, kConventions[code], kKwStringOptionCaseless)) {
            r_code = code == 0 ? kDefaultConvention : code;
            return true;
        }
    return false;
}

bool IsLanguage(KwStringRef language, const char* name) {
    return KwStringIsEqualToCString(language, name, kKwStringOptionExact);
}

bool Refuse(const char* reason) {
    return KwErrorThrowGeneric(KwSTR(reason));
}

// The convention codes are those of 32-bit x86, where each is the libffi ABI of that number. Other
// hosts have one C convention, which every code then means.
ffi_abi HostAbi(uint32_t convention) {
#if defined(__i386__)
    return ffi_abi(convention);
#else
    (void)convention;
    return FFI_DEFAULT_ABI;
#endif
}

// What a type travels as natively, as the call interface was laid out: behind aliases and named
// types, but not behind an optional type, which travels as a value reference.
bool ResolveConcrete(KwTypeInfoRef type, KwTypeInfoRef& r_concrete) {
    KwTypeInfoRef concrete = KwScriptResolveType(type);
    if (concrete == nullptr)
        return KwErrorThrowUnboundType(type);
    r_concrete = concrete;
    return true;
}

// Which builtin scalar a concrete foreign type is, if any.
KwScriptForeignScalar ScalarOf(KwTypeInfoRef concrete) {
    const std::pair<KwTypeInfoRef, KwScriptForeignScalar> scalars[] = {
        {kKwIntTypeInfo, KwScriptForeignScalar::Int},
        {kKwUIntTypeInfo, KwScriptForeignScalar::UInt},
        {kKwDoubleTypeInfo, KwScriptForeignScalar::Double},
        {kKwBoolTypeInfo, KwScriptForeignScalar::Bool},
    };
    for (const auto& [type, scalar] : scalars)
        if (KwScriptResolveType(type) == concrete)
            return scalar;
    return KwScriptForeignScalar::None;
}

uint32_t WordsFor(size_t bytes) {
    return uint32_t((bytes + sizeof(void*) - 1) / sizeof(void*));
}

// Lays out the arguments and the result of the signature in the fixed buffers of a call.
bool PlanArguments(KwTypeInfoRef signature, KwScriptForeignCall& x_call) {
    uint32_t count = KwHandlerTypeInfoGetParameterCount(signature);
    if (count > kKwScriptForeignMaxArguments)
        return false;
    uint32_t words = 0;
    for (uint32_t i = 0; i < count; i++) {
        KwScriptForeignArgument& argument = x_call.arguments[i];
        argument.mode = KwHandlerTypeInfoGetParameterMode(signature, i);
        argument.type = KwHandlerTypeInfoGetParameterType(signature, i);
        KwTypeInfoRef concrete = nullptr;
        if (!ResolveConcrete(argument.type, concrete))
            return false;
        argument.storage = words * sizeof(void*);
        if (KwTypeInfoIsForeign(concrete)) {
            argument.foreign_type = concrete;
            argument.scalar = ScalarOf(concrete);
            argument.descriptor = KwForeignTypeInfoGetDescriptor(concrete);
            if (argument.descriptor->bridgetype != kKwNullTypeInfo)
                argument.bridge_type = argument.descriptor->bridgetype;
            words += WordsFor(argument.descriptor->size);
        } else {
            argument.callback = argument.mode == kKwHandlerTypeFieldModeIn && KwTypeInfoIsHandler(concrete) &&
                                KwHandlerTypeInfoIsForeign(concrete);
            words += 1; // a value slot or a function pointer
        }
        if (argument.mode != kKwHandlerTypeFieldModeIn)
            argument.pointer = words++ * sizeof(void*);
    }
    x_call.argument_count = count;
    return words * sizeof(void*) <= kKwScriptForeignArgumentBytes;
}

bool PlanResult(KwTypeInfoRef signature, KwScriptForeignCall& x_call) {
    x_call.return_type = KwHandlerTypeInfoGetReturnType(signature);
    KwTypeInfoRef concrete = nullptr;
    if (!ResolveConcrete(x_call.return_type, concrete))
        return false;
    x_call.returns_nothing = x_call.cif->rtype == &ffi_type_void;
    if (!KwTypeInfoIsForeign(concrete))
        return true;
    x_call.return_foreign_type = concrete;
    x_call.return_descriptor = KwForeignTypeInfoGetDescriptor(concrete);
    return x_call.return_descriptor->size <= kKwScriptForeignReturnBytes;
}

bool PrepareCall(KwScriptModule* module, KwScriptForeignHandlerDefinition* handler, uint32_t convention) {
    KwTypeInfoRef signature = KwScriptHandlerTypeInfoOfTypeInModule(module, handler->type);
    KwScriptForeignCall* call;
    if (signature == nullptr || !KwMemoryNew(call))
        return false;
    if (!KwHandlerTypeInfoGetLayoutType(signature, HostAbi(convention), call->cif) ||
        !PlanArguments(signature, *call) || !PlanResult(signature, *call)) {
        KwMemoryDelete(call);
        return false;
    }
    call->invoker = KwScriptForeignInvokerOfLayout(call->cif);
    call->return_scalar = ScalarOf(call->return_foreign_type);
    call->scalars_only =
        call->invoker != nullptr && (call->returns_nothing || call->return_scalar != KwScriptForeignScalar::None);
    for (uint32_t i = 0; i < call->argument_count; i++)
        call->scalars_only &= call->arguments[i].scalar != KwScriptForeignScalar::None;
    handler->call = call;
    return true;
}

} // namespace

extern "C" bool KwScriptBindForeignHandler(KwScriptInstanceRef instance, KwScriptDefinition* definition,
                                           uint32_t& r_abi, bool force, bool& r_bound) {
    auto* handler = reinterpret_cast<KwScriptForeignHandlerDefinition*>(definition);
    BindingParts parts;
    if (!SplitBinding(handler->binding, parts))
        return false;
    uint32_t convention;
    if (!LookupConvention(parts.convention, convention))
        return Refuse("unknown calling convention");
    if (KwStringIsEmpty(parts.function))
        return Refuse("no function specified in binding string");
    r_bound = false;
    if (KwStringIsEmpty(parts.language) || IsLanguage(parts.language, "c")) {
        if (!KwStringIsEmpty(parts.class_name))
            return Refuse("class not allowed in c binding string");
        void* library;
        if (!KwScriptResolveForeignLibrary(parts.library, library, instance->module))
            return force ? Refuse("unable to load foreign library") : true;
        void* address;
        if (!KwScriptLookupForeignSymbol(library, parts.function, address))
            return false;
        handler->function = address;
        r_abi = convention;
        r_bound = true;
        return true;
    }
    if (IsLanguage(parts.language, "cpp"))
        return Refuse("c++ binding not implemented yet");
    if (IsLanguage(parts.language, "objc"))
        return force ? Refuse("objc binding not supported on this platform") : true;
    if (IsLanguage(parts.language, "java"))
        return force ? Refuse("java binding not supported on this platform") : true;
    return true; // a language this machine does not know binds nothing
}

bool KwScriptPrepareForeignHandler(KwScriptInstance* instance, KwScriptForeignHandlerDefinition* handler,
                                   bool force, KwScriptForeignCall*& r_call) {
    if (handler->call != nullptr) {
        r_call = handler->call;
        return true;
    }
    // Bound again after a layout that failed, to learn its convention.
    uint32_t convention = kDefaultConvention;
    bool bound;
    if (!KwScriptBindForeignHandler(instance, &handler->base, convention, force, bound))
        return false;
    if (handler->function == nullptr) {
        if (!force) {
            r_call = nullptr;
            return true;
        }
        KwScriptErrorKeys keys = KwScriptHandlerErrorKeys(instance->module, &handler->base);
        return KwScriptThrowRuntimeError(kKwScriptForeignHandlerBindingErrorTypeInfo, keys);
    }
    if (!PrepareCall(instance->module, handler, convention))
        return Refuse("Failed to fetch handler layout type");
    r_call = handler->call;
    return true;
}
