// The module builder: the bytes and records it writes, what it shares, and what it refuses.
#include "compiled-test-support.h"

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using test_values::Text;

// Closes the operands of an emit call, which takes a varying number of them; an instruction
// without operands passes this alone.
constexpr uindex_t kEnd = kKwScriptEndOfOperands;

// Builds a module whose handler has the given body, loads it and returns a copy of the handler's
// instructions. A module that does not load is reported as a failure and gives no bytes, so the
// caller's comparison fails too instead of reading through null.
Bytes HandlerBytecode(const char* name, const MinimalBody& body) {
    LoadedModule loaded(MinimalModuleFile(name, body));
    EXPECT_NE(loaded.module, nullptr) << loaded.error;
    return loaded.module != nullptr ? BytecodeOf(loaded.module) : Bytes{};
}

// The first byte holds the opcode in its low four bits and the operand count in its high four. An
// operand below 128 takes one byte; a larger one puts its low 7 bits first, with 0x80 set, and the
// rest in the next byte. A label becomes a distance from the start of its own instruction,
// doubled, with the lowest bit set when it is backwards, and takes two bytes even when it is
// small.
TEST(ModuleBuilder, InstructionsAreEncodedWithTheirLabelDistances) {
    struct Case {
        const char* what;
        MinimalBody body;
        Bytes bytes;
    };
    const Case cases[] = {
        {"a jump to itself",
         [](KwScriptModuleBuilderRef b, const MinimalModule&) {
             uindex_t label;
             KwScriptNewLabelInModule(b, label);
             KwScriptPlaceLabelInModule(b, label);
             // The label stands at the jump's own start, so the distance is 0, still written in
             // two bytes as 80 00.
             KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpJump, label, kEnd);
         },
         {0x10, 0x80, 0x00}},
        {"a jump forwards",
         [](KwScriptModuleBuilderRef b, const MinimalModule&) {
             uindex_t label;
             KwScriptNewLabelInModule(b, label);
             // The label is not placed yet, so its distance can be filled in only later. The jump
             // takes 3 bytes and the return 1, which puts the label 4 bytes ahead: doubled 8,
             // written 88 00.
             KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpJump, label, kEnd);
             KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kEnd);
             KwScriptPlaceLabelInModule(b, label);
             KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kEnd);
         },
         {0x10, 0x88, 0x00, 0x05, 0x05}},
        {"a conditional jump backwards",
         [](KwScriptModuleBuilderRef b, const MinimalModule&) {
             uindex_t label;
             KwScriptNewLabelInModule(b, label);
             KwScriptPlaceLabelInModule(b, label);
             KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kEnd);
             // Register 300 is 2 * 128 + 44, hence AC 02. The jump starts at byte 1 and the label
             // is at 0, so the distance is -1: doubled 2, plus 1 for backwards, gives 83 00.
             KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpJumpIfTrue, 300, label, kEnd);
         },
         {0x05, 0x22, 0xAC, 0x02, 0x83, 0x00}},
        {"16 operands: the count in an extra byte",
         [](KwScriptModuleBuilderRef b, const MinimalModule&) {
             std::vector<uindex_t> registers(16, 1);
             // Four bits cannot hold 16, so they hold 15 and the next byte carries the remaining
             // 1. The opcode 10 in the low half makes the first byte FA.
             KwScriptEmitBytecodeWithOperandsInModule(b, kKwScriptBytecodeOpAssignList, registers.data(), 16);
         },
         {0xFA, 0x01, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"a marked register keeps its low 14 bits in two bytes",
         [](KwScriptModuleBuilderRef b, const MinimalModule&) {
             // Of 0x80004005 the low 14 bits are 5. The result is 85 00 in two bytes, where a
             // plain register 5 would take a single byte.
             KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, 0x80004005u, kEnd);
         },
         {0x15, 0x85, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HandlerBytecode("com.example.encoding", c.body), c.bytes);
    }
}

// Checks the counter fixture's instructions and the table that leads from an instruction's address
// back to its source line.
TEST(ModuleBuilder, PositionsFollowTheFileAndLineOfEachInstruction) {
    LoadedModule counter(CounterModuleFile());
    ASSERT_NE(counter.module, nullptr) << counter.error;
    // Definitions 5 (RepeatCounted) and 6 (total) come from the fixture's order of declaration.
    const Bytes expected = {
        0x23, 0x01, 0x00,       // 0: assign_constant result, 0        line 1
        0x36, 0x05, 0x02, 0x00, // 3: invoke RepeatCounted, more, times line 2
        0x21, 0x02, 0x8E, 0x00, // 7: jump_if_false more, +7
        0x10, 0x91, 0x00,       // 11: jump -8                         line 3
        0x29, 0x01, 0x06,       // 14: store result, total              line 4
        0x15, 0x01,             // 17: return result
    };
    EXPECT_EQ(BytecodeOf(counter.module), expected);
    ASSERT_EQ(counter.module->source_file_count, 1u);
    EXPECT_EQ(Text(KwNameGetString(counter.module->source_files[0])), "counter.kw");
    std::vector<std::vector<uint32_t>> positions;
    for (uint32_t i = 0; i < counter.module->position_count; i++) {
        const KwScriptPosition& position = counter.module->positions[i];
        positions.push_back({position.address, position.file, position.line});
    }
    EXPECT_EQ(positions, (std::vector<std::vector<uint32_t>>{{0, 0, 1}, {3, 0, 2}, {11, 0, 3}, {14, 0, 4}}));
}

// Adding an equal record again gives back the first one's index. The checks inside the body
// compare indexes while the module is being built; those after it look at what the loaded module
// holds.
TEST(ModuleBuilder, IdenticalTypesImportsGroupsAndConstantsAreShared) {
    ModuleFile file =
        BuildModuleFile(kKwScriptModuleKindModule, "com.example.shared", [](KwScriptModuleBuilderRef b) {
            uindex_t number, x, y, foreign, optional, again;
            KwScriptAddForeignTypeToModule(b, KwSTR("KwNumberTypeInfo"), number);
            // The two handler types differ only in a parameter's name, which does not count for
            // sharing. The first one's record is kept, so its name is the one found after loading.
            x = HandlerType(b, number, {{"x", number}});
            y = HandlerType(b, number, {{"y", number}});
            EXPECT_EQ(x, y);
            // The same parameter and return type, but begun as a foreign handler type, which has
            // to stay a separate record.
            KwScriptBeginForeignHandlerTypeInModule(b, number);
            KwScriptAddParameterToHandlerTypeInModule(b, kKwScriptHandlerTypeParameterModeIn, number,
                                                      KwNAME("x"));
            KwScriptEndHandlerTypeInModule(b, foreign);
            EXPECT_NE(foreign, x);
            KwScriptAddOptionalTypeToModule(b, number, optional);
            KwScriptAddOptionalTypeToModule(b, number, again);
            EXPECT_EQ(optional, again);
            KwScriptAddForeignTypeToModule(b, KwSTR("kwnumbertypeinfo"), again); // bindings compare exactly
            EXPECT_NE(again, number);

            uindex_t dependency, first, second, other;
            KwScriptAddDependencyToModule(b, KwNAME("com.example.base"), dependency);
            // Names ignore case, so this is the same dependency as the one before, unlike the type
            // binding above, which is compared as plain text.
            KwScriptAddDependencyToModule(b, KwNAME("COM.example.BASE"), again);
            EXPECT_EQ(again, dependency);
            KwScriptImportDefinitionInModule(b, dependency, kKwScriptDefinitionKindHandler, KwNAME("f"),
                                             first);
            KwScriptImportDefinitionInModule(b, dependency, kKwScriptDefinitionKindHandler, KwNAME("f"),
                                             second);
            // The same name from the same dependency, but of another kind, so it is a second
            // import. After loading, the three import calls have left two records.
            KwScriptImportDefinitionInModule(b, dependency, kKwScriptDefinitionKindVariable, KwNAME("f"),
                                             other);
            EXPECT_EQ(first, second);
            EXPECT_NE(first, other);

            uindex_t group, same;
            // Builds the same group twice, each time adding its member twice, and expects one
            // index for both.
            for (uindex_t* result : {&group, &same}) {
                KwScriptBeginDefinitionGroupInModule(b);
                KwScriptAddDefinitionToGroupInModule(b, first);
                KwScriptAddDefinitionToGroupInModule(b, first); // ignored
                KwScriptEndDefinitionGroupInModule(b, *result);
            }
            EXPECT_EQ(group, same);

            // The first value in the constant pool. Asking for an equal string later returns this
            // index and adds nothing.
            uindex_t text = Constant(b, KwSTR("text"));
            EXPECT_EQ(Constant(b, KwSTR("text")), text);
            uindex_t list, array;
            KwScriptBeginListConstantInModule(b);
            KwScriptAddElementToListConstantInModule(b, text);
            KwScriptAddElementToListConstantInModule(b, text);
            KwScriptEndListConstantInModule(b, list);
            KwScriptBeginArrayConstantInModule(b);
            KwScriptAddElementToArrayConstantInModule(b, text, list);
            KwScriptEndArrayConstantInModule(b, array);
            // The list takes the very next index, and the array the one after it: elements are
            // references to constants already in the pool, so using the text three times makes no
            // further copies.
            EXPECT_EQ(list, text + 1);
            EXPECT_EQ(array, list + 1);
        });
    LoadedModule loaded(file);
    ASSERT_NE(loaded.module, nullptr) << loaded.error;
    KwScriptModule* module = loaded.module;
    // Index 1, because the number type was added first and the shared handler type second.
    auto* handler_type = reinterpret_cast<KwScriptHandlerType*>(module->types[1]);
    ASSERT_EQ(handler_type->parameter_name_count, 1u);
    EXPECT_EQ(Text(KwNameGetString(handler_type->parameter_names[0])), "x");
    EXPECT_EQ(module->imported_definition_count, 2u);
    ASSERT_EQ(module->value_count, 3u);
    EXPECT_EQ(test_values::Describe(module->values[1]), "[\"text\", \"text\"]");
    KwValueRef element;
    // The key was stored as "text" and is fetched as "TEXT" with the case flag false, so the
    // lookup has to ignore case. Its value must equal the pool's list.
    ASSERT_TRUE(
        KwArrayFetchValue(static_cast<KwArrayRef>(module->values[2]), false, KwNAME("TEXT"), element));
    EXPECT_TRUE(KwValueIsEqualTo(element, module->values[1]));
}

// Gives one method an argument of each form and checks the numbers the loaded module stores for
// them, in the order they were added.
TEST(ModuleBuilder, SyntaxMethodArgumentsAreEncodedByForm) {
    ModuleFile file =
        BuildModuleFile(kKwScriptModuleKindModule, "com.example.syntax", [](KwScriptModuleBuilderRef b) {
            uindex_t handler = Define(b, kKwScriptDefinitionKindForeignHandler), any;
            KwScriptAddForeignTypeToModule(b, KwSTR("KwAnyTypeInfo"), any);
            KwScriptDefineForeignHandlerInModule(b, handler, KwNAME("f"), HandlerType(b, any, {}),
                                                 KwSTR("f"));
            // Takes pool index 0, so the constant argument added below gets index 1. With an empty
            // pool that argument could not show that its index is encoded.
            Constant(b, KwSTR("first"));
            uindex_t syntax = Define(b, kKwScriptDefinitionKindSyntax);
            KwScriptBeginSyntaxInModule(b, syntax, KwNAME("S"));
            KwScriptBeginSyntaxMethodInModule(b, handler);
            KwScriptAddArgumentToSyntaxMethodInModule(b, 7);
            // The same number, 3, goes through the first and the second form and must be stored as
            // two different values, 8 and 12, or a reader could not tell the forms apart.
            KwScriptAddFirstFormArgumentToSyntaxMethodInModule(b, 3);
            KwScriptAddSecondFormArgumentToSyntaxMethodInModule(b, 3);
            KwScriptAddThirdFormArgumentToSyntaxMethodInModule(b, 2, 5);
            KwScriptAddConstantArgumentToSyntaxMethodInModule(b, KwSTR("second")); // pool index 1
            KwScriptEndSyntaxInModule(b);
        });
    LoadedModule loaded(file);
    ASSERT_NE(loaded.module, nullptr) << loaded.error;
    // The handler was declared first and the syntax second, so the syntax is definition 1 and its
    // method refers to handler 0.
    auto* syntax = reinterpret_cast<KwScriptSyntaxDefinition*>(loaded.module->definitions[1]);
    ASSERT_EQ(syntax->method_count, 1u);
    const KwScriptSyntaxMethod& method = syntax->methods[0];
    EXPECT_EQ(method.handler, 0u);
    EXPECT_EQ(std::vector<uint32_t>(method.arguments, method.arguments + method.argument_count),
              (std::vector<uint32_t>{7, 8, 12, 38, 6}));
}

// Each body makes the builder refuse the module: ending it writes nothing.
TEST(ModuleBuilder, RefusesTheWholeModuleOnTheFirstBadCall) {
    struct Case {
        const char* what;
        MinimalBody body;
    };
    // The bodies run inside the minimal module's open handler and ignore what the calls report;
    // the refusal shows when the module is ended. Each is otherwise complete, so that its one bad
    // step is what causes it.
    const Case cases[] = {
        {"the same definition defined twice",
         [](KwScriptModuleBuilderRef b, const MinimalModule& m) {
             // The minimal module has already defined this variable, so the new name does not
             // help.
             KwScriptDefineVariableInModule(b, m.variable, KwNAME("again"), m.any);
         }},
        {"a declared definition never defined",
         [](KwScriptModuleBuilderRef b, const MinimalModule&) {
             Define(b, kKwScriptDefinitionKindVariable);
         }},
        {"a jump to a label never placed",
         [](KwScriptModuleBuilderRef b, const MinimalModule&) {
             uindex_t label;
             KwScriptNewLabelInModule(b, label);
             KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpJump, label, kEnd);
         }},
        {"a jump to a label after the last instruction",
         [](KwScriptModuleBuilderRef b, const MinimalModule&) {
             uindex_t label;
             KwScriptNewLabelInModule(b, label);
             KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpJump, label, kEnd);
             // The label has a place, but no instruction starts there: the jump would lead past
             // the end of the code.
             KwScriptPlaceLabelInModule(b, label);
         }},
        {"a label placed twice",
         [](KwScriptModuleBuilderRef b, const MinimalModule&) {
             uindex_t label;
             KwScriptNewLabelInModule(b, label);
             KwScriptPlaceLabelInModule(b, label);
             KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kEnd);
             // An instruction stands between the two places, so they are different addresses and
             // the label would be ambiguous.
             KwScriptPlaceLabelInModule(b, label);
             KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kEnd);
         }},
        {"a jump farther than two bytes reach",
         [](KwScriptModuleBuilderRef b, const MinimalModule& m) {
             uindex_t label;
             KwScriptNewLabelInModule(b, label);
             KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpJump, label, kEnd);
             // The label ends up 3 + 2800 * 3 = 8403 bytes from the jump. Doubled for the sign bit
             // that is 16806, more than the 16383 that two bytes of 7 bits can hold.
             for (int i = 0; i < 2800; i++) // three bytes each
                 KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpAssignConstant, 0, m.pool_zero, kEnd);
             KwScriptPlaceLabelInModule(b, label);
             KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kEnd);
         }},
        {"label 0",
         [](KwScriptModuleBuilderRef b, const MinimalModule&) {
             KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpJump, 0, kEnd);
         }},
        {"a constant beyond the pool",
         [](KwScriptModuleBuilderRef b, const MinimalModule&) {
             // The pool holds its first constant at index 0, so index 1 is the nearest one outside
             // it.
             KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpAssignConstant, 0, 1, kEnd);
         }},
        {"invoking a variable",
         [](KwScriptModuleBuilderRef b, const MinimalModule& m) {
             KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpInvoke, m.variable, 0, kEnd);
         }},
        {"storing into a constant",
         [](KwScriptModuleBuilderRef b, const MinimalModule& m) {
             // The same constant may be fetched, as the operand helper below does; storing needs a
             // variable.
             KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpStore, 0, m.constant, kEnd);
         }},
        {"fetching a declared type",
         [](KwScriptModuleBuilderRef b, const MinimalModule& m) {
             // The type is defined properly after its use, so the module has no undefined
             // definition left. What is refused is fetching something of this kind.
             uindex_t type = Define(b, kKwScriptDefinitionKindType);
             KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpFetch, 0, type, kEnd);
             KwScriptDefineTypeInModule(b, type, KwNAME("t"), m.any);
         }},
        {"opcode 13",
         [](KwScriptModuleBuilderRef b, const MinimalModule&) {
             // The number 13 would fit the four bits of an opcode, but it names no instruction.
             KwScriptEmitBytecodeInModule(b, 13, kEnd);
         }},
        {"257 operands",
         [](KwScriptModuleBuilderRef b, const MinimalModule&) {
             std::vector<uindex_t> registers(257, 0);
             KwScriptEmitBytecodeWithOperandsInModule(b, kKwScriptBytecodeOpAssignList, registers.data(),
                                                      257);
         }},
        {"a parameter after a local",
         [](KwScriptModuleBuilderRef b, const MinimalModule& m) {
             uindex_t local, parameter;
             // Parameters have to come before the handler's other variables, so the local added
             // here rules out the parameter that follows.
             KwScriptAddVariableToHandlerInModule(b, KwNAME("local"), m.any, local);
             KwScriptAddParameterToHandlerInModule(b, parameter);
         }},
        {"a second handler begun inside the first",
         [](KwScriptModuleBuilderRef b, const MinimalModule& m) {
             // Properly declared and given a valid type, so what is wrong is that the enclosing
             // handler is still open.
             uindex_t other = Define(b, kKwScriptDefinitionKindHandler);
             KwScriptBeginHandlerInModule(b, other, KwNAME("other"), HandlerType(b, m.any, {}), 0);
         }},
        {"an array key that is no string",
         [](KwScriptModuleBuilderRef b, const MinimalModule& m) {
             KwScriptBeginArrayConstantInModule(b);
             // The constant is in the pool and would do as the element's value; it is its use as
             // the key that is refused.
             KwScriptAddElementToArrayConstantInModule(b, m.pool_zero, m.pool_zero);
             uindex_t array;
             KwScriptEndArrayConstantInModule(b, array);
         }},
        {"a list constant left open",
         [](KwScriptModuleBuilderRef b, const MinimalModule&) { KwScriptBeginListConstantInModule(b); }},
        {"exporting a definition not yet defined",
         [](KwScriptModuleBuilderRef b, const MinimalModule& m) {
             uindex_t variable = Define(b, kKwScriptDefinitionKindVariable);
             // The variable is defined on the next line, so it is the order that is refused: a
             // definition can be exported only once it has its contents.
             KwScriptExportDefinitionInModule(b, variable);
             KwScriptDefineVariableInModule(b, variable, KwNAME("w"), m.any);
         }},
        {"a type index beyond the table",
         [](KwScriptModuleBuilderRef b, const MinimalModule&) {
             uindex_t variable = Define(b, kKwScriptDefinitionKindVariable);
             KwScriptDefineVariableInModule(b, variable, KwNAME("w"), 1000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(MinimalModuleFile("com.example.refused", c.body).empty());
    }
    // The counterpart: the same module with a body that adds nothing is written. This shows that
    // the empty results above come from the bodies and not from the minimal module itself.
    EXPECT_FALSE(MinimalModuleFile("com.example.refused", [](KwScriptModuleBuilderRef, const MinimalModule&) {
                 }).empty());
}

// The operands each position of an instruction takes in the minimal module: a label placed before
// the instruction, register 0, the pool's first constant and definitions of the right kinds.
std::vector<uindex_t> OperandsFor(uint32_t op, uindex_t count, const MinimalModule& m, uindex_t label) {
    std::vector<uindex_t> operands;
    for (uindex_t p = 0; p < count; p++) {
        switch (KwScriptGetBytecodeOperandKind(op, p)) {
        case kKwScriptBytecodeOperandKindLabel:
            operands.push_back(label);
            break;
        case kKwScriptBytecodeOperandKindConstant:
            operands.push_back(m.pool_zero);
            break;
        case kKwScriptBytecodeOperandKindFetchableDefinition:
            operands.push_back(m.constant);
            break;
        case kKwScriptBytecodeOperandKindVariableDefinition:
            operands.push_back(m.variable);
            break;
        case kKwScriptBytecodeOperandKindInvokableDefinition:
            operands.push_back(m.handler);
            break;
        // Covers the kinds without a case of their own, which are given register 0.
        default:
            operands.push_back(0);
        }
    }
    return operands;
}

// The same instruction encoded by hand, its labels pointing at itself.
Bytes Encoded(uint32_t op, const std::vector<uindex_t>& operands) {
    Bytes bytes = {uint8_t(op | operands.size() << 4)};
    for (uindex_t p = 0; p < operands.size(); p++)
        if (KwScriptGetBytecodeOperandKind(op, p) == kKwScriptBytecodeOperandKindLabel)
            bytes.insert(bytes.end(), {0x80, 0x00});
        else
            bytes.push_back(uint8_t(operands[p]));
    return bytes;
}

// Tries each opcode with 0 to 4 operands. The shared arity check says what to expect; then the
// builder must agree with it, and so must the validator, which judges the refused forms from bytes
// written by hand.
TEST(ModuleBuilder, AcceptsExactlyWhatTheValidatorAccepts) {
    for (uint32_t op = 0; op <= kKwScriptBytecodeOpReset; op++)
        for (uindex_t count = 0; count <= 4; count++) {
            SCOPED_TRACE(testing::Message()
                         << KwScriptBytecodeOpName(op) << " with " << count << " operands");
            bool accepted = KwScriptCheckBytecodeArity(op, count);
            // Declared outside the body, which fills it in while the module is built: the same
            // operands are needed again when a refused instruction is encoded by hand.
            std::vector<uindex_t> operands;
            ModuleFile built = MinimalModuleFile("com.example.arity", [&](KwScriptModuleBuilderRef b,
                                                                          const MinimalModule& m) {
                uindex_t label;
                KwScriptNewLabelInModule(b, label);
                // Placed directly before the instruction, so a label operand has distance 0, as in
                // the encoding by hand.
                KwScriptPlaceLabelInModule(b, label);
                operands = OperandsFor(op, count, m, label);
                KwScriptEmitBytecodeWithOperandsInModule(b, op, operands.data(), count);
                KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kEnd);
            });
            EXPECT_EQ(!built.empty(), accepted);
            // An accepted instruction has to pass validation too, or the builder would let through
            // what the validator then rejects.
            if (accepted) {
                LoadedModule loaded(built);
                ASSERT_NE(loaded.module, nullptr) << loaded.error;
                EXPECT_EQ(UsabilityOf(loaded.module), "usable");
                continue;
            }
            // What the builder refuses, written by hand, fails validation.
            LoadedModule loaded(
                MinimalModuleFile("com.example.arity", [](KwScriptModuleBuilderRef b, const MinimalModule&) {
                    KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kEnd);
                }));
            ASSERT_NE(loaded.module, nullptr) << loaded.error;
            Bytes code = Encoded(op, operands);
            // The return without operands, which the built version also has after its instruction,
            // so the code ends properly and the instruction before it is what is judged.
            code.push_back(0x05);
            ReplaceBytecode(loaded.module, code);
            EXPECT_EQ(UsabilityOf(loaded.module), "com.example.arity is not valid - malformed bytecode");
        }
}

} // namespace
