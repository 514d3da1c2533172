// The script error lists: parse and execution errors as lines of text that scripts read back.
#include "base/script-error-list.h"

#include "base/object-model-services.h"
#include "base/script-error-globals.h"

uint32_t Kwerrorlock = 0;

KwScriptErrorList::KwScriptErrorList() {
    // A null text_ marks a list without storage; the methods below test for it before touching the
    // text.
    if (!KwStringCreateMutable(0, text_))
        text_ = nullptr;
}

KwScriptErrorList::~KwScriptErrorList() {
    if (text_ != nullptr)
        KwValueRelease(text_);
}

void KwScriptErrorList::add(uint16_t code, uint32_t line, uint32_t column, KwStringRef token) {
    // The lock and the suppressed flag are tested here and not in addLine, so new errors must
    // enter through add to respect them.
    if (Kwerrorlock > 0 || suppressed_)
        return;
    addLine(code, line, column, token);
}

void KwScriptErrorList::addAt(uint16_t code, uint32_t line, uint32_t column) {
    add(code, line, column, nullptr);
}

void KwScriptErrorList::addAfterToken(uint16_t code, uint32_t line, uint32_t column_after,
                                      KwStringRef token) {
    // Signed 64-bit arithmetic keeps a long token from wrapping the column: column_after 10 with
    // length 4 gives 6, while 3 with length 5 gives -2 and is raised to 1.
    int64_t column = int64_t(column_after) - (token == nullptr ? 0 : KwStringGetLength(token));
    add(code, line, uint32_t(column < 1 ? 1 : column), token);
}

void KwScriptErrorList::addCString(uint16_t code, uint32_t line, uint32_t column,
                                   const char* token) {
    KwStringRef text;
    // A null token becomes the empty string, which addLine writes as a line without a token field.
    if (!KwStringCreateWithCString(token == nullptr ? "" : token, text))
        return;
    add(code, line, column, text);
    KwValueRelease(text);
}

void KwScriptErrorList::addUnsigned(uint16_t code, uint32_t line, uint32_t column,
                                    uint32_t number) {
    KwStringRef text;
    if (!KwStringFormat(text, "%u", number))
        return;
    add(code, line, column, text);
    KwValueRelease(text);
}

void KwScriptErrorList::addLine(uint16_t code, uint32_t line, uint32_t column, KwStringRef token) {
    // Runs before the fullness test, so the first position is kept even when its line cannot be
    // stored. Later errors leave it alone until clear resets it.
    if (line != 0 && first_line_ == 0) {
        first_line_ = line;
        first_column_ = column;
    }
    if (count_ > kMaxLinesBeforeFull || text_ == nullptr)
        return;

    KwStringRef entry;
    bool formatted;
    uindex_t token_length = token == nullptr ? 0 : KwStringGetLength(token);
    // Storing i in token_length also ends the loop, so the cut falls at the first line feed and
    // one error stays one line. A token that begins with a line feed is left with length 0 and is
    // written without a token field.
    for (uindex_t i = 0; i < token_length; i++)
        if (KwStringGetCharAtIndex(token, i) == '\n')
            token_length = i;
    if (token_length == 0) {
        formatted = KwStringFormat(entry, "%d,%d,%d", code, line, column);
    } else {
        KwStringRef cut;
        if (!KwStringCopySubstring(token, 0, token_length, cut))
            return;
        formatted = KwStringFormat(entry, "%d,%d,%d,%@", code, line, column, cut);
        KwValueRelease(cut);
    }
    if (!formatted)
        return;
    // The line feed goes before each entry but the first, so the text never ends in a separator.
    // The count rises only when the entry went in.
    bool appended = (KwStringIsEmpty(text_) || KwStringAppendNativeChar(text_, '\n')) &&
                    KwStringAppend(text_, entry);
    KwValueRelease(entry);
    if (appended)
        count_ += 1;
}

void KwScriptErrorList::takeLinesOf(KwScriptErrorList& other) {
    // The other list is emptied even when its lines cannot be taken; they and its position are
    // then lost.
    if (other.count_ == 0 || other.text_ == nullptr || text_ == nullptr || Kwerrorlock > 0 ||
        suppressed_) {
        other.clear();
        return;
    }
    if (first_line_ == 0) {
        first_line_ = other.first_line_;
        first_column_ = other.first_column_;
    }
    // As add does, the list takes lines while it holds at most kMaxLinesBeforeFull.
    uint32_t room = count_ > kMaxLinesBeforeFull ? 0 : kMaxLinesBeforeFull + 1u - count_;
    uindex_t length = KwStringGetLength(other.text_), start = 0, end = 0;
    uint32_t taken = 0;
    // For "1,2,3\n4,5,6" the first pass sets end 5 and start 6; the second finds no feed, sets end
    // to the length 11 and start to 12, and the loop stops. With 1024 lines already held, room is
    // 1 and only the first line is taken.
    while (taken < room && start < length) { // one more line: up to the next line feed
        uindex_t feed;
        bool more = KwStringFirstIndexOfChar(other.text_, '\n', start, kKwStringOptionExact, feed);
        end = more ? feed : length;
        start = end + 1;
        taken++;
    }
    KwStringRef lines;
    // The copy stops at end, before the last taken line's feed, so the joined text keeps
    // separators only between lines.
    if (taken != 0 && KwStringCopySubstring(other.text_, 0, end, lines)) {
        if ((KwStringIsEmpty(text_) || KwStringAppendNativeChar(text_, '\n')) &&
            KwStringAppend(text_, lines))
            count_ = uint16_t(count_ + taken);
        KwValueRelease(lines);
    }
    other.clear();
}

void KwScriptErrorList::clear() {
    // If no new string can be made, the old one is still released and the list takes no lines
    // until a later clear or setText gives it a text.
    KwStringRef fresh;
    if (!KwStringCreateMutable(0, fresh))
        fresh = nullptr;
    if (text_ != nullptr)
        KwValueRelease(text_);
    text_ = fresh;
    first_line_ = first_column_ = 0;
    count_ = 0;
    suppressed_ = false;
    // The failing object belongs to the errors: it goes with them.
    if (this == &Kwexecutionerrors && Kwobjectmodelservices.forgetErrorObject != nullptr)
        Kwobjectmodelservices.forgetErrorObject();
}

void KwScriptErrorList::setText(KwStringRef text, bool suppressed) {
    // Copied before the old text is released, so a failed copy leaves both the text and the
    // suppressed flag as they were.
    KwStringRef copy;
    if (!KwStringMutableCopy(text, copy))
        return;
    if (text_ != nullptr)
        KwValueRelease(text_);
    text_ = copy;
    suppressed_ = suppressed;
}

bool KwScriptErrorList::copyAsString(KwStringRef& r_string) const {
    if (text_ == nullptr)
        return KwStringCopy(kKwEmptyString, r_string);
    return KwStringCopy(text_, r_string);
}

void KwScriptErrorList::getPosition(uint32_t& r_line, uint32_t& r_column) const {
    r_line = first_line_;
    r_column = first_column_;
}
