// The Legacy module's functions: the machine facts older engines reported, now fixed answers.
#pragma once

#include "foundation.h"

class KwExecContext;
class KwObject;

// Whether a block of that many bytes can be had now (it is given back at once).
void KwLegacyEvalHasMemory(KwExecContext& ctxt, uint32_t bytes, bool& r_available);
// Whether the text reads as a number.
void KwLegacyEvalIsNumber(KwExecContext& ctxt, KwStringRef text, bool& r_number);
// 1000000 each.
void KwLegacyEvalHeapSpace(KwExecContext& ctxt, int32_t& r_bytes);
void KwLegacyEvalStackSpace(KwExecContext& ctxt, int32_t& r_bytes);
// The object's "formattedHeight".
void KwLegacyEvalTextHeightSum(KwExecContext& ctxt, KwObject* object, uint32_t part,
                               int32_t& r_height);
// Empty: this engine has no menus of that kind.
void KwLegacyEvalMenus(KwExecContext& ctxt, KwStringRef& r_menus);
// The name of the object whose menu is being chosen from, or empty.
void KwLegacyEvalMenuObject(KwExecContext& ctxt, KwStringRef& r_name);
// The display's visual class by name ("StaticGray" to "DirectColor"; empty past them), and the
// display vendor's name.
void KwLegacyEvalScreenType(KwExecContext& ctxt, KwNameRef& r_type);
void KwLegacyEvalScreenVendor(KwExecContext& ctxt, KwNameRef& r_vendor);

// Runs the script of a classic menu item (caseless, "Quit HyperCard" runs quit) in the context's
// object; any other item sets the result to "doMenu "<item>" not implemented".
void KwLegacyExecDoMenu(KwExecContext& ctxt, KwStringRef item);
// Hands the script to the build mode's browser, which this engine has not: error 702, status error.
void KwLegacyExecDoInBrowser(KwExecContext& ctxt, KwStringRef script);
