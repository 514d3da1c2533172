// HyperCard parts as buttons and fields: flags, styles, fonts, icons and the per-card text and
// hilites of their contents.
#include "controls/button.h"
#include "controls/hc-conversion-internal.h"
#include "stacks/object-templates.h"
#include "text/block.h"
#include "text/card-data.h"
#include "text/field.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"

#include <algorithm>
#include <cstring>

namespace {

// The bits of a part record's flag word (the byte at +5 high, the one at +14 low).
enum : uint16_t {
    // One word serves both kinds of part, so a bit means nothing until the kind is known. 0x0143
    // on a button is family 3, hilited and disabled; on a field it is showLines and lockText, and
    // the family bits are not read. The bits from kPartAutoTab to kPartDontWrap are read for
    // fields alone.
    kPartFamilyMask = 0x000F,
    kPartNotSharedHilite = 0x0010, // buttons; fields: multipleHilites
    kPartAutoHilite = 0x0020,      // buttons; fields: wide margins
    kPartHilite = 0x0040,          // buttons; fields: showLines
    kPartShowName = 0x0080,        // buttons; fields: autoSelect
    kPartDisabled = 0x0100,        // buttons; fields: lockText
    kPartAutoTab = 0x0200,
    kPartFixedLineHeightOff = 0x0400,
    kPartSharedText = 0x0800,
    kPartDontSearch = 0x1000,
    kPartDontWrap = 0x2000,
    kPartHidden = 0x8000,
};

// Tested against the part's raw style word, not the converted text style.
constexpr uint16_t kHcOutline = 0x0800;
constexpr uint16_t kDefaultTextSize = 12;
// Also stands for "no style" in a style table entry, so a run with this value leaves the style of
// its text as it was.
constexpr uint16_t kPlain = 0x55;

// HyperCard's built-in icons and the engine's icons that stand for them, first match winning.
constexpr std::pair<uint16_t, uint16_t> kIconMap[] = {
    {24694, 330}, {2002, 361}, {1000, 344}, {1001, 344}, {1002, 379}, {1003, 379}, {1004, 342},
    {1005, 343}, {1006, 359}, {1007, 335}, {1008, 336}, {1019, 359}, {26884, 379}, {18814, 339},
    {27056, 356}, {15420, 320}, {16560, 321}, {6720, 396}, {16692, 325}, {3584, 324}, {24317, 319},
    {29903, 322}, {1014, 320}, {1013, 321}, {1012, 396}, {29019, 325}, {2730, 324}, {30557, 319},
    {26865, 322}, {9301, 320}, {27009, 321}, {2162, 396}, {32488, 325}, {2335, 324}, {5472, 319},
    {766, 322}, {902, 320}, {26425, 321}, {29114, 396}, {4895, 325}, {6724, 324}, {21449, 319},
    {24830, 322}, {17779, 367}, {8419, 368}, {7417, 396}, {26020, 365}, {15279, 366}, {19381, 367},
    {22308, 368}, {14953, 396}, {6464, 601}, {6179, 602}, {3835, 601}, {29484, 602}, {9120, 601},
    {19162, 602}, {1016, 601}, {32650, 602}, {1011, 351}, {11045, 352}, {20098, 350}, {21700, 353},
    {20689, 352}, {21847, 353}, {1017, 387}, {10610, 388}, {20696, 387}, {17481, 345}, {3430, 345},
    {11645, 346}, {4432, 337}, {20965, 369}, {17357, 369}, {21209, 338}, {8961, 338}, {22855, 338},
    {4263, 338}, {15972, 337}, {20186, 348}, {32670, 344}, {26635, 330}, {25002, 330},
    {32462, 330}, {21060, 361}, {2507, 361}, {31685, 361}, {1020, 361}, {23078, 330}, {19678, 362},
    {2478, 363}, {14767, 364}, {1018, 370}, {1015, 328}, {1009, 354}, {8538, 378}, {9761, 370},
    {7012, 358}, {13149, 330}, {16344, 395}, {17343, 380}, {12195, 342}, {28023, 360},
    {28024, 360}, {28022, 360}, {18222, 358}, {18223, 358}, {290, 395}, {25309, 383}, {24753, 339},
    {21437, 371}, {31885, 343}, {29589, 330}, {16735, 357}, {21711, 344}, {17214, 356},
    {6544, 605}, {11260, 606}, {7142, 395}, {18607, 389}, {21573, 805}, {21574, 806}, {21575, 807},
    {21576, 808}, {24694, 361}, {6560, 384}, {6491, 389}, {12722, 338}, {24081, 341}, {27328, 350},
    {22978, 350}, {15993, 350}, {2181, 353}, {13744, 352}, {13745, 352}, {8323, 352}, {10935, 352},
    {17838, 387}, {17896, 388}, {17890, 387}, {17937, 387}, {23613, 388}, {8348, 321}, {8347, 320},
    {8979, 368}, {8964, 367}, {8980, 361}, {6044, 321}, {6043, 320}, {28811, 368}, {28810, 367},
    {8350, 368}, {8349, 367}, {23717, 368}, {23718, 367}, {29654, 378}, {27774, 370}, {3071, 304},
    {3358, 385}, {27969, 368}, {9104, 368}, {10181, 348}, {12411, 361}, {19638, 361}, {17264, 330},
    {11714, 330}, {17169, 330}, {3333, 330}, {11216, 330}, {16321, 330}, {2101, 372}, {2102, 373},
    {2103, 374}, {2104, 375}, {2105, 376}, {2106, 377}, {26665, 394}, {49012, 386}, {59013, 394},
    {49014, 386}, {49044, 394}, {49045, 394}, {49046, 393}, {49047, 392}, {49048, 391},
    {49049, 390}, {49056, 339}, {49124, 348}, {65535, 605}, {1, 604}, {2, 331}, {59457, 349},
};
// The count is fixed here, so adding or removing a pair means changing this number too. The order
// of the pairs matters as well: 24694 is listed twice and gives 330, from the first.
static_assert(std::size(kIconMap) == 192);
constexpr uint32_t kUnknownIcon = 330;

// On success the caller holds the name and must release it.
bool MakeName(const std::string& text, KwNameRef& r_name) {
    return KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(text.data()),
                                       uindex_t(text.size()), r_name);
}

// A field's font, and a button's without an icon: the font table's name of the part's font,
// else Helvetica when the size or style is not the default, else the template's.
void SetPartFont(const KwHcConversion& conversion, const KwHcPartRecord& part, KwObject& object) {
    // A font found in the table is applied even at the default size and style. With an unknown
    // font id, 12 point plain leaves the template's font alone, while 14 point plain becomes
    // Helvetica 14.
    if (const std::string* name = KwHcFindFont(conversion.reader, part.font_id))
        KwHcSetFont(object, *name, part.text_size, part.text_style);
    else if (part.text_size != kDefaultTextSize || part.text_style != kPlain)
        KwHcSetFont(object, "helvetica", part.text_size, part.text_style);
}

// What buttons and fields take alike from the part: owner, name, ids, rectangle and script.
template <typename Control>
Control* MakePart(const KwHcPartRecord& part, uint32_t template_id, KwObject* owner) {
    // The clone brings the template's settings along, so whatever is not set from the part stays
    // as the template has it. Without a template a bare control is made.
    auto* source = static_cast<Control*>(KwTemplateGet(template_id));
    Control* control = source != nullptr ? static_cast<Control*>(source->cloneControl())
                                         : new (std::nothrow) Control;
    if (control == nullptr)
        return nullptr;
    control->setOwner(owner);
    control->assignNameFromCString(part.name.c_str());
    // The file's part id is kept only as the alternate id. Contents are matched to parts within
    // one card or background, so the same number may occur on many of them, and the engine id has
    // to be a fresh one.
    control->assignAltId(part.id);
    control->assignId(KwHcNewId());
    KwStringRef script = nullptr;
    // A part without a script keeps the one its template gave it.
    if (!part.script.empty() && KwHcMakeString(part.script, script)) {
        control->assignScript(script);
        KwValueRelease(script);
    }
    control->setRect(KwRectangleMake(part.left, part.top, part.width, part.height));
    return control;
}

void SetAlignment(KwObject& object, uint8_t alignment) {
    // 255 is the byte form of -1. Any other value sets no flag and so leaves the alignment the
    // control already has.
    if (alignment == 1)
        object.setFlag(true, kKwObjectFlagTextAlignCenter);
    else if (alignment == 255)
        object.setFlag(true, kKwObjectFlagTextAlignRight);
}

void SetOutlineColor(KwObject& object, uint16_t raw_style) {
    if (raw_style & kHcOutline)
        object.setSlotColor(0, KwColor{65535, 65535, 65535}, nullptr);
}

// The blocks of the paragraph covering [from, to) get the style; blocks are split at the ends.
void ApplyStyle(KwParagraph* paragraph, int32_t from, int32_t to, const KwHcTextStyle& style,
                KwNameRef font) {
    // Also catches a run that misses the paragraph, for which the caller's clipping gives an end
    // at or before the start, and an empty paragraph.
    if (from >= to)
        return;
    // Splitting comes first, so that afterwards a block lies either wholly inside the range or
    // wholly outside it. For a block over [0, 10) and the range [3, 7), the cuts at 3 and 7 leave
    // [0, 3), [3, 7) and [7, 10), and only the middle one is styled.
    for (int32_t at : {from, to})
        KwForEachInRing(paragraph->getBlocks(), [at](KwBlock* block) {
            // Strict on both sides: a cut that falls on a block's border would only make an empty
            // block.
            if (block->getIndex() < at && at < block->getEnd())
                block->split(at);
        });
    KwForEachInRing(paragraph->getBlocks(), [&](KwBlock* block) {
        if (block->getIndex() < from || block->getEnd() > to)
            return;
        // Each attribute is applied by itself; one the style does not give leaves the block's own
        // value.
        if (font != nullptr)
            block->setTextFont(font);
        if (style.size != 0xFFFF)
            block->setTextSize(style.size);
        if (style.style != kPlain)
            block->setTextStyle(style.style);
    });
}

// Each run covers the text from its offset to the next run's (the last to the text's end),
// counted over the whole text with a line feed as one character; it styles the part of every
// paragraph it covers.
void ApplyRuns(const KwHcReader& reader, const KwHcContents& contents,
               const std::vector<std::pair<KwParagraph*, int32_t>>& paragraphs) {
    // With the text "ab\ncde" the paragraphs start at 0 and 3. Runs at 1 and 4 give the first run
    // [1, 4), which becomes [1, 2) of the first paragraph ("b") and [0, 1) of the second ("c");
    // the second run covers [4, 6), which is "de". Text before the first run keeps its style. The
    // runs are expected in ascending offsets: one whose successor does not start later covers
    // nothing.
    const std::vector<KwHcStyleRun>& runs = contents.style_runs;
    for (size_t r = 0; r < runs.size(); r++) {
        int32_t from = runs[r].offset;
        int32_t to = r + 1 < runs.size() ? runs[r + 1].offset : int32_t(contents.text.size());
        KwHcTextStyle style = KwHcFindStyle(reader, runs[r].style_id);
        KwNameRef font = nullptr;
        // When the name cannot be made the whole run is skipped, its size and style included. A
        // style without a font goes on with a null name, which ApplyStyle leaves out.
        if (style.font != nullptr && !MakeName(*style.font, font))
            continue;
        for (auto [paragraph, start] : paragraphs) {
            int32_t end = start + paragraph->getLength();
            ApplyStyle(paragraph, std::max(from, start) - start, std::min(to, end) - start, style,
                       font);
        }
        if (font != nullptr)
            KwValueRelease(font);
    }
}

} // namespace

// On success the caller holds the string and must release it.
bool KwHcMakeString(const std::string& text, KwStringRef& r_string) {
    return KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(text.data()),
                                         uindex_t(text.size()), r_string);
}

void KwHcSetFont(KwObject& object, const std::string& name, uint16_t size, uint16_t style) {
    KwNameRef font = nullptr;
    // If the name cannot be made the object keeps its font, size and style.
    if (!MakeName(name, font))
        return;
    object.setFontName(font, size, style);
    KwValueRelease(font);
}

const std::string* KwHcFindFont(const KwHcReader& reader, uint16_t font_id) {
    // The result points into the reader's own table, so it is good only while the reader lives and
    // its fonts are not changed.
    for (const KwHcFont& font : reader.fonts)
        if (font.id == font_id)
            return &font.name;
    return nullptr;
}

KwHcTextStyle KwHcFindStyle(const KwHcReader& reader, uint16_t style_id) {
    // The font is null both for an entry that names none (0xFFFF) and for one whose font id is not
    // in the table; size and style still apply in either case.
    for (const KwHcStyle& entry : reader.styles)
        if (entry.id == style_id)
            return {entry.font_id != 0xFFFF ? KwHcFindFont(reader, entry.font_id) : nullptr,
                    entry.text_size, entry.text_style};
    return {};
}

uint32_t KwHcMapIcon(const KwHcConversion& conversion, int16_t hc_icon) {
    // Taken as unsigned because the tables hold unsigned ids: -1 is looked up as 65535 and gives
    // 605 unless the file has an icon of that id.
    uint16_t id = uint16_t(hc_icon);
    if (id == 0)
        return 0;
    // The file's own icons are searched before the built-in ones, so a file that holds an icon
    // 1000 gets its own image rather than the engine's 344.
    for (auto [file_id, image_id] : conversion.icon_ids)
        if (file_id == id)
            return image_id;
    for (auto [hc_id, engine_id] : kIconMap)
        if (hc_id == id)
            return engine_id;
    return kUnknownIcon;
}

KwCardData* KwHcConvertContents(const KwHcReader& reader, const KwHcContents& contents,
                                KwField* field) {
    KwListNode* list = nullptr;
    std::vector<std::pair<KwParagraph*, int32_t>> paragraphs; // each with its start in the text
    const std::string& text = contents.text;
    // The loop makes at least one paragraph, an empty one for empty text. A line feed at the end
    // adds an empty last paragraph: "ab\n" gives "ab" at 0 and "" at 3.
    for (size_t start = 0;;) {
        size_t end = std::min(text.find('\n', start), text.size());
        KwStringRef line = nullptr;
        auto* paragraph = new (std::nothrow) KwParagraph;
        if (paragraph != nullptr)
            paragraph->setOwner(field);
        bool made = paragraph != nullptr && KwHcMakeString(text.substr(start, end - start), line) &&
                    paragraph->setText(line);
        if (line != nullptr)
            KwValueRelease(line);
        // The paragraph at hand is not in the ring yet, so it is deleted by itself before the ring
        // with the earlier ones.
        if (!made) {
            delete paragraph;
            KwDeleteRing(static_cast<KwParagraph*>(list));
            return nullptr;
        }
        paragraph->appendTo(list);
        paragraphs.emplace_back(paragraph, int32_t(start));
        if (end == text.size())
            break;
        start = end + 1;
    }
    // Runs are applied once the whole ring is built, since one run may span several paragraphs.
    ApplyRuns(reader, contents, paragraphs);
    // Asked for only when the text is complete, so running out of memory while the paragraphs are
    // made leaves the field's earlier text for this card untouched.
    KwCardData* node = field->findCardData(contents.card_id, true);
    if (node == nullptr) {
        KwDeleteRing(static_cast<KwParagraph*>(list));
        return nullptr;
    }
    // A later record for the same card replaces the text of an earlier one.
    KwDeleteRing(static_cast<KwParagraph*>(node->paragraphList()));
    // The deletion was given a copy of the head and could not reset it; the head must be null
    // before the new ring is moved in, or it would still point at deleted paragraphs.
    node->paragraphList() = nullptr;
    KwMoveRing(list, node->paragraphList());
    return node;
}

KwField* KwHcConvertField(const KwHcConversion& conversion, const KwHcFieldPart& part,
                          const std::vector<const KwHcContents*>& contents, KwObject* owner) {
    auto* field = MakePart<KwField>(part, kKwTemplateField, owner);
    if (field == nullptr)
        return nullptr;
    field->setTextHeight(part.text_height);
    SetPartFont(conversion, part, *field);
    // Clears the flags outside the mask, so that the template's choices there do not show through.
    // It has to come before the settings below, which turn on what the part asks for.
    field->setFlag(false, ~0xFFE23F18u);
    field->setMargins(part.flags & kPartAutoHilite ? kKwFieldWideMargin : kKwFieldMargin);

    uint16_t word = part.flags;
    if (word & kPartNotSharedHilite)
        field->setFlag(true, kKwFieldFlagMultipleHilites);
    // For a field this bit is autoSelect: the field acts as a list and takes part in traversal.
    if (word & kPartShowName)
        field->setFlag(true, uint32_t(kKwFieldFlagListBehavior) | kKwObjectFlagTraversalOn);
    if (word & kPartHilite)
        field->setFlag(true, kKwFieldFlagShowLines);
    if (word & kPartDisabled) {
        field->setFlag(true, kKwFieldFlagLockText);
        // A locked field leaves the traversal unless it is a list: 0x0100 alone turns traversal
        // off, 0x0180 keeps it on.
        if (!(word & kPartShowName))
            field->setFlag(false, kKwObjectFlagTraversalOn);
    }
    if (word & kPartAutoTab)
        field->setFlag(true, kKwFieldFlagAutoTab);
    // The bit is inverted: set, it turns fixed line height off; clear, it leaves the flag as it
    // stands.
    if (word & kPartFixedLineHeightOff)
        field->setFlag(false, kKwFieldFlagFixedLineHeight);
    // Shared text is locked as well, but unlike the lock bit this does not touch the traversal
    // flag.
    if (word & kPartSharedText)
        field->setFlag(true, uint32_t(kKwFieldFlagSharedText) | kKwFieldFlagLockText);
    if (word & kPartDontSearch)
        field->setFlag(true, kKwFieldFlagDontSearch);
    if (word & kPartDontWrap)
        field->setFlag(true, kKwFieldFlagDontWrap);
    if (word & kPartHidden)
        field->setFlag(false, kKwObjectFlagVisible);
    SetAlignment(*field, part.alignment);

    constexpr uint32_t kThreeD = kKwObjectFlagThreeD, kOpaque = kKwObjectFlagOpaque,
                       kBorder = kKwObjectFlagShowBorder, kShadow = kKwObjectFlagShadow;
    // These flags add to those set from the word above; a style not listed adds none.
    switch (part.style) {
    case 0: field->setFlag(true, kThreeD); break;
    case 1: field->setFlag(true, kThreeD | kOpaque); break;
    case 2: field->setFlag(true, kThreeD | kOpaque | kBorder); break;
    case 4: field->setFlag(true, kBorder | kOpaque | kShadow); break;
    case 7: // scrolling
        // Undoes the showLines that the word may have set above, so this must stay after that
        // step.
        field->setFlag(false, kKwFieldFlagShowLines);
        field->setFlag(true, kThreeD | kOpaque | kBorder | kKwFieldFlagVScrollbar);
        field->setScrollbars();
        break;
    default: break;
    }
    SetOutlineColor(*field, part.raw_text_style);
    // For a background field the cards' records come first, in the order of the cards, then the
    // background's own. A record that fails costs only its own text; the field is still returned.
    for (const KwHcContents* record : contents)
        KwHcConvertContents(conversion.reader, *record, field);
    return field;
}

KwButton* KwHcConvertButton(const KwHcConversion& conversion, const KwHcButtonPart& part,
                            const std::vector<const KwHcContents*>& contents, KwObject* owner) {
    auto* button = MakePart<KwButton>(part, kKwTemplateButton, owner);
    if (button == nullptr)
        return nullptr;
    // As for fields, the template's flags outside the mask go first, before the part's are set.
    button->setFlag(false, ~0x0FF85918u);

    uint16_t word = part.flags;
    button->family_ = word & kPartFamilyMask;
    // Another inverted bit: the hilite is shared when it is clear.
    if (!(word & kPartNotSharedHilite))
        button->setFlag(true, kKwButtonFlagSharedHilite);
    if (word & kPartShowName)
        button->setFlag(true, kKwButtonFlagShowName);
    // A button of a family hilites itself even without the bit: 0x0003 is family 3 and gets
    // autoHilite.
    if ((word & kPartAutoHilite) || button->family_ != 0)
        button->setFlag(true, kKwButtonFlagAutoHilite);
    if (word & kPartHidden)
        button->setFlag(false, kKwObjectFlagVisible);
    if (word & kPartDisabled)
        button->setFlag(true, kKwObjectFlagDisabled);

    // Decides both how the records are read and, at the end, whether one common hilite is stored.
    bool shared = button->getFlag(kKwButtonFlagSharedHilite);
    for (const KwHcContents* record : contents) {
        // With a shared hilite, or for a record of no card, the text is the button's menu text,
        // and the last such record wins. Otherwise it is the hilite for one card: "1" is on, "0"
        // or an empty text is off.
        if (shared || record->card_id == 0) {
            KwStringRef text = nullptr;
            if (KwHcMakeString(record->text, text)) {
                button->assignMenuText(text);
                KwValueRelease(text);
            }
        } else if (auto* node = new (std::nothrow) KwCardData(record->card_id)) {
            node->setHilite(!record->text.empty() && record->text[0] == '1');
            button->setCardData(node, record->card_id);
        }
    }

    // Turned off for the styles that show no icon; it also governs whether the part's alignment is
    // applied.
    bool takes_icon = true;
    switch (part.style) {
    case 0: button->setFlag(true, 0x107); break;
    case 1: button->setFlag(true, 0x40000147); break;
    case 2: button->setFlag(true, 0xE0000167); break;
    case 3: button->setFlag(true, 0x40000061); break;
    case 4: button->setFlag(true, 0xC00000E7); break;
    case 5: button->setFlag(true, 0x103); takes_icon = false; break;
    case 6: button->setFlag(true, 0x104); takes_icon = false; break;
    case 8: button->setFlag(true, 0xE0000160); break;
    case 9: button->setFlag(true, 0xE0000160 | kKwButtonFlagDefault); break;
    case 10: button->setFlag(true, 0x40000006); break;
    case 11: // popup: an option menu
        button->setFlag(true, 0x20000365);
        button->menu_mode_ = kKwButtonMenuModeOption;
        // For a popup the icon field holds the chosen menu item, so it must not be mapped as an
        // icon: 2 is the second item here, not the built-in icon 2.
        button->menu_history_ = uint16_t(part.icon_id);
        button->label_width_ = part.title_width;
        button->setFlag(part.title_width != 0, kKwButtonFlagLabelWidth);
        // Comes after the history is set and after the records above have given the menu text, as
        // the label depends on both.
        button->updateLabelFromHistory();
        takes_icon = false;
        break;
    default: break;
    }
    if (takes_icon)
        SetAlignment(*button, part.alignment);

    // 0 means no icon, whether the style takes none or the part names none.
    uint32_t icon = takes_icon ? KwHcMapIcon(conversion, part.icon_id) : 0;
    if (icon != 0) {
        button->setIconId(kKwButtonIconPlain, icon);
        // A button with an icon gets this fixed small font; the part's own font and size are not
        // used.
        KwHcSetFont(*button, "textfont", 9, kPlain);
        button->setTextHeight(12);
    } else {
        SetPartFont(conversion, part, *button);
        // Four thirds of the size, multiplied before dividing so that little is lost: 12 gives 16
        // and 10 gives 13.
        button->setTextHeight(part.text_size * 4u / 3u);
    }
    SetOutlineColor(*button, part.raw_text_style);
    // The common hilite is kept under card id 0 and comes from the part's own hilite bit.
    if (shared) {
        if (auto* node = new (std::nothrow) KwCardData(0)) {
            node->setHilite((word & kPartHilite) != 0);
            button->setCardData(node, 0);
        }
    }
    return button;
}
