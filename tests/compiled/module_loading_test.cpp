// Reading module files: the header, the record, the loaded-module list, and bad bytes of every kind.
#include "compiled-test-support.h"

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using test_values::Text;

// Joins the parts in the order given, so a case can swap one piece, such as the four header bytes,
// and keep the rest valid.
Bytes Concatenated(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// The smallest module record: kind 0, the name "m", then ten empty arrays.
const Bytes kEmptyRecord = {0x00, 0x01, 'm', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Two signature bytes, the version, and a fourth byte that has to be 0. A change to either of the
// first two gives "not a module", a change to the last two "module format not supported".
const Bytes kHeader = {'O', 'V', 1, 0};

TEST(ModuleLoading, HeaderAndRecordFaultsHaveTheirMessages) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error; // null: loads
    };
    // The last two cases break a record from the inside. In {0x00, 0x01, 'm', 0, 0, 1, 9} two
    // empty arrays are followed by a third with one element, whose kind is 9; in the other, five
    // empty arrays are followed by a sixth with one element of kind 0.
    const Case cases[] = {
        {"the smallest module", Concatenated({kHeader, kEmptyRecord}), nullptr},
        {"bytes after the record", Concatenated({kHeader, kEmptyRecord, {0xFF, 0xFF}}), nullptr},
        {"no bytes", {}, "error reading module"},
        {"three bytes", {'O', 'V', 1}, "error reading module"},
        {"another signature", Concatenated({{'X', 'V', 1, 0}, kEmptyRecord}), "not a module"},
        {"a signature in another case", Concatenated({{'O', 'v', 1, 0}, kEmptyRecord}), "not a module"},
        {"version 2", Concatenated({{'O', 'V', 2, 0}, kEmptyRecord}), "module format not supported"},
        {"a fourth byte not 0", Concatenated({{'O', 'V', 1, 1}, kEmptyRecord}),
         "module format not supported"},
        {"a header alone", kHeader, "error reading module"},
        {"a record cut short", Concatenated({kHeader, Bytes(kEmptyRecord.begin(), kEmptyRecord.end() - 1)}),
         "error reading module"},
        {"a type kind outside the table", Concatenated({kHeader, {0x00, 0x01, 'm', 0, 0, 1, 9}}),
         "error reading module"},
        {"a definition of kind 0", Concatenated({kHeader, {0x00, 0x01, 'm', 0, 0, 0, 0, 0, 1, 0}}),
         "error reading module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded inside the loop so that it is gone before the next case: the modules that load
        // are all named "m", and two live modules may not share a name.
        LoadedModule loaded(c.bytes);
        if (c.error == nullptr) {
            // The assertion ends the whole test when a module fails to load, since the next line
            // needs the module.
            ASSERT_NE(loaded.module, nullptr) << loaded.error;
            EXPECT_EQ(Text(KwNameGetString(KwScriptGetNameOfModule(loaded.module))), "m");
        } else {
            EXPECT_EQ(loaded.module, nullptr);
            EXPECT_EQ(loaded.error, c.error);
        }
    }
}

TEST(ModuleLoading, NamesAreUniqueCaselesslyWhileTheModulesLive) {
    ModuleFile lower =
        MinimalModuleFile("com.example.case", [](KwScriptModuleBuilderRef, const MinimalModule&) {});
    ModuleFile upper =
        MinimalModuleFile("COM.Example.Case", [](KwScriptModuleBuilderRef, const MinimalModule&) {});
    KwScriptModuleRef found;
    {
        LoadedModule first(lower);
        ASSERT_NE(first.module, nullptr) << first.error;
        // Refused only because the first module is still alive; the same bytes load once the block
        // has ended.
        LoadedModule second(upper);
        EXPECT_EQ(second.error, "module already loaded");
        // A third spelling, used by neither file, must find the first module too.
        ASSERT_TRUE(KwScriptLookupModule(KwNAME("COM.EXAMPLE.CASE"), found));
        EXPECT_EQ(found, first.module);
        EXPECT_FALSE(KwScriptIsModuleALibrary(found));
        EXPECT_FALSE(KwScriptIsModuleAWidget(found));
    }
    // The end of the block released the first module, and its name went with it.
    EXPECT_FALSE(KwScriptLookupModule(KwNAME("com.example.case"), found));
    LoadedModule again(upper);
    EXPECT_NE(again.module, nullptr) << again.error;
}

TEST(ModuleLoading, AModuleWithoutDefinitionNamesLoadsAndNamesNothing) {
    ModuleFile named =
        MinimalModuleFile("com.example.unnamed", [](KwScriptModuleBuilderRef b, const MinimalModule&) {
            KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kKwScriptEndOfOperands);
        });
    // The same record written again without its names.
    KwStreamRef input, output;
    // The stream starts after the four header bytes, because the pickle info describes the record
    // alone.
    ASSERT_TRUE(KwMemoryInputStreamCreate(named.data() + 4, uindex_t(named.size() - 4), input));
    KwScriptModule record = {};
    ASSERT_TRUE(KwPickleRead(input, &kKwScriptModulePickleInfo, &record));
    KwValueRelease(input);
    // The names are released by hand while the count still tells how many there are. Once the
    // count is 0, the write below sees an empty array and does not touch the released names.
    for (uint32_t i = 0; i < record.definition_name_count; i++)
        KwValueRelease(record.definition_names[i]);
    record.definition_name_count = 0;
    ASSERT_TRUE(KwMemoryOutputStreamCreate(output));
    // The header is not part of the record, so its four bytes are copied from the first file.
    ASSERT_TRUE(KwStreamWrite(output, named.data(), 4));
    ASSERT_TRUE(KwPickleWrite(output, &kKwScriptModulePickleInfo, &record));
    KwPickleRelease(&kKwScriptModulePickleInfo, &record);
    void* bytes;
    uindex_t count;
    KwMemoryOutputStreamFinish(output, bytes, count);
    KwValueRelease(output);
    // Copies the finished buffer, which belongs to the test and is freed on the next line.
    ModuleFile unnamed(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + count);
    KwMemoryDeallocate(bytes);

    LoadedModule loaded(unnamed);
    ASSERT_NE(loaded.module, nullptr) << loaded.error;
    EXPECT_EQ(UsabilityOf(loaded.module), "usable");
    // Taken by position, the last definition, as there is no name left to find it by.
    KwScriptDefinition* handler = loaded.module->definitions[loaded.module->definition_count - 1];
    EXPECT_EQ(KwScriptGetNameOfDefinitionInModule(loaded.module, handler), kKwEmptyName);
}

// Every shorter file is refused with an error; every file with one byte flipped is refused with
// an error or loads, and then is made usable or refused, and written out, without a fault.
TEST(ModuleLoading, TruncatedAndFlippedFilesFailCleanly) {
    for (const ModuleFile& file : {CounterModuleFile(), WidgetModuleFile()}) {
        // An empty file would let both loops below run zero times and the test pass without
        // checking anything.
        ASSERT_FALSE(file.empty());
        // Runs from no bytes at all to one byte short; the whole file is left out because it
        // loads.
        for (size_t length = 0; length < file.size(); length++) {
            LoadedModule loaded(ModuleFile(file.begin(), file.begin() + length));
            EXPECT_EQ(loaded.module, nullptr) << length;
            // A refusal must come with a real error; the text "<nothing pending>" stands for a
            // failure that raised none.
            EXPECT_FALSE(loaded.error.empty() || loaded.error == "<nothing pending>") << length;
        }
        for (size_t at = 0; at < file.size(); at++)
            for (uint8_t flip : {0x01, 0x80, 0xFF}) {
                // A fresh copy each time, so that exactly one byte differs from the good file.
                ModuleFile flipped = file;
                flipped[at] ^= flip;
                LoadedModule loaded(flipped);
                if (loaded.module == nullptr) {
                    EXPECT_NE(loaded.error, "<nothing pending>") << at;
                    continue;
                }
                // The answer is ignored, since a flipped module may be usable or not; what counts
                // is that the check returns.
                UsabilityOf(loaded.module);
                KwStreamRef output;
                ASSERT_TRUE(KwMemoryOutputStreamCreate(output));
                KwScriptWriteInterfaceOfModule(loaded.module, output);
                KwValueRelease(output);
                KwErrorRef error;
                // Writing may fail and leave an error pending. It is taken here so that it can't
                // be mistaken for an error of the next file.
                if (KwErrorCatch(error))
                    KwValueRelease(error);
            }
    }
}

} // namespace
