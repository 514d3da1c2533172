// The check of a module's bytecode: what passes, what is malformed, and the frames it sizes.
#include "compiled-test-support.h"

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Ends the operand list of each emit call below. The lists differ in length and no count is
// passed, so a call without it would not mark where its operands stop.
constexpr uindex_t kEnd = kKwScriptEndOfOperands;

// The modules here declare their handler last.
KwScriptHandlerDefinition* HandlerOf(KwScriptModuleRef module) {
    // The cast checks no kind, and an empty table would make the index wrap round, so a module
    // built here must define at least one thing and define its handler after everything else.
    return reinterpret_cast<KwScriptHandlerDefinition*>(module->definitions[module->definition_count - 1]);
}

// The bytes stand for the whole of handler "h" of the minimal module: variable 0, constant 1,
// handler 2, one constant in the pool, a handler of no parameters or locals.
TEST(Validation, HandlersDecodeWithinTheirRangeAndReachNothingOutsideTheModule) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool valid;
        // The expected frame size, one more than the highest register named: a return of register
        // 3 needs registers 0 to 3, so 4. It is compared for valid rows only; the others hold a 0
        // that is not read.
        uint32_t slots;
    };
    const Case cases[] = {
        {"return", {0x05}, true, 0},
        {"return of register 3", {0x15, 0x03}, true, 4},
        {"reset of nothing", {0x0C, 0x05}, true, 0},
        {"an opcode above 12, passed over", {0x3E, 0x01, 0x02, 0x03, 0x05}, true, 0},
        {"a jump to itself", {0x10, 0x80, 0x00}, true, 0},
        {"a jump to the next instruction", {0x10, 0x86, 0x00, 0x05}, true, 0},
        {"fetch of the constant definition", {0x28, 0x00, 0x01, 0x05}, true, 1},
        {"an operand past the end", {0x15}, false, 0},
        {"the last operand past the end", {0x05, 0x24, 0x01}, false, 0},
        {"an unknown opcode's count past the end", {0x05, 0xFD}, false, 0},
        {"assign_array of two operands", {0x2B, 0x00, 0x01, 0x05}, false, 0},
        {"assign of three operands", {0x34, 0x00, 0x01, 0x02, 0x05}, false, 0},
        {"a jump into its own operands", {0x10, 0x82, 0x00, 0x05}, false, 0},
        {"a jump past the handler", {0x10, 0x88, 0x00, 0x05}, false, 0},
        {"a jump before the handler", {0x10, 0x83, 0x00}, false, 0},
        {"a constant beyond the pool", {0x23, 0x00, 0x01, 0x05}, false, 0},
        {"a definition beyond the table", {0x28, 0x00, 0x03, 0x05}, false, 0},
        {"a register beyond what a frame can count", {0x15, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, false, 0},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since all rows share the same assertions.
        SCOPED_TRACE(c.what);
        LoadedModule loaded(
            MinimalModuleFile("com.example.valid", [](KwScriptModuleBuilderRef b, const MinimalModule&) {
                // A lone return lets the module build and load normally. It is only a placeholder,
                // replaced by the row's bytes below.
                KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kEnd);
            }));
        ASSERT_NE(loaded.module, nullptr) << loaded.error;
        // The bytes are swapped after loading and before the first question about usability, so
        // the verdict is on the row's bytes and not on the placeholder.
        ReplaceBytecode(loaded.module, c.bytes);
        if (!c.valid) {
            EXPECT_EQ(UsabilityOf(loaded.module), "com.example.valid is not valid - malformed bytecode");
            // Asked again after the failure, a malformed module must still answer that it is
            // unusable.
            EXPECT_FALSE(KwScriptModuleIsUsable(loaded.module));
            continue;
        }
        // This has to come before the slot count is read, because the frame is sized by the check.
        // A failure here ends the whole test, so later rows do not run.
        ASSERT_EQ(UsabilityOf(loaded.module), "usable");
        EXPECT_EQ(HandlerOf(loaded.module)->slot_count, c.slots);
    }
}

TEST(Validation, AHandlerRangeOutsideTheBytecodeIsMalformed) {
    LoadedModule loaded(
        MinimalModuleFile("com.example.range", [](KwScriptModuleBuilderRef b, const MinimalModule&) {
            KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kEnd);
        }));
    ASSERT_NE(loaded.module, nullptr) << loaded.error;
    // One past the end is the smallest overrun. The handler's own instruction stays well formed,
    // so the range alone must cause the rejection.
    HandlerOf(loaded.module)->finish_address = loaded.module->bytecode_count + 1;
    EXPECT_EQ(UsabilityOf(loaded.module), "com.example.range is not valid - malformed bytecode");
}

// Variables and constants alternate in the definition table, so a definition's index and a
// variable's slot differ and cannot be mistaken for one another.
TEST(Validation, FramesCountParametersLocalsAndRegistersAndVariablesAreNumbered) {
    ModuleFile file =
        BuildModuleFile(kKwScriptModuleKindModule, "com.example.frames", [](KwScriptModuleBuilderRef b) {
            uindex_t any, first, second, local, variables[3];
            KwScriptAddForeignTypeToModule(b, KwSTR("KwAnyTypeInfo"), any);
            for (uindex_t& variable : variables) {
                variable = Define(b, kKwScriptDefinitionKindVariable);
                KwScriptDefineVariableInModule(b, variable, KwNAME("v"), any);
                Define(b, kKwScriptDefinitionKindConstant); // numbered apart from the variables
                // Relies on the two definitions above being consecutive: variables take indexes 0,
                // 2 and 4, constants 1, 3 and 5, and the handler comes last as HandlerOf needs.
                KwScriptDefineConstantInModule(b, variable + 1, KwNAME("c"),
                                               IntegerConstant(b, int32_t(variable)));
            }
            uindex_t handler = Define(b, kKwScriptDefinitionKindHandler);
            KwScriptBeginHandlerInModule(b, handler, KwNAME("h"),
                                         HandlerType(b, any, {{"a", any}, {"b", any}}), 0);
            KwScriptAddParameterToHandlerInModule(b, first);
            KwScriptAddParameterToHandlerInModule(b, second);
            KwScriptAddVariableToHandlerInModule(b, KwNAME("local"), any, local);
            // Locals carry on the numbering of the parameters: those take 0 and 1, so the first
            // local is 2.
            EXPECT_EQ(local, 2u);
            // Naming register 5 is enough to make the frame hold six registers, 0 to 5, though the
            // other five are never used.
            KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, 5, kEnd);
            KwScriptEndHandlerInModule(b);
        });
    LoadedModule loaded(file);
    ASSERT_NE(loaded.module, nullptr) << loaded.error;
    ASSERT_EQ(UsabilityOf(loaded.module), "usable");
    // Two parameters, one local and six registers make 9: the registers are counted on top of the
    // parameters and locals, not shared with them.
    EXPECT_EQ(HandlerOf(loaded.module)->slot_count, 2u + 1u + 6u);
    EXPECT_EQ(KwScriptStateOf(loaded.module).variable_count, 3u);
    // Definitions 0, 2 and 4 must have slots 0, 1 and 2; counting the constants between them would
    // give 0, 2 and 4.
    for (uint32_t i = 0; i < 3; i++)
        EXPECT_EQ(
            reinterpret_cast<KwScriptVariableDefinition*>(loaded.module->definitions[2 * i])->slot_index, i);
}

} // namespace
