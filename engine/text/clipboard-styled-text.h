// The clipboard's styled-text forms: a styled-text pickle offered with the RTF, HTML and plain
// text made from it, and every rich form read back as styled text.
#pragma once

#include "foundation.h"

class KwClipboard;
class KwExecContext;
class KwField;
class KwParagraph;

// The pickled styled text (the "styles" form), then RTF, HTML and the plain text made from it,
// each only while the previous form was added.
bool KwClipboardAddStyledText(KwClipboard& board, KwDataRef pickle);
// The paragraphs (lent) pickled and added as styled text.
bool KwClipboardAddStyledTextFromParagraphs(KwClipboard& board, KwParagraph* paragraphs);
// A script's styled-text array, RTF text or HTML text, made into styled text first.
bool KwClipboardAddStyledTextArray(KwClipboard& board, KwExecContext& ctxt, KwValueRef array);
bool KwClipboardAddRtfText(KwClipboard& board, KwStringRef rtf);
bool KwClipboardAddHtmlText(KwClipboard& board, KwStringRef html);

// The styled text as a pickle: the styled form, else the raw RTF, else the raw HTML, else the
// plain text made into styled text; false when the board has none of them.
bool KwClipboardCopyAsStyledText(const KwClipboard& board, KwDataRef& r_pickle);
bool KwClipboardCopyAsStyledTextArray(const KwClipboard& board, KwArrayRef& r_array);
bool KwClipboardCopyAsRtfText(const KwClipboard& board, KwStringRef& r_rtf);
bool KwClipboardCopyAsHtmlText(const KwClipboard& board, KwStringRef& r_html);
// The styled text as paragraphs owned by the field (a ring no list holds, the caller's), else
// the plain text made into paragraphs; null when the board has neither.
KwParagraph* KwClipboardCopyAsParagraphs(const KwClipboard& board, KwField* field);

// Lets object pickles read styled text (start-up of the text layer).
void KwClipboardRegisterStyledTextReader();
