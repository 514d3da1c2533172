// The field's HTML dialect written from a range of its text: a "p" per paragraph with its
// attributes, "ul" and "ol" around list paragraphs, and style tags opened and closed by kind so
// that "a" is always outermost and "font" innermost.
#include "text/html-entities.h"
#include "text/html-text.h"
#include "text/text-walk.h"

#include "text/field.h"
#include "text/paragraph.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Turns a range of field text into an HTML string. KwField::exportHtml has walkParagraphs report
// paragraphs and runs to HtmlCallback, which passes them to one HtmlExport that gathers the
// output. Paragraph events write lists, items and attributes; a run works out the style tags it
// wants, compares them with the open ones and closes or opens what differs. Style tags end with
// their paragraph, while lists can stay open from one to the next. Text and string values go
// through KwHtmlEncodeChar, which writes only ASCII. The order of the kinds is the order in which
// a run opens its tags.
enum StyleKind {
    kKindA,
    kKindSpan,
    kKindI,
    kKindB,
    kKindStrike,
    kKindU,
    kKindSup,
    kKindSub,
    kKindCondensed,
    kKindExpanded,
    kKindThreeDBox,
    kKindBox,
    kKindFont,
    kKindCount
};
// Indexed by StyleKind for both start and end tags, so a kind added in the enumeration needs its
// name at the same place here.
const char* const kStyleTags[kKindCount] = {"a",    "span",      "i",         "b",        "strike",
                                            "u",    "sup",       "sub",       "condensed", "expanded",
                                            "threedbox", "box", "font"};
const char* const kAlignNames[4] = {"left", "center", "right", "justify"};

// The values of one style tag kind; two slots with equal values need no tag change.
struct Slot {
    bool active = false;
    // With has_link, real_link chooses between "href" and "name"; without has_link the tag is a
    // bare "a", the link style with no link text.
    bool has_link = false, real_link = false;
    std::u16string link, metadata, font;
    int32_t shift = 0;
    bool has_color = false, has_background = false;
    uint32_t color = 0, background = 0;
    uint16_t size = 0;

    // Every member takes part, so a new one makes tags change without more code. Two inactive
    // slots are equal because closing a tag resets its slot to the defaults.
    bool operator==(const Slot&) const = default;
};

void AppendColor(std::string& out, uint32_t color) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%2.2X%2.2X%2.2X", (color >> 16) & 0xFF,
                  (color >> 8) & 0xFF, color & 0xFF);
    out += buffer;
}

struct HtmlExport {
    std::string out;
    bool effective = false;
    int open_lists = 0;
    uint8_t list_styles[16] = {};
    Slot slots[kKindCount];
    // The kinds of the open style tags, outermost first; a kind is here exactly when its slot is
    // active.
    std::vector<int> open_tags;

    void closeList() {
        open_lists--;
        // Styles 1 to 3 are the bullets of "ul"; the rest, "skip" included, were opened as "ol"
        // and must close as such. The count is lowered first so that it indexes the innermost
        // list.
        out += list_styles[open_lists] < 4 ? "</ul>\n" : "</ol>\n";
    }
    void closeLists(uint32_t style, uint32_t depth) {
        // A skip paragraph at the depth already open continues the current item, so its "li" stays
        // open. Any other paragraph ends it.
        if (open_lists != 0 && (int(depth) != open_lists || style != kKwListStyleSkip))
            out += "</li>\n";
        while (int(depth) < open_lists)
            closeList();
    }
    void paragraphBegin(const KwTextWalkEvent& event);
    void paragraphEnd(const KwTextWalkEvent& event);
    void run(const KwTextWalkEvent& event);
    void closeTagsTo(int kind);
    void closeAllTags() {
        while (!open_tags.empty()) {
            int kind = open_tags.back();
            open_tags.pop_back();
            slots[kind] = Slot();
            out += "</";
            out += kStyleTags[kind];
            out += ">";
        }
    }
    void openTag(int kind, const Slot& wanted);
};

// Works from the outside in: lists are closed, opened or swapped until open_lists equals the
// paragraph's depth, then the item starts, then "p" with its attributes. A paragraph outside any
// list keeps depth 0, which closes them all.
void HtmlExport::paragraphBegin(const KwTextWalkEvent& event) {
    const KwParagraphStyleRecord& r = event.paragraphStyle;
    uint32_t style = 0, depth = 0, value = 0;
    if (event.hasParagraphStyle && (r.flags0 & kKwParaFlag0ListStyle) != 0 &&
        KwParaLayoutListStyle(r.layout) != 0) {
        style = KwParaLayoutListStyle(r.layout);
        depth = KwParaLayoutListDepth(r.layout);
        value = (r.flags2 & kKwParaFlag2ListIndex) != 0 ? r.listIndex : 0;
    }
    closeLists(style, depth);
    if (depth != 0) {
        bool already_open = open_lists == int(depth);
        // Same depth but another style: the innermost list is closed and the loop below opens its
        // successor. Going from disc to "1" at depth 2 ends the inner "ul" and starts an "ol".
        if (already_open && style != kKwListStyleSkip && list_styles[open_lists - 1] != style)
            closeList();
        while (open_lists < int(depth)) {
            list_styles[open_lists++] = uint8_t(style);
            out += style < 4 ? "<ul type=\"" : "<ol type=\"";
            out += KwHtmlListTypeName(style);
            out += "\">\n";
        }
        // A skip paragraph gets an item only when its own list was opened just now, since a list
        // needs one to hold the paragraph.
        if (!(already_open && style == kKwListStyleSkip)) {
            out += value != 0 ? "<li value=\"" + std::to_string(value) + "\">\n" : "<li>\n";
        }
    }
    if (!effective && !event.hasParagraphStyle) {
        out += "<p>";
        return;
    }
    out += "<p";
    auto number = [&](const char* name, int32_t n) {
        out += ' ';
        out += name;
        out += "=\"" + std::to_string(n) + "\"";
    };
    // In effective mode the attributes tested through this are written whether or not the
    // paragraph sets them itself. Metadata, list indent and background colour test their flags
    // directly and so appear only when set.
    auto flagged = [&](uint8_t flags, uint8_t bit) { return effective || (flags & bit) != 0; };
    if (r.flags2 & kKwParaFlag2Metadata) {
        out += " metadata=\"";
        KwHtmlEncodeRange(out, KwTextUnitsOf(r.metadata), true);
        out += "\"";
    }
    if (flagged(r.flags0, kKwParaFlag0TextAlign)) {
        out += " align=\"";
        out += kAlignNames[KwParaLayoutAlign(r.layout)];
        out += "\"";
    }
    if (r.flags1 & kKwParaFlag1ListIndent)
        number("listindent", r.listIndent);
    else if (flagged(r.flags0, kKwParaFlag0FirstIndent))
        number("firstindent", r.firstIndent);
    if (flagged(r.flags0, kKwParaFlag0LeftIndent))
        number("leftindent", r.leftIndent);
    if (flagged(r.flags0, kKwParaFlag0RightIndent))
        number("rightindent", r.rightIndent);
    if (flagged(r.flags0, kKwParaFlag0SpaceAbove))
        number("spaceabove", r.spaceAbove);
    if (flagged(r.flags0, kKwParaFlag0SpaceBelow))
        number("spacebelow", r.spaceBelow);
    if (flagged(r.flags0, kKwParaFlag0TabStops)) {
        out += " tabstops=\"";
        for (uint16_t i = 0; i < r.tabCount; i++)
            out += (i != 0 ? "," : "") + std::to_string(r.tabStops[i]);
        out += "\"";
    }
    if (r.flags1 & kKwParaFlag1BackgroundColor) {
        out += " bgcolor=\"";
        AppendColor(out, r.backgroundColor);
        out += "\"";
    }
    if (flagged(r.flags1, kKwParaFlag1BorderWidth))
        number("borderwidth", r.borderWidth);
    if (flagged(r.flags1, kKwParaFlag1BorderColor)) {
        out += " bordercolor=\"";
        AppendColor(out, r.borderColor);
        out += "\"";
    }
    if (flagged(r.flags1, kKwParaFlag1Padding))
        number("padding", r.padding);
    // The off state has a word of its own, so that an explicit "off" differs from a setting the
    // paragraph leaves alone.
    if (flagged(r.flags1, kKwParaFlag1HGrid))
        out += r.switches & kKwParaSwitchHGrid ? " hgrid" : " nohgrid";
    if (flagged(r.flags1, kKwParaFlag1VGrid))
        out += r.switches & kKwParaSwitchVGrid ? " vgrid" : " novgrid";
    if (flagged(r.flags1, kKwParaFlag1DontWrap))
        out += r.switches & kKwParaSwitchDontWrap ? " nowrap" : " wrap";
    if (r.switches & kKwParaSwitchHidden)
        out += " hidden";
    out += ">";
}

// Style tags must end before their "p" does. After the last paragraph, closeLists with depth 0
// ends the item and all lists still open; the newline is left off only when nothing follows.
void HtmlExport::paragraphEnd(const KwTextWalkEvent& event) {
    closeAllTags();
    out += event.isLast && open_lists == 0 ? "</p>" : "</p>\n";
    if (event.isLast)
        closeLists(0, 0);
}

void HtmlExport::closeTagsTo(int kind) {
    // Links and spans empty the whole stack, even of tags opened before them. If a link started
    // inside "i", its end closes both, and run opens "i" again for the text that follows.
    bool all = kind == kKindA || kind == kKindSpan;
    while (!open_tags.empty()) {
        int popped = open_tags.back();
        open_tags.pop_back();
        slots[popped] = Slot();
        out += "</";
        out += kStyleTags[popped];
        out += ">";
        if (!all && popped == kind)
            return;
    }
}

void HtmlExport::openTag(int kind, const Slot& wanted) {
    slots[kind] = wanted;
    open_tags.push_back(kind);
    switch (kind) {
    case kKindA:
        if (!wanted.has_link) {
            out += "<a>";
            return;
        }
        out += wanted.real_link ? "<a href=\"" : "<a name=\"";
        KwHtmlEncodeRange(out, wanted.link, true);
        out += "\">";
        return;
    case kKindSpan:
        out += "<span metadata=\"";
        KwHtmlEncodeRange(out, wanted.metadata, true);
        out += "\">";
        return;
    case kKindSup:
    case kKindSub:
        out += "<";
        out += kStyleTags[kind];
        out += " shift=\"" + std::to_string(wanted.shift) + "\">";
        return;
    case kKindFont:
        out += "<font";
        if (!wanted.font.empty()) {
            // Encoded like any attribute value, so that a quote in a face name cannot end it.
            out += " face=\"";
            KwHtmlEncodeRange(out, wanted.font, true);
            out += "\"";
        }
        if (wanted.size != 0)
            out += " size=\"" + std::to_string(wanted.size) + "\"";
        if (wanted.has_color) {
            out += " color=\"";
            AppendColor(out, wanted.color);
            out += "\"";
        }
        if (wanted.has_background) {
            out += " bgcolor=\"";
            AppendColor(out, wanted.background);
            out += "\"";
        }
        out += ">";
        return;
    default:
        out += "<";
        out += kStyleTags[kind];
        out += ">";
    }
}

// Describes the run as one wanted slot per kind, then brings the open tags in line with it and
// writes the text. Outside effective mode a run without a character style wants nothing, so every
// open tag closes.
void HtmlExport::run(const KwTextWalkEvent& event) {
    Slot wanted[kKindCount];
    const KwCharacterStyleRecord& c = event.characterStyle;
    if (effective || event.hasCharacterStyle) {
        if (effective || (c.flags & kKwCharFlagTextStyle)) {
            uint16_t style = c.textStyle;
            // The low four bits are the weight and the next four the width. 0x157 gives weight 7
            // and width 5 with 0x100 set: "b" and "i", neither "condensed" nor "expanded".
            uint32_t weight = style & 0xF, width = (style >> 4) & 0xF;
            wanted[kKindI].active = (style & 0x300) != 0;
            wanted[kKindB].active = weight == 7;
            wanted[kKindStrike].active = (style & 0x2000) != 0;
            wanted[kKindU].active = (style & 0x1000) != 0;
            wanted[kKindBox].active = (style & 0x400) != 0;
            wanted[kKindThreeDBox].active = (style & 0x800) != 0;
            wanted[kKindCondensed].active = width == 3;
            wanted[kKindExpanded].active = width == 7;
        }
        if (effective || (c.flags1 & kKwCharFlag1TextShift)) {
            Slot& slot = wanted[c.textShift < 0 ? kKindSup : kKindSub];
            slot.active = true;
            slot.shift = c.textShift;
        }
        Slot& font = wanted[kKindFont];
        if (effective || (c.flags & kKwCharFlagTextColor)) {
            font.active = font.has_color = true;
            // Masked so that colours differing only in the top byte compare equal and cause no tag
            // change.
            font.color = c.textColor & 0xFFFFFF;
        }
        if (c.flags & kKwCharFlagBackgroundColor) {
            font.active = font.has_background = true;
            font.background = c.backgroundColor & 0xFFFFFF;
        }
        if (effective || (c.flags & kKwCharFlagTextFont)) {
            font.active = true;
            font.font = c.textFont != nullptr ? KwTextUnitsOf(KwNameGetString(c.textFont)) : u"";
        }
        if (effective || (c.flags & kKwCharFlagTextSize)) {
            font.active = true;
            font.size = c.textSize;
        }
        bool link_style = (c.flags & kKwCharFlagTextStyle) != 0 && (c.textStyle & 0x4000) != 0;
        if ((c.flags & kKwCharFlagLinkText) || link_style) {
            Slot& a = wanted[kKindA];
            a.active = true;
            a.has_link = (c.flags & kKwCharFlagLinkText) != 0;
            if (a.has_link)
                a.link = KwTextUnitsOf(c.linkText);
            a.real_link = link_style;
        }
        if (c.flags & kKwCharFlagMetadata) {
            wanted[kKindSpan].active = true;
            wanted[kKindSpan].metadata = KwTextUnitsOf(c.metadata);
        }
    }
    // All closing comes before any opening. Closing "b" also pops a "font" opened inside it and
    // resets its slot, so the second pass finds the font missing and opens it again for the new
    // text.
    for (int kind = 0; kind < kKindCount; kind++)
        if (slots[kind].active && !(slots[kind] == wanted[kind]))
            closeTagsTo(kind);
    for (int kind = 0; kind < kKindCount; kind++)
        if (wanted[kind].active && !(slots[kind] == wanted[kind]))
            openTag(kind, wanted[kind]);
    std::u16string units(size_t(event.length), u' ');
    KwStringGetChars(event.text, uindex_t(event.start), uindex_t(event.length), units.data());
    // An image stands in place of the text: the run's own characters go into "char", from which
    // the reader puts them back under the image style.
    if (c.flags & kKwCharFlagImageSource) {
        out += "<img src=\"";
        KwHtmlEncodeRange(out, KwTextUnitsOf(c.imageSource), true);
        out += "\" char=\"";
        KwHtmlEncodeRange(out, units, true);
        out += "\">";
        return;
    }
    KwHtmlEncodeRange(out, units, false);
}

bool HtmlCallback(void* context, KwTextWalkEventKind kind, const KwTextWalkEvent& event) {
    auto& html = *static_cast<HtmlExport*>(context);
    switch (kind) {
    case kKwWalkParagraphBegin:
        html.paragraphBegin(event);
        break;
    case kKwWalkParagraphEnd:
        html.paragraphEnd(event);
        break;
    case kKwWalkNativeRun:
    case kKwWalkUnicodeRun:
        html.run(event);
        break;
    case kKwWalkLineBreak:
        break;
    }
    return true;
}

} // namespace

const char* KwHtmlListTypeName(uint32_t style) {
    // "skip" has a name of its own, so that a level it opens reads back as what it was.
    static const char* const kNames[10] = {"", "disc", "circle", "square", "1",
                                           "a", "A",   "i",      "I",      "skip"};
    return style < 10 ? kNames[style] : "";
}

// Escapes come first, then plain ASCII, then a named reference, and a decimal number for what is
// left. 0xE9 becomes the reference "eacute", while a line feed and U+0100 have no name and become
// the numbers 10 and 256. The attribute switch decides whether the quote or the angle brackets are
// escaped.
void KwHtmlEncodeChar(std::string& x_out, codepoint_t c, bool attribute) {
    char buffer[16];
    if (c < 0xA0) {
        // An ampersand is escaped in attributes too, so that a value reads back as written.
        const char* escape = c == '&'                 ? "&amp;"
                             : attribute && c == '"'  ? "&quot;"
                             : !attribute && c == '<' ? "&lt;"
                             : !attribute && c == '>' ? "&gt;"
                                                      : nullptr;
        if (escape != nullptr) {
            x_out += escape;
            return;
        }
        if (c >= 0x20 && c < 0x7F) {
            x_out += char(c);
            return;
        }
    } else if (const char* name = KwHtmlEntityNameOf(c)) {
        x_out += '&';
        x_out += name;
        x_out += ';';
        return;
    }
    std::snprintf(buffer, sizeof buffer, "&#%u;", unsigned(c));
    x_out += buffer;
}

void KwHtmlEncodeRange(std::string& x_out, const std::u16string& units, bool attribute) {
    // The call itself moves i on past the units it read, so the loop has no step of its own.
    for (size_t i = 0; i < units.size();)
        KwHtmlEncodeChar(x_out, KwTextNextCodepoint(units, i), attribute);
}

bool KwField::exportHtml(KwParagraph* first, int32_t start, int32_t end, bool effective,
                         KwDataRef& r_html) {
    HtmlExport html;
    html.effective = effective;
    uint32_t flags = kKwWalkParagraphs | kKwWalkRuns | kKwWalkParagraphStyles |
                     kKwWalkCharacterStyles | (effective ? uint32_t(kKwWalkEffective) : 0u);
    walkParagraphs(flags, first, start, end, HtmlCallback, &html);
    return KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(html.out.data()),
                                 uindex_t(html.out.size()), r_html);
}

bool KwField::exportHtmlOfCard(uint32_t card_id, int32_t start, int32_t end, bool effective,
                               KwDataRef& r_html) {
    KwParagraph* first = resolveParagraphs(card_id);
    // A card whose paragraphs cannot be resolved gives false, with r_html untouched.
    return first != nullptr && exportHtml(first, start, end, effective, r_html);
}
