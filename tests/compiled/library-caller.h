// Calls of a built-in module's handlers as compiled code makes them, with values written as text:
// each exported handler gets a handler of the same name in a caller module, with the same
// parameter modes, that invokes it from bytecode, and a call's outcome reads back as one line.
//
// Values: 3 (an integer number), 3.0 or 2.5 (reals), "text" (a string; \u{HHHH} is one code unit),
// #name, true, false, nothing (the null value), [a, b] (a list), {key: value} (an array), <41 0a>
// (data), and _ for an out argument. An outcome is the out and in-out arguments' values, then
// "=> result" when the handler returned something; or "!ErrorType: message".
#pragma once

#include "interpreter-internal.h"
#include "run-support.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace library_values {

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    // The values of a comma-separated list; null for "_".
    std::vector<KwValueRef> list() {
        std::vector<KwValueRef> values;
        skip();
        while (position_ < text_.size()) {
            values.push_back(value());
            skip();
            if (position_ < text_.size() && text_[position_] == ',')
                position_++;
            skip();
        }
        return values;
    }

  private:
    void skip() {
        while (position_ < text_.size() && text_[position_] == ' ')
            position_++;
    }
    bool take(std::string_view word) {
        if (text_.substr(position_, word.size()) != word)
            return false;
        position_ += word.size();
        return true;
    }
    std::string word() {
        size_t start = position_;
        while (position_ < text_.size() && std::string_view(",]}: >").find(text_[position_]) ==
                                               std::string_view::npos)
            position_++;
        return std::string(text_.substr(start, position_ - start));
    }

    KwValueRef value() {
        skip();
        if (take("_"))
            return nullptr;
        if (take("nothing"))
            return KwValueRetain(kKwNull);
        if (take("true"))
            return KwValueRetain(kKwTrue);
        if (take("false"))
            return KwValueRetain(kKwFalse);
        if (take("\""))
            return string();
        if (take("#")) {
            KwNameRef name = nullptr;
            EXPECT_TRUE(KwNameCreateAndRelease(Retained(KwSTR(word().c_str())), name));
            return name;
        }
        if (take("["))
            return listValue();
        if (take("{"))
            return arrayValue();
        if (take("<"))
            return data();
        return number();
    }

    static KwStringRef Retained(KwStringRef string) { return KwValueRetain(string); }

    KwValueRef string() {
        std::u16string units;
        while (position_ < text_.size() && text_[position_] != '"') {
            if (take("\\u{")) {
                size_t end = text_.find('}', position_);
                units += char16_t(std::stoul(std::string(text_.substr(position_, end - position_)),
                                             nullptr, 16));
                position_ = end + 1;
            } else {
                units += char16_t(uint8_t(text_[position_++]));
            }
        }
        position_++;
        KwStringRef string = nullptr;
        EXPECT_TRUE(KwStringCreateWithChars(units.data(), uindex_t(units.size()), string));
        return string;
    }

    KwValueRef number() {
        std::string text = word();
        KwNumberRef number = nullptr;
        if (text.find_first_of(".en") != std::string::npos)
            EXPECT_TRUE(KwNumberCreateWithReal(std::stod(text), number));
        else
            EXPECT_TRUE(KwNumberCreateWithInteger(int32_t(std::stol(text)), number));
        return number;
    }

    KwValueRef listValue() {
        std::vector<KwValueRef> elements;
        skip();
        while (!take("]")) {
            elements.push_back(value());
            skip();
            take(",");
            skip();
        }
        KwProperListRef list = nullptr;
        EXPECT_TRUE(KwProperListCreate(elements.data(), uindex_t(elements.size()), list));
        for (KwValueRef element : elements)
            KwValueRelease(element);
        return list;
    }

    KwValueRef arrayValue() {
        KwArrayRef array = nullptr;
        EXPECT_TRUE(KwArrayCreateMutable(array));
        skip();
        while (!take("}")) {
            KwNameRef key = nullptr;
            EXPECT_TRUE(KwNameCreateAndRelease(Retained(KwSTR(word().c_str())), key));
            take(":");
            KwValueRef element = value();
            EXPECT_TRUE(KwArrayStoreValue(array, false, key, element));
            KwValueRelease(element);
            KwValueRelease(key);
            skip();
            take(",");
            skip();
        }
        KwArrayRef copy = nullptr;
        EXPECT_TRUE(KwArrayCopyAndRelease(array, copy));
        return copy;
    }

    KwValueRef data() {
        std::vector<uint8_t> bytes;
        skip();
        while (!take(">")) {
            bytes.push_back(uint8_t(std::stoul(word(), nullptr, 16)));
            skip();
        }
        KwDataRef data = nullptr;
        EXPECT_TRUE(KwDataCreateWithBytes(bytes.data(), uindex_t(bytes.size()), data));
        return data;
    }

    std::string_view text_;
    size_t position_ = 0;
};

inline std::string Write(KwValueRef value);

inline std::string WriteString(KwStringRef string) {
    std::string text = "\"";
    for (char16_t unit : test_values::UnitsOf(string)) {
        if (unit >= 0x20 && unit < 0x7F) {
            text += char(unit);
        } else {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\u{%X}", unsigned(unit));
            text += escape;
        }
    }
    return text + "\"";
}

inline std::string WriteReal(double value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    std::string written = text;
    return written.find_first_of(".e") == std::string::npos ? written + ".0" : written;
}

inline std::string Write(KwValueRef value) {
    if (value == nullptr || value == kKwNull)
        return "nothing";
    switch (KwValueGetTypeCode(value)) {
    case kKwValueTypeCodeBoolean:
        return value == kKwTrue ? "true" : "false";
    case kKwValueTypeCodeNumber: {
        auto* number = static_cast<KwNumberRef>(value);
        return KwNumberIsInteger(number) ? std::to_string(KwNumberFetchAsInteger(number))
                                         : WriteReal(KwNumberFetchAsReal(number));
    }
    case kKwValueTypeCodeString:
        return WriteString(static_cast<KwStringRef>(value));
    case kKwValueTypeCodeName:
        return "#" + test_values::Text(KwNameGetString(static_cast<KwNameRef>(value)));
    case kKwValueTypeCodeData: {
        auto* data = static_cast<KwDataRef>(value);
        std::string text = "<";
        for (uindex_t i = 0; i < KwDataGetLength(data); i++) {
            char byte[4];
            std::snprintf(byte, sizeof byte, "%s%02x", i == 0 ? "" : " ", KwDataGetByteAtIndex(data, i));
            text += byte;
        }
        return text + ">";
    }
    case kKwValueTypeCodeProperList: {
        std::string text = "[";
        uindex_t index = 0;
        KwValueRef element;
        while (KwProperListIterate(static_cast<KwProperListRef>(value), index, element))
            text += (index > 1 ? ", " : "") + Write(element);
        return text + "]";
    }
    case kKwValueTypeCodeArray: {
        std::set<std::string> entries; // in key order, whatever the array's own order
        uindex_t iterator = 0;
        KwNameRef key;
        KwValueRef element;
        while (KwArrayIterate(static_cast<KwArrayRef>(value), iterator, key, element))
            entries.insert(test_values::Text(KwNameGetString(key)) + ": " + Write(element));
        std::string text = "{";
        for (const std::string& entry : entries)
            text += (text.size() > 1 ? ", " : "") + entry;
        return text + "}";
    }
    default:
        return test_values::Describe(value);
    }
}

} // namespace library_values

// What the caller's handlers give their parameters: the type optional any (calls go through the
// general foreign call), or the builtin scalar type of the callee's parameter where it has one.
enum class CallerRegisters { Any, Scalars };

// The handlers of one loaded module, each called through a handler of the caller module.
class LibraryCaller {
  public:
    explicit LibraryCaller(const char* module_name, CallerRegisters registers = CallerRegisters::Any)
        : name_(module_name), registers_(registers) {
        EXPECT_TRUE(KwScriptLookupModule(KwNAME(module_name), target_)) << module_name;
        if (target_ == nullptr)
            return;
        EXPECT_EQ(UsabilityOf(target_), "usable");
        caller_ = std::make_unique<RunningModule>(CallerFile());
    }

    // Every handler and foreign handler the module exports, by name.
    std::vector<std::string> handlerNames() const {
        std::vector<std::string> names;
        for (uint32_t i = 0; target_ != nullptr && i < target_->exported_definition_count; i++) {
            const KwScriptExportedDefinition& exported = target_->exported_definitions[i];
            uint32_t kind = target_->definitions[exported.index]->kind;
            if (kind == kKwScriptDefinitionKindHandler || kind == kKwScriptDefinitionKindForeignHandler)
                names.push_back(TextOf(exported.name));
        }
        return names;
    }

    // The exported names of the handlers an exported syntax definition's methods call, in order.
    std::vector<std::string> syntaxHandlers(const std::string& syntax) const {
        std::vector<std::string> names;
        auto name_of = [&](uint32_t index) {
            for (uint32_t i = 0; i < target_->exported_definition_count; i++)
                if (target_->exported_definitions[i].index == index)
                    return TextOf(target_->exported_definitions[i].name);
            return std::string("<not exported>");
        };
        for (uint32_t i = 0; target_ != nullptr && i < target_->exported_definition_count; i++) {
            const KwScriptExportedDefinition& exported = target_->exported_definitions[i];
            if (target_->definitions[exported.index]->kind != kKwScriptDefinitionKindSyntax ||
                TextOf(exported.name) != syntax)
                continue;
            auto* definition =
                reinterpret_cast<const KwScriptSyntaxDefinition*>(target_->definitions[exported.index]);
            for (uint32_t m = 0; m < definition->method_count; m++)
                names.push_back(name_of(definition->methods[m].handler));
        }
        return names;
    }

    // Calls the handler with the arguments (out and in-out ones come back replaced); false with
    // the error pending.
    bool invoke(const std::string& handler, std::vector<KwValueRef>& x_values, KwValueRef& r_result) {
        called_.insert(handler);
        if (caller_ == nullptr || caller_->instance == nullptr)
            return KwErrorThrowGeneric(KwSTR("no caller"));
        return KwScriptCallHandlerOfInstance(caller_->instance, KwNAME(handler.c_str()), x_values.data(),
                                             uindex_t(x_values.size()), r_result);
    }

    // The outcome of calling the handler with the arguments written as text.
    std::string call(const std::string& handler, std::string_view arguments) {
        std::vector<KwValueRef> values = library_values::Reader(arguments).list();
        KwValueRef result = nullptr;
        bool ok = invoke(handler, values, result);
        std::string outcome;
        unwind_.clear();
        if (!ok) {
            Outcome caught = CaughtOutcome();
            for (const auto& record : caught.unwind)
                unwind_.push_back(record.second);
            std::string type = caught.error.substr(caught.error.rfind('.') + 1);
            outcome = "!" + type + ": " + caught.message;
        } else {
            KwTypeInfoRef signature = nullptr;
            KwScriptQueryHandlerSignatureOfModule(target_, KwNAME(handler.c_str()), signature);
            for (uindex_t i = 0; i < values.size(); i++)
                if (signature != nullptr &&
                    KwHandlerTypeInfoGetParameterMode(signature, i) != kKwHandlerTypeFieldModeIn)
                    outcome += (outcome.empty() ? "" : ", ") + library_values::Write(values[i]);
            if (result != kKwNull)
                outcome += (outcome.empty() ? "=> " : " => ") + library_values::Write(result);
            KwValueRelease(result);
        }
        for (KwValueRef value : values)
            KwValueRelease(value);
        return outcome;
    }

    // The source lines of the last failed call's unwind records (the invoke is on line 2).
    const std::vector<uindex_t>& lastUnwind() const { return unwind_; }

    // The opcode of the invoke in the caller's handler of that name, once it has run.
    uint8_t invokeOpOf(const std::string& handler) const {
        KwScriptModuleRef caller = caller_ != nullptr ? caller_->module() : nullptr;
        for (uint32_t i = 0; caller != nullptr && i < caller->exported_definition_count; i++) {
            const KwScriptExportedDefinition& exported = caller->exported_definitions[i];
            auto* definition = reinterpret_cast<const KwScriptHandlerDefinition*>(caller->definitions[exported.index]);
            if (TextOf(exported.name) == handler && definition->prepared != nullptr)
                return definition->prepared->instructions[1].op;
        }
        return kKwScriptInstructionMalformed;
    }

    // The exported handlers that no call has reached.
    std::vector<std::string> uncalled() const {
        std::vector<std::string> missing;
        for (const std::string& name : handlerNames())
            if (called_.count(name) == 0)
                missing.push_back(name);
        return missing;
    }

  private:
    uindex_t parameterType(const RunTypes& t, KwTypeInfoRef type) const {
        KwTypeInfoRef concrete = KwScriptResolveType(type);
        if (registers_ == CallerRegisters::Scalars) {
            const std::pair<KwTypeInfoRef, uindex_t> scalars[] = {{KwForeignIntTypeInfo(), t.int_},
                                                                  {KwForeignUIntTypeInfo(), t.uint_},
                                                                  {KwForeignDoubleTypeInfo(), t.double_},
                                                                  {KwForeignBoolTypeInfo(), t.bool_}};
            for (const auto& [scalar, entry] : scalars)
                if (concrete == KwScriptResolveType(scalar))
                    return entry;
        }
        return t.optional_any;
    }

    // A handler per exported handler of the target: parameters of the same modes, each of type
    // optional any (or its scalar type), whose body invokes the target's handler, on line 2 of
    // its source, and returns its result.
    ModuleFile CallerFile() const {
        std::string caller_name =
            (registers_ == CallerRegisters::Any ? "tests.caller." : "tests.scalarcaller.") + name_;
        return BuildModuleFile(kKwScriptModuleKindModule, caller_name.c_str(), [&](KwScriptModuleBuilderRef b) {
            RunTypes t = ImportRunTypes(b);
            uindex_t dependency;
            KwScriptAddDependencyToModule(b, KwNAME(name_.c_str()), dependency);
            for (const std::string& name : handlerNames()) {
                KwTypeInfoRef signature;
                ASSERT_TRUE(KwScriptQueryHandlerSignatureOfModule(target_, KwNAME(name.c_str()), signature));
                uindex_t callee;
                KwScriptImportDefinitionInModule(b, dependency, kKwScriptDefinitionKindHandler,
                                                 KwNAME(name.c_str()), callee);
                uindex_t count = KwHandlerTypeInfoGetParameterCount(signature);
                KwScriptBeginHandlerTypeInModule(b, t.optional_any);
                for (uindex_t i = 0; i < count; i++)
                    KwScriptAddParameterToHandlerTypeInModule(
                        b, KwScriptHandlerTypeParameterMode(KwHandlerTypeInfoGetParameterMode(signature, i)),
                        parameterType(t, KwHandlerTypeInfoGetParameterType(signature, i)),
                        KwNAME(("p" + std::to_string(i)).c_str()));
                uindex_t type;
                KwScriptEndHandlerTypeInModule(b, type);
                DefineHandler(b, name.c_str(), type, count, [&](KwScriptModuleBuilderRef) {
                    // The result goes to a register of type optional any, which takes a
                    // machine operation's results only through a check, or to a temporary.
                    if (registers_ == CallerRegisters::Any) {
                        uindex_t result;
                        KwScriptAddVariableToHandlerInModule(b, KwNAME("result"), t.optional_any, result);
                    }
                    KwScriptEmitPositionInModule(b, KwNAME("caller"), 1);
                    Emit(b, kKwScriptBytecodeOpReset, {count});
                    KwScriptEmitPositionInModule(b, KwNAME("caller"), 2);
                    std::vector<uindex_t> operands = {callee, count};
                    for (uindex_t i = 0; i < count; i++)
                        operands.push_back(i);
                    KwScriptEmitBytecodeWithOperandsInModule(b, kKwScriptBytecodeOpInvoke, operands.data(),
                                                             uindex_t(operands.size()));
                    KwScriptEmitPositionInModule(b, KwNAME("caller"), 3);
                    Emit(b, kKwScriptBytecodeOpReturn, {count});
                });
            }
        });
    }

    std::string name_;
    CallerRegisters registers_;
    std::vector<uindex_t> unwind_;
    KwScriptModuleRef target_ = nullptr;
    std::unique_ptr<RunningModule> caller_;
    std::set<std::string> called_;
};

// A row of a table of calls: the handler, its arguments and the outcome expected.
struct LibraryCall {
    const char* handler;
    const char* arguments;
    std::string outcome;
};

// A repeat's iterator after its first step, which the foreign pointer 1 stands for: the C
// library's own form of a pointer ("0x1" here, "00000001" on Windows).
inline std::string FirstIterator() {
    char text[32];
    std::snprintf(text, sizeof text, "<foreign pointer %p>", reinterpret_cast<void*>(1));
    return text;
}

// The outcome of calling a declared handler that the program has no function for.
inline std::string Unbound(const char* module, const char* handler) {
    return std::string("!ForeignHandlerBindingError: Unable to bind foreign handler ") + module + "." +
           handler;
}

inline void RunCalls(LibraryCaller& caller, std::initializer_list<LibraryCall> calls) {
    for (const LibraryCall& call : calls) {
        SCOPED_TRACE(std::string(call.handler) + "(" + call.arguments + ")");
        EXPECT_EQ(caller.call(call.handler, call.arguments), call.outcome);
    }
}

// Runs the rows and checks that they reach every handler the module exports.
inline void CheckCalls(const char* module, std::initializer_list<LibraryCall> calls) {
    LibraryCaller caller(module);
    RunCalls(caller, calls);
    EXPECT_EQ(caller.uncalled(), std::vector<std::string>{}) << "handlers no row calls";
}
