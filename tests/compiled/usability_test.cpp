// The usability check: dependencies, imports, type infos, and the instances it makes on the way.
#include "compiled-test-support.h"

#include <string>

namespace {

using test_values::Text;

// A module whose only content is what the body adds.
ModuleFile ModuleWith(const char* name, const ModuleBuild& body) {
    return BuildModuleFile(kKwScriptModuleKindModule, name, body);
}

// The returned function keeps only the pointer to the name, so the text must live until the module
// is built; the tests pass string literals.
ModuleBuild DependsOn(const char* dependency) {
    return [dependency](KwScriptModuleBuilderRef b) {
        uindex_t index;
        KwScriptAddDependencyToModule(b, KwNAME(dependency), index);
    };
}

// The first word tells a named type from an alias, so a test comparing the text checks the kind of
// type as well as its name.
std::string NameOfType(KwTypeInfoRef type) {
    if (KwTypeInfoIsNamed(type))
        return "named " + Text(KwNameGetString(KwNamedTypeInfoGetName(type)));
    if (KwTypeInfoIsAlias(type))
        return "alias " + Text(KwNameGetString(KwAliasTypeInfoGetName(type)));
    return "anonymous";
}

// The external definition of the module that imports the name.
KwScriptDefinition* ImportedAs(KwScriptModuleRef module, const char* name) {
    for (uint32_t i = 0; i < module->definition_count; i++) {
        auto* external = reinterpret_cast<KwScriptExternalDefinition*>(module->definitions[i]);
        // The cast above is made before the kind is known, so the kind is tested first and index
        // is read only for external definitions. That index leads to the module's imported
        // definitions, where the name is kept.
        if (external->base.kind == kKwScriptDefinitionKindExternal &&
            KwNameIsEqualTo(module->imported_definitions[external->index].name, KwNAME(name)))
            return &external->base;
    }
    // Null when the module doesn't import the name, which the tests check before using the result.
    return nullptr;
}

// The type info of the defined type entry that names the definition.
KwTypeInfoRef TypeInfoOfDefinition(KwScriptModuleRef module, KwScriptDefinition* definition) {
    for (uint32_t i = 0; i < module->type_count; i++) {
        auto* entry = reinterpret_cast<KwScriptDefinedType*>(module->types[i]);
        if (entry->base.kind == kKwScriptTypeKindDefined && entry->index < module->definition_count &&
            module->definitions[entry->index] == definition)
            return entry->base.typeinfo;
    }
    return nullptr;
}

TEST(Usability, DependencyCyclesFailAndLeaveNoModuleMarked) {
    // Each of these loads although its dependency is not loaded yet or is itself; dependencies are
    // followed only by the usability check.
    LoadedModule a(ModuleWith("com.example.a", DependsOn("com.example.b")));
    LoadedModule b(ModuleWith("com.example.b", DependsOn("com.example.a")));
    // The name is spelled in another case, so the cycle is found only if dependencies are matched
    // caselessly.
    LoadedModule self(ModuleWith("com.example.self", DependsOn("com.example.SELF")));
    ASSERT_NE(a.module, nullptr);
    ASSERT_NE(b.module, nullptr);
    EXPECT_EQ(UsabilityOf(a.module), "cyclic module dependency");
    // The check went from a to b and back to a. Both must end with no flags set, so that the check
    // of b below starts afresh and reports the cycle by itself.
    EXPECT_EQ(KwScriptStateOf(a.module).flags, 0u);
    EXPECT_EQ(KwScriptStateOf(b.module).flags, 0u);
    EXPECT_EQ(UsabilityOf(b.module), "cyclic module dependency");
    EXPECT_EQ(UsabilityOf(self.module), "cyclic module dependency");
}

TEST(Usability, FailuresNameTheModuleAndWhatIsMissing) {
    // These two stay loaded through the whole table, because some of its cases depend on them by
    // name.
    LoadedModule widget(WidgetModuleFile());
    // Loads without trouble and fails only when checked, which lets a case below reach a failure
    // inside a dependency.
    LoadedModule lonely(ModuleWith("com.example.lonely", DependsOn("com.example.absent")));
    auto importing = [](KwScriptDefinitionKind kind, const char* name) {
        // Captures by value, since the function returned is called after importing has ended.
        return [kind, name](KwScriptModuleBuilderRef b) {
            uindex_t builtin, definition;
            KwScriptAddDependencyToModule(b, KwNAME("__builtin__"), builtin);
            KwScriptImportDefinitionInModule(b, builtin, kind, KwNAME(name), definition);
        };
    };
    auto foreign_type = [](const char* binding) {
        return [binding](KwScriptModuleBuilderRef b) {
            uindex_t type;
            KwScriptAddForeignTypeToModule(b, KwSTR(binding), type);
        };
    };
    struct Case {
        ModuleBuild body;
        const char* message;
    };
    // Most messages name com.example.x, the module checked, but the case that depends on lonely
    // names lonely, where the failure arose. RepeatCounted is a foreign handler, which the kind
    // mismatch reports simply as handler.
    const Case cases[] = {
        {DependsOn("com.example.absent"),
         "com.example.x not usable - dependent module not found com.example.absent"},
        {DependsOn("com.example.widget"),
         "com.example.x not usable - depends on widget module com.example.widget"},
        {DependsOn("com.example.lonely"),
         "com.example.lonely not usable - dependent module not found com.example.absent"},
        {importing(kKwScriptDefinitionKindHandler, "Nothing"),
         "com.example.x not usable - __builtin__.Nothing not found"},
        {importing(kKwScriptDefinitionKindVariable, "RepeatCounted"),
         "com.example.x not usable - __builtin__.RepeatCounted expected to be variable, but is handler"},
        {importing(kKwScriptDefinitionKindHandler, "number"),
         "com.example.x not usable - __builtin__.number expected to be handler, but is type"},
        {importing(kKwScriptDefinitionKindHandler, "RepeatCounted"), "usable"}, // a foreign handler will do
        {foreign_type("KwNoSuchTypeInfo"),
         "com.example.x not usable - unable to resolve foreign type 'KwNoSuchTypeInfo'"},
        // The C library's function is not the program's.
        {foreign_type("getpid"), "com.example.x not usable - unable to resolve foreign type 'getpid'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case uses the same module name, so the module must be released before the next case
        // loads its own.
        LoadedModule loaded(ModuleWith("com.example.x", c.body));
        ASSERT_NE(loaded.module, nullptr) << loaded.error;
        EXPECT_EQ(UsabilityOf(loaded.module), c.message);
    }
}

TEST(Usability, ImportsBindToWhatTheirModulesDefine) {
    // Must be loaded before the user module is checked, because dependencies are looked up among
    // the loaded modules.
    LoadedModule counter(CounterModuleFile());
    LoadedModule user(UserModuleFile());
    ASSERT_NE(user.module, nullptr) << user.error;
    ASSERT_EQ(UsabilityOf(user.module), "usable");
    // Nobody checked the counter directly; checking the user module made it usable on the way.
    EXPECT_TRUE(KwScriptModuleIsUsable(counter.module));

    // Turns an index into a module's type table into the type info behind it.
    auto type_of = [](KwScriptModuleRef module, uint32_t type) { return module->types[type]->typeinfo; };
    KwScriptDefinition* number = ImportedAs(user.module, "number");
    ASSERT_NE(number, nullptr);
    // Compared as a pointer: the import leads to the builtin type info itself, not to a copy or an
    // alias.
    EXPECT_EQ(TypeInfoOfDefinition(user.module, number), kKwNumberTypeInfo);

    // An exported record type is a named type of the module; its importers see that very type.
    KwTypeInfoRef point = TypeInfoOfDefinition(counter.module, ExportNamed(counter.module, "Point"));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(NameOfType(point), "named com.example.counter.Point");
    EXPECT_TRUE(KwTypeInfoIsRecord(KwNamedTypeInfoGetBoundTypeInfo(point)));
    // Again the same pointer, so a value made as a Point in one module has the very type that the
    // other expects.
    EXPECT_EQ(TypeInfoOfDefinition(user.module, ImportedAs(user.module, "Point")), point);
    // Found by its position, second from the end, so the kind is asserted next, before the type
    // field is relied on. A change to the definitions at the end of the user module would move it.
    auto* origin = reinterpret_cast<KwScriptVariableDefinition*>(
        user.module->definitions[user.module->definition_count - 2]);
    ASSERT_EQ(origin->base.kind, kKwScriptDefinitionKindVariable);
    EXPECT_EQ(type_of(user.module, origin->type), point);

    // A type exported as another named type becomes an alias of that name.
    KwTypeInfoRef color = TypeInfoOfDefinition(counter.module, ExportNamed(counter.module, "Color"));
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(NameOfType(color), "alias com.example.counter.Color");
    // The alias has a name of its own but leads straight to the number type.
    EXPECT_EQ(KwAliasTypeInfoGetTarget(color), kKwNumberTypeInfo);

    // Handler and variable imports resolve to the counter's own definitions.
    for (const char* name : {"countDown", "total"}) {
        SCOPED_TRACE(name);
        KwScriptDefinition* external = ImportedAs(user.module, name);
        ASSERT_NE(external, nullptr);
        // Gives both the module and the definition within it, and both have to be the counter's.
        KwScriptImportBinding target = KwScriptResolveDefinitionInModule(user.module, external);
        EXPECT_EQ(target.module, counter.module);
        EXPECT_EQ(target.definition, ExportNamed(counter.module, name));
    }
}

// Three modules in a row: last imports from relay, which imports from "__builtin__" and exports
// that import again. Resolving must follow the chain to its end and not stop at relay's external
// definition.
TEST(Usability, ReexportedImportsResolveToTheirOrigin) {
    LoadedModule relay(ModuleWith("com.example.relay", [](KwScriptModuleBuilderRef b) {
        uindex_t builtin, repeat;
        KwScriptAddDependencyToModule(b, KwNAME("__builtin__"), builtin);
        KwScriptImportDefinitionInModule(b, builtin, kKwScriptDefinitionKindHandler, KwNAME("RepeatCounted"),
                                         repeat);
        KwScriptExportDefinitionInModule(b, repeat);
    }));
    LoadedModule last(ModuleWith("com.example.last", [](KwScriptModuleBuilderRef b) {
        uindex_t relay, repeat;
        KwScriptAddDependencyToModule(b, KwNAME("com.example.relay"), relay);
        KwScriptImportDefinitionInModule(b, relay, kKwScriptDefinitionKindHandler, KwNAME("RepeatCounted"),
                                         repeat);
    }));
    // Only the last module is checked here; the relay is made usable on the way.
    ASSERT_EQ(UsabilityOf(last.module), "usable");
    KwScriptModuleRef builtin;
    ASSERT_TRUE(KwScriptLookupModule(KwNAME("__builtin__"), builtin));
    KwScriptImportBinding target =
        KwScriptResolveDefinitionInModule(last.module, last.module->definitions[0]);
    EXPECT_EQ(target.module, builtin);
    EXPECT_EQ(target.definition, ExportNamed(builtin, "RepeatCounted"));
    // Imported as a handler at both steps, yet what it resolves to keeps its own kind.
    EXPECT_EQ(target.definition->kind, kKwScriptDefinitionKindForeignHandler);
}

// The failure must not be remembered: the same module, not loaded again, becomes usable as soon as
// its dependency exists.
TEST(Usability, AFailedCheckRunsWholeAgainLater) {
    LoadedModule early(ModuleWith("com.example.early", DependsOn("com.example.later")));
    EXPECT_EQ(UsabilityOf(early.module),
              "com.example.early not usable - dependent module not found com.example.later");
    // Loaded only after the first check has failed, and with an empty body, so it can't fail for
    // reasons of its own.
    LoadedModule later(ModuleWith("com.example.later", [](KwScriptModuleBuilderRef) {}));
    EXPECT_EQ(UsabilityOf(early.module), "usable");
}

TEST(Usability, TypeTablesMayReferForwardsButNotInACircle) {
    LoadedModule forward(ModuleWith("com.example.forward", [](KwScriptModuleBuilderRef b) {
        // Define hands out the index before the type is defined, which is what lets entry 0 refer
        // to something that comes later in the table.
        uindex_t definition = Define(b, kKwScriptDefinitionKindType), defined, any;
        KwScriptAddDefinedTypeToModule(b, definition, defined); // entry 0 names entry 1
        KwScriptAddForeignTypeToModule(b, KwSTR("KwAnyTypeInfo"), any);
        // Closes the path: entry 0 leads to the definition, and the definition to entry 1, the any
        // type.
        KwScriptDefineTypeInModule(b, definition, KwNAME("Later"), any);
    }));
    ASSERT_EQ(UsabilityOf(forward.module), "usable");
    // The definition is not exported, and its alias has an empty name, so the text ends after the
    // space.
    EXPECT_EQ(NameOfType(forward.module->types[0]->typeinfo), "alias ");
    EXPECT_EQ(KwAliasTypeInfoGetTarget(forward.module->types[0]->typeinfo), kKwAnyTypeInfo);

    LoadedModule circle(ModuleWith("com.example.circle", [](KwScriptModuleBuilderRef b) {
        // Here the path never ends: entry 0 leads to the definition Loop, Loop to entry 1, the
        // optional type, and entry 1 back to entry 0.
        uindex_t definition = Define(b, kKwScriptDefinitionKindType), defined, optional;
        KwScriptAddDefinedTypeToModule(b, definition, defined);
        KwScriptAddOptionalTypeToModule(b, defined, optional);
        KwScriptDefineTypeInModule(b, definition, KwNAME("Loop"), optional);
    }));
    // This refusal raises no error, unlike those in the table of failures, so the result is tested
    // directly and nothing may be pending afterwards.
    EXPECT_FALSE(KwScriptEnsureModuleIsUsable(circle.module));
    EXPECT_FALSE(KwErrorIsPending());
}

TEST(Usability, InstancesAreSharedExceptForWidgetsAndStartAtTheirDefaults) {
    LoadedModule counter(CounterModuleFile());
    LoadedModule widget(WidgetModuleFile());
    KwScriptInstanceRef first, second;
    // Refused by its return value alone, again without an error, and first must not be used after
    // it.
    EXPECT_FALSE(KwScriptCreateInstanceOfModule(counter.module, first)); // not usable yet
    EXPECT_FALSE(KwErrorIsPending());
    ASSERT_EQ(UsabilityOf(counter.module), "usable");
    ASSERT_TRUE(KwScriptCreateInstanceOfModule(counter.module, first));
    ASSERT_TRUE(KwScriptCreateInstanceOfModule(counter.module, second));
    // The same instance twice, yet each creation gave a reference, so each is released below.
    EXPECT_EQ(first, second);
    EXPECT_EQ(KwScriptGetModuleOfInstance(first), counter.module);
    // Asserted before slot 0 is read. The slot already holds zero although no code of the module
    // has run.
    ASSERT_EQ(first->slot_count, 1u);
    EXPECT_EQ(first->slots[0], kKwZero);
    KwScriptReleaseInstance(first);
    KwScriptReleaseInstance(second);

    ASSERT_EQ(UsabilityOf(widget.module), "usable");
    ASSERT_TRUE(KwScriptCreateInstanceOfModule(widget.module, first));
    ASSERT_TRUE(KwScriptCreateInstanceOfModule(widget.module, second));
    // Each creation of a widget gives an instance with slots of its own, so two widgets don't see
    // each other's variables.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->slots[0], kKwEmptyString);
    KwScriptReleaseInstance(first);
    KwScriptReleaseInstance(second);
}

} // namespace
