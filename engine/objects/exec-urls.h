// The Network module's URL side: the engine reads, writes and deletes local URLs itself ("file:",
// "binfile:", "resfile:") and hands every other well-formed URL to scripts as a message ("getURL",
// "putURL", "postURL", "deleteURL", "loadURL", "unloadURL", "getURLStatus", "getCachedURLs"),
// sent to the object whose handler runs, so that a library can speak the protocols.
#pragma once

#include "foundation.h"

class KwExecContext;

// The contents of the URL (never null: empty at worst). A URL that is no URL leaves
// "invalid URL: <url>" in the result; a file that cannot be read leaves the file error.
void KwNetworkEvalUrlAsContainer(KwExecContext& ctxt, KwStringRef url, KwValueRef& r_value);
// Stores the value as the URL's contents: into it, or before or after what it holds
// (prepositions 7, 4 and 1).
void KwNetworkExecPutIntoUrl(KwExecContext& ctxt, uint32_t preposition, KwValueRef value,
                             KwStringRef url);
// Deletes the file a "file:" or "binfile:" URL names; any other well-formed URL is handed to
// scripts as "deleteURL".
void KwNetworkExecDeleteUrl(KwExecContext& ctxt, KwStringRef url);
// "invalid URL: <url>" in the result for a URL that is none; otherwise sends "postURL" with the
// data and the URL, then puts the URL result into it.
void KwNetworkExecPostToUrl(KwExecContext& ctxt, KwValueRef data, KwStringRef url);
// Send "loadURL" with the URL and the message, and "unloadURL" with the URL.
void KwNetworkExecLoadUrl(KwExecContext& ctxt, KwStringRef url, KwNameRef message);
void KwNetworkExecUnloadUrl(KwExecContext& ctxt, KwStringRef url);
// Send "getCachedURLs", and "getURLStatus" with the URL, and answer the result they leave.
void KwNetworkEvalCachedUrls(KwExecContext& ctxt, KwStringRef& r_list);
void KwNetworkEvalUrlStatus(KwExecContext& ctxt, KwStringRef url, KwStringRef& r_status);
// "urlResponse": the URL result as a string.
void KwNetworkGetUrlResponse(KwExecContext& ctxt, KwStringRef& r_response);
