// The text of a module's public interface: its name, what it uses and each exported definition.
#include "module-internal.h"

namespace {

const char* const kModeWords[] = {"in", "out", "inout"};

class InterfaceText {
  public:
    InterfaceText(const KwScriptModule* module, KwStringRef text) : module_(module), text_(text) {}

    bool write() {
        if (!line("import module %@", module_->name))
            return false;
        depth_ += 1;
        for (uint32_t i = 0; i < module_->dependency_count; i++) {
            KwNameRef name = module_->dependencies[i].name;
            if (!KwNameIsEqualTo(name, KwNAME("__builtin__")) && !line("use %@", name))
                return false;
        }
        for (uint32_t i = 0; i < module_->exported_definition_count; i++)
            if (!exported(module_->exported_definitions[i]))
                return false;
        depth_ -= 1;
        return line("end module");
    }

  private:
    const KwScriptModule* module_;
    KwStringRef text_;
    uint32_t depth_ = 0;

    bool indent() {
        static const char kSpaces[] = "          "; // ten at most
        uint32_t spaces = depth_ * 2 < 10 ? depth_ * 2 : 10;
        return KwStringAppendFormat(text_, "%s", kSpaces + (10 - spaces));
    }

    bool line(const char* format, KwValueRef value = nullptr) {
        return indent() && KwStringAppendFormat(text_, format, value) && KwStringAppendFormat(text_, "\n");
    }

    // A line naming the definition, then the text of a type.
    bool typedLine(const char* prefix, KwNameRef name, const char* infix, uint32_t type) {
        return indent() && KwStringAppendFormat(text_, "%s%@%s", prefix, name, infix) && typeText(type, 0) &&
               KwStringAppendFormat(text_, "\n");
    }

    bool exported(const KwScriptExportedDefinition& exported) {
        if (exported.index >= module_->definition_count)
            return false;
        const KwScriptDefinition* definition = module_->definitions[exported.index];
        switch (definition->kind) {
        case kKwScriptDefinitionKindType:
            return typeDefinition(exported.name,
                                  reinterpret_cast<const KwScriptTypeDefinition*>(definition)->type);
        case kKwScriptDefinitionKindConstant:
            return line("constant %@", exported.name);
        case kKwScriptDefinitionKindVariable:
            return typedLine("variable ", exported.name, " as ",
                             reinterpret_cast<const KwScriptVariableDefinition*>(definition)->type);
        case kKwScriptDefinitionKindHandler: {
            auto* handler = reinterpret_cast<const KwScriptHandlerDefinition*>(definition);
            return typedLine((handler->attributes & 1) != 0 ? "unsafe handler " : "handler ", exported.name,
                             "", handler->type);
        }
        case kKwScriptDefinitionKindForeignHandler:
            return typedLine("foreign handler ", exported.name, "",
                             reinterpret_cast<const KwScriptForeignHandlerDefinition*>(definition)->type);
        default:
            return true;
        }
    }

    bool typeDefinition(KwNameRef name, uint32_t type) {
        if (type >= module_->type_count)
            return false;
        switch (module_->types[type]->kind) {
        case kKwScriptTypeKindForeign:
            return line("foreign type %@", name);
        case kKwScriptTypeKindHandler:
            return typedLine("handler type ", name, "", type);
        case kKwScriptTypeKindForeignHandler:
            return typedLine("foreign handler type ", name, "", type);
        case kKwScriptTypeKindRecord:
            return true;
        default:
            return typedLine("type ", name, " is ", type);
        }
    }

    // What a defined type shows: the name of the definition behind it.
    KwNameRef definedTypeName(uint32_t index) {
        if (index >= module_->definition_count)
            return nullptr;
        const KwScriptDefinition* definition = module_->definitions[index];
        if (definition->kind != kKwScriptDefinitionKindExternal)
            return KwScriptGetNameOfDefinitionInModule(module_, definition);
        uint32_t import = reinterpret_cast<const KwScriptExternalDefinition*>(definition)->index;
        return import < module_->imported_definition_count ? module_->imported_definitions[import].name
                                                           : nullptr;
    }

    // Types nest no deeper than the table is long, unless the table names a type within itself.
    bool typeText(uint32_t type, uint32_t depth) {
        if (type >= module_->type_count || depth > module_->type_count)
            return false;
        const KwScriptType* entry = module_->types[type];
        switch (entry->kind) {
        case kKwScriptTypeKindDefined: {
            KwNameRef name = definedTypeName(reinterpret_cast<const KwScriptDefinedType*>(entry)->index);
            if (name == nullptr)
                return false;
            if (KwNameIsEqualTo(name, KwNAME("undefined")))
                return KwStringAppendFormat(text_, "nothing");
            return KwStringAppendFormat(text_, "%@", name);
        }
        case kKwScriptTypeKindOptional:
            return KwStringAppendFormat(text_, "optional ") &&
                   typeText(reinterpret_cast<const KwScriptOptionalType*>(entry)->type, depth + 1);
        case kKwScriptTypeKindHandler:
        case kKwScriptTypeKindForeignHandler:
            return signatureText(reinterpret_cast<const KwScriptHandlerType*>(entry), depth);
        default: // foreign and record types have no text
            return true;
        }
    }

    bool signatureText(const KwScriptHandlerType* signature, uint32_t depth) {
        if (!KwStringAppendFormat(text_, "("))
            return false;
        for (uint32_t i = 0; i < signature->parameter_count; i++) {
            const KwScriptHandlerTypeParameter& parameter = signature->parameters[i];
            KwNameRef name =
                i < signature->parameter_name_count ? signature->parameter_names[i] : kKwEmptyName;
            if (parameter.mode > kKwScriptHandlerTypeParameterModeInOut ||
                !KwStringAppendFormat(text_, "%s%s %@ as ", i == 0 ? "" : ", ", kModeWords[parameter.mode],
                                      name) ||
                !typeText(parameter.type, depth + 1))
                return false;
        }
        if (!KwStringAppendFormat(text_, ") returns "))
            return false;
        uindex_t before = KwStringGetLength(text_);
        if (!typeText(signature->return_type, depth + 1))
            return false;
        // A return type without text of its own returns nothing.
        return KwStringGetLength(text_) != before || KwStringAppendFormat(text_, "nothing");
    }
};

} // namespace

extern "C" bool KwScriptWriteInterfaceOfModule(KwScriptModuleRef module, KwStreamRef stream) {
    KwStringRef text;
    if (!KwStringCreateMutable(0, text))
        return false;
    char* bytes = nullptr;
    uindex_t count = 0;
    bool written = InterfaceText(module, text).write() && KwStringConvertToUTF8(text, bytes, count) &&
                   KwStreamWrite(stream, bytes, count);
    KwMemoryDeallocate(bytes);
    KwValueRelease(text);
    return written;
}
