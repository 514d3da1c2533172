// Binary stack files: the header forms, files of the reference writer read and written back byte
// for byte at every version, malformed files refused, and saves that keep the old file.
#include "../system/system_test_support.h"
#include "base/stack-services.h"
#include "controls/button.h"
#include "controls/color-palette.h"
#include "controls/magnifier.h"
#include "controls/player.h"
#include "controls/scrollbar.h"
#include "objects/font-table.h"
#include "objects/object-record.h"
#include "stack_io_test_support.h"
#include "stacks/card.h"
#include "stacks/group.h"
#include "stacks/stack-file-header.h"
#include "stacks/stack-file.h"
#include "stacks/stack.h"
#include "system/file-replacement.h"
#include "text/field.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

struct StackFileCase {
    const char* label;
    uint32_t version;
    const char* hex;
};
#include "../../fixtures/stack_file_cases.inc"

// The reference file of that label and version.
Bytes ReferenceFile(const char* label, uint32_t version) {
    for (const StackFileCase& c : kStackFileCases)
        if (std::string(c.label) == label && c.version == version)
            return Hex(c.hex);
    ADD_FAILURE() << "no reference file " << label << " at " << version;
    return Bytes();
}

Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A card's text of the field, in UTF-8.
std::string FieldText(KwField& field, uint32_t card_id) {
    KwStringRef text = nullptr;
    if (!field.copyPlainText(card_id, text))
        return "<none>";
    std::string utf8 = UTF8Of(text);
    KwValueRelease(text);
    return utf8;
}

std::string NameOf(const KwObject& object) {
    return object.getName() != nullptr ? TextOf(KwNameGetString(object.getName())) : "";
}

struct StackFileTest : SystemTest {
    // The status of reading the bytes as a whole file; the stack (the caller's) and the message.
    KwIOStatus read(const Bytes& bytes, KwStack*& r_stack, std::string* r_message = nullptr) {
        BytesReader reader(bytes);
        const char* message = nullptr;
        KwIOStatus status = KwDispatcherReadFile(Owned<__KwString>(MakeString("/x/s.kw")).get(),
                                                 reader.handle(), nullptr, r_stack, message);
        if (r_message != nullptr)
            *r_message = message != nullptr ? message : "";
        return status;
    }
    KwIOStatus save(KwStack* stack, const std::string& path, uint32_t version) {
        return KwDispatcherSaveStack(stack, Owned<__KwString>(MakeString(path.c_str())).get(),
                                     version);
    }
    void TearDown() override {
        KwLogicalFontTableClear();
        SystemTest::TearDown();
    }
};

TEST(StackFileHeader, MagicAndTextHeaderForms) {
    uint32_t version = 0;
    EXPECT_TRUE(KwStackFileParseMagic(reinterpret_cast<const uint8_t*>("QRLN8100"), version));
    EXPECT_EQ(version, 8100u);
    EXPECT_TRUE(KwStackFileParseMagic(reinterpret_cast<const uint8_t*>("QRLN2A0z"), version));
    EXPECT_EQ(version, ((2 * 10 + 10) * 10 + 0) * 10 + 61u);
    EXPECT_FALSE(KwStackFileParseMagic(reinterpret_cast<const uint8_t*>("QRLN81-0"), version));
    EXPECT_FALSE(KwStackFileParseMagic(reinterpret_cast<const uint8_t*>("QRLM8100"), version));

    const struct {
        uint32_t version;
        const char* header;
    } headers[] = {{9000, "QRLN8100"}, {8100, "QRLN8100"}, {8099, "QRLN8000"}, {7999, "QRLN7000"},
                   {6000, "QRLN5500"}, {5499, "QRLN2700"}, {2700, "QRLN2700"}};
    uint8_t bytes[kKwStackFileTextHeaderSize];
    uint32_t size = 0;
    for (const auto& h : headers) {
        KwStackFileHeaderForVersion(h.version, bytes, size);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), h.header) << h.version;
    }
    KwStackFileHeaderForVersion(2699, bytes, size);
    ASSERT_EQ(size, 255u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 30), "#!/bin/sh\n# Tesselon 2.4 stack");
    EXPECT_EQ(bytes[129], '\n');
    EXPECT_EQ(bytes[254], 0);
}

// The text header reads its version from the digits after the marker; a line end that a text
// transfer made CR LF is reported, and a header cut short is no header.
TEST_F(StackFileTest, TextHeaderVersionsAndTransferDamage) {
    uint8_t header[kKwStackFileTextHeaderSize];
    uint32_t size = 0;
    KwStackFileHeaderForVersion(2400, header, size);
    Bytes text(header, header + size);
    uint32_t version = 0;
    {
        BytesReader reader(text);
        ASSERT_EQ(KwDispatcherReadHeader(reader.handle(), version), kKwIOStatusNormal);
        EXPECT_EQ(version, 2400u);
    }
    Bytes crlf = text;
    crlf.insert(crlf.begin() + 9, '\r'); // "#!/bin/sh\r\n# Tesselon ..."
    crlf.pop_back();
    {
        BytesReader reader(crlf);
        EXPECT_EQ(KwDispatcherReadHeader(reader.handle(), version), kKwIOStatusError);
        EXPECT_EQ(resultText(), "stack was corrupted by a non-binary file transfer");
    }
    // Such a file is no binary stack file: no stack and no error, so the open tries other forms.
    KwStack* stack = nullptr;
    EXPECT_EQ(read(crlf, stack), kKwIOStatusNormal);
    EXPECT_EQ(stack, nullptr);
    {
        BytesReader reader(text);
        EXPECT_TRUE(KwDispatcherIsStackFile(reader.handle()));
    }
    Bytes short_file(text.begin(), text.begin() + 200);
    {
        BytesReader reader(short_file);
        EXPECT_FALSE(KwDispatcherIsStackFile(reader.handle()));
    }
    EXPECT_EQ(read(short_file, stack), kKwIOStatusNormal);
    EXPECT_EQ(stack, nullptr);
}

TEST_F(StackFileTest, ReferenceFilesLoadAndSaveByteForByte) {
    for (const StackFileCase& c : kStackFileCases) {
        SCOPED_TRACE(std::string(c.label) + " at " + std::to_string(c.version));
        Bytes file = Hex(c.hex);
        KwStack* stack = nullptr;
        std::string message;
        ASSERT_EQ(read(file, stack, &message), kKwIOStatusNormal) << message;
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(TextOf(stack->getFileName()), "/x/s.kw");
        ASSERT_NE(stack->getCards(), nullptr);
        EXPECT_EQ(stack->getCurrentCard(), stack->getCards());
        if (std::string(c.label) == "rich") {
            EXPECT_EQ(NameOf(*stack), "Main");
            EXPECT_EQ(TextOf(stack->getTitle()), "Caf\xE9 stack");
            EXPECT_EQ(TextOf(stack->getScript()), "on openStack\n  beep\nend openStack");
            EXPECT_EQ(TextOf(stack->getStackFileFor(KwNAME("Other"))), "x/other.kw");
            ASSERT_NE(stack->getSubstacks(), nullptr);
            EXPECT_EQ(NameOf(*stack->getSubstacks()), "Sub1");
            EXPECT_EQ(NameOf(*static_cast<KwStack*>(stack->getSubstacks()->next())), "Sub2");
            EXPECT_EQ(stack->getSubstacks()->getOwner(), stack);
        } else if (std::string(c.label) == "nested groups") {
            // outer holds inner (which holds innermost) and beside; they save through their own
            // records.
            KwGroup* outer = KwGroupFromObject(stack->getControls());
            ASSERT_NE(outer, nullptr);
            EXPECT_EQ(NameOf(*outer), "outer");
            KwGroup* inner = KwGroupFromObject(outer->getControls());
            ASSERT_NE(inner, nullptr);
            EXPECT_EQ(NameOf(*inner), "inner");
            KwGroup* innermost = KwGroupFromObject(inner->getControls());
            ASSERT_NE(innermost, nullptr);
            EXPECT_EQ(NameOf(*innermost), "innermost");
            KwGroup* beside = KwGroupFromObject(static_cast<KwObject*>(inner->next()));
            ASSERT_NE(beside, nullptr);
            EXPECT_EQ(NameOf(*beside), "beside");
        } else if (std::string(c.label) == "fields") {
            // A background field with each card's text, then the card's field of shared text.
            KwGroup* background = KwGroupFromObject(stack->getControls());
            ASSERT_NE(background, nullptr);
            KwField* notes = KwFieldFromObject(background->getControls());
            ASSERT_NE(notes, nullptr);
            EXPECT_EQ(FieldText(*notes, 1003), "First card\nCaf\xC3\xA9 big\tx\n");
            EXPECT_EQ(FieldText(*notes, 1004), "\xD0\x96 second");
            KwField* title = KwFieldFromObject(static_cast<KwObject*>(stack->getControls()->next()));
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(FieldText(*title, 1004), "Shared\ttitle");
            uint16_t count;
            EXPECT_EQ(title->getTabStops(count)[1], 90);
            EXPECT_EQ(title->getTextDirection(), c.version >= 2700 ? 1 : -1);
        } else if (std::string(c.label) == "buttons") {
            // The background's check box keeps each card's hilite; the card's buttons their
            // label, accelerator (read into the native set), icons and menu settings.
            KwGroup* background = KwGroupFromObject(stack->getControls());
            ASSERT_NE(background, nullptr);
            KwButton* check = KwButtonFromObject(background->getControls());
            ASSERT_NE(check, nullptr);
            EXPECT_TRUE(check->getHiliteForCard(1003));
            EXPECT_FALSE(check->getHiliteForCard(1004));
            EXPECT_EQ(check->getStyleCode(), kKwButtonStyleCheckBox);
            KwButton* ok = KwButtonFromObject(static_cast<KwObject*>(stack->getControls()->next()));
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(TextOf(ok->getLabel()), "Okay \xE9");
            EXPECT_EQ(ok->accelerator_key_, 0xC8);
            EXPECT_EQ(ok->getIconId(kKwButtonIconPlain), 2001u);
            EXPECT_EQ(ok->getIconId(kKwButtonIconHover), c.version >= 2700 ? 2003u : 0u);
            EXPECT_EQ(ok->icon_gravity_, c.version >= 2700 ? 9 : 0);
            EXPECT_EQ(ok->getLeftMargin(), 2);
            auto* menu = KwButtonFromObject(static_cast<KwObject*>(ok->next()));
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->menu_mode_, kKwButtonMenuModePulldown);
            EXPECT_EQ(menu->menu_lines_, 8);
            auto* tabs = KwButtonFromObject(static_cast<KwObject*>(menu->next()));
            ASSERT_NE(tabs, nullptr);
            EXPECT_EQ(tabs->menu_history_, 2);
            auto* combo = KwButtonFromObject(static_cast<KwObject*>(tabs->next()));
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->menu_mode_, kKwButtonMenuModeComboBox);
        } else if (std::string(c.label) == "scrollbars") {
            // The group's first scrollbar record is its own vertical scrollbar, the next a child;
            // the card's scrollbars keep their values, mapped back from 16 bits over their range.
            KwGroup* pane = KwGroupFromObject(stack->getControls());
            ASSERT_NE(pane, nullptr);
            KwScrollbar* own = KwScrollbarFromObject(pane->getVScrollbar());
            ASSERT_NE(own, nullptr);
            EXPECT_TRUE(own->isEmbedded());
            EXPECT_EQ(own->thumb_size_, 100);
            KwScrollbar* progress = KwScrollbarFromObject(pane->getControls());
            ASSERT_NE(progress, nullptr);
            EXPECT_TRUE(progress->isProgress());
            // The field's scrollbar record after its text is its own vertical scrollbar.
            KwField* list = KwFieldFromObject(static_cast<KwObject*>(pane->next()));
            ASSERT_NE(list, nullptr);
            ASSERT_NE(list->getVScrollbar(), nullptr);
            EXPECT_EQ(list->getVScrollbar()->getId(), 1044u);
            EXPECT_EQ(list->getVScrollbar()->getEmbeddingControl(), list);
            auto* plain = KwScrollbarFromObject(static_cast<KwObject*>(list->next()));
            ASSERT_NE(plain, nullptr);
            EXPECT_EQ(plain->thumb_size_, 8192);
            auto* valued = KwScrollbarFromObject(static_cast<KwObject*>(plain->next()));
            ASSERT_NE(valued, nullptr);
            EXPECT_EQ(valued->thumb_position_, 100);
            EXPECT_EQ(valued->line_increment_, 62);
            auto* ranged = KwScrollbarFromObject(static_cast<KwObject*>(valued->next()));
            ASSERT_NE(ranged, nullptr);
            EXPECT_EQ(ranged->start_value_, -65535);
            EXPECT_EQ(ranged->end_value_, 65535);
            EXPECT_EQ(ranged->thumb_position_, -1001);
            EXPECT_EQ(ranged->format_.precision, 2);
        } else if (std::string(c.label) == "palettes") {
            auto* palette = dynamic_cast<KwColorPalette*>(stack->getControls());
            ASSERT_NE(palette, nullptr);
            EXPECT_EQ(NameOf(*palette), "Colours");
            EXPECT_EQ(palette->getSelectedColor(), 0u);
            auto* magnifier = dynamic_cast<KwMagnifier*>(static_cast<KwObject*>(palette->next()));
            ASSERT_NE(magnifier, nullptr);
            EXPECT_EQ(magnifier->getRect().width, 120);
        } else if (std::string(c.label) == "players") {
            // The rate read back is the stored fraction, not quite what was set; a selection of
            // none stays none.
            KwPlayer* movie = KwPlayerFromObject(stack->getControls());
            ASSERT_NE(movie, nullptr);
            EXPECT_EQ(TextOf(movie->file_name_), "media/movie.avi");
            EXPECT_EQ(movie->selection_start_, 100u);
            EXPECT_EQ(movie->selection_end_, 600u);
            EXPECT_EQ(movie->play_rate_, 2.4999999965075403);
            EXPECT_EQ(UTF8Of(movie->callbacks_text_), "100,doIt\n500,cue  caf\xC3\xA9");
            KwPlayer* sound = KwPlayerFromObject(static_cast<KwObject*>(movie->next()));
            ASSERT_NE(sound, nullptr);
            EXPECT_EQ(sound->selection_start_, kKwPlayerNoTime);
            EXPECT_EQ(sound->selection_end_, kKwPlayerNoTime);
            EXPECT_TRUE(sound->getFlag(kKwPlayerFlagShowController));
        } else {
            EXPECT_EQ(NameOf(*stack), "S");
            EXPECT_EQ(stack->getCards()->next(), stack->getCards()) << "one card";
        }
        std::string path = folder_ + "/s.kw";
        ASSERT_EQ(save(stack, path, c.version), kKwIOStatusNormal) << resultText();
        EXPECT_EQ(FileBytes(path), file);
        EXPECT_EQ(TextOf(stack->getFileName()), path);
        EXPECT_NE(access((path + "~").c_str(), F_OK), 0) << "no backup is left behind";
        delete stack;
    }
}

// Every field a stack may store survives a save and a load, at each kind of version.
TEST_F(StackFileTest, EngineFilesReadBack) {
    KwStack* stack = nullptr;
    ASSERT_EQ(read(Hex(kStackFileCases[0].hex), stack), kKwIOStatusNormal);
    ASSERT_NE(stack, nullptr);
    stack->assignTitle(Owned<__KwString>(MakeString("T")).get());
    for (uint32_t version : {2400u, 5500u, 6000u, 7000u, 8100u}) {
        SCOPED_TRACE(version);
        std::string path = folder_ + "/v.kw";
        ASSERT_EQ(save(stack, path, version), kKwIOStatusNormal);
        Bytes file = FileBytes(path);
        if (version == 6000) {
            EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "QRLN5500");
        }
        KwStack* again = nullptr;
        ASSERT_EQ(read(file, again), kKwIOStatusNormal);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(NameOf(*again), "S");
        EXPECT_EQ(TextOf(again->getTitle()), "T");
        EXPECT_EQ(again->getRect().width, stack->getRect().width);
        delete again;
    }
    delete stack;
}

TEST_F(StackFileTest, VersionsAndDamagedFilesAreRefusedWithTheirMessage) {
    Bytes good = ReferenceFile("minimal", 8100);
    ASSERT_EQ(std::string(good.begin(), good.begin() + 8), "QRLN8100");
    KwStack* stack = nullptr;
    std::string message;

    Bytes newer = good;
    newer[7] = '1'; // QRLN8101
    EXPECT_EQ(read(newer, stack, &message), kKwIOStatusError);
    EXPECT_EQ(message, "stack was produced by a newer version");

    // Every truncation and every flipped byte past the header of four files (the binary header
    // and the text one, groups nested in groups) is refused or loads: never a crash.
    const std::pair<const char*, uint32_t> kDamaged[] = {
        {"minimal", 8100}, {"rich", 2400}, {"rich", 7000}, {"nested groups", 8100}};
    for (auto [label, version] : kDamaged) {
        SCOPED_TRACE(std::string(label) + " at " + std::to_string(version));
        Bytes file = ReferenceFile(label, version);
        size_t header = version >= 2700 ? 8 : 255;
        for (size_t length = header; length < file.size(); length++) {
            EXPECT_EQ(read(Bytes(file.begin(), file.begin() + long(length)), stack, &message),
                      kKwIOStatusError)
                << length;
            EXPECT_EQ(message, "stack is corrupted, check for ~ backup file");
            EXPECT_EQ(stack, nullptr);
        }
        for (size_t at = header; at < file.size(); at++) {
            Bytes flipped = file;
            flipped[at] ^= 0xFF;
            if (read(flipped, stack, &message) == kKwIOStatusNormal)
                delete stack;
            else
                EXPECT_EQ(message, "stack is corrupted, check for ~ backup file") << at;
        }
    }
    // Check bytes are any fixed function: another one reads, and a save writes the engine's.
    Bytes other_check = good;
    other_check[other_check.size() - 2] ^= 0x5A; // the card's, just before the end byte
    ASSERT_EQ(read(other_check, stack, &message), kKwIOStatusNormal) << message;
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(save(stack, folder_ + "/c.kw", 8100), kKwIOStatusNormal);
    EXPECT_EQ(FileBytes(folder_ + "/c.kw"), good);
    delete stack;
    // A control record this engine can't read yet (a button) is refused, not skipped.
    Bytes with_button = good;
    with_button.insert(with_button.end() - 1, 8);
    EXPECT_EQ(read(with_button, stack, &message), kKwIOStatusError);
    EXPECT_EQ(message, "stack is corrupted, check for ~ backup file");
}

TEST_F(StackFileTest, OldMaximumSizeMeansNone) {
    Bytes file = ReferenceFile("minimal", 8100);
    // The limits follow the decorations: 0x21F then 32, 32, 65535, 65535.
    const Bytes limits = Hex("02 1F 00 20 00 20 FF FF FF FF");
    auto at = std::search(file.begin(), file.end(), limits.begin(), limits.end());
    ASSERT_NE(at, file.end());
    std::copy_n(Hex("05 00 04 00").begin(), 4, at + 6); // 1280 by 1024
    KwStack* stack = nullptr;
    ASSERT_EQ(read(file, stack), kKwIOStatusNormal);
    EXPECT_EQ(stack->getMaxWidth(), 65535);
    EXPECT_EQ(stack->getMaxHeight(), 65535);
    delete stack;
}

std::string PropertyOf(const KwObject& object, const char* set, const char* key) {
    KwValueRef value = nullptr;
    if (!object.fetchCustomProperty(set[0] != '\0' ? KwNAME(set) : kKwEmptyName, KwNAME(key), false,
                                    value))
        return "<none>";
    std::string text = KwValueGetTypeCode(value) == kKwValueTypeCodeString
                           ? TextOf(static_cast<KwStringRef>(value))
                           : "<not a string>";
    KwValueRelease(value);
    return text;
}

// Custom property sets of the stack and its cards, and groups (a background on two cards, one
// on none), travel through a save and a load in each record form.
TEST_F(StackFileTest, CustomPropertiesAndGroupsSurviveEveryForm) {
    KwStack* stack = nullptr;
    ASSERT_EQ(read(Hex(kStackFileCases[0].hex), stack), kKwIOStatusNormal);
    KwCard* first = stack->getCards();
    auto* second = new KwCard;
    second->assignId(stack->newObjectId());
    stack->linkCard(second, first);
    auto* background = new KwGroup;
    background->assignId(stack->newObjectId());
    background->assignNameFromCString("bg");
    background->setFlag(false, kKwGroupFlagShared);
    stack->appendControl(background);
    first->appendEntryForId(background->getId());
    second->appendEntryForId(background->getId());
    auto* spare = new KwGroup;
    spare->assignId(stack->newObjectId());
    spare->setFlag(true, kKwGroupFlagNotBackground);
    stack->appendControl(spare);
    Owned<__KwString> blue(MakeString("blue")), big(MakeString(std::string(70000, 'x').c_str()));
    ASSERT_TRUE(stack->storeCustomProperty(kKwEmptyName, KwNAME("colour"), false, blue.get()));
    ASSERT_TRUE(stack->storeCustomProperty(KwNAME("mySet"), KwNAME("size"), false, big.get()));
    ASSERT_TRUE(second->storeCustomProperty(kKwEmptyName, KwNAME("note"), false, blue.get()));

    for (uint32_t version : {2400u, 5500u, 7000u, 8100u}) {
        SCOPED_TRACE(version);
        std::string path = folder_ + "/props.kw";
        ASSERT_EQ(save(stack, path, version), kKwIOStatusNormal) << resultText();
        KwStack* again = nullptr;
        std::string message;
        ASSERT_EQ(read(FileBytes(path), again, &message), kKwIOStatusNormal) << message;
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(PropertyOf(*again, "", "colour"), "blue");
        EXPECT_EQ(PropertyOf(*again, "mySet", "size").size(), 70000u);
        KwCard* card2 = static_cast<KwCard*>(again->getCards()->next());
        ASSERT_NE(card2, again->getCards());
        EXPECT_EQ(PropertyOf(*card2, "", "note"), "blue");
        ASSERT_NE(card2->getEntries(), nullptr);
        EXPECT_EQ(card2->getEntries()->getId(), background->getId());
        KwGroup* group = KwGroupFromObject(again->getControls());
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(NameOf(*group), "bg");
        EXPECT_TRUE(group->isShared()) << "a background of two cards is shared";
        KwGroup* unused = KwGroupFromObject(static_cast<KwObject*>(again->getControls()->next()));
        ASSERT_NE(unused, nullptr);
        EXPECT_EQ(unused->getId(), spare->getId());
        EXPECT_TRUE(unused->isShared()) << "a group on no card is shared";
        delete again;
    }
    delete stack;
}

// The inks of a stack, its cards and its groups, nested ones too, in the order they are stored.
std::vector<int> InksOf(KwStack& stack) {
    std::vector<int> inks{stack.getInk(), stack.getCards()->getInk()};
    std::function<void(KwGroup&)> add = [&](KwGroup& group) {
        inks.push_back(group.getInk());
        group.forEachChild([&](KwCardControl* child) {
            if (KwGroup* nested = KwGroupFromObject(child))
                add(*nested);
            return true;
        });
    };
    if (KwGroup* outer = KwGroupFromObject(stack.getControls()))
        add(*outer);
    return inks;
}

// Files before 2700 know no ink from 25 on: every object writes such an ink as 3 there.
TEST_F(StackFileTest, InksBefore2700AreCopyForEveryObject) {
    KwStack* stack = nullptr;
    ASSERT_EQ(read(ReferenceFile("nested groups", 8100), stack), kKwIOStatusNormal);
    ASSERT_EQ(InksOf(*stack), std::vector<int>(6, 30));
    for (uint32_t version : {2400u, 2700u}) {
        SCOPED_TRACE(version);
        std::string path = folder_ + "/inks.kw";
        ASSERT_EQ(save(stack, path, version), kKwIOStatusNormal) << resultText();
        KwStack* again = nullptr;
        ASSERT_EQ(read(FileBytes(path), again), kKwIOStatusNormal);
        EXPECT_EQ(InksOf(*again), std::vector<int>(6, version < 2700 ? 3 : 30));
        delete again;
    }
    delete stack;
}

// A file in the binary form registers its stack; one in the script-only form is read as such;
// anything else, with no other reader, is no stack.
TEST_F(StackFileTest, LoadingTriesTheBinaryThenTheScriptOnlyForm) {
    static int s_registered;
    s_registered = 0;
    Kwstackfilehooks.appendMainStack = [](KwStringRef, KwStack*&) { s_registered++; };
    const struct {
        Bytes file;
        const char* name;
        const char* message;
    } cases[] = {
        {Hex(kStackFileCases[0].hex), "S", ""},
        {Hex("EF BB BF 73 63 72 69 70 74 20 22 4C 69 62 22 0A 6F 6E 20 61"), "Lib", ""},
        {Hex("6F 6E 20 61 0A"), nullptr, "file is not a stack"},
        {Hex("51 52 4C 4E 38 31 30 30 00"), nullptr, "stack is corrupted, check for ~ backup file"},
    };
    int expected_registrations = 0;
    for (const auto& c : cases) {
        BytesReader reader(c.file);
        KwStack* stack = nullptr;
        KwIOStatus status = KwDispatcherLoadFile(Owned<__KwString>(MakeString("/x/f")).get(),
                                                 reader.handle(), stack);
        if (c.name != nullptr) {
            EXPECT_EQ(status, kKwIOStatusNormal);
            ASSERT_NE(stack, nullptr);
            EXPECT_EQ(NameOf(*stack), c.name);
            EXPECT_EQ(s_registered, ++expected_registrations);
            delete stack;
        } else {
            EXPECT_EQ(status, kKwIOStatusError);
            EXPECT_EQ(stack, nullptr);
            EXPECT_EQ(resultText(), c.message);
        }
    }
    Kwstackfilehooks.appendMainStack = nullptr;
}

TEST_F(StackFileTest, VersionChoice) {
    KwStack stack;
    EXPECT_EQ(KwDispatcherChooseFileVersion(&stack, -1), 7000u);
    EXPECT_EQ(KwDispatcherChooseFileVersion(&stack, 8100), 7000u);
    EXPECT_EQ(KwDispatcherChooseFileVersion(&stack, 5500), 5500u);
    EXPECT_EQ(KwDispatcherChooseFileVersion(&stack, 2400), 2400u);
}

TEST_F(StackFileTest, RefusedSavesSayWhy) {
    KwStack* stack = nullptr;
    ASSERT_EQ(read(Hex(kStackFileCases[0].hex), stack), kKwIOStatusNormal);
    stack->assignFileName(nullptr);
    EXPECT_EQ(KwDispatcherSaveStack(stack, nullptr, 8100), kKwIOStatusError);
    EXPECT_EQ(resultText(), "stack does not have a filename");
    EXPECT_EQ(save(stack, folder_, 8100), kKwIOStatusError);
    EXPECT_EQ(resultText(), "can't open stack file, no permission");
    EXPECT_EQ(save(stack, folder_ + "/no such folder/s.kw", 8100), kKwIOStatusError);
    EXPECT_EQ(resultText(), "can't open stack file");
    delete stack;
}

#ifndef _WIN32 // permission bits and the creation mask are POSIX's
mode_t ModeOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A new file is readable and writable as the creation mask allows, and never executable; a file
// a save replaces keeps its own permissions.
TEST_F(StackFileTest, SavedFilesKeepTheirPermissionsAndNewOnesAreNotExecutable) {
    KwStack* stack = nullptr;
    ASSERT_EQ(read(ReferenceFile("minimal", 8100), stack), kKwIOStatusNormal);
    mode_t mask = umask(022);
    std::string fresh = folder_ + "/new.kw";
    EXPECT_EQ(save(stack, fresh, 8100), kKwIOStatusNormal) << resultText();
    EXPECT_EQ(ModeOf(fresh), 0644u);
    for (mode_t mode : {0600u, 0640u, 0755u}) {
        SCOPED_TRACE(mode);
        std::string kept = folder_ + "/kept.kw";
        WriteBytes(kept, Hex("01 02 03"));
        ASSERT_EQ(chmod(kept.c_str(), mode), 0);
        EXPECT_EQ(save(stack, kept, 8100), kKwIOStatusNormal) << resultText();
        EXPECT_EQ(ModeOf(kept), mode);
    }
    umask(mask);
    delete stack;
}
#endif

#ifndef _WIN32 // symbolic links made by this host's call
// A save through a symbolic link replaces the file the link names; the link stays a link.
TEST_F(StackFileTest, ASaveThroughALinkWritesTheLinksTarget) {
    KwStack* stack = nullptr;
    ASSERT_EQ(read(ReferenceFile("minimal", 8100), stack), kKwIOStatusNormal);
    ASSERT_EQ(mkdir((folder_ + "/real").c_str(), 0700), 0);
    std::string target = folder_ + "/real/s.kw";
    WriteBytes(target, Hex("01 02 03"));
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    std::string link = folder_ + "/link.kw", second = folder_ + "/second.kw";
    ASSERT_EQ(symlink("real/s.kw", link.c_str()), 0);
    ASSERT_EQ(symlink(link.c_str(), second.c_str()), 0); // a link to the link
    for (const std::string* path : {&link, &second}) {
        SCOPED_TRACE(*path);
        ASSERT_EQ(save(stack, *path, 8100), kKwIOStatusNormal) << resultText();
        struct stat info;
        ASSERT_EQ(lstat(path->c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        EXPECT_EQ(FileBytes(target), ReferenceFile("minimal", 8100));
        EXPECT_EQ(ModeOf(target), 0600u);
    }
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"link.kw", "real", "second.kw"}));
    delete stack;
}
#endif

#ifdef _WIN32
// The new file of a save whose process has ended is named as one killed part-way leaves it; a
// save of this process stands for one still running.
TEST_F(StackFileTest, TheNextSaveRemovesTheNewFileOfAKilledSave) {
    KwStack* stack = nullptr;
    ASSERT_EQ(read(ReferenceFile("minimal", 8100), stack), kKwIOStatusNormal);
    std::string path = folder_ + "/s.kw";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION ended{};
    wchar_t command[] = L"cmd.exe /c exit";
    ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                               nullptr, nullptr, &startup, &ended));
    WaitForSingleObject(ended.hProcess, INFINITE);
    CloseHandle(ended.hThread);
    CloseHandle(ended.hProcess);
    WriteBytes(path + ".saving-" + std::to_string(ended.dwProcessId) + "-1234", Hex("01"));
    std::string running = "s.kw.saving-" + std::to_string(GetCurrentProcessId()) + "-abcdef";
    WriteBytes(folder_ + "/" + running, Hex("01"));
    WriteBytes(folder_ + "/other.kw.saving-1-abcdef", Hex("01")); // another stack's
    ASSERT_EQ(save(stack, path, 8100), kKwIOStatusNormal) << resultText();
    EXPECT_EQ(folderEntries(),
              (std::vector<std::string>{"other.kw.saving-1-abcdef", "s.kw", running}));
    delete stack;
}
#else // a save killed in a forked child
// A save that was killed part-way left its new file beside the stack's: the next save of the
// stack removes it, and leaves what a running save of another process writes alone.
TEST_F(StackFileTest, TheNextSaveRemovesTheNewFileOfAKilledSave) {
    KwStack* stack = nullptr;
    ASSERT_EQ(read(ReferenceFile("minimal", 8100), stack), kKwIOStatusNormal);
    std::string path = folder_ + "/s.kw";
    ASSERT_EQ(save(stack, path, 8100), kKwIOStatusNormal) << resultText();
    // A child that saves and is killed while its new file is open leaves the file behind.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KwFileReplacement replacement;
        Owned<__KwString> native(MakeString(path.c_str()));
        if (replacement.begin(native.get()))
            raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(folderEntries().size(), 2u) << "the killed save's new file";
    // A running save of this process's parent (which outlives the test) stays.
    std::string running = path + ".saving-" + std::to_string(getppid()) + "-abcdef";
    WriteBytes(running, Hex("01"));
    WriteBytes(folder_ + "/other.kw.saving-1-abcdef", Hex("01")); // another stack's
    ASSERT_EQ(save(stack, path, 8100), kKwIOStatusNormal) << resultText();
    EXPECT_EQ(folderEntries(),
              (std::vector<std::string>{"other.kw.saving-1-abcdef", "s.kw",
                                        "s.kw.saving-" + std::to_string(getppid()) + "-abcdef"}));
    delete stack;
}
#endif

#ifndef _WIN32 // the file-size limit of FileSizeLimit
// A disk that fills up part-way (a file-size limit, which binds root too) leaves the old file
// whole, and nothing beside it.
TEST_F(StackFileTest, ASaveThatFailsPartWayLeavesTheOldFileAsItWas) {
    KwStack* stack = nullptr;
    ASSERT_EQ(read(Hex(kStackFileCases[0].hex), stack), kKwIOStatusNormal);
    stack->assignScript(
        Owned<__KwString>(MakeString(("on a\n" + std::string(64 * 1024, 'x') + "\nend a").c_str()))
            .get());
    std::string path = folder_ + "/big.kw";
    WriteBytes(path, Hex("01 02 03"));

    KwIOStatus status;
    {
        FileSizeLimit full_disk(4096);
        status = save(stack, path, 8100);
    }

    EXPECT_EQ(status, kKwIOStatusError);
    EXPECT_EQ(resultText(), "Error writing stack (disk full?)");
    EXPECT_EQ(FileBytes(path), Hex("01 02 03"));
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"big.kw"});
    delete stack;
}
#endif

} // namespace
