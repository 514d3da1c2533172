// Module images from declaration lists: signatures read from their text and turned into module
// builder calls.
#include "compiled-builder.h"
#include "compiled-images.h"
#include "library-modules.h"

#include <strings.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool SameName(std::string_view left, std::string_view right) {
    return left.size() == right.size() && strncasecmp(left.data(), right.data(), left.size()) == 0;
}

// The words of a declaration: names, and "(", ")" and "," each on its own.
class DeclarationReader {
  public:
    explicit DeclarationReader(std::string_view text) : text_(text) {}

    bool atEnd() {
        skipSpaces();
        return position_ == text_.size();
    }
    std::string_view next() {
        skipSpaces();
        size_t start = position_;
        if (position_ < text_.size() && IsPunctuation(text_[position_]))
            return text_.substr(position_++, 1);
        while (position_ < text_.size() && text_[position_] != ' ' && !IsPunctuation(text_[position_]))
            position_++;
        return text_.substr(start, position_ - start);
    }
    std::string_view peek() {
        size_t saved = position_;
        std::string_view word = next();
        position_ = saved;
        return word;
    }

  private:
    static bool IsPunctuation(char c) { return c == '(' || c == ')' || c == ','; }
    void skipSpaces() {
        while (position_ < text_.size() && text_[position_] == ' ')
            position_++;
    }

    std::string_view text_;
    size_t position_ = 0;
};

struct NamedIndex {
    std::string_view name;
    uindex_t index;
};

const NamedIndex* FindNamed(const std::vector<NamedIndex>& list, std::string_view name) {
    for (const NamedIndex& entry : list)
        if (SameName(entry.name, name))
            return &entry;
    return nullptr;
}

class ImageWriter {
  public:
    ImageWriter(const KwScriptModuleImage& image, KwScriptModuleBuilderRef builder)
        : image_(image), builder_(builder),
          is_foreign_module_(SameName(image.name, kKwForeignModuleImage.name)) {}

    // False when a declaration did not read; the builder keeps its own failures.
    bool write() {
        for (const KwScriptImageType& type : image_.types)
            defineType(type);
        for (const KwScriptImageHandler& handler : image_.handlers)
            defineForeignHandler(handler);
        for (const KwScriptImageForwarder& forwarder : image_.forwarders)
            defineForwarder(forwarder);
        for (const KwScriptImageSyntax& syntax : image_.syntax)
            defineSyntax(syntax);
        for (const KwScriptImageConstant& constant : image_.constants)
            defineConstant(constant);
        return !failed_;
    }

  private:
    uindex_t declare(KwScriptDefinitionKind kind) {
        uindex_t index;
        KwScriptDeclareDefinitionInModule(builder_, kind, index);
        return index;
    }

    uindex_t fail() {
        failed_ = true;
        return kKwScriptNoDefinition; // refused by the builder
    }

    uindex_t importType(const char* module, std::string_view name) {
        uindex_t dependency, definition, type;
        KwScriptAddDependencyToModule(builder_, KwNAME(module), dependency);
        KwScriptImportDefinitionInModule(builder_, dependency, kKwScriptDefinitionKindType,
                                         NameOf(name), definition);
        KwScriptAddDefinedTypeToModule(builder_, definition, type);
        return type;
    }

    uindex_t typeNamed(std::string_view name) {
        if (const NamedIndex* own = FindNamed(types_, name))
            return own->index;
        if (!is_foreign_module_)
            for (const KwScriptImageType& type : kKwForeignModuleImage.types)
                if (SameName(type.name, name))
                    return importType(kKwForeignModuleImage.name, name);
        return importType("__builtin__", name);
    }

    // ["optional"] name
    uindex_t readType(DeclarationReader& reader) {
        std::string_view word = reader.next();
        if (word == "optional") {
            uindex_t optional;
            KwScriptAddOptionalTypeToModule(builder_, readType(reader), optional);
            return optional;
        }
        if (word.empty() || word == "(" || word == ")" || word == ",")
            return fail();
        return typeNamed(word);
    }

    // "(" [mode name type {"," mode name type}] ")" ["returns" type]; the parameters' names go
    // to r_parameters when asked for.
    uindex_t readSignature(const char* text, bool foreign,
                           std::vector<std::string_view>* r_parameters = nullptr) {
        DeclarationReader reader(text);
        struct Parameter {
            KwScriptHandlerTypeParameterMode mode;
            std::string_view name;
            uindex_t type;
        };
        std::vector<Parameter> parameters;
        if (reader.next() != "(")
            return fail();
        while (reader.peek() != ")") {
            if (!parameters.empty() && reader.next() != ",")
                return fail();
            std::string_view mode = reader.next();
            Parameter parameter{kKwScriptHandlerTypeParameterModeIn, reader.next(), 0};
            if (mode == "out")
                parameter.mode = kKwScriptHandlerTypeParameterModeOut;
            else if (mode == "inout")
                parameter.mode = kKwScriptHandlerTypeParameterModeInOut;
            else if (mode != "in")
                return fail();
            parameter.type = readType(reader);
            parameters.push_back(parameter);
        }
        reader.next();
        uindex_t return_type;
        if (reader.atEnd())
            return_type = typeNamed("undefined");
        else if (reader.next() == "returns")
            return_type = readType(reader);
        else
            return fail();
        if (!reader.atEnd())
            return fail();
        if (foreign)
            KwScriptBeginForeignHandlerTypeInModule(builder_, return_type);
        else
            KwScriptBeginHandlerTypeInModule(builder_, return_type);
        for (const Parameter& parameter : parameters) {
            KwScriptAddParameterToHandlerTypeInModule(builder_, parameter.mode, parameter.type,
                                                      NameOf(parameter.name));
            if (r_parameters != nullptr)
                r_parameters->push_back(parameter.name);
        }
        uindex_t signature;
        KwScriptEndHandlerTypeInModule(builder_, signature);
        return signature;
    }

    void defineType(const KwScriptImageType& type) {
        std::string_view definition = type.definition;
        uindex_t entry;
        if (definition.rfind("foreign (", 0) == 0)
            entry = readSignature(type.definition + 8, true);
        else if (definition.rfind("foreign ", 0) == 0)
            KwScriptAddForeignTypeToModule(builder_, StringOf(definition.substr(8)), entry);
        else if (definition.rfind("(", 0) == 0)
            entry = readSignature(type.definition, false);
        else
            entry = typeNamed(definition);
        uindex_t index = declare(kKwScriptDefinitionKindType);
        KwScriptDefineTypeInModule(builder_, index, KwNAME(type.name), entry);
        KwScriptExportDefinitionInModule(builder_, index);
        uindex_t defined;
        KwScriptAddDefinedTypeToModule(builder_, index, defined); // the entry the export made
        types_.push_back({type.name, defined});
    }

    void defineForeignHandler(const KwScriptImageHandler& handler) {
        uindex_t index = declare(kKwScriptDefinitionKindForeignHandler);
        uindex_t signature = readSignature(handler.signature, true);
        const char* binding = handler.binding != nullptr ? handler.binding : handler.name;
        KwScriptDefineForeignHandlerInModule(builder_, index, KwNAME(handler.name), signature,
                                             KwSTR(binding));
        KwScriptExportDefinitionInModule(builder_, index);
        handlers_.push_back({handler.name, index});
    }

    void defineForwarder(const KwScriptImageForwarder& forwarder) {
        const NamedIndex* callee = FindNamed(handlers_, forwarder.callee);
        std::vector<std::string_view> parameters;
        uindex_t signature = readSignature(forwarder.signature, false, &parameters);
        uindex_t index = declare(kKwScriptDefinitionKindHandler);
        KwScriptBeginHandlerInModule(builder_, index, KwNAME(forwarder.name), signature, 0);
        for (size_t i = 0; i < parameters.size(); i++) {
            uindex_t parameter;
            KwScriptAddParameterToHandlerInModule(builder_, parameter);
        }
        // Temporaries after the parameters: the callee's out value, its result, then constants.
        const uindex_t result = uindex_t(parameters.size()), returned = result + 1;
        uindex_t next_temporary = returned + 1;
        bool uses_result = false;
        std::vector<uindex_t> operands = {callee != nullptr ? callee->index : fail(), returned};
        DeclarationReader reader(forwarder.arguments);
        while (!reader.atEnd()) {
            std::string_view argument = reader.next();
            uindex_t register_index = kKwScriptNoDefinition;
            for (size_t i = 0; i < parameters.size(); i++)
                if (SameName(parameters[i], argument))
                    register_index = uindex_t(i);
            if (argument == "result") {
                register_index = result;
                uses_result = true;
            } else if (register_index == kKwScriptNoDefinition) {
                register_index = next_temporary++;
                KwScriptEmitBytecodeInModule(builder_, kKwScriptBytecodeOpAssignConstant,
                                             register_index, integerConstant(argument),
                                             kKwScriptEndOfOperands);
            }
            operands.push_back(register_index);
        }
        KwScriptEmitBytecodeWithOperandsInModule(builder_, kKwScriptBytecodeOpInvoke,
                                                 operands.data(), uindex_t(operands.size()));
        KwScriptEmitBytecodeInModule(builder_, kKwScriptBytecodeOpReturn,
                                     uses_result ? result : returned, kKwScriptEndOfOperands);
        KwScriptEndHandlerInModule(builder_);
        KwScriptExportDefinitionInModule(builder_, index);
        handlers_.push_back({forwarder.name, index});
    }

    uindex_t integerConstant(std::string_view text) {
        std::string digits(text);
        char* end;
        long value = std::strtol(digits.c_str(), &end, 10);
        if (digits.empty() || *end != '\0')
            return fail();
        return integerConstant(int32_t(value));
    }

    uindex_t integerConstant(int32_t value) {
        KwNumberRef number;
        if (!KwNumberCreateWithInteger(value, number))
            return fail();
        uindex_t index;
        KwScriptAddConstantToModule(builder_, number, index);
        KwValueRelease(number);
        return index;
    }

    uindex_t stringConstant(const char* text) {
        uindex_t index;
        KwScriptAddConstantToModule(builder_, KwSTR(text), index);
        return index;
    }

    // A list of the pool's constants for the elements, each made first.
    template <typename T, typename MakeElement>
    uindex_t listConstant(const KwScriptImageList<T>& elements, MakeElement make_element) {
        std::vector<uindex_t> pooled;
        for (const T& element : elements)
            pooled.push_back(make_element(element));
        KwScriptBeginListConstantInModule(builder_);
        for (uindex_t element : pooled)
            KwScriptAddElementToListConstantInModule(builder_, element);
        uindex_t index;
        KwScriptEndListConstantInModule(builder_, index);
        return index;
    }

    uindex_t constantValue(const KwScriptImageConstant& constant) {
        switch (constant.kind) {
        case kKwScriptImageConstantInteger:
            return integerConstant(constant.integer);
        case kKwScriptImageConstantIntegerList:
            return listConstant(constant.integers,
                                [this](int32_t value) { return integerConstant(value); });
        case kKwScriptImageConstantStringList:
            return listConstant(constant.strings,
                                [this](const char* text) { return stringConstant(text); });
        }
        return fail();
    }

    void defineConstant(const KwScriptImageConstant& constant) {
        uindex_t value = constantValue(constant);
        uindex_t index = declare(kKwScriptDefinitionKindConstant);
        KwScriptDefineConstantInModule(builder_, index, KwNAME(constant.name), value);
        if (constant.visibility == kKwScriptImageExported)
            KwScriptExportDefinitionInModule(builder_, index);
    }

    // One method for each handler the syntax names.
    void defineSyntax(const KwScriptImageSyntax& syntax) {
        uindex_t index = declare(kKwScriptDefinitionKindSyntax);
        KwScriptBeginSyntaxInModule(builder_, index, KwNAME(syntax.name));
        DeclarationReader reader(syntax.handlers);
        while (!reader.atEnd()) {
            const NamedIndex* handler = FindNamed(handlers_, reader.next());
            KwScriptBeginSyntaxMethodInModule(builder_,
                                              handler != nullptr ? handler->index : fail());
        }
        KwScriptEndSyntaxInModule(builder_);
        KwScriptExportDefinitionInModule(builder_, index);
    }

    // Names and strings of declaration words, kept by the interning tables (null when memory runs
    // out, which the builder refuses).
    static KwNameRef NameOf(std::string_view word) { return KwNAME(std::string(word).c_str()); }
    static KwStringRef StringOf(std::string_view word) { return KwSTR(std::string(word).c_str()); }

    const KwScriptModuleImage& image_;
    KwScriptModuleBuilderRef builder_;
    const bool is_foreign_module_;
    std::vector<NamedIndex> types_;
    std::vector<NamedIndex> handlers_;
    bool failed_ = false;
};

} // namespace

extern "C" bool KwScriptWriteModuleImage(const KwScriptModuleImage& image, KwStreamRef stream) {
    KwScriptModuleBuilderRef builder;
    KwScriptBeginModule(kKwScriptModuleKindModule, KwNAME(image.name), builder);
    bool read = ImageWriter(image, builder).write();
    return KwScriptEndModule(builder, stream) && read;
}
