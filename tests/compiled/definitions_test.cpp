// A loaded module from outside: exports by name, their signatures, name lists, the names messages
// show, and the text of its interface.
#include "compiled-test-support.h"

#include <string>
#include <vector>

namespace {

using test_values::Describe;
using test_values::Text;

std::string NameText(KwNameRef name) { return Text(KwNameGetString(name)); }

// Export names are found in any letter case, so "TOTAL" finds total. The lookups for one kind
// refuse a name that belongs to another kind: "total" is a variable and not a handler, "changed"
// an event and not a property.
TEST(Definitions, ExportsAreFoundByNameAndKind) {
    LoadedModule counter(CounterModuleFile());
    ASSERT_NE(counter.module, nullptr) << counter.error;
    struct Case {
        // The four lookups share one signature, which lets a single table drive them all.
        bool (*lookup)(KwScriptModuleRef, KwNameRef, KwScriptDefinition*&);
        const char* name;
        uint32_t kind; // 0: not found
    };
    const Case cases[] = {
        {KwScriptLookupDefinitionInModule, "TOTAL", kKwScriptDefinitionKindVariable},
        {KwScriptLookupDefinitionInModule, "absent", 0},
        {KwScriptLookupHandlerDefinitionInModule, "countdown", kKwScriptDefinitionKindHandler},
        {KwScriptLookupHandlerDefinitionInModule, "total", 0},
        {KwScriptLookupPropertyDefinitionInModule, "Count", kKwScriptDefinitionKindProperty},
        {KwScriptLookupPropertyDefinitionInModule, "changed", 0},
        {KwScriptLookupEventDefinitionInModule, "changed", kKwScriptDefinitionKindEvent},
        {KwScriptLookupEventDefinitionInModule, "count", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KwScriptDefinition* definition = nullptr;
        EXPECT_EQ(c.lookup(counter.module, KwNAME(c.name), definition), c.kind != 0);
        // The definition is read only after an expected success, since it stays null when a lookup
        // finds nothing.
        if (c.kind != 0) {
            EXPECT_EQ(definition->kind, c.kind);
        }
    }
    KwScriptModuleRef builtin;
    ASSERT_TRUE(KwScriptLookupModule(KwNAME("__builtin__"), builtin));
    // The lookup for handlers covers foreign handlers too, although the list of handler names
    // further down leaves them out.
    KwScriptDefinition* handler;
    EXPECT_TRUE(KwScriptLookupHandlerDefinitionInModule(builtin, KwNAME("Throw"), handler)); // a foreign one
}

// The order of steps matters: the first query must come before the usability check and fail, and
// all later ones need the check to have passed.
TEST(Definitions, SignaturesAreThoseOfAUsableModule) {
    LoadedModule accessors(
        BuildModuleFile(kKwScriptModuleKindLibrary, "com.example.accessors", [](KwScriptModuleBuilderRef b) {
            BuiltinImports builtins = ImportBuiltins(b);
            // Indexes are reserved first, so that the property can refer to both accessors by
            // index.
            uindex_t getter = Define(b, kKwScriptDefinitionKindHandler),
                     setter = Define(b, kKwScriptDefinitionKindHandler);
            KwScriptBeginHandlerInModule(b, getter, KwNAME("get"), HandlerType(b, builtins.number, {}), 0);
            // The bodies only return, because the test reads signatures and runs neither accessor.
            KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kKwScriptEndOfOperands);
            KwScriptEndHandlerInModule(b);
            KwScriptBeginHandlerInModule(b, setter, KwNAME("set"),
                                         HandlerType(b, builtins.undefined, {{"value", builtins.string}}), 0);
            KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kKwScriptEndOfOperands);
            KwScriptEndHandlerInModule(b);
            uindex_t property = Define(b, kKwScriptDefinitionKindProperty);
            // The getter returns a number and the setter takes a string. With two different types,
            // a query that mixed them up would be noticed.
            KwScriptDefinePropertyInModule(b, property, KwNAME("both"), getter, setter);
            KwScriptExportDefinitionInModule(b, property);
        }));
    LoadedModule counter(CounterModuleFile());
    KwTypeInfoRef getter, setter, signature;
    EXPECT_FALSE(
        KwScriptQueryPropertyOfModule(counter.module, KwNAME("count"), getter, setter)); // not usable
    // UsabilityOf runs the check that makes the signatures available, so it does more than report
    // a state.
    ASSERT_EQ(UsabilityOf(counter.module), "usable");
    ASSERT_EQ(UsabilityOf(accessors.module), "usable");

    ASSERT_TRUE(KwScriptQueryPropertyOfModule(counter.module, KwNAME("count"), getter, setter));
    EXPECT_EQ(getter, kKwNumberTypeInfo);
    EXPECT_EQ(setter, nullptr); // read-only
    // The getter's type is what its handler returns, the setter's type is that of the handler's
    // parameter.
    ASSERT_TRUE(KwScriptQueryPropertyOfModule(accessors.module, KwNAME("both"), getter, setter));
    EXPECT_EQ(getter, kKwNumberTypeInfo);
    EXPECT_EQ(setter, kKwStringTypeInfo);
    // The name exists, but as a variable, so the property query fails.
    EXPECT_FALSE(KwScriptQueryPropertyOfModule(counter.module, KwNAME("total"), getter, setter));

    // For an event, the signature is a handler type whose parameters are those of the event.
    ASSERT_TRUE(KwScriptQueryEventOfModule(counter.module, KwNAME("changed"), signature));
    ASSERT_EQ(KwHandlerTypeInfoGetParameterCount(signature), 1u);
    EXPECT_EQ(KwHandlerTypeInfoGetParameterType(signature, 0), kKwNumberTypeInfo);
    ASSERT_TRUE(KwScriptQueryHandlerSignatureOfModule(counter.module, KwNAME("countDown"), signature));
    EXPECT_EQ(KwHandlerTypeInfoGetReturnType(signature), kKwNumberTypeInfo);
    // Changed has a signature as an event, yet the handler query refuses it.
    EXPECT_FALSE(KwScriptQueryHandlerSignatureOfModule(counter.module, KwNAME("changed"), signature));
}

// Each list holds only the exports of its own kind, written with the letter case of their
// definitions.
TEST(Definitions, NameListsFollowTheExports) {
    LoadedModule counter(CounterModuleFile());
    KwScriptModuleRef builtin;
    ASSERT_TRUE(KwScriptLookupModule(KwNAME("__builtin__"), builtin));
    struct Case {
        bool (*list)(KwScriptModuleRef, KwProperListRef&);
        KwScriptModuleRef module;
        const char* names;
    };
    const Case cases[] = {
        {KwScriptListDependencyNamesOfModule, counter.module, "[__builtin__]"},
        {KwScriptListPropertyNamesOfModule, counter.module, "[count]"},
        {KwScriptListEventNamesOfModule, counter.module, "[changed]"},
        {KwScriptListHandlerNamesOfModule, counter.module, "[countDown]"},
        {KwScriptListHandlerNamesOfModule, builtin, "[]"}, // foreign handlers are not listed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        KwProperListRef names;
        ASSERT_TRUE(c.list(c.module, names));
        EXPECT_EQ(Describe(names), c.names);
        // Every call creates a new list that the caller must release.
        KwValueRelease(names);
    }
}

TEST(Definitions, MessagesNameDefinitionsParametersAndRegisters) {
    LoadedModule counter(CounterModuleFile());
    ASSERT_EQ(UsabilityOf(counter.module), "usable");
    // ExportNamed gives the common base of all definitions. The cast holds because countDown is a
    // bytecode handler; a foreign handler needs its own type.
    auto* handler = reinterpret_cast<KwScriptHandlerDefinition*>(ExportNamed(counter.module, "countDown"));
    EXPECT_EQ(NameText(KwScriptGetNameOfDefinitionInModule(counter.module, &handler->base)), "countDown");
    EXPECT_EQ(NameText(KwScriptGetNameOfParameterOfHandlerInModule(counter.module, &handler->base, 0)),
              "times");
    // An index past the last parameter gives the empty name and no failure, so messages can ask
    // without checking the range.
    EXPECT_EQ(KwScriptGetNameOfParameterOfHandlerInModule(counter.module, &handler->base, 1), kKwEmptyName);
    // Registers count the parameters first, so "times" is register 0. The next one is named
    // "result", and register 2 has no name, which gives an empty string.
    const char* const registers[] = {"times", "result", ""};
    for (uint32_t i = 0; i < 3; i++)
        EXPECT_EQ(NameText(KwScriptGetNameOfRegisterOfHandlerInModule(counter.module, handler, i)),
                  registers[i]);
    // Messages use the same word for foreign and bytecode handlers.
    EXPECT_STREQ(KwScriptDefinitionKindWord(kKwScriptDefinitionKindForeignHandler), "handler");
    EXPECT_STREQ(KwScriptDefinitionKindWord(kKwScriptDefinitionKindDefinitionGroup), "group");
    // A kind outside the known ones still gets a word to print.
    EXPECT_STREQ(KwScriptDefinitionKindWord(11), "unknown");
}

// Neither module is checked for usability first, so the text comes from the loaded definitions
// alone. The property count and the event changed do not appear in it, and neither does the
// dependency on __builtin__, although the name lists above report all three.
TEST(Definitions, InterfacesListWhatModulesUseAndExport) {
    LoadedModule counter(CounterModuleFile());
    LoadedModule user(UserModuleFile());
    EXPECT_EQ(Interface(counter.module), "import module com.example.counter\n"
                                         "  variable total as number\n"
                                         "  constant start\n"
                                         "  type Color is number\n"
                                         "  handler countDown(in times as uint) returns number\n"
                                         "end module\n");
    EXPECT_EQ(Interface(user.module), "import module com.example.user\n"
                                      "  use com.example.counter\n"
                                      "  handler run() returns number\n"
                                      "end module\n");
}

} // namespace
