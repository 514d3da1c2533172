// The engine's clipboard over a platform part: lock counting with one pull and one push, the
// private data that another program's copy drops, and the forms the in-process store keeps.
#include "base/clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A platform clipboard that counts its pulls and pushes and that another program can take.
class RecordingRawClipboard final : public KwRawClipboard {
  public:
    uint32_t getItemCount() const override { return store_.getItemCount(); }
    KwRawClipboardItem* getItemAtIndex(uint32_t index) override {
        return store_.getItemAtIndex(index);
    }
    void clear() override { store_.clear(); }
    // Answers from a plain flag, which a test sets to false to play another program taking the
    // clipboard.
    bool isOwned() const override { return owned; }
    bool isExternal() const override { return false; }
    KwRawClipboardItem* createItem() override { return store_.createItem(); }
    bool addItem(KwRawClipboardItem* item) override { return store_.addItem(item); }
    // Counts the push and marks the clipboard as owned again, as a real copy by this program
    // would.
    bool pushUpdates() override {
        pushes++;
        owned = true;
        return true;
    }
    bool pullUpdates() override {
        pulls++;
        return true;
    }
    // Notes how many items are there at the moment of the flush, which tells the shutdown test
    // whether the contents were still present.
    bool flush() override {
        items_when_flushed = int(getItemCount());
        return true;
    }
    const char* getTypeName(KwClipboardType type) const override {
        return store_.getTypeName(type);
    }

    // The counters are public because a test hands the object to a board and keeps the pointer
    // just to read them.
    int pulls = 0, pushes = 0;
    int items_when_flushed = -1; // -1: never flushed
    bool owned = true;

  private:
    KwLocalRawClipboard store_;
};

// The UTF-8 text as a string.
KwStringRef Text(const std::string& text) {
    KwStringRef string = nullptr;
    EXPECT_TRUE(KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(text.data()),
                                        uindex_t(text.size()), kKwStringEncodingUTF8, false,
                                        string));
    return string;
}

// Encodes the string into temporary data, copies that into a std::string and releases it; the
// string passed in stays the caller's.
std::string Utf8(KwStringRef string) {
    KwDataRef bytes = nullptr;
    EXPECT_TRUE(KwStringEncode(string, kKwStringEncodingUTF8, false, bytes));
    std::string text(reinterpret_cast<const char*>(KwDataGetBytePtr(bytes)), KwDataGetLength(bytes));
    KwValueRelease(bytes);
    return text;
}

// Wraps the bytes in a new data value. The tests release the ones they keep in a variable of their
// own.
KwDataRef Bytes(const std::string& bytes) {
    KwDataRef data = nullptr;
    EXPECT_TRUE(KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                                      uindex_t(bytes.size()), data));
    return data;
}

TEST(Clipboard, NestedLocksPullOnceAndPushTheChangesOnce) {
    auto* raw = new RecordingRawClipboard;
    KwClipboard board(raw, false);
    // Only the first of the nested locks pulls; the second one just raises the count.
    ASSERT_TRUE(board.lock());
    ASSERT_TRUE(board.lock());
    KwStringRef text = Text("a");
    EXPECT_TRUE(board.addText(text));
    EXPECT_TRUE(board.addText(text));
    // This ends the inner lock only, so both added texts stay unpushed until the next unlock.
    board.unlock();
    EXPECT_EQ(raw->pushes, 0) << "changes wait for the last unlock";
    board.unlock();
    EXPECT_EQ(raw->pulls, 1);
    EXPECT_EQ(raw->pushes, 1);
    // The count went back to zero above, so this is a first lock again and pulls a second time.
    board.lock();
    board.unlock();
    EXPECT_EQ(raw->pulls, 2);
    EXPECT_EQ(raw->pushes, 1) << "an unchanged board is not pushed";
    KwValueRelease(text);
}

TEST(Clipboard, AnotherProgramsCopyDropsThePrivateData) {
    auto* raw = new RecordingRawClipboard;
    KwClipboard board(raw, false);
    KwStringRef mine = Text("mine");
    // The board can hold private data while the platform clipboard reports itself as owned, which
    // this one does from the start.
    ASSERT_TRUE(board.setPrivateData(mine));
    EXPECT_TRUE(board.hasPrivateData());
    raw->owned = false;
    // Losing ownership is noticed on a lock, when the board pulls, so the pair of calls is needed
    // before the private data is seen to be gone.
    board.lock();
    board.unlock();
    EXPECT_FALSE(board.hasPrivateData());
    KwValueRelease(mine);
}

TEST(Clipboard, TheDragBoardIsMadeLockedAndNeverPulls) {
    auto* raw = new RecordingRawClipboard;
    KwClipboard board(raw, true);
    EXPECT_TRUE(board.isLocked());
    // The board already holds one lock from its construction, so this one is never the first, and
    // the unlock does not bring the count to zero. That is why no pull happens.
    board.lock();
    board.unlock();
    EXPECT_EQ(raw->pulls, 0);
    EXPECT_TRUE(board.isEmpty());
}

TEST(Clipboard, ImagesAreKnownByTheirBytes) {
    KwClipboard board(new KwLocalRawClipboard, false);
    KwDataRef junk = Bytes("not an image");
    // The board works out the image form from the leading bytes and takes no type from the caller,
    // so bytes of no known form are turned down.
    EXPECT_FALSE(board.addImage(junk));
    EXPECT_TRUE(board.isEmpty()) << "a refused image adds nothing";
    KwDataRef gif = Bytes("GIF89a\x01\x00\x01\x00");
    EXPECT_TRUE(board.addImage(gif));
    // The signature at the front files the bytes under GIF and under no other image form asked
    // about here.
    EXPECT_TRUE(board.hasForm(kKwClipboardTypeGif));
    EXPECT_FALSE(board.hasForm(kKwClipboardTypePng));
    KwDataRef copy = nullptr;
    // The image is asked for without naming a form, and the copy has to be released by the caller.
    ASSERT_TRUE(board.copyAsImage(copy));
    EXPECT_EQ(KwDataGetLength(copy), KwDataGetLength(gif));
    for (KwDataRef data : {junk, gif, copy})
        KwValueRelease(data);
}

TEST(Clipboard, AFileListIsAlsoTextAndKeepsItsPaths) {
    KwClipboard board(new KwLocalRawClipboard, false);
    // The list holds one path a line, with a space, a percent sign and a two-byte UTF-8 letter to
    // exercise the escaping.
    KwStringRef list = Text("/tmp/a b%\n/t\xc3\xa9st");
    ASSERT_TRUE(board.addFileList(list));
    KwDataRef uris = nullptr;
    // The stored form is a list of URIs: the space becomes %20, the percent sign %25 and the
    // letter %C3%A9, byte by byte. Each URI, the last one too, ends with a carriage return and a
    // line feed.
    ASSERT_TRUE(board.copyForm(kKwClipboardTypeFileList, uris));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(KwDataGetBytePtr(uris)),
                          KwDataGetLength(uris)),
              "file:///tmp/a%20b%25\r\nfile:///t%C3%A9st\r\n");
    KwStringRef back = nullptr, text = nullptr;
    // Reading back undoes the escapes and joins the paths with line feeds, with none after the
    // last, so the result equals what went in.
    ASSERT_TRUE(board.copyAsFileList(back));
    EXPECT_EQ(Utf8(back), Utf8(list));
    ASSERT_TRUE(board.copyAsText(text));
    EXPECT_EQ(Utf8(text), Utf8(list));
    for (KwValueRef value : {KwValueRef(list), KwValueRef(uris), KwValueRef(back), KwValueRef(text)})
        KwValueRelease(value);
}

// URIs another program hands over name local files only, one path a line: a line feed or a NUL
// in an escape, and another host's file, drop that URI alone.
TEST(Clipboard, AFileListFromOutsideKeepsOnlyLocalWellFormedPaths) {
    KwClipboard board(new KwLocalRawClipboard, false);
    const char kUris[] = "file:///a\r\nfile:///b%0Ac\r\nfile://far/etc/x\r\nfile://localhost/d\r\n"
                         "file:///e%00f\r\n# a comment\r\nfile:///h\r\n";
    KwDataRef uris = nullptr;
    // The size leaves out the NUL that ends the array.
    ASSERT_TRUE(KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(kUris), sizeof kUris - 1,
                                      uris));
    // The bytes go in as a ready-made form, past the escaping that addFileList does, just as
    // another program would supply them.
    ASSERT_TRUE(board.addForm(kKwClipboardTypeFileList, uris));
    KwStringRef list = nullptr;
    ASSERT_TRUE(board.copyAsFileList(list));
    // Of the seven lines three survive: /a, the localhost one, which counts as local, and /h. The
    // comment line is skipped like the bad URIs, and a dropped line does not stop the ones after
    // it.
    EXPECT_EQ(Utf8(list), "/a\n/d\n/h");
    KwValueRelease(list);
    KwValueRelease(uris);
}

TEST(Clipboard, ClearEmptiesTheBoardAndItsPrivateData) {
    KwClipboard board(new KwLocalRawClipboard, false);
    KwStringRef text = Text("x");
    // No lock is held here, so adding text and setting private data must work on an unlocked board
    // too.
    board.addText(text);
    board.setPrivateData(text);
    board.clear();
    EXPECT_TRUE(board.isEmpty());
    EXPECT_FALSE(board.hasText());
    KwValueRelease(text);
}

TEST(Clipboard, AnotherProgramsRepresentationsAreFetchedOnceWhenFirstAskedFor) {
    // A source that hands over "text/html" and fails for everything else, counting the asks.
    struct CountingSource final : KwRawClipboardSource {
        bool fetchRepresentation(KwStringRef name, KwDataRef& r_bytes) override {
            // Each request is recorded before it is answered, so failed ones are counted as well.
            asked.push_back(Utf8(name));
            if (asked.back() != "text/html")
                return false;
            r_bytes = Bytes("<b>x</b>");
            return true;
        }
        std::vector<std::string> asked;
    } source;
    // The item refers to the source for its bytes. The source is declared first and so is
    // destroyed after the item.
    KwRawClipboardItem item(&source);
    KwStringRef html = Text("TEXT/HTML"), png = Text("image/png"), absent = Text("text/rtf");
    KwStringRef html_name = Text("text/html"), png_name = Text("image/png");
    // Adding a name says only that the form is on offer; no bytes come with it.
    ASSERT_TRUE(item.addNamed(html_name));
    ASSERT_TRUE(item.addNamed(png_name));
    // A name that is already listed is refused.
    EXPECT_FALSE(item.addNamed(png_name));
    EXPECT_TRUE(item.isExternal());
    // Names match without regard to case: the form was added in lower case and is asked for in
    // capitals.
    EXPECT_TRUE(item.has(html));
    EXPECT_FALSE(item.has(absent));
    EXPECT_TRUE(source.asked.empty()) << "asking whether a form is there fetches nothing";
    // The first pass makes the source work; the second must be answered from what the item
    // remembers.
    for (int pass = 0; pass < 2; pass++) {
        KwDataRef bytes = item.fetchBytes(html);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(KwDataGetBytePtr(bytes)),
                              KwDataGetLength(bytes)),
                  "<b>x</b>");
        // The source fails for this form, and the item remembers the failure, so the second pass
        // does not ask again.
        EXPECT_EQ(item.fetchBytes(png), nullptr);
        // A name that was never added yields null without the source being asked, which is why it
        // is missing from the list below.
        EXPECT_EQ(item.fetchBytes(absent), nullptr);
    }
    // The source sees the name as it was added, in lower case, and not the spelling used in the
    // fetch.
    EXPECT_EQ(source.asked, (std::vector<std::string>{"text/html", "image/png"}))
        << "a fetch, failed or not, is not repeated";
    for (KwStringRef string : {html, png, absent, html_name, png_name})
        KwValueRelease(string);
}

TEST(Clipboard, ShutdownFlushesTheSystemClipboardBeforeTheBoardsEmpty) {
    // The three boards are globals, so the test keeps the old pointers and puts them back at the
    // end.
    KwClipboard* saved[] = {Kwclipboard, Kwselectionboard, Kwdragboard};
    KwClipboardsCreate();
    auto* raw = new RecordingRawClipboard;
    // Swaps in the recording clipboard before anything is added, so the text below lands in it.
    Kwclipboard->replaceRawClipboard(raw);
    KwStringRef text = Text("outlives the engine");
    ASSERT_TRUE(Kwclipboard->addText(text));
    KwValueRelease(text);
    // Shutdown has two steps. This one flushes and empties the boards but leaves them in place, so
    // they can still be questioned; KwClipboardsDestroy then ends them.
    KwClipboardsRelease();
    // A count of 1 means the text was still there at the flush; 0 would mean it had been emptied
    // first, and -1 that no flush came.
    EXPECT_EQ(raw->items_when_flushed, 1) << "flushed after the contents went, or never";
    EXPECT_TRUE(Kwclipboard->isEmpty());
    KwClipboardsDestroy();
    Kwclipboard = saved[0];
    Kwselectionboard = saved[1];
    Kwdragboard = saved[2];
}

} // namespace
