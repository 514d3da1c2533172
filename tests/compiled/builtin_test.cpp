// The virtual machine's start: the "__builtin__" module, its native functions, the run-time error
// types, the loading of module images and the source positions of errors.
#include "compiled-test-support.h"
#include "library-caller.h"
#include "memory-internal.h"
#include "runtime-internal.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

// The foreign module's type of UTF-8 strings, made while its library runs.
extern "C" KwTypeInfoRef KwUTF8StringTypeInfo();

namespace {

using Bytes = std::vector<uint8_t>;
using test_values::CatchMessage;
using test_values::Text;

// Looks the module up by name on every call, so the lookup itself can set off a deferred start. It
// returns a value, which rules out ASSERT macros: a failed lookup is recorded and the callers
// compare the result with null where they go on to use it. They do not release what they get.
KwScriptModuleRef Builtin() {
    KwScriptModuleRef builtin = nullptr;
    EXPECT_TRUE(KwScriptLookupModule(KwNAME("__builtin__"), builtin));
    return builtin;
}

TEST(BuiltinModule, RoundTripsThroughTheBuilderAndTheReader) {
    KwStreamRef output;
    ASSERT_TRUE(KwMemoryOutputStreamCreate(output));
    ASSERT_TRUE(KwScriptWriteBuiltinModule(output));
    void* bytes;
    uindex_t count;
    // Finishing hands the collected bytes over to the caller, who frees them, and leaves the
    // stream open for a second round: the later comparison holds only if the second write starts
    // from empty.
    KwMemoryOutputStreamFinish(output, bytes, count);
    // The copy lets the buffer be freed at once. It also has to outlive the input stream below,
    // which is opened on the vector's own bytes.
    Bytes written(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + count);
    KwMemoryDeallocate(bytes);
    ASSERT_GT(written.size(), 4u);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 4), (Bytes{'O', 'V', 1, 0}));

    // What the reader makes of the record, written again, is the same record.
    KwStreamRef input;
    // The first four bytes are the header checked above, which is not part of the pickled record,
    // so reading starts at offset 4.
    ASSERT_TRUE(KwMemoryInputStreamCreate(written.data() + 4, uindex_t(written.size() - 4), input));
    KwScriptModule record = {};
    ASSERT_TRUE(KwPickleRead(input, &kKwScriptModulePickleInfo, &record));
    KwValueRelease(input);
    // The input stream is already released here, so the record has to stand on its own. Writing it
    // directly adds no header, which is why the result is compared with the first output from its
    // fifth byte on.
    ASSERT_TRUE(KwPickleWrite(output, &kKwScriptModulePickleInfo, &record));
    KwPickleRelease(&kKwScriptModulePickleInfo, &record);
    KwMemoryOutputStreamFinish(output, bytes, count);
    KwValueRelease(output);
    EXPECT_EQ(Bytes(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + count),
              Bytes(written.begin() + 4, written.end()));
    KwMemoryDeallocate(bytes);
}

TEST(BuiltinModule, ExportsTheBasicTypesAsTheFoundationsOwn) {
    KwScriptModuleRef builtin = Builtin();
    ASSERT_NE(builtin, nullptr);
    ASSERT_EQ(UsabilityOf(builtin), "usable");
    // The order matters: entry i is compared with the module's export i, so a type moved within
    // the module's export list has to move here too.
    const std::pair<const char*, KwTypeInfoRef> types[] = {
        {"any", KwAnyTypeInfo()},
        {"undefined", KwNullTypeInfo()},
        {"boolean", KwBooleanTypeInfo()},
        {"number", KwNumberTypeInfo()},
        {"string", KwStringTypeInfo()},
        {"data", KwDataTypeInfo()},
        {"array", KwArrayTypeInfo()},
        {"list", KwProperListTypeInfo()},
        {"bool", KwForeignBoolTypeInfo()},
        {"int", KwForeignIntTypeInfo()},
        {"uint", KwForeignUIntTypeInfo()},
        {"float", KwForeignFloatTypeInfo()},
        {"double", KwForeignDoubleTypeInfo()},
        {"pointer", KwForeignPointerTypeInfo()},
    };
    // The fourteen types above plus the six handlers below. Checking the count first also keeps
    // the indexing in the loop within the export list.
    ASSERT_EQ(builtin->exported_definition_count, 20u);
    for (uint32_t i = 0; i < 14; i++) {
        SCOPED_TRACE(types[i].first);
        // An export is followed in three steps: its index picks a definition, the definition's
        // type picks an entry in the module's type table, and that entry holds the type info. The
        // final comparison is of pointers, so an equal copy of the foundation's type would not
        // pass.
        const KwScriptExportedDefinition& exported = builtin->exported_definitions[i];
        EXPECT_EQ(Text(KwNameGetString(exported.name)), types[i].first);
        auto* definition = reinterpret_cast<KwScriptTypeDefinition*>(builtin->definitions[exported.index]);
        // The kind must be confirmed before the definition's type field is read, because the cast
        // above is right only for type definitions.
        ASSERT_EQ(definition->base.kind, kKwScriptDefinitionKindType);
        EXPECT_EQ(builtin->types[definition->type]->typeinfo, types[i].second);
    }
    for (const char* handler : {"RepeatCounted", "RepeatUpToCondition", "RepeatUpToIterate",
                                "RepeatDownToCondition", "RepeatDownToIterate", "Throw"}) {
        SCOPED_TRACE(handler);
        // Unlike the types, the handlers are found by name, so their position among the exports is
        // not tested here but by the interface text at the end.
        auto* definition = reinterpret_cast<KwScriptForeignHandlerDefinition*>(ExportNamed(builtin, handler));
        ASSERT_NE(definition, nullptr);
        EXPECT_EQ(definition->base.kind, kKwScriptDefinitionKindForeignHandler);
        // The binding is the exported name behind a fixed prefix: RepeatCounted binds to
        // KwScriptBuiltinRepeatCounted, the native function that the next test calls directly.
        EXPECT_EQ(Text(definition->binding), std::string("KwScriptBuiltin") + handler);
        EXPECT_TRUE(KwHandlerTypeInfoIsForeign(builtin->types[definition->type]->typeinfo));
    }
    KwTypeInfoRef signature;
    // The handler is exported as RepeatCounted but asked for in lower case, so this passes only if
    // names match regardless of case.
    ASSERT_TRUE(KwScriptQueryHandlerSignatureOfModule(builtin, KwNAME("repeatcounted"), signature));
    ASSERT_EQ(KwHandlerTypeInfoGetParameterCount(signature), 1u);
    // The count is passed in and out because the native function lowers the caller's variable on
    // each call.
    EXPECT_EQ(KwHandlerTypeInfoGetParameterMode(signature, 0), kKwHandlerTypeFieldModeInOut);
    KwResolvedTypeInfo count, result;
    ASSERT_TRUE(KwTypeInfoResolve(KwHandlerTypeInfoGetParameterType(signature, 0), count));
    ASSERT_TRUE(KwTypeInfoResolve(KwHandlerTypeInfoGetReturnType(signature), result));
    EXPECT_EQ(count.named_type, KwForeignUIntTypeInfo());
    EXPECT_EQ(result.named_type, KwForeignBoolTypeInfo());

    EXPECT_EQ(
        Interface(builtin),
        "import module __builtin__\n"
        "  foreign type any\n  foreign type undefined\n  foreign type boolean\n  foreign type number\n"
        "  foreign type string\n  foreign type data\n  foreign type array\n  foreign type list\n"
        "  foreign type bool\n  foreign type int\n  foreign type uint\n  foreign type float\n"
        "  foreign type double\n  foreign type pointer\n"
        "  foreign handler RepeatCounted(inout count as uint) returns bool\n"
        "  foreign handler RepeatUpToCondition(in counter as double, in limit as double) returns bool\n"
        "  foreign handler RepeatUpToIterate(in counter as double, in step as double) returns double\n"
        "  foreign handler RepeatDownToCondition(in counter as double, in limit as double) returns bool\n"
        "  foreign handler RepeatDownToIterate(in counter as double, in step as double) returns double\n"
        "  foreign handler Throw(in reason as string) returns nothing\n"
        "end module\n");
}

TEST(BuiltinModule, NativeFunctionsStepLoopsAndThrow) {
    uint32_t count = 3, iterations = 0;
    // Starting from 3, the calls leave 2, 1 and 0 and return true each time; the fourth finds 0
    // and returns false.
    while (KwScriptBuiltinRepeatCounted(count))
        iterations++;
    EXPECT_EQ(iterations, 3u);
    // The call that ends the loop must leave the count at 0. Lowering it once more would wrap the
    // unsigned value round to its maximum.
    EXPECT_EQ(count, 0u);

    const double nan = std::nan("");
    struct Case {
        double counter, limit;
        bool up, down;
    };
    // Limits are inclusive: at counter 2 and limit 2 both directions go on, so a loop from 1 to 2
    // still runs for 2. A comparison with NaN is false, so NaN on either side ends the loop in
    // both directions instead of letting it run for ever.
    const Case conditions[] = {{1, 2, true, false},
                               {2, 2, true, true},
                               {3, 2, false, true},
                               {nan, 2, false, false},
                               {1, nan, false, false}};
    for (const Case& c : conditions) {
        SCOPED_TRACE(testing::Message() << c.counter << " to " << c.limit);
        EXPECT_EQ(KwScriptBuiltinRepeatUpToCondition(c.counter, c.limit), c.up);
        EXPECT_EQ(KwScriptBuiltinRepeatDownToCondition(c.counter, c.limit), c.down);
    }
    // Both directions add the step, so counting down takes a negative one: 1.5 + -2 gives -0.5,
    // where subtracting it would give 3.5.
    EXPECT_EQ(KwScriptBuiltinRepeatUpToIterate(1.5, 2), 3.5);
    EXPECT_EQ(KwScriptBuiltinRepeatDownToIterate(1.5, -2), -0.5);

    // The false result is how a native function reports that an error is pending. Catching takes
    // the error out of that state and makes this test its owner, hence the release.
    EXPECT_FALSE(KwScriptBuiltinThrow(KwSTR("out of patience")));
    KwErrorRef error;
    ASSERT_TRUE(KwErrorCatch(error));
    EXPECT_EQ(Text(KwErrorGetMessage(error)), "out of patience");
    KwValueRelease(error);
}

TEST(RuntimeErrors, SeventeenNamedTypesOfTheRuntimeDomain) {
    // The array copies the global pointers as the test runs, so the run time must have made its
    // error types by then; before that they are null.
    const std::pair<KwTypeInfoRef, const char*> types[] = {
        {kKwScriptInParameterNotDefinedErrorTypeInfo, "InParameterNotDefinedError"},
        {kKwScriptOutParameterNotDefinedErrorTypeInfo, "OutParameterNotDefinedError"},
        {kKwScriptVariableUsedBeforeDefinedErrorTypeInfo, "VariableUsedBeforeDefinedError"},
        {kKwScriptReturnValueTypeErrorTypeInfo, "ReturnValueTypeError"},
        {kKwScriptVariableValueTypeErrorTypeInfo, "VariableValueTypeError"},
        {kKwScriptArgumentValueTypeErrorTypeInfo, "ArgumentValueTypeError"},
        {kKwScriptNotABooleanValueErrorTypeInfo, "NotABooleanValueError"},
        {kKwScriptNotAStringValueErrorTypeInfo, "NotAStringValueError"},
        {kKwScriptWrongNumberOfArgumentsErrorTypeInfo, "WrongNumberOfArgumentsError"},
        {kKwScriptForeignHandlerBindingErrorTypeInfo, "ForeignHandlerBindingError"},
        {kKwScriptPolymorphicHandlerBindingErrorTypeInfo, "PolymorphicHandlerBindingError"},
        {kKwScriptNoMatchingHandlerErrorTypeInfo, "NoMatchingHandlerError"},
        {kKwScriptCannotSetReadOnlyPropertyErrorTypeInfo, "CannotSetReadOnlyPropertyError"},
        {kKwScriptPropertyValueTypeErrorTypeInfo, "PropertyValueTypeError"},
        {kKwScriptNotAHandlerValueErrorTypeInfo, "NotAHandlerValueError"},
        {kKwScriptHandlerNotFoundErrorTypeInfo, "HandlerNotFoundError"},
        {kKwScriptPropertyNotFoundErrorTypeInfo, "PropertyNotFoundError"},
    };
    for (const auto& [type, name] : types) {
        SCOPED_TRACE(name);
        ASSERT_NE(type, nullptr);
        ASSERT_TRUE(KwTypeInfoIsNamed(type));
        EXPECT_EQ(Text(KwNameGetString(KwNamedTypeInfoGetName(type))), std::string("orvane.lang.") + name);
        EXPECT_EQ(Text(KwNameGetString(KwErrorTypeInfoGetDomain(type))), "runtime");
    }
    // The values for the message are passed as pairs of key and value, ended by a null pointer.
    // Here "module" and "handler" fill the two halves of com.example.m.h; names and strings both
    // serve as values.
    KwErrorCreateAndThrow(kKwScriptWrongNumberOfArgumentsErrorTypeInfo, "module", KwNAME("com.example.m"),
                          "handler", KwNAME("h"), nullptr);
    EXPECT_EQ(CatchMessage(), "Wrong number of arguments passed to handler com.example.m.h");
    KwErrorCreateAndThrow(kKwScriptNoMatchingHandlerErrorTypeInfo, "handlers", KwSTR("f,g"), "types",
                          KwSTR("number,unknown"), nullptr);
    EXPECT_EQ(CatchMessage(),
              "No matching handler for arguments with types (number,unknown) - possible handlers (f,g)");
}

TEST(RuntimeErrors, EachFrameAddsTheSourcePositionOfItsAddress) {
    LoadedModule counter(CounterModuleFile());
    ASSERT_NE(counter.module, nullptr) << counter.error;
    // Positions of the counter's handler: line 1 from 0, 2 from 3, 3 from 11, 4 from 14.
    const std::pair<uindex_t, uindex_t> lines[] = {{0, 1},  {2, 1},  {3, 2},  {10, 2},
                                                   {11, 3}, {14, 4}, {999, 4}};
    KwErrorRef error;
    KwErrorThrowGeneric(KwSTR("deep"));
    ASSERT_TRUE(KwErrorCatch(error));
    for (const auto& [address, line] : lines)
        KwScriptUnwindError(error, counter.module, address);
    ASSERT_NE(error, nullptr);
    // Seven unwinds make seven levels, so throwing and catching the error added none of its own.
    // Levels are numbered in the order they were added, with the first frame at level 0.
    ASSERT_EQ(KwErrorGetDepth(error), 7u);
    for (uint32_t level = 0; level < 7; level++) {
        SCOPED_TRACE(lines[level].first);
        EXPECT_EQ(Text(KwNameGetString(static_cast<KwNameRef>(KwErrorGetTargetAtLevel(error, level)))),
                  "counter.kw");
        EXPECT_EQ(KwErrorGetRowAtLevel(error, level), lines[level].second);
        EXPECT_EQ(KwErrorGetColumnAtLevel(error, level), 1u);
    }
    // Before the first entry, the first entry still covers the address; no positions add nothing.
    counter.module->positions[0].address = 2;
    KwScriptUnwindError(error, counter.module, 1);
    EXPECT_EQ(KwErrorGetRowAtLevel(error, 7), 1u);
    LoadedModule bare(
        MinimalModuleFile("com.example.bare", [](KwScriptModuleBuilderRef, const MinimalModule&) {}));
    KwScriptUnwindError(error, bare.module, 0);
    // Still the seven levels of the loop and the one for address 1: the module without positions
    // left the error as it was.
    EXPECT_EQ(KwErrorGetDepth(error), 8u);
    KwValueRelease(error);
}

TEST(ModuleImages, LoadInTableOrderOrNotAtAll) {
    ModuleFile counter = CounterModuleFile(), widget = WidgetModuleFile();
    // The images point into the two module files' buffers without copying them. The third borrows
    // three bytes of the widget's file, too few for even the four-byte header, so reading it has
    // to fail.
    const KwScriptBuiltinModule images[] = {
        {"com.example.counter", counter.data(), uint32_t(counter.size())},
        {"com.example.widget", widget.data(), uint32_t(widget.size())},
        {"com.example.broken", widget.data(), 3},
    };
    const KwScriptBuiltinModule* table[] = {&images[0], &images[1], &images[2]};
    KwScriptModule** modules;
    // A count of 2 keeps the broken third entry out of this first load.
    ASSERT_TRUE(KwScriptLoadModuleImages(2, table, modules));
    KwScriptModuleRef found;
    ASSERT_TRUE(KwScriptLookupModule(KwNAME("com.example.widget"), found));
    EXPECT_EQ(found, modules[1]);
    EXPECT_TRUE(KwScriptIsModuleALibrary(modules[0]));
    // The caller owns both the modules and the array that holds them, so the modules go first.
    // Releasing them also clears the ground for the failing load: a counter module still alive
    // here could be found by the last lookup.
    KwScriptReleaseObjectArray(reinterpret_cast<void* const*>(modules), 2);
    KwMemoryDeleteArray(modules);

    // The first two images are good and the third fails, so the modules already loaded have to be
    // undone. The lookup of the counter module below checks this.
    EXPECT_FALSE(KwScriptLoadModuleImages(3, table, modules));
    EXPECT_EQ(CatchMessage(), "error reading module");
    EXPECT_FALSE(KwScriptLookupModule(KwNAME("com.example.counter"), found));
}

// An image's constants are constant definitions over the pool, each exported under its name
// unless private; the private one keeps its name among the definitions.
TEST(ModuleImages, ConstantsBecomeDefinitionsOfThePool) {
    // The arrays are static because the constexpr table below holds their addresses, and a
    // constant expression may only point at objects of static storage.
    static constexpr int32_t kOdd[] = {1, -3};
    static constexpr const char* kWords[] = {"one", "Two"};
    static constexpr KwScriptImageConstant kConstants[] = {
        {"Seven", 7},
        {"Odd", kOdd},
        {"Words", kWords},
        {"Hidden", kOdd, kKwScriptImagePrivate},
    };
    LoadedModule loaded(ImageFile({"com.example.constants", {}, {}, {}, {}, kConstants}));
    ASSERT_NE(loaded.module, nullptr) << loaded.error;
    ASSERT_EQ(UsabilityOf(loaded.module), "usable");
    KwScriptModuleRef module = loaded.module;
    std::map<std::string, std::string> exported, unexported;
    // Walks the definitions, not the exports, so that private constants are seen as well. Each is
    // then sorted by whether an export of its name exists.
    for (uint32_t i = 0; i < module->definition_count; i++) {
        ASSERT_EQ(module->definitions[i]->kind, uint32_t(kKwScriptDefinitionKindConstant));
        // The definition holds an index into the module's pool of values, not the value itself.
        uint32_t value =
            reinterpret_cast<const KwScriptConstantDefinition*>(module->definitions[i])->value;
        std::string name = Text(KwNameGetString(module->definition_names[i]));
        (ExportNamed(module, name.c_str()) != nullptr ? exported : unexported)[name] =
            library_values::Write(module->values[value]);
    }
    // Comparing whole maps catches a missing or surplus constant as well as a wrong value.
    EXPECT_EQ(exported, (std::map<std::string, std::string>{
                            {"Seven", "7"}, {"Odd", "[1, -3]"}, {"Words", R"(["one", "Two"])"}}));
    EXPECT_EQ(unexported, (std::map<std::string, std::string>{{"Hidden", "[1, -3]"}}));
}

// Asking for the table does not set off a deferred start, which is what lets the tests below see a
// count of 0 while the start is still waiting.
uint32_t WrittenImageCount() {
    uint32_t count;
    const KwScriptBuiltinModule* const* images;
    KwScriptGetBuiltinModuleTable(count, images);
    return count;
}

// A deferred start writes no image, and makes none of the run time's error types, until the
// module list is first used, by a lookup or by a module being read (even one that then fails to
// read); from then on every built-in module is there, "__builtin__" among them.
TEST(ModuleImages, DeferredStartLoadsThemAtTheFirstUseOfTheModuleList) {
    // Each function returns true when its use of the module list went as expected, which for the
    // unreadable module means that reading failed.
    const std::pair<const char*, bool (*)()> first_uses[] = {
        {"lookup",
         [] {
             KwScriptModuleRef found;
             return KwScriptLookupModule(KwNAME("com.orvane.list"), found);
         }},
        {"unreadable module",
         [] {
             const uint8_t garbage[] = {'X', 'Y'};
             KwStreamRef stream;
             KwScriptModuleRef module;
             EXPECT_TRUE(KwMemoryInputStreamCreate(garbage, sizeof garbage, stream));
             bool read = KwScriptCreateModuleFromStream(stream, module);
             KwValueRelease(stream);
             KwErrorRef error;
             // The failed read leaves an error pending; it is taken and released here so that it
             // does not carry over into the checks that follow.
             if (KwErrorCatch(error))
                 KwValueRelease(error);
             return !read;
         }},
    };
    // Taken while the eager start of the test program is in force, as the measure for what a
    // deferred start must end up with.
    uint32_t eager_count = WrittenImageCount();
    ASSERT_GT(eager_count, 0u);
    for (const auto& [use, run] : first_uses) {
        SCOPED_TRACE(use);
        // Every round goes back to a stopped machine; otherwise the first use would already have
        // loaded everything and the second would prove nothing.
        KwScriptFinalizeBuiltinModule();
        ASSERT_TRUE(KwScriptDeferBuiltinModule());
        EXPECT_EQ(WrittenImageCount(), 0u);
        EXPECT_EQ(kKwScriptHandlerNotFoundErrorTypeInfo, nullptr);
        EXPECT_TRUE(run());
        EXPECT_EQ(WrittenImageCount(), eager_count);
        EXPECT_NE(kKwScriptInParameterNotDefinedErrorTypeInfo, nullptr);
        EXPECT_NE(kKwScriptPropertyNotFoundErrorTypeInfo, nullptr);
        // This has to come after the other checks: it is a lookup too, and would itself start the
        // modules if the use under test had not.
        EXPECT_NE(Builtin(), nullptr);
    }
    // The other tests share this process and expect an eagerly started machine, so the deferred
    // state must not outlast this one.
    KwScriptFinalizeBuiltinModule();
    ASSERT_TRUE(KwScriptInitializeBuiltinModule());
}

// Memory that runs out while the run time's error types are made, at each of their allocations in
// turn, makes none of them and leaves the start waiting: the next use of the module list makes
// them all and loads every module.
TEST(ModuleImages, DeferredStartThatRanOutOfMemoryStartsAtTheNextUse) {
    uint32_t eager_count = WrittenImageCount();
    for (uint32_t n = 1;; n++) {
        SCOPED_TRACE(n);
        KwScriptFinalizeBuiltinModule();
        ASSERT_TRUE(KwScriptDeferBuiltinModule());
        // Armed after the deferral, so that n counts the allocations of the start alone, and
        // disarmed right after it, so that the checks below cannot run into the failure.
        KwMemoryFailAllocation(n);
        bool loaded = KwScriptLoadDeferredBuiltinModules();
        bool reached = KwMemoryDisarmFailure();
        KwErrorRef error;
        // An error must be pending exactly when the start reports failure.
        EXPECT_EQ(KwErrorCatch(error), !loaded);
        if (!loaded)
            KwValueRelease(error);
        // With n = 1 the very first allocation fails and no type is made, so the checks below run;
        // n then grows until the error types survive the failure. Without this exit the loop would
        // have no end.
        if (!reached || kKwScriptPropertyNotFoundErrorTypeInfo != nullptr)
            break; // the failure came past the error types (or none came)
        EXPECT_FALSE(loaded);
        EXPECT_EQ(kKwScriptInParameterNotDefinedErrorTypeInfo, nullptr) << "all or none";
        // No failure is armed now, so this second attempt shows that the failed one left nothing
        // behind that blocks a later start.
        EXPECT_TRUE(KwScriptLoadDeferredBuiltinModules());
        EXPECT_NE(kKwScriptInParameterNotDefinedErrorTypeInfo, nullptr);
        EXPECT_NE(kKwScriptPropertyNotFoundErrorTypeInfo, nullptr);
        EXPECT_EQ(WrittenImageCount(), eager_count);
        EXPECT_NE(Builtin(), nullptr);
    }
    KwScriptFinalizeBuiltinModule();
    ASSERT_TRUE(KwScriptInitializeBuiltinModule());
}

// Deferred too, the native libraries behind the modules start at that same first use: the
// foreign module's string type is made only then, and is there when the images are.
TEST(ModuleImages, DeferredLibrariesStartAtTheFirstUseOfTheModuleList) {
    // The modules are stopped before the native libraries behind them, and the restart at the end
    // runs the other way round, libraries first.
    KwScriptFinalizeBuiltinModule();
    KwScriptLibraryFinalizeModules();
    ASSERT_EQ(KwUTF8StringTypeInfo(), nullptr);
    KwScriptDeferLibraryModules();
    ASSERT_TRUE(KwScriptDeferBuiltinModule());
    // Neither deferral may make the type; the lookup below has to start the libraries as well as
    // the images.
    EXPECT_EQ(KwUTF8StringTypeInfo(), nullptr);
    KwScriptModuleRef found;
    EXPECT_TRUE(KwScriptLookupModule(KwNAME("com.orvane.list"), found));
    EXPECT_NE(KwUTF8StringTypeInfo(), nullptr);
    EXPECT_GT(WrittenImageCount(), 0u);
    KwScriptFinalizeBuiltinModule();
    KwScriptLibraryFinalizeModules();
    ASSERT_TRUE(KwScriptLibraryInitializeModules());
    ASSERT_TRUE(KwScriptInitializeBuiltinModule());
}

// Starting the libraries again starts none of them twice: the foreign module keeps the string
// type it made, and one finalisation stops them all, walking back within the table.
TEST(ModuleImages, LibrariesStartedAgainStartNoneTwice) {
    KwTypeInfoRef started = KwUTF8StringTypeInfo();
    ASSERT_NE(started, nullptr); // started by the test program
    // A repeated start reports success, and the unchanged pointer below shows that the foreign
    // library was not run again.
    EXPECT_TRUE(KwScriptLibraryInitializeModules());
    EXPECT_EQ(KwUTF8StringTypeInfo(), started);
    KwScriptFinalizeBuiltinModule();
    // Starts are not counted: after two of them, a single finalisation must already leave the
    // string type null.
    KwScriptLibraryFinalizeModules();
    EXPECT_EQ(KwUTF8StringTypeInfo(), nullptr);
    ASSERT_TRUE(KwScriptLibraryInitializeModules());
    ASSERT_TRUE(KwScriptInitializeBuiltinModule());
}

} // namespace
