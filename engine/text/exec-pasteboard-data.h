// The Pasteboard module's data: the clipboard and the drag board read and written by scripts in
// three views (plain by a few key names, full by every form, raw by the platform's format
// names), their key lists and membership tests, the "clipboard" function, and the global
// properties of the drag and drop in progress.
#pragma once

#include "exec/exec-property-types.h"
#include "foundation.h"

class KwClipboard;
class KwExecContext;
class KwObject;

enum class KwPasteboardView { kPlain, kFull, kRaw };

// The board and view of the property ids "dragdata" (118), "clipboarddata" (123),
// "rawclipboarddata" (732), "rawdragdata" (733), "fullclipboarddata" (734) and "fulldragdata"
// (735); false for any other id.
bool KwPasteboardOfProperty(uint32_t property, KwClipboard*& r_board, KwPasteboardView& r_view);

// The kind of the clipboard's contents: "objects", "files", "text", "image", "private" or
// "empty"; empty with "unable to access clipboard" in the result when it cannot be locked.
void KwPasteboardEvalClipboard(KwExecContext& ctxt, KwStringRef& r_value);
// The keys of the board's view, one a line (the raw view only under lock clipboard: 876).
void KwPasteboardEvalKeys(KwExecContext& ctxt, KwClipboard* board, KwPasteboardView view,
                          KwStringRef& r_value);
// Whether the key is among the keys of the board's view.
void KwPasteboardEvalIsAmongTheKeysOf(KwExecContext& ctxt, KwClipboard* board,
                                      KwPasteboardView view, KwStringRef key, bool& r_result);

// The data of a view by key (null or empty: the plain view's "text"; the whole full and raw
// views cannot be read), and set by key or, given no key, as a whole.
void KwPasteboardGetData(KwExecContext& ctxt, KwClipboard* board, KwPasteboardView view,
                         KwNameRef key, KwValueRef& r_value);
void KwPasteboardSetData(KwExecContext& ctxt, KwClipboard* board, KwPasteboardView view,
                         KwNameRef key, KwValueRef value);

// The drag source, the drag destination (long ids while they exist, else empty) and the drop
// chunk (the drop field's chunk of the drop position, else empty).
void KwPasteboardEvalDragSource(KwExecContext& ctxt, KwStringRef& r_value);
void KwPasteboardEvalDragDestination(KwExecContext& ctxt, KwStringRef& r_value);
void KwPasteboardEvalDropChunk(KwExecContext& ctxt, KwStringRef& r_value);

// The field's text of [start, end) copied (cut) to the clipboard as styled text.
void KwPasteboardExecCopyTextToClipboard(KwExecContext& ctxt, KwObject* field, int32_t start,
                                         int32_t end);
void KwPasteboardExecCutTextToClipboard(KwExecContext& ctxt, KwObject* field, int32_t start,
                                        int32_t end);

// The rows of the board properties and the drag and drop properties.
const KwPropertyInfo* KwPasteboardPropertyInfoLookup(uint32_t property, bool effective,
                                                     bool keyed);
