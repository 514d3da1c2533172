// A range of field text written as RTF: a first walk collects the fonts, colours and lists, a
// second writes the header with their tables and then every paragraph. Links and run metadata
// become fields whose instructions the RTF reader reads back.
#include "text/text-walk.h"

#include "text/field.h"
#include "text/paragraph-attributes.h"
#include "text/paragraph.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// The character formatting RTF carries, with indices into the export's tables.
struct RtfCharState {
    // Font, size, colour and background start at -1, below the values charState gives the first
    // three, so the first delta from a fresh state writes all three. A background of -1 means
    // none.
    uint8_t style = 0;
    int32_t font = -1, size = -1, color = -1, background = -1;
    std::optional<std::u16string> link, metadata;
    bool operator==(const RtfCharState&) const = default;
};
// The bits of RtfCharState::style. writeDelta turns all but kLink into control words; kLink picks
// the field instruction in writeRun.
enum : uint8_t {
    kItalic = 0x01,
    kBold = 0x02,
    kStrikeout = 0x04,
    kUnderline = 0x08,
    kLowered = 0x10,
    kRaised = 0x20,
    kLink = 0x40,
};

// A list: bits 0-3 its level count, then 3 bits per level (0 to 8) of the style minus one.
uint32_t LevelCount(uint32_t list) { return list & 0xF; }
// Level 0 lies in bits 4-6 and level 8 in bits 28-30 (4 + 3 * 8 = 28), so nine levels fit in 32
// bits. The style is stored minus one so that 1 to 8 fit in three bits.
uint32_t LevelStyle(uint32_t list, uint32_t level) { return ((list >> (4 + 3 * level)) & 7) + 1; }
// Replaces the level count and one level's style and keeps the other levels. From an empty list,
// count 1, level 0 and style 4 give 3 << 4 | 1 = 0x31.
uint32_t WithLevel(uint32_t list, uint32_t count, uint32_t level, uint32_t style) {
    uint32_t shift = 4 + 3 * level;
    return ((list & ~0xFu & ~(7u << shift)) | count) | ((style - 1) & 7) << shift;
}

// Merges a paragraph's list style and level into the current list; true when a new list begins.
bool MergeListLevel(uint32_t style, uint32_t level, uint32_t& x_list) {
    // A paragraph of the skip style belongs to the list around it, so the list goes on unchanged.
    if (style == kKwListStyleSkip)
        return false;
    // A paragraph without a style ends the list. The answer is true only if one was open, since
    // the caller stores the ended list.
    if (style == 0) {
        bool was = x_list != 0;
        x_list = 0;
        return was;
    }
    // A level deeper than those seen extends the list. Levels passed over keep zero bits and read
    // as style 1: level 2 with style 4 in an empty list gives 0xC03, that is count 3 with styles
    // 1, 1 and 4.
    if (LevelCount(x_list) < level + 1) {
        x_list = WithLevel(x_list, level + 1, level, style);
        return false;
    }
    // One level can't have two styles in one list, so another style starts a new list that knows
    // this level; shallower ones read as style 1 until a paragraph sets them.
    if (LevelStyle(x_list, level) != style) {
        x_list = WithLevel(0, level + 1, level, style);
        return true;
    }
    return false;
}

// The state shared by both walks. The collecting walk fills fonts, colours, lists and
// paragraph_lists; the writing walk looks values up there and adds none, since the header with its
// tables is written before the first run.
struct RtfExport {
    std::string out;
    std::vector<std::u16string> fonts;
    std::vector<uint32_t> colors;
    std::vector<uint32_t> lists;
    // The list being merged, packed as above, 0 when none is open. It moves to lists when it ends,
    // or in exportRtf if it is still open after the last paragraph.
    uint32_t current_list = 0;
    // One entry per collected paragraph: the number of its list counted from 1, or 0 for no list.
    std::vector<uint32_t> paragraph_lists;
    bool header_written = false;
    // The formatting of list labels, taken from the first paragraph's event when there are lists.
    RtfCharState label;
    // The character state at each open group, with levels[0] outside any of them. Link, metadata
    // and background open at most one group each, so depth stays within 0 to 3.
    RtfCharState levels[4];
    int depth = 0;
    size_t paragraph = 0;

    // The place of the value in the table, appended if missing. Places follow first appearance and
    // don't move later, so they can serve as RTF numbers.
    template <typename T> static int32_t indexOf(std::vector<T>& x_table, const T& value) {
        auto found = std::find(x_table.begin(), x_table.end(), value);
        if (found != x_table.end())
            return int32_t(found - x_table.begin());
        x_table.push_back(value);
        return int32_t(x_table.size() - 1);
    }
    static std::u16string fontName(const KwCharacterStyleRecord& c) {
        return c.textFont != nullptr ? KwTextUnitsOf(KwNameGetString(c.textFont)) : u"";
    }

    void collectParagraph(const KwTextWalkEvent& event);
    void collectRun(const KwTextWalkEvent& event);

    // The format must hold a single %d. Output past 63 characters would be cut off; the longest
    // one used, the numbered \listlevel opening, takes 57.
    void format(const char* format, int32_t value) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, format, int(value));
        out += buffer;
    }
    void writeHeader();
    void writeParagraphBegin(const KwTextWalkEvent& event);
    void writeRun(const KwTextWalkEvent& event);
    void closeGroups();
    RtfCharState charState(const KwCharacterStyleRecord& c);
    void writeDelta(const RtfCharState& from, const RtfCharState& to);
    void writeNative(const std::u16string& units);
    void writeUnicode(const std::u16string& units);
    void writeQuoted(const std::u16string& units);
};

void RtfExport::collectParagraph(const KwTextWalkEvent& event) {
    const KwParagraphStyleRecord& r = event.paragraphStyle;
    indexOf(colors, r.borderColor & 0xFFFFFF);
    if (r.flags1 & kKwParaFlag1BackgroundColor)
        indexOf(colors, r.backgroundColor & 0xFFFFFF);
    uint32_t style = KwParaLayoutListStyle(r.layout);
    // Depth counts from 1, levels from 0. A depth of 0 wraps to a huge unsigned number and ends up
    // as 8, which keeps the shift in LevelStyle and WithLevel inside 32 bits.
    uint32_t level = std::min<uint32_t>(KwParaLayoutListDepth(r.layout) - 1, 8);
    if (!(r.flags0 & kKwParaFlag0ListStyle))
        style = 0;
    // Merged in a copy, because the list as it was before this paragraph is what must be stored
    // when a new one begins.
    uint32_t merged = current_list;
    if (MergeListLevel(style, level, merged))
        lists.push_back(current_list);
    current_list = merged;
    // The open list isn't in lists yet; it will take the next place, so its number is the size
    // plus one. While the first list is open, its paragraphs get 1.
    paragraph_lists.push_back(style != 0 ? uint32_t(lists.size() + 1) : 0);
}

void RtfExport::collectRun(const KwTextWalkEvent& event) {
    const KwCharacterStyleRecord& c = event.characterStyle;
    indexOf(fonts, fontName(c));
    // The top byte is masked off here and in charState alike; with different masks the later
    // search would miss the entry.
    indexOf(colors, c.textColor & 0xFFFFFF);
    if (c.flags & kKwCharFlagBackgroundColor)
        indexOf(colors, c.backgroundColor & 0xFFFFFF);
}

RtfCharState RtfExport::charState(const KwCharacterStyleRecord& c) {
    RtfCharState s;
    uint16_t style = c.textStyle;
    // Bold is the value 7 in the low four bits, italic either of the bits 0x300, and a positive
    // shift lowers the text. flushText in the reader builds its style word from the same bits.
    s.style = uint8_t(((style & 0x300) != 0 ? kItalic : 0) | ((style & 0xF) == 7 ? kBold : 0) |
                      ((style & 0x2000) != 0 ? kStrikeout : 0) |
                      ((style & 0x1000) != 0 ? kUnderline : 0) |
                      (c.textShift > 0 ? kLowered : 0) | (c.textShift < 0 ? kRaised : 0) |
                      ((style & 0x4000) != 0 ? kLink : 0));
    std::u16string name = fontName(c);
    auto font = std::find(fonts.begin(), fonts.end(), name);
    s.font = font != fonts.end() ? int32_t(font - fonts.begin()) : 0;
    // RTF counts half points: a size of 16 becomes \fs24, which the reader turns back into 24 * 96
    // / 144 = 16.
    s.size = int32_t(c.textSize) * 3 / 2;
    auto color = std::find(colors.begin(), colors.end(), c.textColor & 0xFFFFFF);
    s.color = color != colors.end() ? int32_t(color - colors.begin()) : 0;
    if (c.flags & kKwCharFlagBackgroundColor) {
        auto back = std::find(colors.begin(), colors.end(), c.backgroundColor & 0xFFFFFF);
        s.background = back != colors.end() ? int32_t(back - colors.begin()) : 0;
    }
    if (c.flags & kKwCharFlagLinkText)
        s.link = KwTextUnitsOf(c.linkText);
    if (c.flags & kKwCharFlagMetadata)
        s.metadata = KwTextUnitsOf(c.metadata);
    return s;
}

// Writes the control words that lead from state a to state b, and nothing for what is equal. Link
// and metadata are left out because writeRun expresses them as field groups.
void RtfExport::writeDelta(const RtfCharState& a, const RtfCharState& b) {
    auto flag = [&](uint8_t bit, const char* on, const char* off) {
        if ((a.style & bit) != (b.style & bit))
            out += (b.style & bit) != 0 ? on : off;
    };
    flag(kItalic, "\\i ", "\\i0 ");
    flag(kBold, "\\b ", "\\b0 ");
    flag(kStrikeout, "\\strike ", "\\strike0 ");
    flag(kUnderline, "\\ul ", "\\ul0 ");
    if ((a.style & (kLowered | kRaised)) != (b.style & (kLowered | kRaised)))
        out += (b.style & kLowered) != 0  ? "\\sub "
               : (b.style & kRaised) != 0 ? "\\super "
                                          : "\\nosupersub ";
    if (a.font != b.font)
        format("\\f%d ", b.font);
    if (a.size != b.size)
        format("\\fs%d ", b.size);
    // The colour table opens with an empty entry 0, so table index 0 is written as \cf1.
    if (a.color != b.color)
        format("\\cf%d ", b.color + 1);
    // Going back to no background writes nothing here: writeRun has by then closed the group that
    // carried it.
    if (a.background != b.background && b.background >= 0) {
        format("\\cb%d", b.background + 1);
        format("\\chcbpat%d ", b.background + 1);
    }
}

// Native characters: printable ASCII as it stands, a vertical tab as a line break, the rest and
// the three RTF specials as hexadecimal escapes.
void RtfExport::writeNative(const std::u16string& bytes) {
    // For example, a tab becomes \'09 and an opening brace \'7B, so text can't open or close a
    // group.
    for (char16_t c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}')
            out += char(c);
        else if (c == 0x0B)
            out += "\\line ";
        else
            format("\\'%02X", int32_t(c & 0xFF));
    }
}

// UTF-16 text: each character the native set holds (a code point, or a Latin letter with one
// combining mark it has precomposed) as native text, the others as \u escapes per code unit.
void RtfExport::writeUnicode(const std::u16string& units) {
    size_t i = 0;
    while (i < units.size()) {
        size_t next = i;
        codepoint_t c = KwTextNextCodepoint(units, next);
        size_t marks_end = next;
        // Combining marks stay with their base character, so that the pair is either composed to
        // one native character or escaped as a whole.
        while (marks_end < units.size() && units[marks_end] >= 0x300 &&
               KwUnicodeIsMark(units[marks_end]))
            marks_end++;
        char_t native = 0;
        bool held = false;
        // In these two ranges the native code equals the code point. 0x80 to 0x9F is left out
        // because code page 1252 holds other characters there; such code points go through the
        // lookup below.
        if (marks_end == next && (c < 0x80 || (c >= 0xA0 && c <= 0xFF))) {
            native = char_t(c);
            held = true;
        } else if (marks_end == next) {
            held = KwUnicodeCodepointToNativeChar(c, native);
        } else if (marks_end == next + 1 && units[next] <= 0x327 && c < 0x80) {
            held = KwUnicodeComposeToNativeChar(c, units[next], native);
        }
        if (held) {
            writeNative(std::u16string(1, char16_t(native)));
        } else {
            for (size_t j = i; j < marks_end; j++)
                format("\\u%d?", int32_t(units[j]));
        }
        i = marks_end;
    }
}

// A field instruction's quoted argument: quotes and backslashes escaped by a backslash, the
// characters written as text (so RTF specials are escaped again).
void RtfExport::writeQuoted(const std::u16string& units) {
    // For a"b the argument becomes a\"b, and writeNative then writes the backslash as \'5C. The
    // reader's tokenizer undoes the second step and parseFieldInstruction the first.
    std::u16string escaped;
    for (char16_t c : units) {
        if (c == '"' || c == '\\')
            escaped += u'\\';
        escaped += c;
    }
    out += '"';
    writeUnicode(escaped);
    out += '"';
}

// Closes every open group, innermost first. What differs between two neighbouring levels tells
// which kind of group was opened there: a field needs two braces, for \fldrslt and \field, a
// background one.
void RtfExport::closeGroups() {
    for (int level = depth; level >= 1; level--) {
        const RtfCharState& here = levels[level];
        const RtfCharState& below = levels[level - 1];
        if (here.metadata != below.metadata)
            out += "}}";
        if (here.link != below.link)
            out += "}}";
        if (here.background != below.background)
            out += "}";
    }
    // levels[0] keeps the formatting from before the groups. The closing braces bring a reader
    // back to just that, so the next delta starts from it.
    depth = 0;
}

void RtfExport::writeHeader() {
    header_written = true;
    out += "{\\rtf1\\ansi ";
    if (!fonts.empty()) {
        out += "{\\fonttbl";
        for (size_t i = 0; i < fonts.size(); i++) {
            // Charset 0 declares code page 1252, which the bytes from writeNative are in.
            format("{\\f%d\\fnil \\fcharset0 ", int32_t(i));
            // The name ends at a semicolon: one inside it is escaped, as the specials are.
            for (char16_t c : fonts[i])
                if (c == ';')
                    out += "\\'3B";
                else
                    writeUnicode(std::u16string(1, c));
            out += ";}";
        }
        out += "}\n";
    }
    if (!colors.empty()) {
        // The first semicolon makes the empty entry 0 that stands for the automatic colour; every
        // colour number written is therefore its index plus one.
        out += "{\\colortbl;";
        for (uint32_t color : colors) {
            // Colours hold red in the high byte: 0xFF8000 gives \red255\green128\blue0.
            format("\\red%d", int32_t((color >> 16) & 0xFF));
            format("\\green%d", int32_t((color >> 8) & 0xFF));
            format("\\blue%d;", int32_t(color & 0xFF));
        }
        out += "}\n";
    }
}

void RtfExport::writeParagraphBegin(const KwTextWalkEvent& event) {
    const KwParagraphStyleRecord& r = event.paragraphStyle;
    // The header can't be written before the first paragraph event, because the label formatting
    // in its list table comes from that event.
    if (event.isFirst) {
        writeHeader();
        if (!lists.empty()) {
            label = charState(event.characterStyle);
            out += "{\\*\\listtable";
            static const char* const kMarkers[3] = {"disc", "circle", "square"};
            // Bullet, white bullet and small black square. The reader's bullet_style maps the last
            // two back to circle and square, and the rest to disc.
            static const int32_t kBullets[3] = {8226, 9702, 9642};
            // \levelnfc numbers for the styles 4 to 8. The reader's list table maps 0, 4, 3, 2 and
            // 1 back to decimal, lower Latin, upper Latin, lower Roman and upper Roman.
            static const int32_t kNumberFormats[5] = {0, 4, 3, 2, 1};
            for (size_t l = 0; l < lists.size(); l++) {
                out += "{\\list\n";
                for (uint32_t j = 0; j < LevelCount(lists[l]); j++) {
                    uint32_t style = LevelStyle(lists[l], j);
                    if (style <= 3) {
                        out += "{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1\\levelfollow0"
                               "{\\*\\levelmarker \\{";
                        out += kMarkers[style - 1];
                        out += "\\}}{\\leveltext\\'01";
                        format("\\u%d.;}{\\levelnumbers;}", kBullets[style - 1]);
                    } else {
                        format("{\\listlevel\\levelnfc%d\\leveljc0\\levelstartat1\\levelfollow0",
                               kNumberFormats[std::min<uint32_t>(style, 8) - 4]);
                        // The level text is two characters long, a placeholder holding the level's
                        // number and a period; \levelnumbers says the placeholder comes first.
                        format("{\\leveltext\\'02\\'%02X.;}{\\levelnumbers\\'01;}", int32_t(j));
                    }
                    // No run has been written yet, so levels[0] is still the default state and the
                    // label's formatting comes out in full.
                    writeDelta(levels[0], label);
                    out += "}\n";
                }
                format("\\listid%d}\n", int32_t(l + 1));
            }
            out += "}\n{\\*\\listoverridetable";
            for (size_t l = 0; l < lists.size(); l++) {
                // List and override share one number, so the entries of paragraph_lists can be
                // written directly as \ls.
                format("{\\listoverride\\listid%d", int32_t(l + 1));
                format("\\listoverridecount0\\ls%d}\n", int32_t(l + 1));
            }
            out += "}\n";
        }
    } else {
        out += "\\par ";
    }
    // \pard resets the paragraph formatting, which is why the lines below may leave out zero
    // values.
    out += "\\pard ";
    auto color_index = [&](uint32_t color) {
        auto found = std::find(colors.begin(), colors.end(), color & 0xFFFFFF);
        return found != colors.end() ? int32_t(found - colors.begin()) : 0;
    };
    if (r.flags1 & kKwParaFlag1BackgroundColor)
        format("\\cbpat%d ", color_index(r.backgroundColor) + 1);
    if (r.borderWidth != 0) {
        // Lengths are written in twentieths of a point, so a width of 2 becomes \brdrw40.
        // emitParagraph divides by 20 again.
        format("\\box\\brdrw%d", r.borderWidth * 20);
        format("\\brdrcf%d", color_index(r.borderColor) + 1);
        format("\\brdsp%d ", r.padding * 20);
    }
    uint32_t style = (r.flags0 & kKwParaFlag0ListStyle) ? KwParaLayoutListStyle(r.layout) : 0;
    uint32_t depth_of_list = KwParaLayoutListDepth(r.layout);
    int32_t left = r.leftIndent, first = r.firstIndent;
    if (style != 0 && (r.flags1 & kKwParaFlag1ListIndent)) {
        // Each level moves the text in by listIndent and hangs the label by the same amount. With
        // a left indent of 0, a list indent of 36 and depth 2 this gives \fi-720 and \li1440.
        left = r.leftIndent + r.listIndent * int32_t(depth_of_list);
        first = -r.listIndent;
    } else if (style != 0) {
        // Without a list indent the label hangs by the size of the first indent, whatever its
        // sign.
        first = -std::abs(int32_t(r.firstIndent));
    }
    if (first != 0)
        format("\\fi%d ", first * 20);
    if (left != 0)
        format("\\li%d ", left * 20);
    if (r.rightIndent != 0)
        format("\\ri%d ", r.rightIndent * 20);
    // Finds the list by the paragraph's position, so both walks must report the same paragraphs in
    // the same order.
    uint32_t list_id = paragraph < paragraph_lists.size() ? paragraph_lists[paragraph] : 0;
    if (list_id != 0) {
        // A tab stop the width of the hanging indent puts the text after the label's tab at the
        // left indent.
        format("\\tx%d", -first * 20);
        format("\\ls%d", int32_t(list_id));
        format("\\ilvl%d", int32_t(std::min<uint32_t>(depth_of_list - 1, 8)));
        // The label as ordinary text, for readers without list tables. The reader here just checks
        // whether it is empty: a lone tab stands for the skip style, so that branch must write
        // nothing else.
        out += "{\\listtext\\tab";
        // The delta isn't recorded in levels, because this formatting ends with the \listtext
        // group.
        writeDelta(levels[depth], label);
        if (style >= 1 && style <= 3) {
            format("\\u%d.\\tab}", int32_t(KwListBulletChar(uint8_t(style), false)));
        } else if (style == kKwListStyleSkip) {
            out += "\\tab}";
        } else {
            KwStringRef text = nullptr;
            out += ' ';
            if (KwListLabelFormat(uint8_t(style), uint32_t(std::max(event.listNumber, 0)), text)) {
                writeUnicode(KwTextUnitsOf(text));
                KwValueRelease(text);
            }
            out += "\\tab}";
        }
    }
    uint32_t align = KwParaLayoutAlign(r.layout);
    if (align == 1)
        out += "\\qc ";
    else if (align == 2)
        out += "\\qr ";
    if (r.spaceAbove != 0)
        format("\\sb%d ", r.spaceAbove * 20);
    if (r.spaceBelow != 0)
        format("\\sa%d ", r.spaceBelow * 20);
    paragraph++;
}

void RtfExport::writeRun(const KwTextWalkEvent& event) {
    RtfCharState run = charState(event.characterStyle);
    RtfCharState& current = levels[depth];
    // Groups can't be closed out of order, so a change in any of the three closes them all; those
    // the run needs are opened again below.
    if (run.link != current.link || run.metadata != current.metadata ||
        run.background != current.background)
        closeGroups();
    if (run.link && run.link != levels[depth].link && depth < 3) {
        out += "{\\field{\\*\\fldinst ";
        // Both instructions carry the link target; the reader adds the link style for HYPERLINK
        // alone.
        out += (run.style & kLink) != 0 ? "HYPERLINK " : "OVANCHOR ";
        writeQuoted(*run.link);
        out += "}{\\fldrslt ";
        // The new level copies its parent and changes just the link, so closeGroups finds exactly
        // one difference per level and the formatting is written inside \fldrslt.
        levels[depth + 1] = levels[depth];
        levels[++depth].link = run.link;
    }
    if (run.metadata && run.metadata != levels[depth].metadata && depth < 3) {
        out += "{\\field{\\*\\fldinst OVMETADATA ";
        writeQuoted(*run.metadata);
        out += "}{\\fldrslt ";
        levels[depth + 1] = levels[depth];
        levels[++depth].metadata = run.metadata;
    }
    if (run.background != levels[depth].background && depth < 3) {
        out += "{";
        // The copy keeps the old background on purpose: writeDelta below sees the difference and
        // writes the colour inside the new brace.
        levels[depth + 1] = levels[depth];
        ++depth;
    }
    writeDelta(levels[depth], run);
    levels[depth] = run;
    std::u16string units(size_t(event.length), u' ');
    KwStringGetChars(event.text, uindex_t(event.start), uindex_t(event.length), units.data());
    writeUnicode(units);
}

bool CollectCallback(void* context, KwTextWalkEventKind kind, const KwTextWalkEvent& event) {
    auto& rtf = *static_cast<RtfExport*>(context);
    if (kind == kKwWalkParagraphBegin)
        rtf.collectParagraph(event);
    else if (kind == kKwWalkNativeRun || kind == kKwWalkUnicodeRun)
        rtf.collectRun(event);
    return true;
}

bool WriteCallback(void* context, KwTextWalkEventKind kind, const KwTextWalkEvent& event) {
    auto& rtf = *static_cast<RtfExport*>(context);
    switch (kind) {
    case kKwWalkParagraphBegin:
        rtf.writeParagraphBegin(event);
        break;
    case kKwWalkParagraphEnd:
        // Groups end with their paragraph, so a link that runs over two paragraphs becomes two
        // fields and no \par falls inside a group.
        rtf.closeGroups();
        if (!event.isLast)
            rtf.out += '\n';
        break;
    case kKwWalkNativeRun:
    case kKwWalkUnicodeRun:
        rtf.writeRun(event);
        break;
    case kKwWalkLineBreak:
        break;
    }
    return true;
}

} // namespace

bool KwField::exportRtf(KwParagraph* first, int32_t start, int32_t end, KwStringRef& r_rtf) {
    RtfExport rtf;
    constexpr uint32_t kCollect = kKwWalkParagraphs | kKwWalkRuns | kKwWalkParagraphStyles |
                                  kKwWalkCharacterStyles | kKwWalkEffective;
    walkParagraphs(kCollect, first, start, end, CollectCallback, &rtf);
    // A list that reaches the last paragraph was not ended by another one, yet its number is
    // already in paragraph_lists; it must be stored before the second walk writes the table.
    if (rtf.current_list != 0)
        rtf.lists.push_back(rtf.current_list);
    for (RtfCharState& level : rtf.levels)
        level = RtfCharState();
    // The same options as the first walk plus list numbers, so that paragraphs line up with
    // paragraph_lists.
    walkParagraphs(kCollect | kKwWalkListNumbers, first, start, end, WriteCallback, &rtf);
    // An empty range reports no paragraph; it is still a document.
    if (!rtf.header_written)
        rtf.writeHeader();
    // Closes the brace writeHeader opened.
    rtf.out += "\n}";
    return KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(rtf.out.data()),
                                         uindex_t(rtf.out.size()), r_rtf);
}

bool KwField::exportRtfOfCard(uint32_t card_id, int32_t start, int32_t end, KwStringRef& r_rtf) {
    KwParagraph* first = resolveParagraphs(card_id);
    return first != nullptr && exportRtf(first, start, end, r_rtf);
}
