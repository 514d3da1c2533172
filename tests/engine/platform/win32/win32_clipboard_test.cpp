// The clipboards over OLE under the system's own calls: the engine's data object as other
// programs ask it, the forms an item offers beside the engine's, another program's data read
// through the drag board, and the system clipboard's locks against another writer. Without a
// window system to hold the clipboard (a Wine with no display) the system clipboard's test skips.
#include "base/clipboard.h"
#include "base/value-helpers.h"
#include "images/image-bitmap.h"
#include "images/image-import.h"
#include "platform/win32/win32-clipboard-formats.h"
#include "platform/win32/win32-clipboard.h"
#include "platform/win32/win32-ole-data-object.h"
#include "system/system_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, whose types it uses:
#include <shellapi.h>

#include <cstring>
#include <string>

namespace {

// The size is passed apart from the pointer, so zero bytes inside the string survive. Callers must
// build such strings with an explicit length, as with the four bytes of "h\0i\0", because a plain
// literal would end at its first zero. The caller owns the reference and releases it.
KwDataRef NewData(const std::string& bytes) {
    KwDataRef data = nullptr;
    KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()), uindex_t(bytes.size()),
                          data);
    return data;
}

std::string BytesOf(KwDataRef data) {
    return std::string(reinterpret_cast<const char*>(KwDataGetBytePtr(data)), KwDataGetLength(data));
}

// Gives the number the engine maps a format name to; the name is only needed during the lookup.
uint32_t Format(const char* name) {
    KwStringRef string = KwStringFromUTF8Text(name);
    uint32_t format = KwClipboardFormatFromName(string);
    KwValueRelease(string);
    return format;
}

// The plain request: whole content (lindex -1) in a global memory block. Tests change one field of
// it at a time, so each refusal has a single cause.
FORMATETC Request(uint32_t format) {
    return FORMATETC{CLIPFORMAT(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// The bytes the data object answers for the request, or the failure as text.
std::string Ask(IDataObject* data, FORMATETC request) {
    // A failure comes back as text rather than stopping the test, so one EXPECT_EQ can compare
    // either outcome and print it.
    STGMEDIUM medium{};
    HRESULT result = data->GetData(&request, &medium);
    if (result != S_OK)
        return "failure " + std::to_string(unsigned(result));
    // The length is the size of the block, not of the text in it, so terminating zeros count in
    // what the tests compare.
    std::string bytes(static_cast<const char*>(GlobalLock(medium.hGlobal)), GlobalSize(medium.hGlobal));
    GlobalUnlock(medium.hGlobal);
    // The receiver of a medium has to free it; this also lets go of any object the medium names
    // for its release.
    ReleaseStgMedium(&medium);
    return bytes;
}

// Must spell a result just as Ask does, or the expected refusals would not match. DV_E_FORMATETC,
// 0x80040064, becomes "failure 2147745892".
std::string Failure(HRESULT result) {
    return "failure " + std::to_string(unsigned(result));
}

// A 2x1 24-bit bitmap file with a version-1 header: the pixels follow at byte 54.
std::string BitmapFile() {
    // The first 16 of the header's 40 bytes: size 40, width 2, height 1, one plane, 24 bits. The
    // 24 zeros after it complete the header. The one row holds 2 x 3 = 6 bytes of colour and two
    // of padding, as rows end on a multiple of four.
    std::string dib("\x28\0\0\0\x02\0\0\0\x01\0\0\0\x01\0\x18\0", 16);
    dib += std::string(24, '\0');
    dib += std::string("\x11\x22\x33\x44\x55\x66\0\0", 8);
    std::string file("BM", 2);
    // After "BM" come the file size, a reserved zero and the offset of the pixels, each as four
    // bytes with the lowest first. The DIB has 40 + 8 = 48 bytes, so the size is 62, and the
    // pixels start at 14 + 40 = 54.
    for (uint32_t value : {uint32_t(dib.size() + 14), 0u, 54u})
        for (int i = 0; i < 4; i++)
            file += char((value >> (8 * i)) & 0xFF);
    return file + dib;
}

class Win32Clipboard : public SystemTest {};

TEST_F(Win32Clipboard, TheDataObjectAnswersAsOtherProgramsAsk) {
    KwOleDataObject* data = KwOleDataObject::create();
    ASSERT_NE(data, nullptr);
    KwStringRef unicode = KwStringFromUTF8Text("CF_UNICODETEXT"), png = KwStringFromUTF8Text("PNG");
    KwDataRef text = NewData(std::string("h\0i\0", 4)), picture = NewData("\x89PNG-bytes");
    data->set(unicode, text);
    data->set(png, picture);

    // Four bytes were set without a terminator and six come back, so the data object adds the two
    // zeros when it answers.
    EXPECT_EQ(Ask(data, Request(CF_UNICODETEXT)), std::string("h\0i\0\0\0", 6))
        << "text ends in its two zero bytes";
    // Set under "PNG" and asked for as "png": both spellings have to lead to the same registered
    // number.
    EXPECT_EQ(Ask(data, Request(Format("png"))), "\x89PNG-bytes") << "other data as it is";
    FORMATETC indexed = Request(CF_UNICODETEXT);
    indexed.lindex = 0;
    EXPECT_EQ(Ask(data, indexed), Failure(DV_E_LINDEX));
    FORMATETC streamed = Request(CF_UNICODETEXT);
    streamed.tymed = TYMED_ISTREAM;
    EXPECT_EQ(Ask(data, streamed), Failure(DV_E_TYMED));
    // Only Unicode text was set. The data object makes no CF_TEXT from it; a board that wants to
    // offer both has to set both.
    EXPECT_EQ(Ask(data, Request(CF_TEXT)), Failure(DV_E_FORMATETC));
    EXPECT_EQ(data->QueryGetData(nullptr), E_INVALIDARG);
    FORMATETC request = Request(CF_UNICODETEXT);
    EXPECT_EQ(data->QueryGetData(&request), S_OK);
    EXPECT_EQ(data->SetData(&request, nullptr, FALSE), E_NOTIMPL);
    FORMATETC canonical{};
    // This result tells the caller that the canonical form is the request itself, so there is
    // nothing to read from the second structure.
    EXPECT_EQ(data->GetCanonicalFormatEtc(&request, &canonical), DATA_S_SAMEFORMATETC);

    IEnumFORMATETC* formats = nullptr;
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC listed[3] = {};
    ULONG fetched = 0;
    // COM allows a null count only when one element is asked for. The refused call must not move
    // the position either: the next one still fetches both formats.
    EXPECT_EQ(formats->Next(2, listed, nullptr), S_FALSE) << "two need a count of fetched ones";
    // Three are asked for and two exist, so S_FALSE comes with a count of 2. Callers have to go by
    // the count, not by the result alone.
    EXPECT_EQ(formats->Next(3, listed, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    // The formats are listed in the order they were set, which matters to programs that take the
    // first one they can use.
    EXPECT_EQ(listed[0].cfFormat, CF_UNICODETEXT);
    EXPECT_EQ(listed[1].cfFormat, Format("PNG"));
    for (ULONG i = 0; i < fetched; i++) {
        EXPECT_EQ(listed[i].lindex, -1);
        EXPECT_EQ(listed[i].tymed, DWORD(TYMED_HGLOBAL));
        EXPECT_EQ(listed[i].dwAspect, DWORD(DVASPECT_CONTENT));
    }
    EXPECT_EQ(formats->Next(1, listed, nullptr), S_FALSE) << "at the end";
    EXPECT_EQ(formats->Reset(), S_OK);
    // Skipping three of two fails and leaves the position at the start. The skip of one then moves
    // to the second format, which is why the clone's first answer is PNG.
    EXPECT_EQ(formats->Skip(3), S_FALSE);
    EXPECT_EQ(formats->Skip(1), S_OK);
    IEnumFORMATETC* copy = nullptr;
    ASSERT_EQ(formats->Clone(&copy), S_OK);
    EXPECT_EQ(copy->Next(1, listed, nullptr), S_OK);
    EXPECT_EQ(listed[0].cfFormat, Format("PNG")) << "the copy goes on from the same place";
    copy->Release();
    formats->Release();
    for (KwValueRef value : {KwValueRef(unicode), KwValueRef(png), KwValueRef(text),
                             KwValueRef(picture)})
        KwValueRelease(value);
    // A count of zero shows that the requests, the enumerator and its clone left no reference to
    // the data object behind.
    EXPECT_EQ(data->Release(), 0u);
}

TEST_F(Win32Clipboard, FormatsAreNamedByTheTableTheirRegistrationOrTheirNumber) {
    // Lookup ignores case for the built-in names too: this is CF_TEXT.
    EXPECT_EQ(Format("cf_text"), 1u);
    EXPECT_EQ(Format("HTML Format"), RegisterClipboardFormatW(L"HTML Format"));
    // An empty name gives 0, which is no clipboard format, and registers nothing.
    EXPECT_EQ(Format(""), 0u);
    uint32_t other = RegisterClipboardFormatW(L"Another Program's Format");
    // One case for each source of a name: the table, the system's registration, and the number
    // itself. 0x0250 is 2 x 256 + 80 = 592; it lies below 0xC000, where registered formats begin,
    // so it has no name to find and is written in decimal.
    struct Case {
        uint32_t format;
        const char* name;
    } cases[] = {{CF_UNICODETEXT, "CF_UNICODETEXT"}, {CF_WAVE, "CF_WAVE"},
                 {other, "Another Program's Format"}, {0x0250, "592"}};
    for (const Case& c : cases) {
        KwStringRef name = nullptr;
        ASSERT_TRUE(KwClipboardNameFromFormat(c.format, name));
        EXPECT_EQ(KwUTF8TextOf(name), c.name);
        KwValueRelease(name);
    }
}

TEST_F(Win32Clipboard, ItemsOfferTheFormsWindowsProgramsLookForBesideTheEngines) {
    KwClipboard board(new KwWin32Clipboard(false), false);
    KwStringRef text = KwStringFromUTF8Text("caf\xC3\xA9");
    ASSERT_TRUE(board.addText(text));
    // This reference is taken once and released near the end. Forms added to the board later, such
    // as the file list, must show through the same object.
    IDataObject* data = static_cast<KwWin32Clipboard*>(board.getRawClipboard())->copyDataObject();
    ASSERT_NE(data, nullptr);
    // Four characters of two bytes and a terminator make ten bytes; the accented letter is the
    // single unit 0x00E9.
    EXPECT_EQ(Ask(data, Request(CF_UNICODETEXT)), std::string("c\0a\0f\0\xE9\0\0\0", 10));
    // In the ANSI code page the accented letter is one byte, 0xE9, where the UTF-8 source had two.
    // With the terminator that makes five.
    EXPECT_EQ(Ask(data, Request(CF_TEXT)), std::string("caf\xE9\0", 5));
    EXPECT_EQ(Ask(data, Request(CF_LOCALE)), std::string("\x09\x04\0\0", 4)) << "1033";

    KwStringRef list = KwStringFromUTF8Text("C:/a b/c.txt\nD:/d.txt");
    ASSERT_TRUE(board.addFileList(list));
    // A 32-bit 1, DROPEFFECT_COPY: a program that pastes the files is told to copy them, not move
    // them.
    EXPECT_EQ(Ask(data, Request(Format("Preferred DropEffect"))), std::string("\1\0\0\0", 4));
    std::string drop = Ask(data, Request(CF_HDROP));
    // An HDROP is a handle to a global memory block, so the answered bytes go back into one for
    // the shell to parse. The test owns this block and frees it itself.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, drop.size());
    memcpy(GlobalLock(block), drop.data(), drop.size());
    GlobalUnlock(block);
    auto files = static_cast<HDROP>(block);
    // The index 0xFFFFFFFF asks for the number of files instead of a path.
    ASSERT_EQ(DragQueryFileW(files, 0xFFFFFFFF, nullptr, 0), 2u) << "the shell reads the list";
    wchar_t path[MAX_PATH];
    DragQueryFileW(files, 0, path, MAX_PATH);
    // The engine's list uses forward slashes and line feeds; the shell gets backslashes. Reading
    // the list back must undo this, as the exact comparison below demands.
    EXPECT_STREQ(path, L"C:\\a b\\c.txt");
    GlobalFree(block);
    KwStringRef copied = nullptr;
    ASSERT_TRUE(board.copyAsFileList(copied));
    EXPECT_TRUE(KwStringIsEqualTo(copied, list, kKwStringOptionExact)) << KwUTF8TextOf(copied);

    // A picture comes with a bitmap of it.
    KwImageBitmap* bitmap = nullptr;
    ASSERT_TRUE(KwImageBitmapCreate(3, 2, bitmap));
    KwImageBitmapFill(bitmap, 0xFF204080);
    KwDataRef png = nullptr;
    ASSERT_TRUE(KwImageEncodePNGData(bitmap, png));
    KwImageBitmapDestroy(bitmap);
    ASSERT_TRUE(board.addImage(png));
    std::string dib = Ask(data, Request(CF_DIBV5));
    // A version-5 header of 124 bytes and six pixels of four bytes: 148 in all.
    ASSERT_EQ(dib.size(), 124u + 3 * 2 * 4);
    // The pixel 0xFF204080 lies in memory with its lowest byte first: blue 80, green 40, red 20,
    // alpha FF.
    EXPECT_EQ(dib.substr(124, 4), "\x80\x40\x20\xFF");

    // A bitmap file goes as a DIB and comes back as the same file: its pixels where it said.
    KwDataRef file = NewData(BitmapFile()), back = nullptr;
    // Emptied first, so that the image read back comes from the bitmap file and not from the PNG
    // added before it.
    board.clear();
    ASSERT_TRUE(board.addImage(file));
    ASSERT_TRUE(board.copyAsImage(back));
    EXPECT_EQ(BytesOf(back), BitmapFile());

    // HTML goes in the clipboard's wrapping and comes back as its document.
    KwStringRef html = KwStringFromUTF8Text("<p>x</p>"), html_back = nullptr;
    ASSERT_TRUE(board.addHtml(html));
    ASSERT_TRUE(board.copyAsHtml(html_back));
    EXPECT_EQ(KwUTF8TextOf(html_back),
              "<html><body><!--StartFragment --><p>x</p><!--EndFragment --></body></html>");
    data->Release();
    for (KwValueRef value : {KwValueRef(text), KwValueRef(list), KwValueRef(copied),
                             KwValueRef(png), KwValueRef(file), KwValueRef(back),
                             KwValueRef(html), KwValueRef(html_back)})
        KwValueRelease(value);
}

TEST_F(Win32Clipboard, TheDragBoardReadsAnAdoptedDataObjectAndLetsItGo) {
    KwClipboard board(new KwWin32Clipboard(false), true);
    auto* raw = static_cast<KwWin32Clipboard*>(board.getRawClipboard());
    // Another program's drag: its text ends in a terminator the board drops.
    KwOleDataObject* other = KwOleDataObject::create();
    KwStringRef unicode = KwStringFromUTF8Text("CF_UNICODETEXT");
    KwDataRef bytes = NewData(std::string("h\0i\0", 4));
    other->set(unicode, bytes);
    // The board takes a reference of its own here. The test keeps the one from create, and so its
    // Release further down can be the last.
    raw->adoptDataObject(other);
    EXPECT_TRUE(raw->isExternal());
    KwStringRef text = nullptr;
    ASSERT_TRUE(board.copyAsText(text));
    EXPECT_EQ(KwUTF8TextOf(text), "hi");
    KwValueRelease(text);
    KwStringRef added = KwStringFromUTF8Text("x");
    EXPECT_FALSE(board.getRawClipboard()->getItemAtIndex(0)->add(unicode, bytes))
        << "another program's item takes nothing";
    // Adopting null ends the drag: the board drops its reference and is left empty.
    raw->adoptDataObject(nullptr);
    EXPECT_EQ(raw->getItemCount(), 0u);
    EXPECT_EQ(other->Release(), 0u) << "the board let go of it";

    // The engine's own drag coming back over its windows keeps the board as it is.
    ASSERT_TRUE(board.addText(added));
    IDataObject* own = raw->copyDataObject();
    // The board has to recognise its own object. Taken for another program's, it would make the
    // board external, and its items would refuse additions.
    raw->adoptDataObject(own);
    EXPECT_FALSE(raw->isExternal());
    EXPECT_TRUE(board.hasText());
    own->Release();
    for (KwValueRef value : {KwValueRef(unicode), KwValueRef(bytes), KwValueRef(added)})
        KwValueRelease(value);
}

// Another program's turn at the clipboard: its text, put straight through the system.
void PutOthersText(const wchar_t* text) {
    // An ASSERT ends only this function, not the test that called it, and it needs a function
    // returning void.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // In bytes and with the terminator, which readers of CF_UNICODETEXT rely on: "other" takes (5
    // + 1) x 2 = 12.
    size_t size = (wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(GlobalLock(block), text, size);
    GlobalUnlock(block);
    // Once this succeeds the block belongs to the system, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
}

// Reads the text as another program would, past the engine's boards. An empty string means the
// clipboard held no Unicode text; a clipboard that would not open gives a marker no test expects.
std::wstring OthersRead() {
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return L"<not opened>";
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        // The block stays the clipboard's: the text is copied out before the clipboard closes, and
        // the handle is not freed.
        text = static_cast<const wchar_t*>(GlobalLock(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

TEST_F(Win32Clipboard, NestedLocksPullAtTheFirstAndPushAtTheLastAndAFlushOutlivesTheEngine) {
    KwClipboard board(new KwWin32Clipboard(true), false);
    KwStringRef first = KwStringFromUTF8Text("first"), text = nullptr;
    // The order matters: the engine must first put its text, then the system must give it back.
    // Only both together show a working clipboard.
    if (!board.addText(first) || OthersRead() != L"first") {
        KwValueRelease(first);
        GTEST_SKIP() << "no clipboard to put the engine's text on";
    }
    KwStringRef secret = KwStringFromUTF8Text("private");
    ASSERT_TRUE(board.setPrivateData(secret));
    ASSERT_TRUE(board.lock());
    ASSERT_TRUE(board.lock());
    PutOthersText(L"other");
    // The locks read the clipboard once: what another program put meanwhile waits.
    ASSERT_TRUE(board.copyAsText(text));
    EXPECT_EQ(KwUTF8TextOf(text), "first");
    KwValueRelease(text);
    // Nothing was changed under these locks, so the last unlock must not write "first" over the
    // other program's text. The lock after them is a first one again and reads the clipboard anew.
    board.unlock();
    board.unlock();
    ASSERT_TRUE(board.lock());
    ASSERT_TRUE(board.copyAsText(text));
    EXPECT_EQ(KwUTF8TextOf(text), "other");
    EXPECT_FALSE(board.hasPrivateData()) << "another program took the clipboard";
    KwValueRelease(text);
    board.unlock();

    // Changes under a lock reach the system at the last unlock.
    ASSERT_TRUE(board.lock());
    KwStringRef second = KwStringFromUTF8Text("second");
    ASSERT_TRUE(board.addText(second));
    // The board already holds "second", but the system still shows the other program's text, since
    // the lock is held.
    EXPECT_EQ(OthersRead(), L"other");
    board.unlock();
    EXPECT_EQ(OthersRead(), L"second");

    // Flushed at shutdown, the text stays for other programs when the boards are emptied after.
    EXPECT_TRUE(board.flush());
    // Emptying the board after the flush must not reach the system, or the text would vanish as
    // the engine closes.
    board.clear();
    EXPECT_EQ(OthersRead(), L"second");
    for (KwValueRef value : {KwValueRef(first), KwValueRef(secret), KwValueRef(second)})
        KwValueRelease(value);
}

} // namespace
