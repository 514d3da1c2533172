// The Network module's URL container over the system's whole-file reads and writes and the
// URL messages.
#include "objects/exec-urls.h"

#include "base/exec-errors.h"
#include "base/startup-globals.h"
#include "exec/exec-context.h"
#include "exec/exec-files.h"
#include "exec/url-forms.h"
#include "objects/interface-state.h"
#include "objects/object.h"
#include "script/parameter.h"
#include "script/variable.h"
#include "system/system-files.h"
#include "system/system-settings.h"

namespace {

// Any other preposition, such as 7 for into, replaces the contents.
constexpr uint32_t kPrepositionAfter = 1;
constexpr uint32_t kPrepositionBefore = 4;

void SetInvalidUrl(KwExecContext& ctxt, KwStringRef url) {
    KwStringRef text;
    if (KwStringFormat(text, "invalid URL: %@", url)) {
        ctxt.setTheResultToValue(text);
        KwValueRelease(text);
    }
}

// The path runs from start to the end of the URL, and on true the caller releases it. On false the
// error has already been raised.
bool PathAfter(KwExecContext& ctxt, KwStringRef url, uindex_t start, KwStringRef& r_path) {
    if (KwStringCopySubstring(url, start, KwStringGetLength(url) - start, r_path))
        return true;
    ctxt.throwError(kKwExecErrorOutOfMemory);
    return false;
}

// Sends a URL message to the running object, also while messages are locked: a library answers
// these for the engine. An error in its handler is the script's error.
void SendUrlMessage(KwExecContext& ctxt, KwNameRef message, KwValueRef first, KwValueRef second,
                    bool change_default) {
    KwObject* object = ctxt.getObject();
    if (object == nullptr)
        return;
    KwParameter parameters[2];
    parameters[0].setValueRef(first);
    if (second != nullptr) {
        parameters[1].setValueRef(second);
        parameters[0].setNext(&parameters[1]);
    }
    // The old value is put back rather than true, so a send made while messages were unlocked
    // leaves them unlocked.
    bool locked = Kwlockmessages;
    Kwlockmessages = false;
    KwExecStatus status = object->message(message, &parameters[0], change_default);
    Kwlockmessages = locked;
    // The parameters are elements of a local array and parameters[1] is destroyed first, so the
    // first must not still point to it.
    parameters[0].setNext(nullptr);
    if (status == kKwExecStatusError)
        ctxt.setStatus(kKwExecStatusError);
}

// r_value has to be null on entry, since a refused scheme or refused disk access returns without
// setting it. A "file:" URL yields a string, a "binfile:" URL yields data.
void FetchLocal(KwExecContext& ctxt, KwUrlScheme scheme, KwStringRef path, KwValueRef& r_value) {
    if (scheme == KwUrlScheme::kResFile) {
        ctxt.setTheResultToCString("not supported");
        return;
    }
    if (!ctxt.ensureDiskAccessIsAllowed())
        return;
    bool loaded;
    if (scheme == KwUrlScheme::kFile) {
        KwStringRef text = nullptr;
        loaded = KwS_loadtextfile(path, text);
        r_value = text;
    } else {
        KwDataRef data = nullptr;
        loaded = KwS_loadbinaryfile(path, data);
        r_value = data;
    }
    // Set after a good load as well as a failed one, so no older text stays in the result.
    ctxt.setTheResultToCString(KwSystemResultText());
    // Whatever a failed load left behind is dropped, and the null tells the caller to give empty
    // instead.
    if (!loaded && r_value != nullptr) {
        KwValueRelease(r_value);
        r_value = nullptr;
    }
}

// The value is converted before the file is touched, so a failed conversion leaves the old
// contents on disk. How the save went is told only in the result.
void StoreLocal(KwExecContext& ctxt, KwUrlScheme scheme, KwStringRef path, KwValueRef value) {
    if (scheme == KwUrlScheme::kResFile) {
        ctxt.setTheResultToCString("not supported");
        return;
    }
    if (!ctxt.ensureDiskAccessIsAllowed())
        return;
    if (scheme == KwUrlScheme::kFile) {
        KwStringRef text;
        if (!ctxt.convertToString(value, text))
            return;
        KwS_savetextfile(path, text);
        KwValueRelease(text);
    } else {
        KwDataRef data;
        if (!ctxt.convertToData(value, data))
            return;
        KwS_savebinaryfile(path, data);
        KwValueRelease(data);
    }
    ctxt.setTheResultToCString(KwSystemResultText());
}

// The new contents of a put before or after: strings join as strings, anything else as bytes.
bool Joined(KwExecContext& ctxt, uint32_t preposition, KwValueRef value, KwValueRef current,
            KwValueRef& r_joined) {
    // Contents read from a "binfile:" URL arrive as data, so even a string put after them is
    // joined as bytes.
    bool strings = KwValueGetTypeCode(value) == kKwValueTypeCodeString &&
                   KwValueGetTypeCode(current) == kKwValueTypeCodeString;
    // With "a" stored, putting "b" before it gives "ba" and after it gives "ab".
    KwValueRef first = preposition == kPrepositionBefore ? value : current;
    KwValueRef second = preposition == kPrepositionBefore ? current : value;
    if (strings) {
        KwStringRef joined;
        if (!KwStringFormat(joined, "%@%@", first, second))
            return false;
        r_joined = joined;
        return true;
    }
    KwDataRef first_data, second_data;
    if (!ctxt.convertToData(first, first_data))
        return false;
    if (!ctxt.convertToData(second, second_data)) {
        KwValueRelease(first_data);
        return false;
    }
    KwDataRef joined;
    bool made = KwDataCreateWithData(joined, first_data, second_data);
    KwValueRelease(first_data);
    KwValueRelease(second_data);
    r_joined = joined;
    return made;
}

} // namespace

// Local schemes are read here. Any other well-formed URL goes out as "getURL", and the answer is
// then picked up from Kwurlresult. The caller owns the value and has to release it.
void KwNetworkEvalUrlAsContainer(KwExecContext& ctxt, KwStringRef url, KwValueRef& r_value) {
    r_value = nullptr;
    uindex_t start;
    KwUrlScheme scheme = KwUrlLocalScheme(url, true, start);
    if (scheme != KwUrlScheme::kOther) {
        KwStringRef path;
        if (PathAfter(ctxt, url, start, path)) {
            FetchLocal(ctxt, scheme, path, r_value);
            KwValueRelease(path);
        }
    } else if (KwUrlIsWellFormed(url)) {
        SendUrlMessage(ctxt, KwNAME("getURL"), url, nullptr, true);
        if (Kwurlresult != nullptr && Kwurlresult->copyValueRef(r_value) &&
            KwValueGetTypeCode(r_value) == kKwValueTypeCodeNull) {
            KwValueRelease(r_value); // nothing was fetched
            r_value = nullptr;
        }
    } else {
        SetInvalidUrl(ctxt, url);
    }
    // The failures above all end here, so callers can use and release the value without a null
    // test.
    if (r_value == nullptr)
        r_value = KwValueRetain(kKwEmptyString);
}

void KwNetworkExecPutIntoUrl(KwExecContext& ctxt, uint32_t preposition, KwValueRef value,
                             KwStringRef url) {
    // stored holds one reference of its own: to the value itself for into, to the joined contents
    // for before and after.
    KwValueRef stored = KwValueRetain(value);
    if (preposition == kPrepositionBefore || preposition == kPrepositionAfter) {
        KwValueRef current;
        KwNetworkEvalUrlAsContainer(ctxt, url, current);
        KwValueRelease(stored);
        stored = nullptr;
        // An error raised while fetching stops the put, so the URL is not overwritten with
        // contents that lack the old part.
        bool joined = !ctxt.hasError() && Joined(ctxt, preposition, value, current, stored);
        KwValueRelease(current);
        if (!joined) {
            // The fetch or a conversion may have raised its own error already, which must not be
            // replaced by this one.
            if (!ctxt.hasError())
                ctxt.throwError(kKwExecErrorOutOfMemory);
            return;
        }
    }
    // Has to follow the fetch above, which may have left a file error or other text in the result.
    ctxt.setTheResultToEmpty();
    uindex_t start;
    KwUrlScheme scheme = KwUrlLocalScheme(url, false, start);
    if (scheme != KwUrlScheme::kOther) {
        KwStringRef path;
        if (PathAfter(ctxt, url, start, path)) {
            StoreLocal(ctxt, scheme, path, stored);
            KwValueRelease(path);
        }
    } else if (KwUrlIsWellFormed(url)) {
        // "putURL" carries the value first and the URL second.
        SendUrlMessage(ctxt, KwNAME("putURL"), stored, url, false);
    } else {
        SetInvalidUrl(ctxt, url);
    }
    KwValueRelease(stored);
}

void KwNetworkExecDeleteUrl(KwExecContext& ctxt, KwStringRef url) {
    // Emptied first, so that afterwards the result speaks of this deletion only.
    ctxt.setTheResultToEmpty();
    uindex_t start;
    KwUrlScheme scheme = KwUrlLocalScheme(url, false, start);
    if (scheme == KwUrlScheme::kResFile) {
        ctxt.setTheResultToCString("not supported");
    } else if (scheme != KwUrlScheme::kOther) {
        KwStringRef path;
        if (PathAfter(ctxt, url, start, path)) {
            KwFilesExecDeleteFile(ctxt, path);
            KwValueRelease(path);
        }
    } else if (KwUrlIsWellFormed(url)) {
        SendUrlMessage(ctxt, KwNAME("deleteURL"), url, nullptr, false);
    } else {
        SetInvalidUrl(ctxt, url);
    }
}
