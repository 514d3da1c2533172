// Writes the fuzz targets' seed corpora: valid inputs made by the engine's own code.
// Usage: fuzz_seeds DIRECTORY   (makes a folder in DIRECTORY for each target it seeds: pickle,
// script, variable, stack_io, stack_file, group_record, module, do_value, number_text, date_time,
// date_text, pattern, executable_section, pe_section, file_read, text_style, filters, bitmap_effects,
// gradient_fill, gradient_ramp, path_instructions, hc_stack, graphic_record, image_record,
// field_record, button_record, scrollbar_record, sound_file, eps_document, media_record,
// player_record, widget_record, menu_text, html_import,
// rtf_import, binary_format, network_text, ssl_payload, object_pickle, clipboard_forms,
// windows_clipboard_formats, relaunch_handover, relaunch_command_line, selection_data and one folder for each image format)
#include "../engine/stacks/group_record_standin.h"
#include "controls/canvas-internal.h"
#include "stacks/object-pickle.h"
#include "text/clipboard-styled-text.h"
#include "text/styled-text.h"
#include "text/text-walk.h"
#include "../engine/stacks/hc_stack_builder.h"
#include "base/binary-blobs.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "base/script-error-globals.h"
#include "controls/audio-clip.h"
#include "controls/button.h"
#include "controls/eps.h"
#include "controls/graphic.h"
#include "controls/player.h"
#include "controls/scrollbar.h"
#include "controls/video-clip.h"
#include "controls/widget.h"
#include "images/image.h"
#include "exec/bitmap-effects.h"
#include "foundation-stream.h"
#include "fuzz-engine-support.h"
#include "images/compressed-bitmap.h"
#include "images/image-codecs.h"
#include "module-fixtures.h"
#include "object-record-support.h"
#include "objects/font-table.h"
#include "objects/object-pool.h"
#include "platform/clipboard-format-rules.h"
#include "platform/x11/relaunch.h"
#include "render/gradient-fill.h"
#include "runtime-internal.h"
#include "sample-module.h"
#include "script/keyword-tables.h"
#include "script/variable.h"
#include "system/file-io.h"
#include "system/legacy-arrays.h"
#include "system/object-stream.h"
#include "system/ssl-ciphers.h"
#include "text/field.h"
#include "text/paragraph.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <lcms2.h>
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
    void add(const Bytes& bytes) { add(bytes.data(), bytes.size()); }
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
    // Whole scripts: handlers of each kind and the control structures in their forms.
    for (const char* script :
         {"on mouseUp x, @y\nif x then\nfoo x\nelse foo y\nend if\nend mouseUp",
          "function f n\nrepeat with i = 1 to n step 2\nnext repeat\nend repeat\nend f",
          "on g\nrepeat for each item x in \"a,b\"\nexit repeat\nend repeat\nend g",
          "on h\nswitch 3\ncase 1\nbreak\ndefault\npass h\nend switch\nend h",
          "private command c\nrepeat until true\nexit to top\nend repeat\nend c",
          "getprop p[k] v\nend p\nsetprop p v\nexit p\nend p"})
        corpus.add(script);
    // Handlers "run" that the target runs, and text it does: loops, try, do, value, stores, and
    // nesting a few hundred deep, for the fuzzer to take deeper.
    for (
        const char* script :
        {"on run\nput 1 into x\nrepeat 3\nput x after x\nadd 1 to item 2 of x\nend repeat\nend run",
         "on run\ntry\nthrow \"e\"\ncatch e\nput e & value(\"1+2\") into y[e]\nend try\nend run",
         "on run\ndo \"put 2 into z\" & return & \"get z * 3\"\nsend \"f 1,2\"\nend run\non f a,b\n"
         "return a + b\nend f",
         "on run\nrepeat with i = 1 to 10\nif i mod 2 = 0 then next repeat\nput i before s\n"
         "end repeat\nswitch s\ncase \"x\"\nbreak\ndefault\nput line 3 of s into w\nend switch\n"
         "end run",
         "put \"a,b\" into x\nput \"z\" into item 9 of x\nrepeat for each item i in x\nget it & i\n"
         "end repeat",
         "on run\nput 1 into a\nrepeat 20000\nput a into b\nput empty into a\nput b into a[1]\n"
         "end repeat\nend run",
         "on run\nanswer warning \"Go on?\" with \"No\" or \"Yes\" titled \"T\" as sheet\n"
         "ask password clear \"Key\" with hint \"k\"\nanswer files \"p\" with \"d\" with type "
         "\"a|b\" or types \"c|\"\nask file \"s\" with filter \"*\"\nanswer color with \"red\"\n"
         "answer page setup\nend run"})
        corpus.add(script);
    std::string nested = "on run\n";
    for (int i = 0; i < 300; i++)
        nested += i % 3 == 0 ? "if true then\n" : i % 3 == 1 ? "repeat 1\n" : "try\n";
    nested += "put 1 into x\n";
    for (int i = 299; i >= 0; i--)
        nested += i % 3 == 0 ? "end if\n" : i % 3 == 1 ? "end repeat\n" : "end try\n";
    corpus.add(nested + "end run");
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

// The selector bytes, then what the writer leaves in a memory handle.
Bytes Written(Bytes head, const std::function<KwIOStatus(KwFileHandle*)>& write) {
    KwFileHandle* output = KwS_openmemorywrite();
    FuzzRequire(write(output) == kKwIOStatusNormal);
    void* bytes = nullptr;
    uint32_t length = 0;
    FuzzRequire(KwS_closetakingbuffer(output, bytes, length) == kKwIOStatusNormal);
    head.insert(head.end(), static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + length);
    free(bytes);
    return head;
}

KwStringRef Text(const char* text) {
    KwStringRef string;
    FuzzRequire(KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(text),
                                        uindex_t(strlen(text)), kKwStringEncodingUTF8, false,
                                        string));
    return string;
}

// {a: "one", b: 2, c: {d: "deep", "": ""}}: text, a number, a nested array and an empty key.
KwArrayRef SampleArray() {
    KwArrayRef array, nested;
    FuzzRequire(KwArrayCreateMutable(array));
    FuzzRequire(KwArrayCreateMutable(nested));
    KwStringRef one = Text("one"), deep = Text("deep");
    KwNumberRef two;
    FuzzRequire(KwNumberCreateWithInteger(2, two));
    FuzzRequire(KwArrayStoreValue(nested, true, KwNAME("d"), deep) &&
                KwArrayStoreValue(nested, true, kKwEmptyName, kKwEmptyString) &&
                KwArrayStoreValue(array, true, KwNAME("a"), one) &&
                KwArrayStoreValue(array, true, KwNAME("b"), two) &&
                KwArrayStoreValue(array, true, KwNAME("c"), nested));
    KwValueRelease(one);
    KwValueRelease(deep);
    KwValueRelease(two);
    KwValueRelease(nested);
    return array;
}

// Objects as scripts and the property setters leave them: a bare one, and one with a script,
// tooltip, colour, behaviour and two custom property sets, the named one current.
void AddRecords(Corpus& corpus) {
    KwObject bare;
    bare.assignId(1);
    FuzzRequire(bare.assignNameFromCString("S"));
    KwObject full;
    full.assignId(1002);
    FuzzRequire(full.assignNameFromCString("Button \xE9")); // native text
    KwStringRef script = Text("on mouseUp\r\n  beep\nend mouseUp");
    KwStringRef tip = Text("a tip \xE2\x82\xAC");
    full.assignScript(script);
    full.assignTooltip(tip);
    uint16_t index;
    FuzzRequire(full.createColorSlot(1, index));
    full.colorAt(index) = {0xFFFF, 0x8000, 0x8000};
    full.assignBehavior(1003, KwNAME("Library"));
    KwArrayRef properties = SampleArray();
    FuzzRequire(full.setCustomProperties(kKwEmptyName, properties) &&
                full.storeCustomProperty(KwNAME("Extra"), KwNAME("x"), false, properties) &&
                full.setCustomPropertySetName(KwNAME("Extra")));
    KwValueRelease(properties);
    KwValueRelease(script);
    KwValueRelease(tip);
    for (uint8_t i = 0; i < std::size(kFuzzRecordVersions); i++)
        for (KwObject* object : {&bare, &full}) {
            Bytes record = FuzzSavedRecord(*object, kFuzzRecordVersions[i]);
            FuzzRequire(!record.empty());
            record.insert(record.begin(), {8, i});
            corpus.add(record);
        }
}

// One input for each reader of the stack IO target, its selector first (see stack_io_fuzz.cpp).
void WriteStackIOSeeds(Corpus& corpus) {
    KwArrayRef array = SampleArray();
    KwStringRef text = Text("text \xC3\xA9");
    for (KwValueRef value : {KwValueRef(text), KwValueRef(array), KwValueRef(kKwEmptyString)})
        corpus.add(Written({0}, [value](KwFileHandle* h) { return KwIOWriteValue(value, h); }));
    KwLogicalFontTableFindOrAdd(KwNAME("Helvetica"), 0x55, 14, false, true);
    KwLogicalFontTableFindOrAdd(KwNAME("Arial"), 0x1055, 12, true, true);
    corpus.add(Written({1}, [](KwFileHandle* h) { return KwLogicalFontTableSave(h, 2700); }));
    corpus.add(Written({0x81}, [](KwFileHandle* h) { return KwLogicalFontTableSave(h, 7000); }));
    KwLogicalFontTableClear();
    // Record streams: tag 5 a native string and a legacy one, tag 3 a Unicode string and a colour.
    for (bool unicode : {false, true})
        corpus.add(Written({uint8_t(unicode ? 0x82 : 2)}, [text, unicode](KwFileHandle* h) {
            KwObjectOutputStream stream(h);
            uint32_t length = 2 * stream.measureString(text, false);
            KwIOStatus status = unicode ? stream.writeTag(3, stream.measureString(text, true) + 6)
                                        : stream.writeTag(5, length);
            if (status == kKwIOStatusNormal)
                status = stream.writeString(text, unicode);
            if (status == kKwIOStatusNormal)
                status = unicode ? stream.writeColor({1, 2, 3}) : stream.writeString(text, false);
            return status != kKwIOStatusNormal ? status : stream.flush(true);
        }));
    // Counted strings in the order the target reads them for selector 4: native of widths 1 and
    // 2, UTF-8 of width 4, a C string of width 1.
    corpus.add(Written({4}, [text](KwFileHandle* h) {
        KwIOStatus status = KwIOWriteString(text, h, false, 1);
        if (status == kKwIOStatusNormal)
            status = KwIOWriteString(text, h, false, 2);
        if (status == kKwIOStatusNormal)
            status = KwIOWriteUTF8String(text, h, 4);
        return status != kKwIOStatusNormal ? status : KwIOWriteCString("c", h, 1);
    }));
    corpus.add(Written({5}, [array](KwFileHandle* h) { return KwLegacyArraySave(array, h); }));
    corpus.add(Written({6}, [array](KwFileHandle* h) {
        KwObjectOutputStream stream(h);
        KwIOStatus status = KwLegacyArraySaveElements(array, false, stream);
        return status != kKwIOStatusNormal ? status : stream.flush(true);
    }));
    KwDictionary dictionary;
    FuzzRequire(dictionary.set(1, "abc", 3) && dictionary.set(0x50524E54, "printer", 7));
    void* blob;
    uint32_t length;
    FuzzRequire(dictionary.pack(blob, length));
    Bytes packed{7};
    packed.insert(packed.end(), static_cast<uint8_t*>(blob), static_cast<uint8_t*>(blob) + length);
    free(blob);
    corpus.add(packed);
    AddRecords(corpus);
    KwValueRelease(text);
    KwValueRelease(array);
}

struct StackFileCase {
    const char* label;
    uint32_t version;
    const char* hex;
};
#include "../fixtures/stack_file_cases.inc"

// The reference writer's stack files, one per case and version.
void WriteStackFileSeeds(Corpus& corpus) {
    for (const StackFileCase& c : kStackFileCases) {
        Bytes file;
        for (const char* p = c.hex; p[0] != '\0'; p += p[2] == ' ' ? 3 : 2)
            file.push_back(uint8_t(std::stoul(std::string(p, 2), nullptr, 16)));
        corpus.add(file.data(), file.size());
    }
    // Script-only stacks in each byte-order form, and text that is none.
    corpus.add("\xEF\xBB\xBFscript \"Lib\"\r\non a\r\nend a");
    corpus.add(std::string("\xFF\xFEs\0c\0r\0i\0p\0t\0 \0\"\0L\0\"\0\n\0x\0", 24));
    corpus.add(std::string("\xFE\xFF\0s\0c\0r\0i\0p\0t\0 \0\"\0L\0\"\0\n\0x", 24));
    corpus.add("script \"Plain\"\non startUp\nend startUp");
    corpus.add("on startUp\nend startUp");
}

// Group records as the group record target reads them, after their tag: a bare group, and one
// with a label, margins, clipsToRect, an own scrollbar, a child, a nested group and custom
// property sets whose default set holds keys that differ only in case.
void WriteGroupRecordSeeds(Corpus& corpus) {
    InstallRecordStandins();
    KwGroup bare;
    bare.assignId(5);
    KwGroup full;
    full.assignId(1004);
    FuzzRequire(full.assignNameFromCString("Box"));
    KwStringRef label = Text("Label \xC3\xA9");
    full.assignLabel(label);
    KwValueRelease(label);
    full.setMargins(0);
    full.setOption(true, kKwGroupOptionClipsToRect);
    full.applyRect(KwRectangleMake(10, 10, 200, 100));
    full.setVScrollbar(new StandinScrollbar);
    auto* child = new StandinControl;
    child->assignId(1005);
    child->applyRect(KwRectangleMake(20, 20, 50, 20));
    full.appendAndOpenControl(child);
    auto* nested = new KwGroup;
    nested->assignId(1006);
    auto* inner = new StandinControl;
    inner->assignId(1007);
    nested->appendAndOpenControl(inner);
    full.appendAndOpenControl(nested);
    KwStringRef one = Text("1"), two = Text("2");
    FuzzRequire(full.storeCustomProperty(kKwEmptyName, KwNAME("d"), true, one) &&
                full.storeCustomProperty(kKwEmptyName, KwNAME("D"), true, two) &&
                full.storeCustomProperty(KwNAME("Extra"), KwNAME("x"), false, one));
    KwValueRelease(one);
    KwValueRelease(two);
    for (KwGroup* group : {&bare, &full}) {
        Bytes record =
            Written({}, [group](KwFileHandle* h) { return group->save(h, 0, false, 8100); });
        record.erase(record.begin()); // the tag, which the group's caller reads
        corpus.add(record);
    }
}

// Module files made by the module builder: "__builtin__" and the compiled-module tests' fixtures.
void WriteModuleSeeds(Corpus& corpus) {
    KwStreamRef output;
    FuzzRequire(KwMemoryOutputStreamCreate(output));
    FuzzRequire(KwScriptWriteBuiltinModule(output));
    void* bytes;
    uindex_t count;
    FuzzRequire(KwMemoryOutputStreamFinish(output, bytes, count));
    KwValueRelease(output);
    Bytes builtin(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + count);
    KwMemoryDeallocate(bytes);
    // Renamed, so that the target loads it beside its own "__builtin__": after the header and the
    // module kind, the name's byte count and its first letter.
    FuzzRequire(builtin.size() > 6 && builtin[5] == 11 && builtin[6] == '_');
    builtin[6] = 'b';
    corpus.add(builtin);
    for (const ModuleFile& file : {CounterModuleFile(), UserModuleFile(), WidgetModuleFile()}) {
        FuzzRequire(!file.empty());
        corpus.add(file);
    }
}

// Texts for do and value: statements, expressions, and text that is neither.
void WriteDoValueSeeds(Corpus& corpus) {
    for (const char* text :
         {"put 1 into x", "3 + 4 * tLocal", "p & sLocal & gText",
          "repeat 2\nput 1 after tCopy\nend repeat", "if p then get 1 else get 2", "do \"put 2\"",
          "value(\"1\")", "1 2", "", "if true then", "put item 2 of tLocal into line 3 of tLocal",
          "abs(-p) & the length of tLocal & sum(p, \"1,,2\")",
          "p is not a number or tLocal is among the items of \"a,b\"", "there is a file gText",
          "the params & param(1) & the result"})
        corpus.add(text);
}

// Numbers, lists of them and number formats, as the engine reads them from text.
void WriteNumberTextSeeds(Corpus& corpus) {
    for (const char* text : {"12", "-0x1F", "017", "1.5e-3", "3,4", "1, 2, 3, 4", " 7 ", "1e400",
                             "-2147483649", "0.######", "00.00", "#.0#", "0", ""})
        corpus.add(text);
}

// A moment in seconds and an offset in minutes, then a picture.
void WriteDateTimeSeeds(Corpus& corpus) {
    const struct {
        double seconds;
        int32_t bias;
        const char* picture;
    } kSeeds[] = {{0, 0, "dddd, MMMM d, yyyy"},
                  {1.7e9, 330, "h:mm:ss tt"},
                  {-1, -300, "yy'-'M'-'d"},
                  {4.1e9, 60, "HH 'o''clock'"}};
    for (const auto& seed : kSeeds) {
        std::string bytes(reinterpret_cast<const char*>(&seed.seconds), sizeof seed.seconds);
        bytes.append(reinterpret_cast<const char*>(&seed.bias), sizeof seed.bias);
        corpus.add(bytes + seed.picture);
    }
}

// A date pattern, a zero byte and a text it reads; texts of each form a date converts from.
void WriteDateTextSeeds(Corpus& corpus) {
    const char* kSeeds[][2] = {
        {"^%#m/%#d/%y", "1/15/24"},
        {"%A, %B %#d, %#Y", "Tue, Jan 15, 2024"},
        {"!%#I:%M:%S %p", "12:30:05 PM"},
        {"!%a, %#d %b %Y %H:%M:%S %z", "Tue, 15 Jan 2024 10:30:00 -0500"},
        {"!%#Y,%#m,%#d,%#H,%#M,%#S,%#w", "2024,1,32,0,0,-1,1"},
        {"%d.%m.%Y %H:%M", "15.01.2024 22:05"},
    };
    for (const auto& seed : kSeeds)
        corpus.add(std::string(seed[0]) + std::string(1, '\0') + seed[1]);
    for (const char* text : {"1/15/24 10:30 AM", "Monday, March 1, 2100 12:00:00 PM", "4107585600",
                             "Tue, 15 Jan 2024 10:30:00 -0500", "2024,1,15,10,30,0,2"})
        corpus.add(text);
}

// The options byte, a pattern, a zero byte and a text.
void WritePatternSeeds(Corpus& corpus) {
    for (const char* pattern : {"a*b?[c-e]", "[!x]*", "^(\\w+)\\s(\\d{2,})$", "(a|b)*c",
                                "[[:alpha:]]+", "(?i)caf\xE9", "*"})
        for (char options : {'\0', '\3', '\x0C'})
            corpus.add(std::string(1, options) + pattern + std::string(1, '\0') +
                       "abc ab9 cafE 42 xyz");
}

// A small executable: the file header, a name table and a ".project" section, after the usual
// layout of the system's <elf.h>.
void WriteExecutableSectionSeeds(Corpus& corpus) {
    const char names[] = "\0.shstrtab\0.project\0";
    const char project[] = "\x14\0\0\0capsule bytes";
    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_EXEC;
    header.e_machine = EM_X86_64;
    header.e_version = EV_CURRENT;
    header.e_ehsize = sizeof header;
    header.e_shentsize = sizeof(Elf64_Shdr);
    header.e_shnum = 3;
    header.e_shstrndx = 1;
    Elf64_Shdr sections[3]{};
    sections[1].sh_name = 1;
    sections[1].sh_type = SHT_STRTAB;
    sections[1].sh_offset = sizeof header;
    sections[1].sh_size = sizeof names;
    sections[2].sh_name = 11;
    sections[2].sh_type = SHT_PROGBITS;
    sections[2].sh_offset = sections[1].sh_offset + sizeof names;
    sections[2].sh_size = sizeof project - 1;
    header.e_shoff = sections[2].sh_offset + sections[2].sh_size;
    std::string file(reinterpret_cast<const char*>(&header), sizeof header);
    file.append(names, sizeof names);
    file.append(project, sizeof project - 1);
    file.append(reinterpret_cast<const char*>(sections), sizeof sections);
    corpus.add(file);
}

// A 32-bit PE image: DOS header pointing at the signature, the file header, an empty optional
// header of the usual length, and one ".project" section whose raw bytes follow the table.
void WritePeSectionSeeds(Corpus& corpus) {
    const uint32_t new_header = 0x40, optional_length = 0xE0;
    const uint32_t table = new_header + 24 + optional_length, contents = table + 40;
    const char project[] = "\x14\0\0\0capsule bytes";
    std::string image(contents + sizeof project - 1, '\0');
    auto put = [&image](uint32_t at, uint32_t value, int width) {
        for (int i = 0; i < width; i++)
            image[at + uint32_t(i)] = char(value >> (8 * i));
    };
    image[0] = 'M';
    image[1] = 'Z';
    put(0x3C, new_header, 4);
    image.replace(new_header, 4, "PE\0\0", 4);
    put(new_header + 4, 0x14C, 2);
    put(new_header + 6, 1, 2);
    put(new_header + 20, optional_length, 2);
    image.replace(table, 8, ".project", 8);
    put(table + 8, sizeof project - 1, 4);
    put(table + 16, sizeof project - 1, 4);
    put(table + 20, contents, 4);
    image.replace(contents, sizeof project - 1, project, sizeof project - 1);
    corpus.add(image);
}

// An encoding byte, a unit-and-count byte, then a file: text with and without a byte-order mark,
// lines ended three ways, a broken UTF-8 sequence, a combining mark, an odd UTF-16 byte.
template <size_t N> std::string BytesOf(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

void WriteFileReadSeeds(Corpus& corpus) {
    const std::string kFiles[] = {
        BytesOf("one\ntwo\r\nthree\rfour;five"),
        BytesOf("\xEF\xBB\xBF"
                "caf\xC3\xA9 e\xCC\x81 \xE2\x82;\xF0\x9F\x98\x80\n"),
        BytesOf("\xFF\xFEh\0i\0\n\0\x3D\xD8\x00\xDE;"),
        BytesOf("\0\0\xFE\xFF\0\0\0a\0\x11\0\0"),
        BytesOf("\x01\x02\x03\x04\x05\x06\x07\x08\xFF"),
    };
    for (const std::string& file : kFiles)
        for (char encoding : {'\0', '\1', '\2', '\4', '\7', '\x08'})
            for (char unit : {'\x21', '\x16', '\x35', '\x03', '\x18'})
                corpus.add(std::string(1, encoding) + std::string(1, unit) + file);
}

// Style lists, and texts with spaces, slashes, marks and pairs for the runs.
void WriteTextStyleSeeds(Corpus& corpus) {
    for (const char* text : {"bold,italic", "bold, plain, underline", "box,threedbox", "",
                             "demibold,condensed,link", "bold ,italic", "ab cd", "a  b",
                             "path/to/a/file/that/is/long/enough/to/cut/at/its/last/slash/here",
                             "e\xCC\x81"
                             "e\xCC\x81"
                             "e\xCC\x81",
                             "\xF0\x9F\x98\x80\xF0\x9F\x98\x80 x"})
        corpus.add(text);
}

// Menu texts: nesting, marks, escapes, mnemonics, accelerators and tags.
void WriteMenuTextSeeds(Corpus& corpus) {
    for (const char* text : {"(Paste/V\n((1)\nSave && Quit\n&File/ctrl shift 1\nRun/f5|run",
                             "File\n\tNew\n\tRecent\n\t\tFile1\n\t\tFile2/2|second\n-\nEdit",
                             "!cOK\n!rLeft\n!uRight\n-\n!uUp\n(!c(Off\n!!Wow\na\\/b",
                             "\t\t\t\tDeep\n\t\n(\n/\n!\n\\\n&\n", ""})
        corpus.add(text);
}

// HTML of the field's own export and of ordinary pages: lists, styles, references, breaks.
// The clipboard forms, each after the byte that picks it: a styled-text pickle of the engine's
// own, RTF, HTML, file URIs and text.
void WriteClipboardFormsSeeds(Corpus& corpus) {
    KwClipboardRegisterStyledTextReader();
    KwField field;
    KwStringRef text = nullptr;
    KwDataRef pickle = nullptr;
    if (KwStringCreateWithCString("one\ntwo", text)) {
        KwStyledText styled;
        styled.setParagraphs(KwParagraphsFromText(&field, text));
        KwObjectPickleSingle(&styled, 0, pickle);
        KwValueRelease(text);
    }
    if (pickle != nullptr) {
        corpus.add(std::string(1, '\0') + std::string(reinterpret_cast<const char*>(
                                                          KwDataGetBytePtr(pickle)),
                                                      KwDataGetLength(pickle)));
        KwValueRelease(pickle);
    }
    for (const char* form : {"\x01{\\rtf1 {\\b bold} plain}", "\x02<p><i>x</i> y</p>",
                             "\x03" "file:///tmp/a%20b\r\n# comment\r\nfile://host/c\r\n",
                             "\x04plain text"})
        corpus.add(form);
}

// Each reader's byte, then data of its form: wrapped HTML, a file list, a DIB of a version-1
// header with a colour table, UTF-16 text with its terminator.
void WriteWindowsClipboardFormatsSeeds(Corpus& corpus) {
    corpus.add(std::string(1, '\0') + KwHtmlClipboardWrap("<p>x</p>"));
    KwStringRef list = nullptr;
    KwDataRef files = nullptr;
    if (KwStringCreateWithCString("C:\\a.txt\nD:\\b", list) && KwDropFilesEncode(list, files))
        corpus.add("\x01" + std::string(reinterpret_cast<const char*>(KwDataGetBytePtr(files)),
                                         KwDataGetLength(files)));
    for (KwValueRef value : {KwValueRef(list), KwValueRef(files)})
        if (value != nullptr)
            KwValueRelease(value);
    std::string dib("\x28\0\0\0\x02\0\0\0\x01\0\0\0\x01\0\x01\0", 16);
    dib += std::string(24, '\0') + std::string(8, '\xFF') + std::string(4, '\x80');
    corpus.add("\x02" + dib);
    corpus.add(std::string("\x03h\0i\0\0\0", 7));
}

void WriteSelectionDataSeeds(Corpus& corpus) {
    using namespace std::string_literals;
    for (const std::string& form :
         {"\0TARGETS\0MULTIPLE\0UTF8_STRING\0STRING\0text/html\0image/png"s,
          "\x01gr\xC3\xBC\xC3\x9F\x65\0"s, "\x02" "caf\xE9"s, "\x03\xFF\xFE<\0b\0>\0"s,
          "\x04" "file:///tmp/a%20b\r\nfile://localhost/c\r\n"s,
          "\x05\x89PNG\r\n\x1a\n"s})
        corpus.add(form);
}

void WriteHtmlImportSeeds(Corpus& corpus) {
    for (const char* text :
         {"<p>a</p>\n<p>b</p>",
          "<ol type=\"1\">\n<li value=\"4\">\n<p align=\"center\" listindent=\"20\">one</p>\n</li>\n</ol>\n",
          "<p><a href=\"x&amp;y\"><b><font face=\"Arial\" size=\"+1\" color=\"#FF0000\">t</font></b></a>"
          "<sup shift=\"-3\">s</sup><img src=\"1\" char=\"c\"><span metadata=\"m\">x</span></p>",
          "<html><head><meta charset=\"utf-8\"><title>T</title></head><body><h1>H</h1>"
          "<pre>a\nb</pre>a<br />b<hr>&eacute;&#x41;&#128512;&nosuch; &#1114112;\xF0\x9F\x98\x80</body>",
          "<ul><li>x<ul type=\"square\"><li>y</ul></li></ul><!-- c > d --><p x=\"unterminated"})
        corpus.add(text);
}

// RTF of the field's own export and of word processors: tables, lists, fields, code pages.
void WriteRtfImportSeeds(Corpus& corpus) {
    for (const char* text :
         {"{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil \\fcharset0 Helvetica;}}\n{\\colortbl;\\red0\\green0\\blue0;}\n"
          "\\pard \\f0 \\fs18 \\cf1 Hi\n}",
          "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226.;}}\\listid1}}"
          "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1\\ilvl0{\\listtext\\tab}x\\par}",
          "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}\\trowd a\\cell b\\cell\\row}",
          "{\\rtf1\\ansicpg1251{\\fonttbl{\\f1\\fcharset128 M;}}\\f1 \\'e9\\'82\\'a0\\u8364?\\uc0\\u-4064 \\bin3 abc}",
          "{\\rtf1{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\b bold\\b0\\line\\cbpat1\\brdrw20 x}}}"})
        corpus.add(text);
}

// Outside data for the filters to decode: a gzip member of the engine's own, base64 and URL
// forms, and bytes that are none of them.
void WriteRelaunchHandOverSeeds(Corpus& corpus) {
    corpus.add(KwRelaunchEncodeHandOver({"/usr/bin/app", "-x", "a file"}));
    corpus.add(KwRelaunchEncodeHandOver({}));
    corpus.add(KwRelaunchEncodeHandOver({"", "no end"}).substr(0, 15));
}

// Command lines as UTF-16 little-endian bytes.
void WriteRelaunchCommandLineSeeds(Corpus& corpus) {
    for (const char16_t* line : {u"\"C:\\Program Files\\app.exe\" -x", u"  a\tb ", u"\"open",
                                 u"caf\u00E9 \U0001F600"}) {
        std::string bytes;
        for (const char16_t* unit = line; *unit != 0; ++unit) {
            bytes += char(*unit & 0xFF);
            bytes += char(*unit >> 8);
        }
        corpus.add(bytes);
    }
}

void WriteFiltersSeeds(Corpus& corpus) {
    KwDataRef text, packed;
    FuzzRequire(KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>("some text\n"), 10, text));
    FuzzRequire(KwDataCompress(text, packed));
    corpus.add(std::string(reinterpret_cast<const char*>(KwDataGetBytePtr(packed)),
                           KwDataGetLength(packed)));
    KwValueRelease(packed);
    KwValueRelease(text);
    for (const char* seed : {"aGVsbG8=", "a+b%26c%0D%0A", "a%2", "%zz%4", "\x1F\x8B\x08\x00", ""})
        corpus.add(seed);
}

// Formats of binaryEncode and format with the data they read: the format's length in the first
// byte, then the format, then the data.
void WriteBinaryFormatSeeds(Corpus& corpus) {
    for (const std::string& format :
         {std::string("a5A*"), std::string("NnMmC2c"), std::string("b8B*h4H*"),
          std::string("x2Cd f"), std::string("u{utf-8}*U{utf16le}6"), std::string("i3I*s")}) {
        std::string seed(1, char(format.size()));
        corpus.add(seed + format +
                   std::string("\x01\x02\xFF\xFE"
                               "abc de"
                               "\0\0\x80\x3F",
                               14));
    }
    for (const char* format : {"%d %5.2f %-*s|%%", "\\x41\\101\\q%c", "%*.*e%hd%o%X"})
        corpus.add(std::string(1, char(std::strlen(format))) + format + "xyz");
}

// The bytes an object stream leaves in memory.
Bytes ObjectStreamed(const std::function<KwIOStatus(KwObjectOutputStream&)>& write) {
    KwFileHandle* output = KwS_openmemorywrite();
    {
        KwObjectOutputStream stream(output);
        FuzzRequire(write(stream) == kKwIOStatusNormal && stream.flush(true) == kKwIOStatusNormal);
    }
    void* bytes = nullptr;
    uint32_t length = 0;
    FuzzRequire(KwS_closetakingbuffer(output, bytes, length) == kKwIOStatusNormal);
    Bytes written(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + length);
    free(bytes);
    return written;
}

// Each effect alone, all five, and all five in a longer block.
void WriteBitmapEffectsSeeds(Corpus& corpus) {
    const KwBitmapEffect shadow = {0xBF000000, 0, 3, 5, 0, 60, 0, 0, 5, true};
    const KwBitmapEffect glow = {0xBFFFC000, 1, 2, 7, 40, 0, 255, 1, 0, false};
    KwBitmapEffects all = {31, {shadow, shadow, glow, glow, {0x80FF0000, 6, 0, 0, 0, 0, 0, 0, 0, false}}};
    for (uint32_t kind = 0; kind < kKwBitmapEffectKindCount; kind++) {
        KwBitmapEffects one = all;
        one.mask = 1u << kind;
        corpus.add(ObjectStreamed(
            [&](KwObjectOutputStream& out) { return KwBitmapEffectsSave(&one, out); }));
    }
    Bytes whole =
        ObjectStreamed([&](KwObjectOutputStream& out) { return KwBitmapEffectsSave(&all, out); });
    corpus.add(whole);
    whole[1] = uint8_t(whole[1] + 6); // a block that later versions made longer
    whole.insert(whole.end(), 6, 0xEE);
    corpus.add(whole);
}

// The default gradient of each kind, and one with a longer ramp.
void WriteGradientFillSeeds(Corpus& corpus) {
    for (uint8_t kind : {3, 4, 5, 6, 7, 8, 9}) {
        KwGradientFill* gradient = KwGradientFillCreate({-20, 10, 200, 80});
        FuzzRequire(gradient != nullptr);
        gradient->kind = kind;
        gradient->mirror = kind % 2 == 0;
        gradient->repeat = kind;
        corpus.add(ObjectStreamed(
            [&](KwObjectOutputStream& out) { return KwGradientFillSave(*gradient, out); }));
        KwGradientFillFree(gradient);
    }
    KwGradientFill* gradient = KwGradientFillCreate({0, 0, 64, 64});
    FuzzRequire(gradient != nullptr);
    KwStringRef text;
    FuzzRequire(
        KwStringCreateWithCString("0,255,0,0\n0.25,0,255,0,128\n0.5,0,0,255\n1,9,9,9,9", text));
    delete[] gradient->ramp;
    uint32_t count;
    FuzzRequire(KwGradientRampParse(text, gradient->ramp, count));
    gradient->ramp_length = uint8_t(count);
    KwValueRelease(text);
    corpus.add(ObjectStreamed(
        [&](KwObjectOutputStream& out) { return KwGradientFillSave(*gradient, out); }));
    KwGradientFillFree(gradient);
}

void WriteGradientRampSeeds(Corpus& corpus) {
    for (const char* ramp :
         {"0,255,0,0\n1,0,0,255,128", "0.5,1,2,3\n-1,4,5,6\n2,7,8,9",
          "0.00000,0,0,0\n0.50001,255,255,255,0\n1.00000,10,20,30", "0, 255 ,0,0,\n1,x,3", ""})
        corpus.add(std::string(ramp));
}

// Path instructions of every command, and the text the formatter writes for them.
void WritePathInstructionsSeeds(Corpus& corpus) {
    FuzzRequire(KwCanvasModuleInitialize());
    for (const char* text : {"M 0 0 10 10", "m5 5 10 0 z", "M10-20", "M 1,2,3,4 H 7 v-3 h1 V 2",
                             "M5 5 S 10 10 20 0 s 1 2 3 4", "M0 0 Q 10 10 20 0 T 40 0 t 5 5",
                             "M0 0 C 1 2 3 4 5 6 c 1 1 2 2 3 3", "M 10 10 A 5 5 30 1 0 20 20 a 3 4 0 0 1 5 5 Z",
                             "M1e3 .5L-.25-1e-2", "M0 0 Z 5 5", "L 10 10"}) {
        corpus.add(text);
        KwGPathRef path;
        FuzzRequire(KwGPathCreateMutable(path));
        if (KwCanvasParsePathInstructions(text, path)) {
            KwStringRef written;
            char* bytes = nullptr;
            FuzzRequire(KwCanvasFormatPathInstructions(path, written) && KwStringConvertToCString(written, bytes));
            corpus.add(std::string(bytes));
            KwMemoryDeallocate(bytes);
            KwValueRelease(written);
        }
        KwGPathRelease(path);
        FuzzDropPendingError();
    }
    KwCanvasModuleFinalize();
}

// The sample HyperCard stack of both formats, bare and in the two wrappers, and one of pictures.
void WriteHcStackSeeds(Corpus& corpus) {
    for (uint8_t version : {1, 2}) {
        HcFile fork = HcSampleDataFork(version);
        corpus.add(fork.data(), fork.size());
        HcFile macbinary = HcMacBinary("Home", fork, HcSampleResources());
        corpus.add(macbinary.data(), macbinary.size());
        HcFile binhex = HcBinHex("Home", fork, HcSampleResources());
        corpus.add(binhex.data(), binhex.size());
        HcRectSpec rect{.top = 0, .left = 3, .bottom = 4, .right = 60};
        HcFile pictures = HcDataFork(
            {HcStackBlock(version, 0, 0, ""),
             HcBitmapBlock(version, 1, rect, rect, {0xA2, 0x82, 0x83, 0x0F, 0x84},
                           {0x8C, 0x80, 1, 2, 3, 4,    5,    6, 7, 8,    0x8E, 0xC1, 1,    2,   3,
                            4,    5,    6, 7, 8, 0x8A, 0x25, 9, 9, 0x8F, 0xE0, 0xA2, 0x85, 0x86})});
        corpus.add(pictures.data(), pictures.size());
    }
}

// The pictures every image format's seeds are written from: few colours, many colours, and
// transparency, each with a density.
std::vector<KwImageBitmap*> SeedBitmaps() {
    std::vector<KwImageBitmap*> bitmaps;
    const uint32_t sizes[][2] = {{3, 2}, {17, 9}, {9, 17}};
    for (uint32_t kind = 0; kind < 3; kind++) {
        KwImageBitmap* bitmap;
        FuzzRequire(KwImageBitmapCreate(sizes[kind][0], sizes[kind][1], bitmap));
        for (uint32_t y = 0; y < bitmap->height; y++)
            for (uint32_t x = 0; x < bitmap->width; x++) {
                uint32_t pixel = kind == 0 ? 0xFF000000 | ((x + y) % 3) * 0x7F0000
                                           : 0xFF000000 | (x * 0x1F3A + y * 0x0B07E9);
                if (kind == 2 && x == y)
                    pixel = x % 2 == 0 ? 0 : (pixel & 0x00FFFFFF) | 0x80000000;
                KwImageBitmapSetPixel(bitmap, x, y, pixel);
            }
        bitmaps.push_back(KwImageBitmapCheckTransparency(bitmap));
    }
    return bitmaps;
}

// Each seed picture through an encoder.
void AddEncodedSeeds(
    Corpus& corpus,
    const std::function<bool(const KwImageBitmap*, KwFileHandle*, uint32_t&)>& encode) {
    for (KwImageBitmap* bitmap : SeedBitmaps()) {
        KwFileHandle* stream = KwS_openmemorywrite();
        uint32_t written = 0;
        FuzzRequire(encode(bitmap, stream, written));
        void* bytes;
        uint32_t length;
        FuzzRequire(KwS_closetakingbuffer(stream, bytes, length) == kKwIOStatusNormal);
        corpus.add(bytes, length);
        KwMemoryDeallocate(bytes);
        KwImageBitmapDestroy(bitmap);
    }
}

void WritePNGSeeds(Corpus& corpus) {
    const KwImageMetadata metadata = {KwImageMetadata::kFlagDensity, 0, 144};
    AddEncodedSeeds(corpus, [&](const KwImageBitmap* bitmap, KwFileHandle* stream, uint32_t& n) {
        return KwImageEncodePNG(bitmap, &metadata, stream, n);
    });
}

void WriteJPEGSeeds(Corpus& corpus) {
    Kwjpegquality = 90;
    const KwImageMetadata metadata = {KwImageMetadata::kFlagDensity, 0, 300};
    AddEncodedSeeds(corpus, [&](const KwImageBitmap* bitmap, KwFileHandle* stream, uint32_t& n) {
        return KwImageEncodeJPEG(bitmap, &metadata, stream, n);
    });
}

void WriteGIFSeeds(Corpus& corpus) {
    AddEncodedSeeds(corpus, [](const KwImageBitmap* bitmap, KwFileHandle* stream, uint32_t& n) {
        return KwImageEncodeGIF(bitmap, true, stream, n);
    });
}

// Profiles Little CMS writes: sRGB, a calibrated space of gamma 1.8, grey, and Lab.
void WriteColorProfileSeeds(Corpus& corpus) {
    cmsCIExyY white = {0.3127, 0.3290, 1};
    cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.8);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    for (cmsHPROFILE profile : {cmsCreate_sRGBProfile(), cmsCreateRGBProfile(&white, &primaries, curves),
                                cmsCreateGrayProfile(cmsD50_xyY(), curve), cmsCreateLab4Profile(nullptr)}) {
        FuzzRequire(profile != nullptr);
        cmsUInt32Number size = 0;
        FuzzRequire(cmsSaveProfileToMem(profile, nullptr, &size));
        Bytes bytes(size);
        FuzzRequire(cmsSaveProfileToMem(profile, bytes.data(), &size));
        corpus.add(bytes);
        cmsCloseProfile(profile);
    }
    cmsFreeToneCurve(curve);
}

// The encoder's files, and a run-length file of both kinds (its codes written by hand).
void WriteBMPSeeds(Corpus& corpus) {
    AddEncodedSeeds(corpus, KwImageEncodeBMP);
    for (uint8_t compression : {1, 2}) {
        Bytes file = {'B',
                      'M',
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      62,
                      0,
                      0,
                      0,
                      40,
                      0,
                      0,
                      0,
                      4,
                      0,
                      0,
                      0,
                      2,
                      0,
                      0,
                      0,
                      1,
                      0,
                      uint8_t(compression == 1 ? 8 : 4),
                      0,
                      compression,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      2,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      255,
                      255,
                      255,
                      0};
        for (uint8_t code : {2, 1, 0, 3, 0, 1, 1, 0, 0, 0, 0, 2, 1, 0, 1, 1, 0, 1})
            file.push_back(code);
        corpus.add(file);
    }
}

// The encoders' P6 and P4 files and the text forms with comments.
void WriteNetpbmSeeds(Corpus& corpus) {
    AddEncodedSeeds(corpus, KwImageEncodePPM);
    AddEncodedSeeds(corpus, KwImageEncodePBMMask);
    for (const char* text : {"P1\n# c\n3 2\n1 0 1\n0 1 0\n", "P2 2 2 1023\n0 512 1023 7\n",
                             "P3 1 2 15 15 0 5 0# x\n1 2\n", "P5 2 1 255\n\x80\xFF"})
        corpus.add(std::string(text));
}

void WriteXBMSeeds(Corpus& corpus) {
    for (const char* text :
         {"#define img_width 10\n#define img_height 2\n#define img_x_hot 1\n"
          "static char img_bits[] = {\n 0x01, 0x02,\n0xff, 0x03 };\n",
          "#define a_width 3\n#define b_width 4\n#define a_height 1\nchar a_bits[] = { 5 };\n"})
        corpus.add(std::string(text));
}

void WriteXPMSeeds(Corpus& corpus) {
    for (const char* text :
         {"/* XPM */\nstatic char *x[] = {\n/* a\n b */\n\"3 2 3 1\",\n\"a c #FF0000 m white\",\n"
          "\"b s x c none\",\n\"c g4 black\",\n\"abc\",\n/* r */\n\"cba\"\n};\n",
          "/* XPM */\nstatic char *y[] = {\n\"2 1 2 2\",\n\"aa c #102030\",\n\"ab c "
          "None\",\n\"aaab\"\n};\n",
          "/* XPM\n#define p_width 2\n#define p_height 1\n#define p_ncolors 1\n"
          "static char *p_colors[] = {\n\"x\", \"#000000\"\n};\nstatic char *p_pixels[] = "
          "{\n\"xx\"\n};\n"})
        corpus.add(std::string(text));
}

// Dumps of each depth: the header words, a name, two colours and rows of two pixels.
void WriteXWDSeeds(Corpus& corpus) {
    for (uint32_t bits : {1u, 4u, 8u, 16u, 32u}) {
        uint32_t line = bits == 1 ? 1 : (2 * bits + 7) / 8;
        const uint32_t words[25] = {104,    7, 2,      bits == 1 ? 1 : bits,
                                    2,      2, 0,      0,
                                    32,     0, 32,     bits,
                                    line,   4, 0xF800, 0x07E0,
                                    0x001F, 8, 2,      2,
                                    2,      2, 0,      0,
                                    0};
        Bytes dump;
        for (uint32_t w : words)
            dump.insert(dump.end(),
                        {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)});
        dump.insert(dump.end(), {'w', 'i', 'n', 0});
        for (uint8_t i = 0; i < 2; i++)
            dump.insert(dump.end(), {0, 0, 0, i, 0xFF, 0, 0x80, 0, uint8_t(i * 0x40), 0, 7, 0});
        for (uint32_t i = 0; i < line * 2; i++)
            dump.push_back(uint8_t(0x35 * (i + 1)));
        corpus.add(dump);
    }
}

// The three vector picture forms, little- and big-endian as each is stored: a placeable Windows
// metafile, an enhanced metafile and a version 2 picture behind its preamble.
void WriteMetafileSeeds(Corpus& corpus) {
    Bytes placeable(64, 0);
    const uint8_t header[16] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0xA0, 0x05, 0xD0, 0x02, 0xA0, 0x05};
    std::copy(header, header + 16, placeable.begin());
    corpus.add(placeable);
    Bytes enhanced(96, 0);
    enhanced[0] = 1, enhanced[40] = 0x20, enhanced[41] = 0x45, enhanced[42] = 0x4D, enhanced[43] = 0x46;
    enhanced[72] = 200, enhanced[76] = 100;
    corpus.add(enhanced);
    Bytes picture(512 + 48, 0);
    const uint8_t frame[14] = {0, 0x30, 0, 0, 0, 0, 0, 30, 0, 40, 0x00, 0x11, 0x02, 0xFF};
    std::copy(frame, frame + 14, picture.begin() + 512);
    corpus.add(picture);
    corpus.add(Bytes(picture.begin() + 512, picture.end()));
}

// Records of each layout, in the target's input form: sizes, colour count, mask flag, then the
// blocks cut to one length (the shorter padded with empty runs of 0 units).
void WriteCompressedBitmapSeeds(Corpus& corpus) {
    for (KwImageBitmap* bitmap : SeedBitmaps()) {
        KwCompressedBitmap* record;
        FuzzRequire(KwCompressedBitmapFromBitmap(bitmap, record));
        std::vector<Bytes> blocks;
        auto add = [&blocks](const uint8_t* block, uint32_t size) {
            blocks.emplace_back(block, block + size);
        };
        if (record->data != nullptr)
            add(record->data, record->data_size);
        for (uint32_t i = 0; record->planes != nullptr && i < record->color_count; i++)
            add(record->planes[i], record->plane_sizes[i]);
        if (record->mask != nullptr)
            add(record->mask, record->mask_size);
        size_t longest = 0;
        for (const Bytes& block : blocks)
            longest = std::max(longest, block.size());
        Bytes seed = {uint8_t(record->width), uint8_t(record->height), uint8_t(record->color_count),
                      uint8_t(record->mask != nullptr ? 1 : 0)};
        for (Bytes& block : blocks) {
            block.resize(longest, 0);
            seed.insert(seed.end(), block.begin(), block.end());
        }
        corpus.add(seed);
        KwCompressedBitmapDestroy(record);
        KwImageBitmapDestroy(bitmap);
    }
}

// A graphic of each style with points, markers, dashes, a label and gradients, at each version:
// the version's index, then the record without its tag.
void WriteGraphicRecordSeeds(Corpus& corpus) {
    for (uint8_t style = kKwGraphicStyleRectangle; style <= kKwGraphicStyleLine; style++)
        for (size_t v = 0; v < std::size(kFuzzRecordVersions); v++) {
            KwGraphic g;
            g.setStyleCode(KwGraphicStyle(style));
            g.assignId(40 + style);
            g.applyRect(KwRectangleMake(3, 4, 90, 50));
            g.assignPoints({{10, 10}, {60, 12}, {kKwPointSeparator, kKwPointSeparator}, {30, 40}});
            g.assignMarkerPoints({{-2, -2}, {2, 2}});
            g.assignDashes({3, 1});
            g.miter_limit_ = 2.5f;
            g.setLeftMargin(9);
            KwStringRef label = Text("Graphic \xC3\xA9");
            g.assignLabel(label);
            KwValueRelease(label);
            g.fillGradient() = KwGradientFillCreate(g.getRect());
            if (style % 2 == 0)
                g.strokeGradient() = KwGradientFillCreate(g.getRect());
            Bytes record = FuzzSavedRecord(g, kFuzzRecordVersions[v]);
            FuzzRequire(!record.empty());
            record[0] = uint8_t(v); // the tag's place holds the version
            corpus.add(record);
        }
}

// The sound files of the clip's tests, made by Python's own writers.
struct SoundFileCase {
    const char* label;
    const char* file;
    uint16_t format, channels, width, rate;
    const char* samples;
};
#include "../fixtures/sound_file_cases.inc"

void WriteSoundFileSeeds(Corpus& corpus) {
    for (const SoundFileCase& c : kSoundFileCases) {
        Bytes file;
        for (size_t i = 0; c.file[i] != '\0' && c.file[i + 1] != '\0'; i += 2)
            file.push_back(uint8_t(std::stoi(std::string(c.file + i, 2), nullptr, 16)));
        corpus.add(file);
    }
}

void WriteEpsDocumentSeeds(Corpus& corpus) {
    std::string body = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n%%BeginPreview: 1 1 1 1\n"
                       "%FF\n%%EndPreview\n%%Page: 1 1\nshowpage\n%%BoundingBox: 0 0 200 100\n";
    corpus.add(body);
    std::string dos = "\xC5\xD0\xD3\xC6";
    for (uint32_t word : {30u, uint32_t(body.size())})
        for (int i = 0; i < 4; i++)
            dos += char(word >> (8 * i));
    corpus.add(dos + std::string(18, '\0') + body);
}

// Each record kind at each version: a mu-law clip at a loudness of its own, a video clip with a
// frame rate and scale, an EPS object scaled on each axis with a page.
void WriteMediaRecordSeeds(Corpus& corpus) {
    for (size_t v = 0; v < std::size(kFuzzRecordVersions); v++) {
        KwAudioClip audio(KwAudioSamples{{0xFF, 0x80, 0x00}, kKwAudioFormatMuLaw, 1, 1, 8000});
        audio.assignId(7);
        audio.setLoudness(30);
        KwVideoClip video;
        video.setMovie({1, 2, 3, 4});
        video.setScale(0.5);
        uint16_t rate = 12;
        video.setFrameRate(&rate);
        KwEps eps;
        eps.setFlag(true, kKwEpsFlagScaleIndependently);
        eps.setRect(KwRectangleMake(0, 0, 300, 100));
        KwObject* objects[] = {&audio, &video, &eps};
        for (uint8_t kind = 0; kind < 3; kind++) {
            Bytes record = FuzzSavedRecord(*objects[kind], kFuzzRecordVersions[v]);
            FuzzRequire(!record.empty());
            record[0] = uint8_t(v); // the tag's place holds the version
            record.insert(record.begin(), kind);
            corpus.add(record);
        }
    }
}

// Images of each stored form at each version: PNG data with a hot spot and angle, a painted
// run-length picture of three colours (planes, a palette) and its own colour, one of true colour
// with a mask, and a file reference with a centre rectangle and resize quality.
void WriteImageRecordSeeds(Corpus& corpus) {
    const uint32_t kPixels[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0, 0xFF112233, 0x80FFFFFF};
    KwImageBitmap* bitmap = nullptr;
    FuzzRequire(KwImageBitmapCreate(3, 2, bitmap));
    for (uint32_t i = 0; i < 6; i++)
        KwImageBitmapSetPixel(bitmap, i % 3, i / 3, kPixels[i]);
    KwImageBitmapCheckTransparency(bitmap);
    KwImageBitmap* three = nullptr;
    FuzzRequire(KwImageBitmapCopyRect(bitmap, {0, 0, 3, 1}, three));
    KwImageBitmapCheckTransparency(three);
    uint32_t saved_compression = Kwpaintcompression;
    for (size_t v = 0; v < std::size(kFuzzRecordVersions); v++) {
        KwImage png, painted, true_colour, file;
        Kwpaintcompression = 7;
        FuzzRequire(png.setBitmap(bitmap, true));
        png.x_hot_ = 2;
        png.angle_ = 30;
        png.setFlag(true, kKwImageFlagAngle);
        Kwpaintcompression = 6;
        FuzzRequire(painted.setBitmap(three, true));
        painted.setSlotColor(0, {1, 2, 3}, nullptr);
        KwImageBitmap* opaque = nullptr;
        FuzzRequire(KwImageBitmapCopyRect(bitmap, {0, 1, 2, 1}, opaque));
        KwImageBitmapCheckTransparency(opaque);
        FuzzRequire(true_colour.setBitmap(opaque, true));
        KwImageBitmapDestroy(opaque);
        KwStringRef name = Text("missing/picture@2x.png");
        file.setFileName(name);
        KwValueRelease(name);
        file.resize_quality_ = 2;
        file.center_rect_ = {1, 1, 2, 2};
        for (KwImage* image : {&png, &painted, &true_colour, &file}) {
            image->applyRect(KwRectangleMake(5, 5, 3, 2));
            Bytes record = FuzzSavedRecord(*image, kFuzzRecordVersions[v]);
            FuzzRequire(!record.empty());
            record[0] = uint8_t(v); // the tag's place holds the version
            corpus.add(record);
        }
    }
    Kwpaintcompression = saved_compression;
    KwImageBitmapDestroy(three);
    KwImageBitmapDestroy(bitmap);
}

// A field with each card's styled text, tab stops, a direction and tab alignments, at each
// version: the version's index, then the record without its tag and a byte that ends it.
void WriteFieldRecordSeeds(Corpus& corpus) {
    for (size_t v = 0; v < std::size(kFuzzRecordVersions); v++) {
        KwField field;
        field.assignId(60);
        field.applyRect(KwRectangleMake(3, 4, 120, 60));
        const uint16_t stops[] = {30, 70};
        const uint32_t alignments[] = {1, 2};
        field.setTabStops(stops, 2);
        field.setTabAlignments(alignments, 2);
        field.setTextDirection(v % 2 == 0 ? 1 : -1);
        for (uint32_t card : {1002u, 1003u}) {
            KwStringRef text = Text(card == 1002 ? "one\ttwo\nthree" : "\xD0\x96 and more");
            FuzzRequire(field.setPlainText(card, text));
            KwValueRelease(text);
        }
        KwParagraph* first = field.resolveParagraphs(1002);
        first->setSpaceAbove(3);
        first->setListIndex(2);
        KwStringRef metadata = Text("meta");
        first->getBlocks()->split(3)->setMetadata(metadata);
        KwValueRelease(metadata);
        first->getBlocks()->setTextSize(20);
        KwFileHandle* output = KwS_openmemorywrite();
        FuzzRequire(field.save(output, 0, false, kFuzzRecordVersions[v]) == kKwIOStatusNormal &&
                    KwIOWriteUInt8(0, output) == kKwIOStatusNormal);
        void* bytes = nullptr;
        uint32_t length = 0;
        FuzzRequire(KwS_closetakingbuffer(output, bytes, length) == kKwIOStatusNormal);
        Bytes record(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + length);
        free(bytes);
        record[0] = uint8_t(v); // the tag's place holds the version
        corpus.add(record);
    }
}

// Buttons of several styles and menu modes at each version: a label, margins, icons with a hover
// icon and a gravity (the extension record), a menu text and menu lines, an accelerator, and
// hilites on two cards.
void WriteButtonRecordSeeds(Corpus& corpus) {
    constexpr uint8_t kStyles[] = {kKwButtonStyleStandard, kKwButtonStyleCheckBox, kKwButtonStyleMenu};
    for (uint8_t style : kStyles)
        for (size_t v = 0; v < std::size(kFuzzRecordVersions); v++) {
            KwButton b;
            b.setStyleValue(style);
            b.assignId(70 + style);
            b.applyRect(KwRectangleMake(3, 4, 90, 24));
            KwStringRef label = Text("Button \xC3\xA9");
            b.assignLabel(label);
            KwValueRelease(label);
            KwStringRef text = Text("One\n\tTwo/T\n-\n!cThree");
            b.assignMenuText(text);
            KwValueRelease(text);
            b.menu_mode_ = style == kKwButtonStyleMenu ? kKwButtonMenuModeOption : kKwButtonMenuModeNone;
            b.menu_history_ = 2;
            b.setFlag(true, kKwButtonFlagMenuLines);
            b.menu_lines_ = 3;
            b.setLeftMargin(9);
            b.setIconId(kKwButtonIconPlain, 2001);
            b.setIconId(kKwButtonIconHover, 2002);
            b.icon_gravity_ = 4;
            b.accelerator_key_ = 0xE9;
            b.accelerator_modifiers_ = 2;
            b.family_ = 3;
            b.setFlag(false, kKwButtonFlagSharedHilite);
            b.setHiliteValueForCard(1002, kKwButtonHiliteTrue);
            b.setHiliteValueForCard(1003, kKwButtonHiliteFalse);
            Bytes record = FuzzSavedRecord(b, kFuzzRecordVersions[v]);
            FuzzRequire(!record.empty());
            record[0] = uint8_t(v); // the tag's place holds the version
            corpus.add(record);
        }
}

// Scrollbars of the three styles, with values and a custom range at every version.
void WriteScrollbarRecordSeeds(Corpus& corpus) {
    for (uint8_t style = kKwScrollbarStyleScrollbar; style <= kKwScrollbarStyleProgress; style++)
        for (size_t v = 0; v < std::size(kFuzzRecordVersions); v++) {
            KwScrollbar s;
            s.setStyle(KwScrollbarStyle(style));
            s.assignId(80 + style);
            s.applyRect(KwRectangleMake(3, 4, 20, 120));
            s.start_value_ = 10;
            s.end_value_ = 110;
            s.start_value_text_ = Text("10");
            s.end_value_text_ = Text("110");
            s.thumb_position_ = 40;
            s.thumb_size_ = 20;
            s.format_ = {5, 2, 2};
            s.setFlag(true, kKwScrollbarFlagCustomRange);
            Bytes record = FuzzSavedRecord(s, kFuzzRecordVersions[v]);
            FuzzRequire(!record.empty());
            record[0] = uint8_t(v); // the tag's place holds the version
            corpus.add(record);
        }
}

// Players with a file name, a selection, a rate and callbacks, and one with none of them.
void WritePlayerRecordSeeds(Corpus& corpus) {
    for (size_t v = 0; v < std::size(kFuzzRecordVersions); v++)
        for (bool filled : {false, true}) {
            KwPlayer p;
            p.assignId(80);
            if (filled) {
                p.file_name_ = Text("movies/caf\xC3\xA9.avi");
                p.callbacks_text_ = Text("100,doIt\n250,cue  two words");
                p.selection_start_ = 100;
                p.selection_end_ = 600;
                p.play_rate_ = -2.5;
            }
            Bytes record = FuzzSavedRecord(p, kFuzzRecordVersions[v]);
            FuzzRequire(!record.empty());
            record[0] = uint8_t(v); // the tag's place holds the version
            corpus.add(record);
        }
}

// Widgets of a kind no loaded module has, with and without a state, at both widget versions.
void WriteWidgetRecordSeeds(Corpus& corpus) {
    constexpr uint32_t kVersions[] = {8000, 8100};
    for (size_t v = 0; v < std::size(kVersions); v++)
        for (bool with_state : {false, true}) {
            KwWidget w;
            w.assignId(90);
            KwArrayRef state = nullptr;
            if (with_state) {
                KwStringRef label = Text("caf\xC3\xA9");
                FuzzRequire(KwArrayCreateMutable(state) && KwArrayStoreValue(state, false, KwNAME("label"), label));
                KwValueRelease(label);
            }
            w.bindKind(KwNAME("com.example.absent"), state);
            if (state != nullptr)
                KwValueRelease(state);
            Bytes record = FuzzSavedRecord(w, kVersions[v]);
            FuzzRequire(!record.empty());
            record[0] = uint8_t(v); // the tag's place holds the version
            corpus.add(record);
        }
}

} // namespace

// Socket buffers read by a line end, a word and a count; URLs; socket names.
void WriteNetworkTextSeeds(Corpus& corpus) {
    corpus.add(BytesOf("\0\1\nabc\r\ndef"));
    corpus.add(BytesOf("\0\2\r\nHTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabc"));
    corpus.add(BytesOf("\1\4abcdefgh"));
    corpus.add(BytesOf("\2\0http://127.0.0.1:8080/x"));
    for (const char* text : {"file:", "FILE:notes.txt", "binfile:/tmp/a", "resfile:x", "ab",
                             "a:", "example.org:http|rest", "h:99999", "h:ssh"})
        corpus.add(std::string("\2\0", 2) + text);
}

// Payloads the engine encrypted (with a password: salted; with a key), a short "Salted__" that is
// no header, and key texts with the PEM frame.
void WriteSslPayloadSeeds(Corpus& corpus) {
    const struct {
        uint8_t form, cipher;
        const char* plain;
    } kPayloads[] = {{0, 0, "abc"}, {0, 1, "a stream of text"}, {0, 2, ""}, {1, 0, "keyed"},
                     {1, 3, "blowfish"}};
    for (const auto& payload : kPayloads) {
        static const char* const kCiphers[] = {"aes-256-cbc", "aes-128-ctr", "des-ede3-cbc",
                                               "bf-cbc"};
        KwSslCipherRequest request;
        request.cipher_name = kCiphers[payload.cipher];
        request.data = payload.plain;
        request.length = strlen(payload.plain);
        request.key_or_password = payload.form == 0 ? "password" : std::string(32, 'k');
        request.is_password = payload.form == 0;
        request.key_bits = payload.form == 0 ? 0 : 256;
        std::string output, error;
        FuzzRequire(KwSslCipher(request, output, error));
        corpus.add(std::string{char(payload.form), char(payload.cipher)} + output);
    }
    corpus.add(BytesOf("\0\0Salted__ab"));
    corpus.add(BytesOf("\2\0-----BEGIN PRIVATE KEY-----\nMIIBVQIBADANBgkqhkiG9w0BAQEFAASC\n"
                       "-----END PRIVATE KEY-----\n"));
    corpus.add(BytesOf("\3\6phrase-----BEGIN PUBLIC KEY-----\nMFwwDQYJKoZIhvcNAQEBBQADSwAwSAJB\n"
                       "-----END PUBLIC KEY-----\n"));
}

// Object pickles: a group holding a graphic in the newest form; the group and the graphic in one
// legacy pickle (three copies of each that fits version 7000), and that pickle cut short.
void WriteObjectPickleSeeds(Corpus& corpus) {
    auto add = [&](KwDataRef data) {
        FuzzRequire(data != nullptr);
        corpus.add(KwDataGetBytePtr(data), KwDataGetLength(data));
        KwValueRelease(data);
    };
    KwGroup group;
    group.assignId(1004);
    FuzzRequire(group.assignNameFromCString("Box"));
    auto* graphic = new KwGraphic;
    graphic->assignId(1005);
    graphic->applyRect(KwRectangleMake(10, 10, 40, 20));
    group.appendAndOpenControl(graphic);
    KwDataRef data = nullptr;
    KwObjectPickleSingle(&group, 0, data);
    add(data);
    KwObjectPickle* pickle = KwObjectPickleBegin(true);
    KwObjectPickleAppend(pickle, &group, 0);
    KwObjectPickleAppend(pickle, graphic, 0);
    KwObjectPickleEnd(pickle, data);
    FuzzRequire(data != nullptr);
    corpus.add(KwDataGetBytePtr(data), KwDataGetLength(data) / 2);
    add(data);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    FuzzStartEngine();
    KwInitializeNames();
    KwScriptErrorListsCreate();
    FuzzRequire(KwObjectPoolInitialize());
    // One row a target: its folder and the writer of its seeds.
    const struct {
        const char* target;
        void (*write)(Corpus&);
    } kSeedWriters[] = {
        {"pickle", WritePickleSeeds},
        {"script", WriteScriptSeeds},
        {"variable", WriteVariableSeeds},
        {"stack_io", WriteStackIOSeeds},
        {"stack_file", WriteStackFileSeeds},
        {"group_record", WriteGroupRecordSeeds},
        {"module", WriteModuleSeeds},
        {"do_value", WriteDoValueSeeds},
        {"number_text", WriteNumberTextSeeds},
        {"date_time", WriteDateTimeSeeds},
        {"date_text", WriteDateTextSeeds},
        {"pattern", WritePatternSeeds},
        {"executable_section", WriteExecutableSectionSeeds},
        {"pe_section", WritePeSectionSeeds},
        {"relaunch_handover", WriteRelaunchHandOverSeeds},
        {"relaunch_command_line", WriteRelaunchCommandLineSeeds},
        {"file_read", WriteFileReadSeeds},
        {"text_style", WriteTextStyleSeeds},
        {"filters", WriteFiltersSeeds},
        {"bitmap_effects", WriteBitmapEffectsSeeds},
        {"gradient_fill", WriteGradientFillSeeds},
        {"gradient_ramp", WriteGradientRampSeeds},
        {"path_instructions", WritePathInstructionsSeeds},
        {"hc_stack", WriteHcStackSeeds},
        {"graphic_record", WriteGraphicRecordSeeds},
        {"sound_file", WriteSoundFileSeeds},
        {"eps_document", WriteEpsDocumentSeeds},
        {"media_record", WriteMediaRecordSeeds},
        {"image_record", WriteImageRecordSeeds},
        {"field_record", WriteFieldRecordSeeds},
        {"button_record", WriteButtonRecordSeeds},
        {"scrollbar_record", WriteScrollbarRecordSeeds},
        {"player_record", WritePlayerRecordSeeds},
        {"widget_record", WriteWidgetRecordSeeds},
        {"menu_text", WriteMenuTextSeeds},
        {"html_import", WriteHtmlImportSeeds},
        {"rtf_import", WriteRtfImportSeeds},
        {"binary_format", WriteBinaryFormatSeeds},
        {"png", WritePNGSeeds},
        {"compressed_bitmap", WriteCompressedBitmapSeeds},
        {"jpeg", WriteJPEGSeeds},
        {"gif", WriteGIFSeeds},
        {"bmp", WriteBMPSeeds},
        {"netpbm", WriteNetpbmSeeds},
        {"xbm", WriteXBMSeeds},
        {"xpm", WriteXPMSeeds},
        {"xwd", WriteXWDSeeds},
        {"metafile", WriteMetafileSeeds},
        {"color_profile", WriteColorProfileSeeds},
        {"network_text", WriteNetworkTextSeeds},
        {"ssl_payload", WriteSslPayloadSeeds},
        {"object_pickle", WriteObjectPickleSeeds},
        {"clipboard_forms", WriteClipboardFormsSeeds},
        {"windows_clipboard_formats", WriteWindowsClipboardFormatsSeeds},
        {"selection_data", WriteSelectionDataSeeds},
    };
    std::printf("seeds:");
    for (const auto& row : kSeedWriters) {
        Corpus corpus(argv[1], row.target);
        row.write(corpus);
        std::printf(" %s %zu", row.target, corpus.count());
    }
    std::printf("\n");
    KwScriptErrorListsDestroy();
    KwFinalizeNames();
    KwFinalize();
    return 0;
}
