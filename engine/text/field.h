// The field control: the object that shows and holds styled text, its text per card or shared, its
// layout, scrolling and drawing, its stack-file record and its properties. Paragraphs and blocks
// read the settings they fall back on, the font they open with and the images they show here.
#pragma once

#include "base/list-node.h"
#include "base/rectangle.h"
#include "stacks/stack-members.h"
#include "text/paragraph.h"
#include "text/text-walk.h"

#include <cstdint>
#include <vector>

class KwCardData;
class KwContext;
class KwExpression;
class KwObjectInputStream;
class KwObjectOutputStream;
class KwParagraph;
struct KwFieldUndoRecord;
struct KwFont;

// Bits of the object flag word in a field.
enum KwFieldFlags : uint32_t {
    kKwFieldFlagVGrid = 0x1, // forces dontWrap
    kKwFieldFlagHGrid = 0x2,
    kKwFieldFlagTextAlignMask = 0x600, // 0 left, 0x200 center, 0x400 right, 0x600 justify
    kKwFieldFlagAutoTab = 0x4000,
    kKwFieldFlagDontSearch = 0x8000,
    kKwFieldFlagDontWrap = 0x10000,
    kKwFieldFlagFixedLineHeight = 0x20000,
    kKwFieldFlagLockText = 0x40000,
    kKwFieldFlagShowLines = 0x80000,
    kKwFieldFlagSharedText = 0x100000,
    kKwFieldFlagListBehavior = 0x200000, // forces dontWrap and lockText
    kKwFieldFlagHScrollbar = 0x400000,
    kKwFieldFlagVScrollbar = 0x800000,
    kKwFieldFlagMultipleHilites = 0x1000000,
    kKwFieldFlagNoncontiguousHilites = 0x2000000,
    kKwFieldFlagTabStops = 0x4000000, // the record holds tab stops
    kKwFieldFlagNoAutoHilite = 0x10000000,
    kKwFieldFlagToggleHilites = 0x20000000,
    kKwFieldFlagThreeDHilite = 0x40000000,
    kKwFieldFlagAutoArm = 0x80000000,
};
inline constexpr unsigned kKwFieldTextAlignShift = 9;
inline constexpr uint8_t kKwFieldRecordTag = 10;
// The start and end that name the whole of a card's text.
inline constexpr int32_t kKwWholeText = INT32_MIN;
inline constexpr int16_t kKwFieldMargin = 8, kKwFieldWideMargin = 14;
inline constexpr uint16_t kKwDefaultScrollbarWidth = 20;
// The width a field keeps clear for its focus border, and by which files before 2001 stored a
// field's rectangle larger.
inline constexpr int16_t kKwFocusBorderWidth = 2;

// How the arrow keys move the caret: "default" moves as "logical" does here; "visual" follows the
// order the text shows in, so that right-to-left runs are crossed as they look.
enum KwCursorMovement : uint32_t {
    kKwCursorMovementDefault = 0,
    kKwCursorMovementVisual = 1,
    kKwCursorMovementLogical = 2,
};

// The paragraphs and the rectangle of a link chunk that a press in a locked field armed.
struct KwLinkParagraphs {
    KwParagraph* first = nullptr;
    KwParagraph* last = nullptr;
    KwRectangle rectangle = {};
};
extern KwLinkParagraphs Kwlinkparagraphs;

// The paragraph is going away: every reference its owner field and the armed link keep to it
// moves to the replacement (the paragraph it was joined into), or is cleared for none.
void KwParagraphForgetReferences(KwParagraph* paragraph, KwParagraph* replacement);

// A field owns the text of every card it shows: a ring of per-card nodes (one node with id 0
// when the text is shared), the first of them the shown card's. While the field is open it holds
// the shown paragraphs itself and gives them back to that node when it closes or switches cards.
class KwField : public KwFieldBase {
  public:
    KwField();
    // A closed copy with copies of every card's text, the tab arrays and the label.
    KwField(const KwField& source);
    ~KwField() override;

    KwCardControl* cloneControl() const override;
    const KwObjectPropertyTable* getPropertyTable() const override;
    bool visitSelf(KwObjectVisitor& visitor) override;
    // The paragraphs of every card (of the shared node alone with sharedText, of one card when
    // the part names it).
    bool visitChildren(uint32_t flags, uint32_t part, KwObjectVisitor& visitor) override;
    uint32_t getMinimumFileVersion() const override { return 2400; }
    // The theme draws a field as its explicit theme class says, else as a list box, an editable
    // text field (unlocked or opaque) or a static text.
    uint32_t getThemeControlType() const override;
    // A focused field with a border shows its focus border in every look but Windows.
    uint16_t getFocusMargin() const override;
    void open() override;
    void close() override;
    void recompute() override { recomputeLayout(false); }
    void setRect(KwRectangle rectangle) override;
    // An open field maps its font again (sharing the owner's when it sets none) and hands it to
    // its paragraphs; when a font changed the text is laid out again within the scroll range.
    bool recomputeFonts(KwFont* parent_font, bool force) override;
    // The inherited setters, then the text laid out again with the scroll kept.
    void setTextHeight(uint32_t height) override;
    void setMargins(int16_t margin) override;
    // Every block of every card's text adds its font (its own parts, the field's for the rest),
    // marked as used by Unicode text.
    void addTextFontsToTable() override;

    // --- find (field-find.cpp) ---
    bool findText(KwExecContext& ctxt, uint32_t mode, KwStringRef text, uint32_t card_id,
                  bool continuing, bool set_found) override;
    void showFound() override { revealFound(); }
    void clearFound() override;

    // --- styled arrays (styled-array.cpp) ---
    // The array of [start, end) of the card's text (card 0: the shown one): paragraphs with their
    // style, metadata and runs; formatted breaks runs at the line ends with a vertical tab;
    // effective writes every style key with the value the text shows with.
    bool exportStyledArrayOfCard(uint32_t card_id, int32_t start, int32_t end, bool formatted,
                                 bool effective, KwArrayRef& r_array);
    bool exportStyledArray(KwParagraph* first, int32_t start, int32_t end, bool formatted,
                           bool effective, KwArrayRef& r_array);
    // New paragraphs (a ring no list holds, the caller's) from a styled array; null when the
    // value is not a sequence of elements 1 to N. What does not convert is passed over. False
    // when an element could not be read for lack of memory.
    bool importStyledArray(KwExecContext& ctxt, KwValueRef value, KwParagraph*& r_paragraphs);
    // Replaces [start, end) of the card's text (both kKwWholeText: all of it) with the imported
    // paragraphs, or one empty paragraph when the value gives none.
    bool setStyledText(KwExecContext& ctxt, uint32_t card_id, int32_t start, int32_t end,
                       KwValueRef value);

    // --- sorting (field-sort.cpp) ---
    // Sorts the card's lines (chunk type 60, 61 or 62: the paragraphs themselves, styles kept, an
    // empty last one left last) or, for another chunk type, its plain text by that type, in the
    // direction (12, 13) and type of the sort command by the key expression. False when the
    // sort failed (with the error on the context when it added one).
    bool sortLines(KwExecContext& ctxt, uint32_t card_id, uint32_t chunk_type, uint32_t direction,
                   uint32_t type, KwExpression* key);

    // --- the record (field-record.cpp); the tag is written by save, read by the caller ---
    KwIOStatus save(KwFileHandle* handle, uint32_t part, bool force_extension,
                    uint32_t version) override;
    KwIOStatus load(KwFileHandle* handle, uint32_t version) override;
    KwIOStatus saveExtended(KwObjectOutputStream& stream, uint32_t part, uint32_t version) override;
    KwIOStatus loadExtended(KwObjectInputStream& stream, uint32_t version,
                            uint32_t remaining) override;

    // --- the shown paragraphs ---
    // The list's first node, null when none (a closed field shows none).
    KwParagraph* getParagraphs() const;
    // Takes the list over (the field frees it); the old list is freed first.
    void setParagraphs(KwParagraph* paragraphs);
    // The paragraphs a card shows: the shared node's with sharedText; for card 0 the shown ones
    // when open, else the current card's; made empty when the card has none yet. Null only when
    // memory runs out.
    KwParagraph* resolveParagraphs(uint32_t card_id);
    // Replaces the card's paragraphs with one per line of the text (line feeds or paragraph
    // separators between them).
    bool setPlainText(uint32_t card_id, KwStringRef text);
    // The card's text, one line per paragraph.
    bool copyPlainText(uint32_t card_id, KwStringRef& r_text);

    // Replaces the card's paragraphs with the list, which the field takes over.
    bool setAllParagraphs(uint32_t card_id, KwParagraph* list);

    // --- text export and import (text-walk.cpp, text-export.cpp, html-*.cpp, rtf-*.cpp). Ranges
    // are offsets over the card's text, 0 to 0x7fffffff for all of it. ---
    bool walkParagraphs(uint32_t flags, KwParagraph* first, int32_t start, int32_t end,
                        KwTextWalkCallback callback, void* context);
    bool walkCardParagraphs(uint32_t flags, uint32_t card_id, int32_t start, int32_t end,
                            KwTextWalkCallback callback, void* context);
    // Plain text; with list labels; with list labels and a line feed at every wrap point.
    bool exportText(uint32_t card_id, int32_t start, int32_t end, KwStringRef& r_text);
    bool exportPlainText(uint32_t card_id, int32_t start, int32_t end, KwStringRef& r_text);
    bool exportFormattedText(uint32_t card_id, int32_t start, int32_t end, KwStringRef& r_text);
    // The field's HTML dialect as native bytes.
    bool exportHtml(KwParagraph* first, int32_t start, int32_t end, bool effective,
                    KwDataRef& r_html);
    bool exportHtmlOfCard(uint32_t card_id, int32_t start, int32_t end, bool effective,
                          KwDataRef& r_html);
    // A new paragraph list (owned by the caller) from a string, a name or data of HTML.
    KwParagraph* importHtml(KwValueRef html);
    bool exportRtf(KwParagraph* first, int32_t start, int32_t end, KwStringRef& r_rtf);
    bool exportRtfOfCard(uint32_t card_id, int32_t start, int32_t end, KwStringRef& r_rtf);
    // Replace [start, end) of the card's text (kKwWholeText for both: all of it) with the
    // imported paragraphs. While one runs the field is marked importing, and an HTML import
    // asked for meanwhile is refused with the result set.
    bool setHtmlText(uint32_t card_id, int32_t start, int32_t end, KwValueRef html);
    bool setRtfText(uint32_t card_id, int32_t start, int32_t end, KwStringRef rtf);
    bool isImportingText() const { return importing_text_; }
    void setImportingText(bool on) { importing_text_ = on; }

    // --- per-card data (field-card-data.cpp) ---
    KwCardData* getCardDataRing() const;
    // The node of the card id (0 with sharedText); made at the ring's end when missing and asked.
    KwCardData* findCardData(uint32_t card_id, bool create);
    // Hands out the card's node (or a copy of it); the caller owns it.
    KwCardData* getCardData(uint32_t card_id, bool copy);
    void getCardData(uint32_t card_id, bool copy, KwListNode*& x_list) override;
    // Takes the node over for the card.
    void setCardData(KwCardData* node, uint32_t card_id);
    void setCardData(KwListNode*& x_list, uint32_t card_id) override;
    // Deletes the nodes of cards that no longer show the field.
    void pruneCardData() override;
    // Keeps one node, bound to the current card.
    void resetCardData() override;
    // sharedText: the shown text moves to the node of the new binding.
    void setSharedText(bool on);

    // --- layout and scrolling ---
    // Lays every paragraph out and takes the text metrics (nothing while closed).
    void recomputeLayout(bool force);
    // The relayouts after a setting changed (only while open), keeping the scroll offsets, or
    // re-clamping them, or scrolling to the top.
    enum class Relayout { kKeepScroll, kClampScroll, kFromTop };
    void relayout(Relayout kind);
    bool hScroll(int32_t delta, bool redraw);
    bool vScroll(int32_t delta, bool redraw);
    int32_t getTextX() const { return text_x_; }
    int32_t getTextY() const { return text_y_; }
    int32_t getTextHeight() const { return text_height_; }
    uint16_t getTextWidth() const { return text_width_; }
    uint16_t getFixedHeight() const { return fixed_height_; }
    // The field's rectangle less its border, shadow and own scrollbars: where text shows.
    KwRectangle getContentRect() const;
    // The rectangle the scroll limits measure against, and the largest offsets.
    KwRectangle getScrollView() const;
    int32_t getHScrollLimit() const;
    int32_t getVScrollLimit() const;
    // The own scrollbars made or deleted as the field's flags ask, laid along its edges and
    // given the text's range.
    void setScrollbars();
    // The scrollbars' ranges (or, with move, only their thumbs) from the text and its offsets.
    void resetScrollbars(bool move);
    // The text follows the own scrollbars' thumbs.
    void readScrollbars() override;
    void forgetScrollbar(KwScrollbarBase* scrollbar) override;
    KwScrollbarBase* getHScrollbar() const { return hscrollbar_; }
    KwScrollbarBase* getVScrollbar() const { return vscrollbar_; }
    uint16_t getScrollbarWidth() const { return scrollbar_width_; }
    void setScrollbarWidth(uint16_t width) { scrollbar_width_ = width; }

    // --- drawing (field-draw.cpp) ---
    void draw(KwContext& context, KwRectangle dirty, bool isolated, bool sprite) override;
    // The native theme's frame of a bevelled border two pixels wide, around the text area left
    // clear; false when no theme draws it.
    bool drawThemedFrame(KwContext& context, KwRectangle frame, KwRectangle content);
    // The text area for the dirty rectangle.
    void drawContent(KwContext& context, KwRectangle dirty);

    // --- settings paragraphs fall back on ---
    // Lent, retained by the field: the font of the field's blocks without font attributes.
    KwFont* getFont() const { return font_; }
    void setFont(KwFont* font);
    // The width paragraphs lay out in: the field's text area.
    int32_t getContentWidth() const { return content_width_; }
    void setContentWidth(int32_t width) { content_width_ = width; }
    uint8_t getTextAlign() const {
        return (getFlags() & kKwFieldFlagTextAlignMask) >> kKwFieldTextAlignShift;
    }
    int16_t getFirstIndent() const { return indent_; }
    void setFirstIndent(int16_t indent) { indent_ = indent; }
    // -1 from the text, 0 left to right, 1 right to left.
    int32_t getTextDirection() const { return text_direction_; }
    void setTextDirection(int32_t direction) { text_direction_ = direction; }
    uint32_t getCursorMovement() const { return cursor_movement_; }
    void setCursorMovement(uint32_t movement) { cursor_movement_ = movement; }
    // The field's arrays, lent; count 0 and null when it has none.
    const uint16_t* getTabStops(uint16_t& r_count) const;
    const uint32_t* getTabAlignments(uint16_t& r_count) const;
    // Copies of the arrays; false (the field unchanged) when memory runs out. The stops also set
    // the flag that the record holds them.
    bool setTabStops(const uint16_t* stops, uint16_t count);
    bool setTabAlignments(const uint32_t* alignments, uint16_t count);
    KwStringRef getLabel() const { return label_; } // lent
    void setLabel(KwStringRef label);

    // The image control a block's image source names: an id when the source is a whole number,
    // else a name, looked for on the field's stack. Null when there is none.
    virtual KwObject* resolveImageSource(KwStringRef source);

    // Every reference of the field to the paragraph moves to the replacement, or is cleared.
    void forgetParagraph(KwParagraph* paragraph, KwParagraph* replacement);

    // --- the selection and editing (field-selection.cpp, field-edit.cpp). Positions count
    // UTF-16 code units over the whole shown text, each paragraph break as one. ---
    // The length plus one of every shown paragraph: one more than the text's last position.
    int32_t countChars() const;
    // The paragraph holding the position, with the position made relative to it (a position past
    // the text gives the last paragraph at its end); its 1-based number when asked.
    KwParagraph* findParagraph(int32_t& x_position, int32_t* r_number = nullptr) const;
    int32_t getParagraphStart(const KwParagraph* paragraph) const;
    // The selected range [start, end): the caret alone gives an empty range; line mode widens it
    // to whole lines with the last one's break. False while another field holds the selection
    // (unless even_if_not_holder) or when the field shows no text.
    bool getSelectionRange(bool line_mode, int32_t& r_start, int32_t& r_end,
                           bool even_if_not_holder = false) const;
    // Selects [start, end) and holds the selection; take_focus first gives the field the keyboard
    // focus; with either, the selection is shown and the caret placed. Nothing unless the field
    // is open with traversalOn.
    bool takeSelection(int32_t start, int32_t end, bool take_focus, bool redraw);
    // Removes the selection; give_up empties the selection holder whichever field it names.
    void clearSelection(bool give_up, bool release);
    // Replaces [start, end) of the card's text (0: the shown card) by the text, whose line feeds
    // make paragraphs; a start of kKwNoIndex appends. A selection, focus or top paragraph inside
    // the removed range moves to its start. The undo list is cleared unless keep_undo.
    bool replaceRange(uint32_t card_id, int32_t start, int32_t end, KwStringRef text,
                      bool keep_undo, KwDeleteMode mode);
    // Deletes the selected text with an undo record; true when something went.
    bool deleteSelection(bool force);
    // A new list holding the styled text of [start, end).
    KwParagraph* copyRange(int32_t start, int32_t end) const;
    // Replaces [start, end) of the card's text with the paragraphs (a ring no list holds, taken
    // over), the first joined onto the text before the range (keeping its own attributes when
    // join is set) and the text after the range onto the last; kKwWholeText for both replaces
    // everything. The undo list is cleared.
    void setParagraphsInRange(KwParagraph* paragraphs, uint32_t card_id, int32_t start,
                              int32_t end, bool join);
    void insertParagraphs(KwParagraph* list);
    // The y of a paragraph's top in content coordinates, before scrolling.
    int32_t getParagraphY(const KwParagraph* paragraph) const;
    // Found text: its range and box; setFound takes the found-text field over.
    void setFound(int32_t start, int32_t length);
    bool getFoundRange(bool line_mode, bool include_return, int32_t& r_start,
                       int32_t& r_end) const;
    void revealFound();
    // Whether the text changed since the field got the focus; and the notification of a change.
    void sendTextChanged();

    // --- the caret and the pointer (field-selection.cpp) ---
    void removeCaret();
    void placeCaret(bool scroll, bool reset_goal);
    // Scrolls the caret's paragraph box into view and shows it as the primary or split caret.
    void revealCaretRect(bool scroll, bool reset_goal, KwParagraphBox box, bool primary);
    // x, y in window coordinates.
    void setCaretAtPoint(int32_t x, int32_t y);
    void startSelection(int32_t x, int32_t y, bool select_words);
    void extendSelection(int32_t x, int32_t y);
    void endSelection();
    // The stack's cursor as the pointer at (x, y) lies over the selection or not; end_inside
    // counts the selection's end as over it.
    void setCursorShape(int32_t x, int32_t y, bool end_inside);
    // The position of the character (or word, or line) under a point in window coordinates;
    // false when the point is below the text and only points inside count.
    bool locateChunk(int32_t x, int32_t y, bool line_mode, bool word_mode, bool only_inside,
                     int32_t& r_start, int32_t& r_end) const;
    // Where the events last put the mouse, and where the last press in a field was, in card
    // coordinates.
    static void getMousePoint(int32_t& r_x, int32_t& r_y);
    static void getClickPoint(int32_t& r_x, int32_t& r_y);
    // The stack's text cursor on (the pointer came over editable text) or off.
    void showTextCursor(bool over_text);
    void refreshFocusedParagraph(bool relayout, bool full, bool redraw);
    // List fields: every line unhilited (answers how many were hilited); the 1-based numbers of
    // the hilited lines.
    uint32_t unhiliteAll();
    std::vector<uint32_t> getHilitedLineNumbers() const;
    void joinFocusedWithNext();

    // --- the content area (field-content.cpp) ---
    uint16_t getContentAreaWidth() const;
    uint16_t getContentAreaHeight() const;
    // The window position of content coordinates' origin.
    int32_t getContentLeft() const;
    int32_t getContentTop() const;
    int32_t getWrapWidth() const;
    int32_t getVScroll() const { return text_y_; }
    // The field's stops, else one at 8 spaces of its font; vGrid with them.
    void getEffectiveTabStops(const uint16_t*& r_stops, uint16_t& r_count, bool& r_vgrid) const;
    void drawCaret(KwContext& context, KwRectangle dirty);

    // --- keys and commands (field-keys.cpp) ---
    // Types the text at the caret (replacing the selection) as one undo step with the typing
    // before it; while composing, it replaces the provisional text.
    void typeText(KwStringRef text);
    // The keyboard focus moves by a focus code of the key tables.
    void keyFocus(uint8_t code);
    void keyMove(uint8_t code);
    void keyMoveHilite(uint8_t code, int32_t line_height, int32_t content_height);
    void keyScroll(uint8_t code);
    void keyDelete(uint8_t code);
    void keyReturn();
    void keyTab(KwStringRef text);
    void keyCentre();

    // --- events (field-events.cpp) ---
    void keyboardFocus() override;
    // Starts the caret's blink, which re-arms itself while the field has the focus.
    void startCaretBlink();
    void keyboardUnfocus() override;
    bool keyDown(KwStringRef text, uint32_t key) override;
    bool mouseDown(uint16_t button) override;
    bool mouseUp(uint16_t button, bool released_outside) override;
    bool doubleDown(uint16_t button) override;
    bool doubleUp(uint16_t button) override;
    bool mouseMove(int32_t x, int32_t y) override;
    void mouseUnfocus() override;
    uint32_t timer(KwNameRef name, KwParameter* parameters) override;
    // A press on the selection that moves on drags its text: "dragStart", then, unless a handler
    // took it, the selection as styled text on the drag board (a locked field only sends).
    void dragStart() override;
    void undo(KwUndoRecord* record) override;

    // --- the clipboard and drag and drop (field-clipboard.cpp) ---
    // The selection as a styled-text pickle; false without a selected range.
    bool pickleSelection(KwDataRef& r_pickle);
    // The finished selection goes on the selection board, which other programs paste the
    // selected text from; a field without a selected range leaves the board as it is.
    void offerSelection();
    // The text of [start, end) onto the clipboard as styled text; a cut then deletes it (unless
    // the text is locked) in one undoable step. False for an empty range or when the clipboard
    // refused it.
    bool copyRangeToClipboard(int32_t start, int32_t end, bool cut);
    // The clipboard's styled text in place of the selection, in one undoable step, the screen
    // locked meanwhile; "textChanged" follows. False when the clipboard holds no text.
    bool pasteFromClipboard();
    // The paragraphs (lent) inserted at the position in one undoable step (kind 6), selected
    // when select is set.
    void insertWithUndo(KwParagraph* list, int32_t position, bool select);
    // The selected text moved to the position (outside the selection) in one undoable step
    // (kind 7), and selected there.
    void moveSelectionTo(int32_t position);
    // Deletes [start, end) with a deletion record (the source of a move drag).
    void deleteRangeWithUndo(int32_t start, int32_t end);
    // The caret position nearest the point (card coordinates) in the shown text.
    int32_t caretIndexAtPoint(int32_t x, int32_t y) const;
    // A drag over the field: the drop caret follows the mouse and the drop action is chosen.
    void trackDragCaret();
    // The drag no longer hovers (it left, dropped or ended), and the field no longer drags: the
    // press that started the drag is over.
    void endDragHover();

    // --- input-method composition (field-compose.cpp) ---
    void startComposition();
    void setCompositionCursor(int32_t offset);
    bool getCompositionRange(int32_t& r_start, int32_t& r_end) const;
    void setCompositionClause(int32_t start, int32_t length);
    void deleteComposition();
    // The caret rectangle at the offset inside the composition (-1: its cursor), in window
    // coordinates.
    bool getCompositionPoint(KwRectangle& r_rect, int32_t offset) const;
    void stopComposition(bool remove, bool cancel);
    // One report of an input method that composes inline, in the order the report gives them:
    // the text it commits (typed for real, in place of the provisional text), then the caret
    // inside the provisional text when it says where (has_cursor), then the provisional text now
    // (an empty one, all taken back, ends the composition). Null texts are not in the report.
    struct CompositionUpdate {
        KwStringRef result;
        bool has_cursor;
        int32_t cursor;
        KwStringRef provisional;
    };
    void updateComposition(const CompositionUpdate& update);

    KwParagraph* getFocusedParagraph() const { return focused_; }
    KwParagraph* getTopParagraph() const { return top_; }
    KwParagraph* getSelectionStart() const { return selection_start_; }
    KwParagraph* getSelectionEnd() const { return selection_end_; }
    void setFocusedParagraph(KwParagraph* paragraph) { focused_ = paragraph; }
    void setTopParagraph(KwParagraph* paragraph) { top_ = paragraph; }
    void setSelection(KwParagraph* start, KwParagraph* end) {
        selection_start_ = start;
        selection_end_ = end;
    }

  private:
    // The focused line of a list after a press: hilited alone, added to the run of an extending
    // gesture, or toggled off.
    void hiliteAtFocus();
    // A press in a locked field on a link arms it (its blocks shown pressed); the release sends
    // "linkClicked" with its link text, else its own text, and answers whether it was handled.
    bool armLinkAtClick();
    bool sendLinkClicked();
    // The undo list is cleared and takes the record (a null one records nothing).
    void storeUndo(KwFieldUndoRecord* record);
    void freeParagraphs();
    // The shown paragraphs go back to the first node, closed.
    void storeParagraphs();
    // Splits head at the index and puts the paragraphs (taken over) between the parts, joining
    // the first onto head (keeping head's attributes when join) and the tail onto the last;
    // answers the paragraph the tail joined, with the caret at the join.
    KwParagraph* spliceParagraphs(KwParagraph* head, int32_t index, KwListNode*& incoming,
                                  bool join, int32_t& r_caret);
    // The field's font from its effective font; every shown paragraph owned, opened with it.
    void reopenParagraphs();
    void resetParagraphs();
    void clampScroll();
    // The list that holds a card's paragraphs, made when missing; the shown list while open.
    KwListNode*& paragraphListOf(uint32_t card_id);
    KwListNode*& shownList();
    void rememberScroll(KwCardData* shown);
    KwCardData* findScrollMemo(uint32_t card_id, bool create);
    uint32_t shownCardId() const;
    void deleteCardData();
    // The paragraphs a find searches for the card: none for a card without a record of its own.
    KwParagraph* searchableParagraphs(uint32_t card_id);
    // The found box goes, without a redraw, when the field shows another card's text or closes.
    void forgetFound();

    KwListNode* card_data_ = nullptr;
    KwCardData* previous_card_data_ = nullptr;
    KwListNode* scroll_memos_ = nullptr;
    KwListNode* paragraphs_ = nullptr;
    KwFont* font_ = nullptr;
    int32_t text_x_ = 0;
    int32_t text_y_ = 0;
    int32_t text_height_ = 0;
    uint16_t text_width_ = 0;
    int16_t indent_ = 0;
    uint16_t line_ascent_ = 0;
    uint16_t line_descent_ = 0;
    uint16_t fixed_height_ = 0;
    uint16_t scrollbar_width_ = kKwDefaultScrollbarWidth;
    int32_t content_width_ = 0;
    int32_t text_direction_ = -1;
    uint32_t cursor_movement_ = kKwCursorMovementDefault;
    uint16_t tab_stop_count_ = 0;
    uint16_t* tab_stops_ = nullptr;
    uint16_t tab_alignment_count_ = 0;
    uint32_t* tab_alignments_ = nullptr;
    KwStringRef label_ = nullptr;
    KwScrollbarBase* hscrollbar_ = nullptr;
    KwScrollbarBase* vscrollbar_ = nullptr;
    KwParagraph* top_ = nullptr;
    KwParagraph* focused_ = nullptr;
    KwParagraph* selection_start_ = nullptr;
    KwParagraph* selection_end_ = nullptr;
    int32_t found_start_ = 0;
    int32_t found_length_ = 0;
    uint32_t found_card_ = 0; // the card whose text the box is in
    bool importing_text_ = false;
};

inline KwField* KwFieldFromObject(KwObject* object) {
    return object != nullptr && object->getType() == kKwObjectTypeField
               ? static_cast<KwField*>(object)
               : nullptr;
}
