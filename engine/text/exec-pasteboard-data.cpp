// The Pasteboard module's data views over the clipboard and the drag board, and the drag and
// drop properties.
#include "text/exec-pasteboard-data.h"

#include "base/clipboard.h"
#include "base/engine-settings.h"
#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/global-properties.h"
#include "objects/object-globals.h"
#include "objects/object.h"
#include "objects/selection-list.h"
#include "stacks/exec-pasteboard.h"
#include "text/clipboard-styled-text.h"
#include "text/field-selection.h"
#include "text/field.h"
#include "text/exec-interface-text-queries.h"

#include <string>
#include <vector>

namespace {

// The transfer types that scripts name.
enum TransferType : uint32_t {
    kUnknown = 0,
    kText = 1,
    kUnicode = 2,
    kStyles = 3,
    kStyledText = 4,
    kRtfText = 5,
    kHtmlText = 6,
    kImage = 7,
    kFiles = 8,
    kPrivate = 9,
    kObjects = 10,
    kRawRtf = 11,
    kRawHtml = 12,
    kPng = 13,
    kGif = 14,
    kJpeg = 15,
    kBitmap = 16,
    kMetafile = 17,
    kEnhancedMetafile = 18,
};

struct KeyRow {
    const char* name;
    TransferType type;
};
// The first row of a type names it.
constexpr KeyRow kPlainKeys[] = {
    {"text", kText},       {"unicode", kUnicode},   {"styles", kStyles},
    {"styledtext", kStyledText}, {"rtf", kRtfText}, {"rtftext", kRtfText},
    {"html", kHtmlText},   {"htmltext", kHtmlText}, {"image", kImage},
    {"files", kFiles},     {"private", kPrivate},   {"objects", kObjects},
};
constexpr KeyRow kFullKeys[] = {
    {"text", kText},
    {"unicode", kUnicode},
    {"styles", kStyles},
    {"styledtext", kStyledText},
    {"rtftext", kRtfText},
    {"htmltext", kHtmlText},
    {"image", kImage},
    {"files", kFiles},
    {"private", kPrivate},
    {"objects", kObjects},
    {"rtf", kRawRtf},
    {"html", kRawHtml},
    {"png", kPng},
    {"gif", kGif},
    {"jpeg", kJpeg},
    {"windows bitmap", kBitmap},
    {"windows metafile", kMetafile},
    {"windows enhanced metafile", kEnhancedMetafile},
};

template <size_t N> TransferType TypeOfKey(const KeyRow (&rows)[N], KwStringRef key) {
    for (const KeyRow& row : rows)
        if (KwStringIsEqualToCString(key, row.name, kKwStringOptionCaseless))
            return row.type;
    return kUnknown;
}

TransferType TypeOfKey(KwPasteboardView view, KwStringRef key) {
    return view == KwPasteboardView::kPlain ? TypeOfKey(kPlainKeys, key) : TypeOfKey(kFullKeys, key);
}

// The kind of the contents the plain view and "clipboard" go by.
TransferType KindOf(const KwClipboard& board) {
    if (board.hasForm(kKwClipboardTypeObjects))
        return kObjects;
    if (board.hasFileList())
        return kFiles;
    if (board.hasTextual())
        return kText;
    if (board.hasImage())
        return kImage;
    if (board.hasPrivateData())
        return kPrivate;
    return kUnknown;
}

// The board's raw forms of the full view's single-representation types.
KwClipboardType RawTypeOf(TransferType type) {
    switch (type) {
    case kRawRtf:
        return kKwClipboardTypeRtf;
    case kPng:
        return kKwClipboardTypePng;
    case kGif:
        return kKwClipboardTypeGif;
    case kJpeg:
        return kKwClipboardTypeJpeg;
    case kBitmap:
        return kKwClipboardTypeDibV5;
    case kMetafile:
        return kKwClipboardTypeWinMetafile;
    case kEnhancedMetafile:
        return kKwClipboardTypeWinEnhMetafile;
    case kObjects:
        return kKwClipboardTypeObjects;
    default:
        return kKwClipboardTypeUtf8Text; // not a single representation
    }
}

// Whether the full view has the form of the type.
bool HasFullForm(const KwClipboard& board, TransferType type) {
    switch (type) {
    case kText:
    case kUnicode:
        return board.hasText() || board.hasFileList();
    case kStyles:
    case kStyledText:
    case kRtfText:
    case kHtmlText:
        return board.hasRichText();
    case kImage:
        return board.hasImage();
    case kFiles:
        return board.hasFileList();
    case kPrivate:
        return board.hasPrivateData();
    case kRawHtml:
        return board.hasForm(kKwClipboardTypeHtml);
    case kBitmap:
        return board.hasForm(kKwClipboardTypeDibV5) || board.hasForm(kKwClipboardTypeDib);
    case kUnknown:
        return false;
    default:
        return board.hasForm(RawTypeOf(type));
    }
}

// The form of the type as a script value; false when the board cannot give it.
bool CopyForm(const KwClipboard& board, TransferType type, KwValueRef& r_value) {
    KwStringRef string = nullptr;
    KwDataRef data = nullptr;
    KwArrayRef array = nullptr;
    bool copied = false;
    switch (type) {
    case kText:
        copied = board.copyAsText(string);
        break;
    case kUnicode:
        if (board.copyAsText(string)) {
            copied = KwStringEncode(string, kKwStringEncodingUTF16, false, data);
            KwValueRelease(string);
            string = nullptr;
        }
        break;
    case kStyles:
        copied = KwClipboardCopyAsStyledText(board, data);
        break;
    case kStyledText:
        copied = KwClipboardCopyAsStyledTextArray(board, array);
        break;
    case kRtfText:
        copied = KwClipboardCopyAsRtfText(board, string);
        break;
    case kHtmlText:
        copied = KwClipboardCopyAsHtmlText(board, string);
        break;
    case kImage:
        copied = board.copyAsImage(data);
        break;
    case kFiles:
        copied = board.copyAsFileList(string);
        break;
    case kPrivate:
        return board.copyPrivateData(r_value);
    case kRawHtml:
        copied = board.copyAsHtml(string);
        break;
    case kBitmap:
        copied = board.copyAsBitmap(data);
        break;
    case kUnknown:
        return false;
    default:
        copied = board.copyForm(RawTypeOf(type), data);
        break;
    }
    if (copied)
        r_value = string != nullptr ? KwValueRef(string)
                  : data != nullptr ? KwValueRef(data)
                                    : KwValueRef(array);
    return copied;
}

// Adds the value as the form of the type. Text, HTML and file lists are strings, styled text an
// array (anything else counts as the empty one), every other form data.
bool AddForm(KwExecContext& ctxt, KwClipboard& board, TransferType type, KwValueRef value) {
    KwStringRef string = nullptr;
    KwDataRef data = nullptr;
    bool added = false;
    switch (type) {
    case kText:
        added = ctxt.convertToString(value, string) && board.addText(string);
        break;
    case kUnicode:
        if (ctxt.convertToData(value, data) &&
            KwStringDecode(data, kKwStringEncodingUTF16, false, string))
            added = board.addText(string);
        break;
    case kStyles:
        added = ctxt.convertToData(value, data) && KwClipboardAddStyledText(board, data);
        break;
    case kStyledText: {
        KwArrayRef array = nullptr;
        if (!ctxt.convertToArray(value, array)) {
            ctxt.setStatus(kKwExecStatusNormal);
            array = KwValueRetain(kKwEmptyArray);
        }
        added = KwClipboardAddStyledTextArray(board, ctxt, array);
        KwValueRelease(array);
        break;
    }
    case kRtfText:
        added = ctxt.convertToString(value, string) && KwClipboardAddRtfText(board, string);
        break;
    case kHtmlText:
        added = ctxt.convertToString(value, string) && KwClipboardAddHtmlText(board, string);
        break;
    case kImage:
        added = ctxt.convertToData(value, data) && board.addImage(data);
        break;
    case kBitmap:
        added = ctxt.convertToData(value, data) && board.addBitmap(data);
        break;
    case kFiles:
        added = ctxt.convertToString(value, string) && board.addFileList(string);
        break;
    case kPrivate:
        added = ctxt.convertToData(value, data) && board.setPrivateData(data);
        break;
    case kRawHtml:
        added = ctxt.convertToString(value, string) && board.addHtml(string);
        break;
    case kUnknown:
        return false;
    default:
        added = ctxt.convertToData(value, data) && board.addForm(RawTypeOf(type), data);
        break;
    }
    if (string != nullptr)
        KwValueRelease(string);
    if (data != nullptr)
        KwValueRelease(data);
    return added;
}

bool Answer(const std::string& text, KwStringRef& r_value) {
    return KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(text.data()),
                                   uindex_t(text.size()), kKwStringEncodingUTF8, false, r_value);
}

void AppendLine(std::string& x_list, const char* line) {
    if (!x_list.empty())
        x_list += '\n';
    x_list += line;
}

std::string PlainKeys(const KwClipboard& board) {
    switch (KindOf(board)) {
    case kObjects:
        return "objects";
    case kFiles:
        return "files\ntext";
    case kImage:
        return "image";
    case kPrivate:
        return "private";
    case kText:
        return "text\nunicode\nstyles\nrtf\nhtml";
    default:
        return {};
    }
}

std::string FullKeys(const KwClipboard& board) {
    std::string keys;
    if (board.hasTextual())
        AppendLine(keys, "text");
    if (board.hasRichText())
        for (const char* key : {"rtftext", "htmltext", "styles", "styledtext"})
            AppendLine(keys, key);
    for (TransferType type : {kImage, kPng, kGif, kJpeg, kBitmap, kMetafile, kEnhancedMetafile,
                              kRawRtf, kRawHtml, kObjects, kFiles, kPrivate})
        if (HasFullForm(board, type))
            for (const KeyRow& row : kFullKeys)
                if (row.type == type) {
                    AppendLine(keys, row.name);
                    break;
                }
    return keys;
}

bool RawKeys(KwClipboard& board, KwStringRef& r_value) {
    KwRawClipboard* raw = board.getRawClipboard();
    KwStringRef lines = nullptr;
    if (!KwStringCreateMutable(0, lines))
        return false;
    bool made = true;
    KwRawClipboardItem* item = raw->getItemCount() != 0 ? raw->getItemAtIndex(0) : nullptr;
    for (uint32_t i = 0; made && item != nullptr && i < item->getCount(); i++)
        made = (i == 0 || KwStringAppendNativeChar(lines, '\n')) &&
               KwStringAppend(lines, item->fetchNameAt(i));
    if (made)
        return KwStringCopyAndRelease(lines, r_value);
    KwValueRelease(lines);
    return false;
}

// Raw access needs the script's lock; false with error 876 otherwise.
bool CheckRawLock(KwExecContext& ctxt, const KwClipboard& board) {
    if (board.isLocked() && (&board != Kwclipboard || Kwclipboardscriptlocks != 0))
        return true;
    ctxt.throwError(kKwExecErrorClipboardNotLocked);
    return false;
}

// The name's string, the empty name counting as none.
KwStringRef KeyString(KwNameRef key) {
    return key != nullptr && !KwNameIsEmpty(key) ? KwNameGetString(key) : nullptr;
}

void GetPlain(KwExecContext& ctxt, KwClipboard& board, KwStringRef key, KwValueRef& r_value) {
    if (!board.lock()) {
        board.unlock();
        r_value = KwValueRetain(kKwEmptyData);
        ctxt.setTheResultToCString("unable to query clipboard");
        return;
    }
    TransferType type = key != nullptr ? TypeOfKey(kPlainKeys, key) : kText;
    TransferType kind = KindOf(board);
    bool available = type == kind || (kind == kFiles && type == kText) ||
                     (kind == kText && type >= kUnicode && type <= kHtmlText);
    if (!available || !CopyForm(board, type, r_value)) {
        r_value = KwValueRetain(kKwEmptyData);
        ctxt.setTheResultToCString("format not available");
    }
    board.unlock();
}

void SetPlain(KwExecContext& ctxt, KwClipboard& board, KwStringRef key, KwValueRef value) {
    bool locked = board.lock();
    board.clear();
    TransferType type = key != nullptr ? TypeOfKey(kPlainKeys, key) : kText;
    bool added = type == kUnknown || AddForm(ctxt, board, type, value);
    board.unlock();
    if ((!locked || !added) && !ctxt.hasError())
        ctxt.throwError(kKwExecErrorClipboardFormat);
}

void GetFull(KwExecContext& ctxt, KwClipboard& board, KwStringRef key, KwValueRef& r_value) {
    board.lock();
    bool copied = key != nullptr && CopyForm(board, TypeOfKey(kFullKeys, key), r_value);
    board.unlock();
    if (!copied)
        ctxt.throwError(kKwExecErrorClipboardFormat);
}

// Every element under its key, in the array's order; a failure empties the board again.
template <typename AddOne>
void SetWhole(KwExecContext& ctxt, KwClipboard& board, KwValueRef value, AddOne add_one) {
    KwArrayRef array = nullptr;
    if (!ctxt.convertToArray(value, array)) {
        ctxt.throwError(kKwExecErrorClipboardFormat);
        return;
    }
    board.lock();
    board.clear();
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef element;
    bool added = true;
    while (added && KwArrayIterate(array, iterator, key, element))
        added = add_one(KwNameGetString(key), element) && !ctxt.hasError();
    bool failed = KwArrayIterationFailed(iterator);
    if (!added || failed)
        board.clear();
    board.unlock();
    KwValueRelease(array);
    if (failed)
        ctxt.setStatus(kKwExecStatusError);
    else if (!added && !ctxt.hasError())
        ctxt.throwError(kKwExecErrorClipboardFormat);
}

bool SetFullForm(KwExecContext& ctxt, KwClipboard& board, KwStringRef key, KwValueRef value) {
    board.lock();
    board.releaseExternalContents();
    bool added = AddForm(ctxt, board, TypeOfKey(kFullKeys, key), value);
    board.unlock();
    return added;
}

// The value's bytes stored under the format name in the first item, made when there is none.
bool SetRawForm(KwExecContext& ctxt, KwClipboard& board, KwStringRef name, KwValueRef value) {
    KwRawClipboard* raw = board.getRawClipboard();
    if (raw->isExternal()) {
        ctxt.throwError(kKwExecErrorClipboardExternal);
        return false;
    }
    KwRawClipboardItem* item = raw->getItemCount() != 0 ? raw->getItemAtIndex(0) : nullptr;
    if (item == nullptr) {
        item = raw->createItem();
        if (item == nullptr || !raw->addItem(item)) {
            ctxt.throwError(kKwExecErrorClipboardNewItem);
            return false;
        }
    }
    KwDataRef data = nullptr;
    bool stored = ctxt.convertToData(value, data) && item->add(name, data);
    if (data != nullptr)
        KwValueRelease(data);
    if (!stored) {
        ctxt.throwError(kKwExecErrorClipboardFormat);
        return false;
    }
    board.markModified();
    return true;
}

} // namespace

void KwPasteboardEvalClipboard(KwExecContext& ctxt, KwStringRef& r_value) {
    static const char* const kKindNames[] = {"empty", "text", "", "", "", "", "",
                                             "image", "files", "private", "objects"};
    if (Kwclipboard == nullptr || !Kwclipboard->lock()) {
        if (Kwclipboard != nullptr)
            Kwclipboard->unlock();
        r_value = KwValueRetain(kKwEmptyString);
        ctxt.setTheResultToCString("unable to access clipboard");
        return;
    }
    Answer(kKindNames[KindOf(*Kwclipboard)], r_value);
    Kwclipboard->unlock();
}

void KwPasteboardEvalKeys(KwExecContext& ctxt, KwClipboard* board, KwPasteboardView view,
                          KwStringRef& r_value) {
    if (board == nullptr) {
        r_value = KwValueRetain(kKwEmptyString);
        ctxt.setTheResultToCString("unable to query clipboard");
        return;
    }
    if (view == KwPasteboardView::kRaw) {
        if (CheckRawLock(ctxt, *board) && !RawKeys(*board, r_value))
            ctxt.throwError(kKwExecErrorClipboardFormat);
        return;
    }
    board->lock();
    if (!Answer(view == KwPasteboardView::kPlain ? PlainKeys(*board) : FullKeys(*board), r_value)) {
        r_value = KwValueRetain(kKwEmptyString);
        ctxt.setTheResultToCString("unable to query clipboard");
    }
    board->unlock();
}

void KwPasteboardEvalIsAmongTheKeysOf(KwExecContext& ctxt, KwClipboard* board,
                                      KwPasteboardView view, KwStringRef key, bool& r_result) {
    r_result = false;
    if (board == nullptr)
        return;
    if (view == KwPasteboardView::kRaw) {
        if (!CheckRawLock(ctxt, *board))
            return;
        KwRawClipboard* raw = board->getRawClipboard();
        r_result = raw->getItemCount() != 0 && raw->getItemAtIndex(0)->fetchBytes(key) != nullptr;
        return;
    }
    board->lock();
    TransferType type = TypeOfKey(view, key);
    if (view == KwPasteboardView::kFull) {
        r_result = HasFullForm(*board, type);
    } else {
        TransferType kind = KindOf(*board);
        r_result = type != kUnknown && kind != kUnknown &&
                   (type == kind || (kind == kFiles && type == kText) ||
                    (kind == kText && type >= kUnicode && type <= kHtmlText));
    }
    board->unlock();
}

void KwPasteboardGetData(KwExecContext& ctxt, KwClipboard* board, KwPasteboardView view,
                         KwNameRef key, KwValueRef& r_value) {
    KwStringRef name = KeyString(key);
    if (board == nullptr) {
        ctxt.throwError(kKwExecErrorClipboardFormat);
        return;
    }
    switch (view) {
    case KwPasteboardView::kPlain:
        GetPlain(ctxt, *board, name, r_value);
        return;
    case KwPasteboardView::kFull:
        GetFull(ctxt, *board, name, r_value);
        return;
    case KwPasteboardView::kRaw: {
        if (!CheckRawLock(ctxt, *board))
            return;
        KwRawClipboard* raw = board->getRawClipboard();
        KwDataRef bytes = name != nullptr && raw->getItemCount() != 0
                              ? raw->getItemAtIndex(0)->fetchBytes(name)
                              : nullptr;
        if (bytes == nullptr)
            ctxt.throwError(kKwExecErrorClipboardFormat);
        else
            r_value = KwValueRetain(bytes);
        return;
    }
    }
}

void KwPasteboardSetData(KwExecContext& ctxt, KwClipboard* board, KwPasteboardView view,
                         KwNameRef key, KwValueRef value) {
    KwStringRef name = KeyString(key);
    if (board == nullptr) {
        ctxt.throwError(kKwExecErrorClipboardFormat);
        return;
    }
    switch (view) {
    case KwPasteboardView::kPlain:
        SetPlain(ctxt, *board, name, value);
        return;
    case KwPasteboardView::kFull:
        if (name == nullptr)
            SetWhole(ctxt, *board, value, [&](KwStringRef element_key, KwValueRef element) {
                return AddForm(ctxt, *board, TypeOfKey(kFullKeys, element_key), element);
            });
        else if (!SetFullForm(ctxt, *board, name, value) && !ctxt.hasError())
            ctxt.throwError(kKwExecErrorClipboardFormat);
        return;
    case KwPasteboardView::kRaw:
        if (!CheckRawLock(ctxt, *board))
            return;
        if (name == nullptr)
            SetWhole(ctxt, *board, value, [&](KwStringRef element_key, KwValueRef element) {
                return SetRawForm(ctxt, *board, element_key, element);
            });
        else
            SetRawForm(ctxt, *board, name, value);
        return;
    }
}

// --- the drag and drop in progress ---

namespace {
void LongIdOf(KwObject* object, KwStringRef& r_value) {
    if (object == nullptr || !object->getNameForm(kKwNameFormLongId, r_value))
        r_value = KwValueRetain(kKwEmptyString);
}
} // namespace

void KwPasteboardEvalDragSource(KwExecContext&, KwStringRef& r_value) {
    LongIdOf(Kwdragsource.getObject(), r_value);
}

void KwPasteboardEvalDragDestination(KwExecContext&, KwStringRef& r_value) {
    LongIdOf(Kwdragdestination.getObject(), r_value);
}

void KwPasteboardEvalDropChunk(KwExecContext&, KwStringRef& r_value) {
    if (!KwInterfaceDescribeCaretChunk(Kwdropfield.getObject(), Kwdropchar, r_value))
        r_value = KwValueRetain(kKwEmptyString);
}

// --- the property rows ---

namespace {
enum : uint32_t {
    kPropertyAcceptDrop = 116,
    kPropertyAllowableDragActions = 117,
    kPropertyDragData = 118,
    kPropertyDragAction = 120,
    kPropertyDragImage = 121,
    kPropertyDragImageOffset = 122,
    kPropertyClipboardData = 123,
    kPropertyRawClipboardData = 732,
    kPropertyRawDragData = 733,
    kPropertyFullClipboardData = 734,
    kPropertyFullDragData = 735,
};

constexpr KwEnumTypeRow kDragActionRows[] = {
    {"none", 0, false}, {"move", 1, false}, {"copy", 2, false}, {"link", 4, false}};
constexpr KwEnumTypeInfo kDragActionType = {"Pasteboard.DragAction", 4, kDragActionRows};
constexpr KwSetTypeRow kAllowableRows[] = {{"move", 0}, {"copy", 1}, {"link", 2}};
constexpr KwSetTypeRecord kAllowableType = {"Pasteboard.AllowableDragActions", 3, kAllowableRows};

template <KwClipboard** board, KwPasteboardView view>
void GetBoardData(KwExecContext& ctxt, const void* key, KwValueRef& r_value) {
    KwPasteboardGetData(ctxt, *board, view, static_cast<KwNameRef>(const_cast<void*>(key)),
                        r_value);
}
template <KwClipboard** board, KwPasteboardView view>
void SetBoardData(KwExecContext& ctxt, const void* key, KwValueRef value) {
    KwPasteboardSetData(ctxt, *board, view, static_cast<KwNameRef>(const_cast<void*>(key)), value);
}

void GetAcceptDrop(KwExecContext&, const void*, bool& r_value) {
    r_value = Kwdragaction != 0;
}
void SetAcceptDrop(KwExecContext&, const void*, bool value) {
    Kwdragaction = value ? 2 : 0;
}
void GetDragAction(KwExecContext&, const void*, int32_t& r_value) {
    r_value = int32_t(Kwdragaction);
}
void SetDragAction(KwExecContext&, const void*, int32_t value) {
    Kwdragaction = uint32_t(value);
}
void GetAllowableDragActions(KwExecContext&, const void*, uint32_t& r_value) {
    r_value = Kwallowabledragactions;
}
void SetAllowableDragActions(KwExecContext&, const void*, uint32_t value) {
    Kwallowabledragactions = value;
}
// The offset reads only while a drag image is set.
void GetDragImageOffset(KwExecContext&, const void*, KwValueRef& r_value) {
    std::string text;
    if (Kwdragimage != 0)
        text = std::to_string(Kwdragimageoffset.x) + "," + std::to_string(Kwdragimageoffset.y);
    KwStringRef string = nullptr;
    r_value = Answer(text, string) ? KwValueRef(string) : KwValueRetain(kKwEmptyString);
}
void SetDragImageOffset(KwExecContext& ctxt, const void*, KwValueRef value) {
    KwStringRef text = nullptr;
    bool empty = ctxt.convertToString(value, text) && KwStringIsEmpty(text);
    if (text != nullptr)
        KwValueRelease(text);
    KwPoint point;
    if (!empty && ctxt.convertToPoint(value, point))
        Kwdragimageoffset = point;
}

constexpr KwPropertyInfo Row(uint32_t id, KwPropertyType type, const void* type_info,
                             KwPropertyAccessor getter, KwPropertyAccessor setter,
                             bool keyed = false) {
    return {id, false, type, type_info, getter, setter, false, keyed, 0};
}

template <uint32_t id, KwClipboard** board, KwPasteboardView view>
constexpr KwPropertyInfo BoardRow(bool keyed) {
    return Row(id, kKwPropertyTypeAny, nullptr, KwPropertyAccess(GetBoardData<board, view>),
               KwPropertyAccess(SetBoardData<board, view>), keyed);
}

#define KW_BOARD_ROWS(id, board, view)                                                             \
    BoardRow<id, &board, KwPasteboardView::view>(false),                                          \
        BoardRow<id, &board, KwPasteboardView::view>(true)
const KwPropertyInfo kPasteboardProperties[] = {
    Row(kPropertyAcceptDrop, kKwPropertyTypeBool, nullptr, KwPropertyAccess(GetAcceptDrop),
        KwPropertyAccess(SetAcceptDrop)),
    Row(kPropertyAllowableDragActions, kKwPropertyTypeSet, &kAllowableType,
        KwPropertyAccess(GetAllowableDragActions), KwPropertyAccess(SetAllowableDragActions)),
    KW_BOARD_ROWS(kPropertyDragData, Kwdragboard, kPlain),
    Row(kPropertyDragAction, kKwPropertyTypeEnum, &kDragActionType,
        KwPropertyAccess(GetDragAction), KwPropertyAccess(SetDragAction)),
    KwGlobalPropertyRow(kPropertyDragImage, kKwPropertyTypeUInt32,
                        KwPropertyAccess(KwGlobalNumberGet<&Kwdragimage>),
                        KwPropertyAccess(KwGlobalNumberSet<&Kwdragimage>)),
    Row(kPropertyDragImageOffset, kKwPropertyTypeAny, nullptr,
        KwPropertyAccess(GetDragImageOffset), KwPropertyAccess(SetDragImageOffset)),
    KW_BOARD_ROWS(kPropertyClipboardData, Kwclipboard, kPlain),
    KW_BOARD_ROWS(kPropertyRawClipboardData, Kwclipboard, kRaw),
    KW_BOARD_ROWS(kPropertyRawDragData, Kwdragboard, kRaw),
    KW_BOARD_ROWS(kPropertyFullClipboardData, Kwclipboard, kFull),
    KW_BOARD_ROWS(kPropertyFullDragData, Kwdragboard, kFull),
};
#undef KW_BOARD_ROWS
} // namespace

const KwPropertyInfo* KwPasteboardPropertyInfoLookup(uint32_t property, bool effective,
                                                     bool keyed) {
    return KwGlobalPropertyRowFind(kPasteboardProperties, property, effective, keyed);
}

bool KwPasteboardOfProperty(uint32_t property, KwClipboard*& r_board, KwPasteboardView& r_view) {
    struct Board {
        uint32_t property;
        KwClipboard** board;
        KwPasteboardView view;
    };
    static const Board kBoards[] = {
        {kPropertyDragData, &Kwdragboard, KwPasteboardView::kPlain},
        {kPropertyClipboardData, &Kwclipboard, KwPasteboardView::kPlain},
        {kPropertyRawClipboardData, &Kwclipboard, KwPasteboardView::kRaw},
        {kPropertyRawDragData, &Kwdragboard, KwPasteboardView::kRaw},
        {kPropertyFullClipboardData, &Kwclipboard, KwPasteboardView::kFull},
        {kPropertyFullDragData, &Kwdragboard, KwPasteboardView::kFull},
    };
    for (const Board& board : kBoards)
        if (board.property == property) {
            r_board = *board.board;
            r_view = board.view;
            return true;
        }
    return false;
}

// --- copy and cut ---

namespace {
void CopyOrCutText(KwExecContext& ctxt, KwObject* object, int32_t start, int32_t end, bool cut) {
    KwField* field = KwFieldFromObject(object);
    if (field == nullptr || !field->copyRangeToClipboard(start, end, cut))
        ctxt.setTheResultToCString("unable to write to clipboard");
}
} // namespace

void KwPasteboardExecCopyTextToClipboard(KwExecContext& ctxt, KwObject* field, int32_t start,
                                         int32_t end) {
    CopyOrCutText(ctxt, field, start, end, false);
}

void KwPasteboardExecCutTextToClipboard(KwExecContext& ctxt, KwObject* field, int32_t start,
                                        int32_t end) {
    CopyOrCutText(ctxt, field, start, end, true);
}
