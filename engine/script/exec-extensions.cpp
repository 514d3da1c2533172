// Extensions: the list of loaded extension modules, their loading and unloading, the library hook
// and policy of the virtual machine, and calls of their handlers from the message path.
#include "script/exec-extensions.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "base/secure-mode.h"
#include "compiled-conversion.h"
#include "compiled-instance.h"
#include "exec/exec-context.h"
#include "script/container.h"
#include "script/parameter.h"
#include "system/file-io.h"
#include "system/system-interface.h"
#include "system/system-paths.h"

#include <new>
#include <vector>

namespace {

struct KwExtension {
    KwExtension* next;
    KwNameRef name;
    KwStringRef resource_path; // null when none was given
    KwScriptModuleRef module;
    KwScriptInstanceRef instance; // library modules only
};

// Newest first.
KwExtension* s_extensions = nullptr;

// The exported handler names of the library extensions, each with the newest extension that
// exports it; rebuilt on the first call after the list changes.
struct HandlerEntry {
    KwNameRef name; // lent by the module's list, which the entry's extension keeps
    KwExtension* extension;
};
std::vector<HandlerEntry> s_handler_map;
std::vector<KwProperListRef> s_handler_names; // what the map's names are lent from
bool s_handler_map_stale = true;

// The folder of an extension's native libraries for this platform, under its resource path.
#if defined(_WIN32)
constexpr const char* kLibraryPathFormat = "%@/code/win-x86/%@.dll";
#elif defined(__x86_64__)
constexpr const char* kLibraryPathFormat = "%@/code/linux-x86_64/%@.so";
#else
constexpr const char* kLibraryPathFormat = "%@/code/linux-x86/%@.so";
#endif

// A reference released at the end of its scope.
struct Held {
    KwValueRef value = nullptr;
    Held() = default;
    explicit Held(KwValueRef held) : value(held) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { KwValueRelease(value); }
};

void SetResultToPendingError(KwExecContext& ctxt, const char* otherwise) {
    KwErrorRef error;
    if (!KwErrorCatch(error)) {
        ctxt.setTheResultToCString(otherwise);
        return;
    }
    ctxt.setTheResultToValue(KwErrorGetMessage(error));
    KwValueRelease(error);
}

void ReleaseHandlerMap() {
    s_handler_map.clear();
    for (KwProperListRef names : s_handler_names)
        KwValueRelease(names);
    s_handler_names.clear();
    s_handler_map_stale = true;
}

bool BuildHandlerMap() {
    ReleaseHandlerMap();
    for (KwExtension* extension = s_extensions; extension != nullptr; extension = extension->next) {
        KwProperListRef names;
        if (extension->instance == nullptr)
            continue;
        if (!KwScriptListHandlerNamesOfModule(extension->module, names))
            return false;
        s_handler_names.push_back(names);
        for (uindex_t i = 0; i < KwProperListGetLength(names); i++) {
            auto name = static_cast<KwNameRef>(KwProperListFetchElementAtIndex(names, i));
            bool known = false;
            for (const HandlerEntry& entry : s_handler_map)
                known = known || KwNameIsEqualTo(entry.name, name);
            if (!known)
                s_handler_map.push_back({name, extension});
        }
    }
    s_handler_map_stale = false;
    return true;
}

KwExtension* FindHandler(KwNameRef name) {
    if (s_handler_map_stale && !BuildHandlerMap())
        return nullptr;
    for (const HandlerEntry& entry : s_handler_map)
        if (KwNameIsEqualTo(entry.name, name))
            return entry.extension;
    return nullptr;
}

KwExtension* FindModule(KwScriptModuleRef module) {
    for (KwExtension* extension = s_extensions; extension != nullptr; extension = extension->next)
        if (extension->module == module)
            return extension;
    return nullptr;
}

void Destroy(KwExtension* extension) {
    KwScriptReleaseInstance(extension->instance);
    KwScriptReleaseObject(extension->module);
    KwValueRelease(extension->name);
    KwValueRelease(extension->resource_path);
    delete extension;
}

// An extension may load native libraries only while secure mode allows externals; modules that
// are no extensions (the built-in ones) are not asked about.
bool AllowLibrary(KwScriptModuleRef module, KwStringRef) {
    return FindModule(module) == nullptr || KwSecureModeCanAccessExternal();
}

// Makes the module usable and registers it; the new record is the list's head. False with the
// result set.
bool Instantiate(KwExecContext& ctxt, KwScriptModuleRef module) {
    if (!KwScriptEnsureModuleIsUsable(module)) {
        SetResultToPendingError(ctxt, "module is not usable");
        return false;
    }
    KwScriptInstanceRef instance = nullptr;
    if (KwScriptIsModuleALibrary(module) && !KwScriptCreateInstanceOfModule(module, instance)) {
        KwErrorRef ignored;
        if (KwErrorCatch(ignored))
            KwValueRelease(ignored);
        ctxt.setTheResultToCString("could not instantiate module");
        return false;
    }
    auto* extension = new (std::nothrow)
        KwExtension{s_extensions, KwValueRetain(KwScriptGetNameOfModule(module)), nullptr,
                    static_cast<KwScriptModuleRef>(KwScriptRetainObject(module)), instance};
    if (extension == nullptr) { // nothing was retained for it
        KwScriptReleaseInstance(instance);
        ctxt.setTheResultToCString("out of memory");
        return false;
    }
    s_extensions = extension;
    s_handler_map_stale = true;
    return true;
}

// The whole file, or null with the result set.
KwDataRef ReadWholeFile(KwExecContext& ctxt, KwStringRef path) {
    KwStringRef resolved;
    if (!KwS_resolvepath(path, resolved)) {
        ctxt.setTheResultToCString("can't open file");
        return nullptr;
    }
    KwFileHandle* file = Kwsysteminterface->openFile(resolved, kKwFileOpenRead);
    KwValueRelease(resolved);
    if (file == nullptr) {
        ctxt.setTheResultToCString("can't open file");
        return nullptr;
    }
    int64_t size = KwS_fsize(file);
    uint8_t* bytes = nullptr;
    bool read = size >= 0 && size < int64_t(UINT32_MAX) &&
                KwMemoryNewArray(uindex_t(size), bytes) &&
                KwS_readfixed(bytes, uint32_t(size), file) == kKwIOStatusNormal;
    KwS_close(file);
    KwDataRef data = nullptr;
    if (!read || !KwDataCreateWithBytesAndRelease(bytes, uindex_t(size), data)) {
        KwMemoryDeleteArray(bytes);
        ctxt.setTheResultToCString("error reading file");
        return nullptr;
    }
    return data;
}

bool FormatReal(void* engine_context, double value, KwStringRef& r_string) {
    return static_cast<KwExecContext*>(engine_context)->formatReal(value, r_string);
}

// The call of an extension handler: its arguments, made from the script's parameters, and the
// context whose settings the conversions follow.
class HandlerCall {
  public:
    HandlerCall(KwExecContext& ctxt, KwExtension& extension, KwNameRef name,
                KwParameter* parameters)
        : ctxt_(ctxt), extension_(extension), name_(name),
          parameters_(parameters), conversion_(KwExtensionConversionFor(ctxt)) {}
    HandlerCall(const HandlerCall&) = delete;
    HandlerCall& operator=(const HandlerCall&) = delete;
    ~HandlerCall() {
        for (KwValueRef argument : arguments_)
            KwValueRelease(argument);
    }

    bool run() {
        KwTypeInfoRef signature;
        if (!KwScriptQueryHandlerSignatureOfModule(extension_.module, name_, signature) ||
            !makeArguments(signature))
            return false;
        Held result;
        if (!KwScriptCallHandlerOfInstance(extension_.instance, name_, arguments_.data(),
                                           uindex_t(arguments_.size()), result.value))
            return false;
        return giveBackOutValues(signature) && KwExtensionConvertValueFromModule(result.value) &&
               setTheResult(result.value);
    }

  private:
    bool makeArguments(KwTypeInfoRef signature) {
        KwParameter* parameter = parameters_;
        for (uindex_t i = 0; i < KwHandlerTypeInfoGetParameterCount(signature); i++) {
            if (parameter == nullptr) {
                ctxt_.throwError(kKwExecErrorExtensionTooFewParameters);
                return false;
            }
            arguments_.push_back(nullptr);
            if (KwHandlerTypeInfoGetParameterMode(signature, i) != kKwHandlerTypeFieldModeOut &&
                (!parameter->evalForHandlerAsValueRef(ctxt_, arguments_.back()) ||
                 !KwExtensionConvertValueToType(conversion_,
                                                KwHandlerTypeInfoGetParameterType(signature, i),
                                                arguments_.back())))
                return false;
            parameter = parameter->getNext();
        }
        if (parameter != nullptr) {
            ctxt_.throwError(kKwExecErrorExtensionTooManyParameters);
            return false;
        }
        return true;
    }

    bool giveBackOutValues(KwTypeInfoRef signature) {
        KwParameter* parameter = parameters_;
        for (uindex_t i = 0; i < arguments_.size(); i++, parameter = parameter->getNext()) {
            if (KwHandlerTypeInfoGetParameterMode(signature, i) == kKwHandlerTypeFieldModeIn)
                continue;
            if (!KwExtensionConvertValueFromModule(arguments_[i]))
                return false;
            if (parameter->getContainer() != nullptr) {
                if (!parameter->getContainer()->set(ctxt_, arguments_[i]))
                    return false;
            } else {
                parameter->setValueRef(arguments_[i]);
            }
        }
        return true;
    }

    bool setTheResult(KwValueRef value) {
        if (value == kKwNull)
            ctxt_.setTheResultToEmpty();
        else
            ctxt_.setTheResultToValue(value);
        return true;
    }

    KwExecContext& ctxt_;
    KwExtension& extension_;
    KwNameRef name_;
    KwParameter* parameters_;
    KwExtensionConversionContext conversion_;
    std::vector<KwValueRef> arguments_;
};

} // namespace

void KwExtensionLoadFromFile(KwExecContext& ctxt, KwStringRef path, KwStringRef resource_path) {
    ctxt.setTheResultToEmpty();
    if (!KwSecureModeCanAccessExternal()) {
        ctxt.setTheResultToCString("not allowed");
        return;
    }
    Held data(ReadWholeFile(ctxt, path));
    if (data.value == nullptr)
        return;
    KwScriptSetLoadLibraryCallback(KwExtensionLoadLibraryHook);
    KwExtensionLoadFromData(ctxt, static_cast<KwDataRef>(data.value), resource_path);
}

void KwExtensionLoadFromData(KwExecContext& ctxt, KwDataRef data, KwStringRef resource_path) {
    ctxt.setTheResultToEmpty();
    KwScriptSetAllowLibraryCallback(AllowLibrary);
    KwScriptModuleRef module;
    if (!KwScriptCreateModuleFromData(data, module)) {
        SetResultToPendingError(ctxt, "failed to load module");
        return;
    }
    if (Instantiate(ctxt, module) && resource_path != nullptr) {
        KwStringRef resolved;
        if (KwS_resolvepath(resource_path, resolved))
            s_extensions->resource_path = resolved;
    }
    KwScriptReleaseObject(module);
}

void KwExtensionUnload(KwExecContext& ctxt, KwStringRef name) {
    ctxt.setTheResultToEmpty();
    KwExtension** link = &s_extensions;
    while (*link != nullptr &&
           !KwStringIsEqualTo(KwNameGetString((*link)->name), name, kKwStringOptionCaseless))
        link = &(*link)->next;
    KwExtension* extension = *link;
    if (extension == nullptr) {
        ctxt.setTheResultToCString("module not loaded");
        return;
    }
    // The record holds the module once, and its instance holds it once more.
    uint32_t own = extension->instance != nullptr ? 2 : 1;
    if (reinterpret_cast<KwScriptObject*>(extension->module)->references != own) {
        ctxt.setTheResultToCString("module in use");
        return;
    }
    *link = extension->next;
    ReleaseHandlerMap();
    Destroy(extension);
}

void KwExtensionUnloadAll() {
    ReleaseHandlerMap();
    while (KwExtension* extension = s_extensions) {
        s_extensions = extension->next;
        Destroy(extension);
    }
}

bool KwExtensionListLoaded(KwProperListRef& r_names) {
    KwProperListRef names;
    if (!KwProperListCreateMutable(names))
        return false;
    for (KwExtension* extension = s_extensions; extension != nullptr; extension = extension->next)
        if (!KwProperListPushElementOntoBack(names, extension->name)) {
            KwValueRelease(names);
            return false;
        }
    return KwProperListCopyAndRelease(names, r_names);
}

bool KwExtensionGetResourcePath(KwScriptModuleRef module, KwStringRef& r_path) {
    KwExtension* extension = FindModule(module);
    if (extension == nullptr)
        return false;
    r_path = KwValueRetain(extension->resource_path != nullptr ? extension->resource_path
                                                               : kKwEmptyString);
    return true;
}

bool KwExtensionLoadLibraryHook(KwScriptModuleRef module, KwStringRef name, KwStringRef& r_path) {
    KwExtension* extension = FindModule(module);
    if (extension == nullptr || extension->resource_path == nullptr ||
        KwStringIsEmpty(extension->resource_path))
        return false;
    return KwStringFormat(r_path, kLibraryPathFormat, extension->resource_path, name);
}

KwExecStatus KwExtensionCallHandler(KwNameRef name, KwParameter* parameters) {
    KwExtension* extension = FindHandler(name);
    if (extension == nullptr)
        return kKwExecStatusNotHandled;
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    if (Kwcurrentcontext != nullptr)
        ctxt.assign(*Kwcurrentcontext);
    ctxt.setStatus(kKwExecStatusNormal);
    HandlerCall call(ctxt, *extension, name, parameters);
    if (call.run())
        return kKwExecStatusNormal;
    // A failure the context reported itself leaves no foundation error to report.
    if (!ctxt.hasError()) {
        KwExtensionCatchError(ctxt);
    } else if (KwErrorRef stray; KwErrorCatch(stray)) {
        KwValueRelease(stray);
    }
    return kKwExecStatusError;
}

bool KwExtensionCatchError(KwExecContext& ctxt) {
    KwErrorRef error;
    if (!KwErrorCatch(error))
        return false;
    ctxt.throwError(kKwExecErrorExtensionErrorDomain, KwErrorGetDomain(error));
    ctxt.throwError(kKwExecErrorExtensionErrorDescription, KwErrorGetMessage(error));
    if (KwErrorGetDepth(error) > 0) {
        ctxt.throwError(kKwExecErrorExtensionErrorFile, KwErrorGetTargetAtLevel(error, 0));
        ctxt.throwErrorWithNumber(kKwExecErrorExtensionErrorLine,
                                  uint32_t(KwErrorGetRowAtLevel(error, 0)));
    }
    KwValueRelease(error);
    return false;
}

KwExtensionConversionContext KwExtensionConversionFor(KwExecContext& ctxt) {
    return {ctxt.getConvertOctals(), FormatReal, &ctxt};
}
