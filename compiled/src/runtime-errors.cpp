// The error types of the compiled language's run time, and the source positions that errors leaving
// bytecode carry.
#include "compiled-runtime.h"
#include "module-internal.h"
#include "runtime-internal.h"

// These globals are null until KwScriptCreateRuntimeErrorTypes fills them through the table below,
// and null again after KwScriptReleaseRuntimeErrorTypes. Code that throws one of these errors
// therefore needs the creation to have succeeded first.
KwTypeInfoRef kKwScriptInParameterNotDefinedErrorTypeInfo = nullptr;
KwTypeInfoRef kKwScriptOutParameterNotDefinedErrorTypeInfo = nullptr;
KwTypeInfoRef kKwScriptVariableUsedBeforeDefinedErrorTypeInfo = nullptr;
KwTypeInfoRef kKwScriptReturnValueTypeErrorTypeInfo = nullptr;
KwTypeInfoRef kKwScriptVariableValueTypeErrorTypeInfo = nullptr;
KwTypeInfoRef kKwScriptArgumentValueTypeErrorTypeInfo = nullptr;
KwTypeInfoRef kKwScriptNotABooleanValueErrorTypeInfo = nullptr;
KwTypeInfoRef kKwScriptNotAStringValueErrorTypeInfo = nullptr;
KwTypeInfoRef kKwScriptWrongNumberOfArgumentsErrorTypeInfo = nullptr;
KwTypeInfoRef kKwScriptForeignHandlerBindingErrorTypeInfo = nullptr;
KwTypeInfoRef kKwScriptPolymorphicHandlerBindingErrorTypeInfo = nullptr;
KwTypeInfoRef kKwScriptNoMatchingHandlerErrorTypeInfo = nullptr;
KwTypeInfoRef kKwScriptCannotSetReadOnlyPropertyErrorTypeInfo = nullptr;
KwTypeInfoRef kKwScriptPropertyValueTypeErrorTypeInfo = nullptr;
KwTypeInfoRef kKwScriptNotAHandlerValueErrorTypeInfo = nullptr;
KwTypeInfoRef kKwScriptHandlerNotFoundErrorTypeInfo = nullptr;
KwTypeInfoRef kKwScriptPropertyNotFoundErrorTypeInfo = nullptr;

namespace {

// One row ties a global to the text its error type is made from. Creation and release both walk
// the rows, so an error type added as a global alone would stay null.
struct RuntimeError {
    // Points to the global and not to its value, which lets the constant table be used to write
    // and clear it.
    KwTypeInfoRef* slot;
    const char* id;
    // Placeholders such as %{module} carry the names of the keys that KwScriptThrowRuntimeError
    // passes along with the error, so the two spellings must agree.
    const char* message;
};

// In the order they are created.
const RuntimeError kRuntimeErrors[] = {
    {&kKwScriptInParameterNotDefinedErrorTypeInfo, "orvane.lang.InParameterNotDefinedError",
     "In parameters must be assigned before calling - parameter %{parameter} of %{module}.%{handler}"},
    {&kKwScriptOutParameterNotDefinedErrorTypeInfo, "orvane.lang.OutParameterNotDefinedError",
     "Out parameters must be assigned before returning - parameter %{parameter} of "
     "%{module}.%{handler}"},
    {&kKwScriptVariableUsedBeforeDefinedErrorTypeInfo, "orvane.lang.VariableUsedBeforeDefinedError",
     "Variables must be assigned before being used - variable %{variable} in %{module}.%{handler}"},
    {&kKwScriptReturnValueTypeErrorTypeInfo, "orvane.lang.ReturnValueTypeError",
     "Value is not of correct type for return - expected type %{type} when returning from "
     "%{module}.%{handler}"},
    {&kKwScriptVariableValueTypeErrorTypeInfo, "orvane.lang.VariableValueTypeError",
     "Value is not of correct type for assignment to variable - expected type %{type} for "
     "assigning to variable %{variable} in %{module}.%{handler}"},
    {&kKwScriptArgumentValueTypeErrorTypeInfo, "orvane.lang.ArgumentValueTypeError",
     "Value is not of correct type for passing as argument - expected type %{type} for passing to "
     "parameter %{parameter} of %{module}.%{handler}"},
    {&kKwScriptNotABooleanValueErrorTypeInfo, "orvane.lang.NotABooleanValueError", "Value is not a boolean"},
    {&kKwScriptNotAStringValueErrorTypeInfo, "orvane.lang.NotAStringValueError", "Value is not a string"},
    {&kKwScriptWrongNumberOfArgumentsErrorTypeInfo, "orvane.lang.WrongNumberOfArgumentsError",
     "Wrong number of arguments passed to handler %{module}.%{handler}"},
    {&kKwScriptForeignHandlerBindingErrorTypeInfo, "orvane.lang.ForeignHandlerBindingError",
     "Unable to bind foreign handler %{module}.%{handler}"},
    {&kKwScriptPolymorphicHandlerBindingErrorTypeInfo, "orvane.lang.PolymorphicHandlerBindingError",
     "Unable to bind appropriate handler"},
    {&kKwScriptNoMatchingHandlerErrorTypeInfo, "orvane.lang.NoMatchingHandlerError",
     "No matching handler for arguments with types (%{types}) - possible handlers (%{handlers})"},
    {&kKwScriptCannotSetReadOnlyPropertyErrorTypeInfo, "orvane.lang.CannotSetReadOnlyPropertyError",
     "Cannot set read-only property %{module}.%{property}"},
    {&kKwScriptPropertyValueTypeErrorTypeInfo, "orvane.lang.PropertyValueTypeError",
     "Value is not of correct type for setting property - expected type %{type} for setting "
     "property %{module}.%{property}"},
    {&kKwScriptNotAHandlerValueErrorTypeInfo, "orvane.lang.NotAHandlerValueError", "Value is not a handler"},
    {&kKwScriptHandlerNotFoundErrorTypeInfo, "orvane.lang.HandlerNotFoundError",
     "No handler %{handler} in module %{module}"},
    {&kKwScriptPropertyNotFoundErrorTypeInfo, "orvane.lang.PropertyNotFoundError",
     "No property %{property} in module %{module}"},
};

} // namespace

bool KwScriptCreateRuntimeErrorTypes() {
    KwNameRef domain = KwNAME("runtime");
    for (const RuntimeError& error : kRuntimeErrors) {
        // A literal is null when memory runs out while it is made.
        KwNameRef id = KwNAME(error.id);
        KwStringRef message = KwSTR(error.message);
        // The literals are tested before the call, so the slot is written only from a complete
        // row. The domain is shared by all rows and tested again with each.
        if (domain == nullptr || id == nullptr || message == nullptr ||
            !KwNamedErrorTypeInfoCreate(id, domain, message, *error.slot)) {
            // The release walks the whole table and not just the rows done so far. If the third
            // row fails on a first creation, the first two slots hold types to release and the
            // rest are still null.
            KwScriptReleaseRuntimeErrorTypes(); // all or none
            return false;
        }
    }
    return true;
}

void KwScriptReleaseRuntimeErrorTypes() {
    for (const RuntimeError& error : kRuntimeErrors) {
        // Each slot is cleared after its release, so a second release or a new creation does not
        // meet a pointer to a type that is gone.
        KwValueRelease(*error.slot);
        *error.slot = nullptr;
    }
}

// The entry covering an address: the last one not above it, or the first when none is.
static const KwScriptPosition& PositionOfAddress(const KwScriptModule* module, uindex_t address) {
    // The entries must be in ascending order of address, since the scan stops at the first one
    // above it. With entries at 0, 10 and 25, address 12 gives the entry at 10, address 10 gives
    // that same entry, and address 40 gives the last. There must be at least one entry, because
    // the first is returned without a test.
    uint32_t found = 0;
    for (uint32_t i = 1; i < module->position_count && module->positions[i].address <= address; i++)
        found = i;
    return module->positions[found];
}

// Adds the source position of the address to the error, in place. The caller's reference may be
// replaced or dropped, so x_error must be read again after the call.
extern "C" void KwScriptUnwindError(KwErrorRef& x_error, KwScriptModuleRef module, uindex_t address) {
    // Without positions the error is left as it is, and this test also keeps PositionOfAddress
    // from reading an empty table.
    if (x_error == nullptr || module->position_count == 0)
        return;
    const KwScriptPosition& position = PositionOfAddress(module, address);
    // A file index outside the module's source files gives the empty name, so the line is still
    // recorded.
    KwNameRef file =
        position.file < module->source_file_count ? module->source_files[position.file] : kKwEmptyName;
    if (KwErrorUnwind(x_error, file, position.line, 1))
        return;
    // When the position cannot be added, the error itself is given up: its reference is released
    // and the caller is left with null. Callers must therefore be ready for a null error even if
    // they passed one in.
    KwValueRelease(x_error);
    x_error = nullptr;
}
