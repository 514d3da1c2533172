// Writes the fuzz targets' seed corpora: valid inputs made by the engine's own code.
// Usage: fuzz_seeds DIRECTORY   (makes DIRECTORY/pickle, DIRECTORY/script and DIRECTORY/variable)
#include "foundation-stream.h"
#include "fuzz-support.h"
#include "runtime/name-constants.h"
#include "sample-module.h"
#include "script/keyword-tables.h"
#include "script/variable.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class Corpus {
  public:
    Corpus(const std::filesystem::path& root, const char* target) : folder_(root / target) {
        std::filesystem::create_directories(folder_);
    }
    void add(const void* bytes, size_t size) {
        std::ofstream out(folder_ / ("seed-" + std::to_string(count_++)), std::ios::binary);
        out.write(static_cast<const char*>(bytes), std::streamsize(size));
        FuzzRequire(out.good());
    }
    void add(const std::string& text) { add(text.data(), text.size()); }
    size_t count() const { return count_; }

  private:
    std::filesystem::path folder_;
    size_t count_ = 0;
};

void AddPickle(Corpus& corpus, const KwScriptModule& module) {
    KwStreamRef output;
    FuzzRequire(KwMemoryOutputStreamCreate(output));
    FuzzRequire(KwPickleWrite(output, &kKwScriptModulePickleInfo, &module));
    void* bytes;
    uindex_t count;
    FuzzRequire(KwMemoryOutputStreamFinish(output, bytes, count));
    corpus.add(bytes, count);
    KwMemoryDeallocate(bytes);
    KwValueRelease(output);
}

// The sample module whole, and with each kind of member left out in turn.
void WritePickleSeeds(Corpus& corpus) {
    for (const char* text : {"text", "", "a longer text \xC3\xA9 with more in it"}) {
        SampleModule sample(text);
        AddPickle(corpus, sample.module);
    }
    EveryKindModule every;
    AddPickle(corpus, every.module);
    SampleModule sample;
    sample.module.type_count = 1;
    AddPickle(corpus, sample.module);
    sample.module.dependency_count = 0;
    sample.module.position_count = 0;
    AddPickle(corpus, sample.module);
    sample.module.definition_count = 0;
    sample.module.definition_name_count = 0;
    AddPickle(corpus, sample.module);
    sample.module.value_count = 0;
    sample.module.type_count = 0;
    sample.module.bytecode_count = 0;
    AddPickle(corpus, sample.module);
}

// Expressions built around every word of the factor table, in the forms its kind of word takes,
// and a few of mixed operators, groups, chunks, literals and variables.
void WriteScriptSeeds(Corpus& corpus) {
    const KwKeywordRow* rows = kKwKeywordSubTables[kKwKeywordSubTableFactor];
    for (uint16_t i = 0; i < kKwKeywordSubTableCounts[kKwKeywordSubTableFactor]; i++) {
        std::string word = rows[i].name;
        switch (rows[i].token_type) {
        case kKwTokenTypeFunction:
            corpus.add("the " + word + " of \"a,b\"");
            corpus.add(word + "(3, \"x y\", 1.5)");
            break;
        case kKwTokenTypeUnaryOperator:
            corpus.add(word + " (1 = 2)");
            break;
        case kKwTokenTypeBinaryOperator:
        case kKwTokenTypePlusMinus:
            corpus.add("7 " + word + " 3");
            corpus.add("\"ab\" " + word + " \"abc\"");
            break;
        case kKwTokenTypeChunk:
        case kKwTokenTypePluralChunk:
            corpus.add(word + " 2 to 3 of \"one two, three\"");
            corpus.add("the number of " + word + " in \"a,b c\"");
            break;
        case kKwTokenTypeProperty:
            corpus.add("the " + word + " of me");
            break;
        default:
            corpus.add("the " + word);
            corpus.add(word);
            break;
        }
    }
    for (const char* text :
         {"2 + 3 * 4 - (6 / 2) ^ 2 mod 5 div 2", "\"a\" & \"b\" && 1 is not empty",
          "msg[1][\"key\"] & msg", "$HOME is among the items of \"x\"",
          "not (1 < 2 and 3 >= 4 or \"a\" contains \"\")",
          "item 2 of line 1 of \"a,b\" & return & \"c\"", "0x1F + 1e3 - .5",
          "-(-3) bitAnd 5 bitOr 2 bitXor 7", "each", "(((1)))", "\"unterminated", "1 +"})
        corpus.add(text);
}

void AddEncoded(Corpus& corpus, KwVariable& variable) {
    void* block;
    size_t length;
    FuzzRequire(variable.encode(block, length));
    corpus.add(block, length);
    KwMemoryDeallocate(block);
}

// A variable of each kind the encoded form has: empty, text, number, array (nested too).
void WriteVariableSeeds(Corpus& corpus) {
    KwVariable* variable;
    FuzzRequire(KwVariableCreate(variable));
    AddEncoded(corpus, *variable);
    std::string long_text(5000, 'x');
    for (const char* text : {"", "some text", "text with \xA9 in it", "42", " -3.5e2 ", "0x1F",
                             "1,000", "true", "false", "inf", "1e999", "12,34", "1,2,300,400",
                             "65535,0,32768", "x", long_text.c_str()}) {
        KwStringRef string;
        FuzzRequire(KwStringCreateWithCString(text, string));
        FuzzRequire(variable->setValueRef(string));
        KwValueRelease(string);
        AddEncoded(corpus, *variable);
    }
    for (double number : {0.0, -1.25e100, 42.0, 0.1}) {
        variable->setNumber(number);
        AddEncoded(corpus, *variable);
    }
    variable->clear();
    KwNameRef a = KwNAME("a"), empty = kKwEmptyName;
    KwStringRef one;
    FuzzRequire(KwStringCreateWithCString("one", one));
    FuzzRequire(variable->setValueAtPath(&a, 1, false, one));
    FuzzRequire(variable->setValueAtPath(&empty, 1, false, kKwEmptyString));
    AddEncoded(corpus, *variable);
    // Keys that differ in case only, numbers and booleans as elements, a key of the longest length.
    KwNameRef upper = KwNAME("A"), number_key = KwNAME("2"),
              long_key = KwNAME(std::string(254, 'k').c_str());
    KwNumberRef number;
    FuzzRequire(KwNumberCreateWithReal(-0.125, number));
    FuzzRequire(variable->setValueAtPath(&upper, 1, true, number));
    FuzzRequire(variable->setValueAtPath(&number_key, 1, false, kKwTrue));
    FuzzRequire(variable->setValueAtPath(&long_key, 1, false, one));
    KwValueRelease(number);
    AddEncoded(corpus, *variable);
    KwValueRelease(one);
    variable->destroy();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    FuzzStartFoundation();
    KwInitializeNames();
    Corpus pickle(argv[1], "pickle"), script(argv[1], "script"), variable(argv[1], "variable");
    WritePickleSeeds(pickle);
    WriteScriptSeeds(script);
    WriteVariableSeeds(variable);
    std::printf("seeds: pickle %zu, script %zu, variable %zu\n", pickle.count(), script.count(),
                variable.count());
    KwFinalizeNames();
    KwFinalize();
    return 0;
}
