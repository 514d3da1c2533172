// The RTF reader's records: the stack of group states (one per open brace) and its font, colour,
// list and list override tables. Tables grow by exactly one entry per append, are searched from
// the first entry (the first match wins) and never shrink.
#pragma once

#include "foundation.h"

#include <cstdint>

// The reader's status codes, which these operations answer so that it can pass them on.
enum KwRtfStatus : uint32_t {
    kKwRtfStatusOk = 0,
    kKwRtfStatusNoMemory = 1,
    kKwRtfStatusUnmatchedClose = 2,
    kKwRtfStatusNoMemoryForGroup = 3,
};

// What a group's text feeds.
enum KwRtfDestination : int32_t {
    kKwRtfDestinationSkipped = 0,
    kKwRtfDestinationText = 1,
    kKwRtfDestinationFontTable = 2,
    kKwRtfDestinationColorTable = 3,
    kKwRtfDestinationNumbering = 4,
    kKwRtfDestinationNumberingText = 5,
    kKwRtfDestinationListTable = 7,
    kKwRtfDestinationLevelText = 8,
    kKwRtfDestinationOverrideTable = 9,
    kKwRtfDestinationListText = 10,
    kKwRtfDestinationFieldInstruction = 12,
};

enum : int32_t {
    kKwRtfStyleItalic = 1,
    kKwRtfStyleBold = 2,
    kKwRtfStyleUnderline = 4,
    kKwRtfStyleSuperscript = 8,
    kKwRtfStyleSubscript = 16,
    kKwRtfStyleStrikeout = 32,
    kKwRtfStyleLink = 64,
};

// The state of one open group. The paragraph attributes run from listLevel to borderColor, with
// paragraphMetadata; the strings and the name are owned references.
struct KwRtfGroupState {
    KwRtfGroupState* next = nullptr;
    int32_t destination = kKwRtfDestinationText;
    int32_t encoding = 0; // code page of the current font; 0: the document's
    int32_t unicodeSkip = 1;
    const char* fontName = nullptr; // points into the font table
    int32_t styleFlags = 0;
    int32_t fontSize = 0; // half points
    int32_t textColor = -1, backColor = -1;
    int32_t listLevel = 0, listOverride = 0, listStyle = 0;
    int32_t alignment = 0;
    int32_t borderWidth = 0, borderSpacing = 0;
    int32_t firstIndent = 0, leftIndent = 0, rightIndent = 0, spaceAbove = 0, spaceBelow = 0;
    int32_t paragraphBackColor = -1, borderColor = -1;
    KwStringRef metadata = nullptr;
    KwStringRef paragraphMetadata = nullptr;
    KwNameRef linkTarget = nullptr;
};

struct KwRtfGroupStack {
    KwRtfGroupState* head = nullptr;

    // A copy of the innermost state (the defaults for the first) becomes the innermost.
    KwRtfStatus push();
    KwRtfStatus pop();
    // Whether the innermost group set other paragraph attributes than its enclosing one (or the
    // defaults); strings compare as references.
    bool paragraphAttributesDiffer() const;
    void clear();
    ~KwRtfGroupStack() { clear(); }
};

struct KwRtfFontEntry {
    int32_t number;
    char* name; // owned, NUL-terminated
    int32_t charset;
};

struct KwRtfFontTable {
    KwRtfFontEntry* entries = nullptr;
    uint32_t count = 0;

    // Takes the name (allocated with KwMemoryAllocate) on success.
    KwRtfStatus append(int32_t number, char* name, int32_t charset);
    // The first entry of the number; false with count as the index when none.
    bool find(int32_t number, uint32_t& r_index) const;
    void destroy();
    ~KwRtfFontTable() { destroy(); }
};

struct KwRtfColorTable {
    int32_t* entries = nullptr; // red in bits 0-7, green 8-15, blue 16-23; -1 automatic
    uint32_t count = 0;

    KwRtfStatus append(int32_t color);
    void destroy();
    // The entry, -1 past the end.
    int32_t at(uint32_t index) const { return index < count ? entries[index] : -1; }
    ~KwRtfColorTable() { destroy(); }
};

struct KwRtfListEntry {
    int32_t listId;
    int32_t levels[10]; // levels 1 to 9 in the first nine; 0 unset
};

struct KwRtfListTable {
    uint32_t count = 0;
    KwRtfListEntry* entries = nullptr;

    KwRtfStatus appendList();
    void setLastListId(int32_t id);
    // Levels are clamped to 1-9 (read unsigned: 0 is 1, negatives are 9); a set level keeps
    // its style.
    void setLastLevelStyle(int32_t level, int32_t style);
    bool findLevelStyle(int32_t list_id, int32_t level, int32_t& r_style) const;
    void destroy();
    ~KwRtfListTable() { destroy(); }
};

struct KwRtfListOverride {
    int32_t overrideId;
    int32_t listId;
};

struct KwRtfListOverrideTable {
    uint32_t count = 0;
    KwRtfListOverride* entries = nullptr;

    KwRtfStatus appendOverride();
    void setLastListId(int32_t id);
    void setLastOverrideId(int32_t id);
    bool findListId(int32_t override_id, int32_t& r_list_id) const;
    void destroy();
    ~KwRtfListOverrideTable() { destroy(); }
};
