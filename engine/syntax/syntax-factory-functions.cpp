// The function factory: function ids to their node classes.
#include "base/mode-hooks.h"
#include "script/expression.h"
#include "script/operator-ranks.h"
#include "script/placeholder-syntax.h"
#include "syntax/data-functions.h"
#include "syntax/do-command.h"
#include "syntax/file-functions.h"
#include "syntax/font-functions.h"
#include "syntax/interface-functions.h"
#include "syntax/me-function.h"
#include "syntax/message-list-functions.h"
#include "syntax/multimedia-functions.h"
#include "syntax/no-param-functions.h"
#include "syntax/object-functions.h"
#include "syntax/offset-functions.h"
#include "syntax/one-param-functions.h"
#include "syntax/pattern-functions.h"
#include "syntax/registry-functions.h"
#include "syntax/resource-functions.h"
#include "syntax/statistics-functions.h"
#include "syntax/syntax-factories.h"
#include "syntax/target-function.h"
#include "syntax/two-param-functions.h"

namespace {

// fontLanguage and fontSizes share a class, as measureText and measureUnicodeText do.
KwExpression* MakeFontFace(uint32_t id) {
    // Ids 74 (fontLanguage) and 76 (fontSizes) come here. The id is passed on whole, so the class
    // tells the two apart by these numbers and they must not change in the table alone.
    return new (std::nothrow) KwFontFaceFunction(id);
}

// Makes the node for ids 269 and 270, whose rows have the same class name. The id given to the
// constructor is the only thing that differs between the two nodes, so a caller that has just the
// class name cannot tell which function it is.
KwExpression* MakeMeasureText(uint32_t id) {
    return new (std::nothrow) KwMeasureTextFunction(id);
}

// "matchchunk" (id 118) and "matchtext" (id 119) share the class.
KwExpression* MakeMatch(uint32_t id) {
    // The node gets 118 or 119 and tells from it which of the two functions it is.
    return new (std::nothrow) KwMatchFunction(id);
}

// "frontscripts" (id 84) and "backscripts" (id 11) share the class.
KwExpression* MakeScriptList(uint32_t id) {
    // Id 84 gives true, the front scripts, and id 11 gives false, the back scripts. Only 84 is
    // tested, so any other row pointed at this creator would be taken for the back scripts.
    return new (std::nothrow) KwScriptListFunction(id == 84);
}

// The four selected-text functions share a class that tells them apart by the id.
constexpr uint32_t kControlAtScreenLoc = 267;

// Serves ids 266 and 267, which have the same class name. Here the creator turns the id into a
// flag, so the class need not know the numbers, unlike the selected-text functions below, which
// are handed the id.
KwExpression* MakeControlAtLoc(uint32_t id) {
    // Id 267 gives true, for a screen location; id 266 gives false.
    return new (std::nothrow) KwControlAtLocFunction(id == kControlAtScreenLoc);
}

// Serves ids 193, 196, 197 and 198: the chunk, lines, loc and text of the selection. The
// neighbouring ids 194, 195 and 199 also have names that start with "selected", but their rows use
// the family of functions without parameters, and id 192 has a class of its own.
KwExpression* MakeSelectedText(uint32_t id) {
    // The id is the only thing the node is told about its function, so a row moved to another
    // number needs the same change in the class.
    return new (std::nothrow) KwSelectedTextFunction(id);
}

// Sorted by id; synonyms share their id's row. The template words (221-232) name objects in
// chunk expressions and have no class, and no word has id 181 or 256: none of them has a row.
constexpr KwSyntaxClassRow<KwExpression> kKwSyntaxFunctionClasses[] = {
    {1, "KwAbs", KwOneParamFunction::create},
    {2, "KwAcos", KwOneParamFunction::create},
    {3, "KwAliasReference", KwFileFunctionCreate},
    {4, "KwAlternateLanguages", KwNoParamFunction::create},
    {5, "KwAnnuity", KwTwoParamFunction::create},
    {6, "KwAverage", KwListFunction::create},
    {7, "KwAsin", KwOneParamFunction::create},
    {8, "KwAtan", KwOneParamFunction::create},
    {9, "KwAtan2", KwTwoParamFunction::create},
    {10, "KwAverageDeviation", KwListFunction::create},
    {11, "KwBackScripts", MakeScriptList},
    {12, "KwBaseConvert", KwSyntaxMake<KwBaseConvertFunction, KwExpression>},
    {13, "KwBase64Decode", KwOneParamFunction::create},
    {14, "KwBase64Encode", KwOneParamFunction::create},
    {15, "KwBidiDirection", KwOneParamFunction::create},
    {16, "KwBinaryDecode", KwSyntaxMake<KwBinaryDecodeFunction, KwExpression>},
    {17, "KwBinaryEncode", KwSyntaxMake<KwBinaryEncodeFunction, KwExpression>},
    {18, "KwBuildNumber", KwNoParamFunction::create},
    {19, "KwByteOffset", KwOffsetFunction::create},
    {20, "KwCachedUrls", KwFileFunctionCreate},
    {21, "KwCapsLockKey", KwNoParamFunction::create},
    {22, "KwByteToNum", KwOneParamFunction::create},
    {23, "KwCeiling", KwOneParamFunction::create},
    {24, "KwCharToNum", KwOneParamFunction::create},
    {25, "KwCipherNames", KwNoParamFunction::create},
    {26, "KwClickChar", KwNoParamFunction::create},
    {27, "KwClickCharChunk", KwNoParamFunction::create},
    {28, "KwClickChunk", KwNoParamFunction::create},
    {29, "KwClickField", KwNoParamFunction::create},
    {30, "KwClickH", KwNoParamFunction::create},
    {31, "KwClickLine", KwNoParamFunction::create},
    {32, "KwClickLoc", KwNoParamFunction::create},
    {33, "KwClickStack", KwNoParamFunction::create},
    {34, "KwClickText", KwNoParamFunction::create},
    {35, "KwClickV", KwNoParamFunction::create},
    {36, "KwClipboard", KwNoParamFunction::create},
    {37, "KwCodepointOffset", KwOffsetFunction::create},
    {38, "KwCodeunitOffset", KwOffsetFunction::create},
    {39, "KwColorNames", KwNoParamFunction::create},
    {40, "KwCommandArguments", KwSyntaxMake<KwCmdArgsFunction, KwExpression>},
    {41, "KwCommandKey", KwNoParamFunction::create},
    {42, "KwCommandName", KwFileFunctionCreate},
    {43, "KwCommandNames", KwNoParamFunction::create},
    {44, "KwCompound", KwTwoParamFunction::create},
    {45, "KwCompress", KwOneParamFunction::create},
    {46, "KwConstantNames", KwNoParamFunction::create},
    {47, "KwControlKey", KwNoParamFunction::create},
    {48, "KwCopyResource", KwResourceFunctionCreate},
    {49, "KwCos", KwOneParamFunction::create},
    {50, "KwDate", KwNoParamFunction::create},
    {51, "KwDateFormat", KwNoParamFunction::create},
    {52, "KwDecompress", KwOneParamFunction::create},
    {53, "KwDeleteResource", KwResourceFunctionCreate},
    {54, "KwFolders", KwFileFunctionCreate},
    {55, "KwDiskSpace", KwFileFunctionCreate},
    {56, "KwDnsServers", KwFileFunctionCreate},
    {57, "KwDragDestination", KwNoParamFunction::create},
    {58, "KwDragSource", KwNoParamFunction::create},
    {59, "KwDriverNames", KwFileFunctionCreate},
    {60, "KwDrives", KwFileFunctionCreate},
    {61, "KwDropChunk", KwNoParamFunction::create},
    {62, "KwKwEncrypt", KwOneParamFunction::create},
    {63, "KwEnvironment", KwNoParamFunction::create},
    {64, "KwExists", KwSyntaxMake<KwExistenceFunction, KwExpression>},
    {65, "KwExp", KwOneParamFunction::create},
    {66, "KwExp1", KwOneParamFunction::create},
    {67, "KwExp10", KwOneParamFunction::create},
    {68, "KwExp2", KwOneParamFunction::create},
    {69, "KwExtents", KwOneParamFunction::create},
    {70, "KwFiles", KwFileFunctionCreate},
    {71, "KwFlushEvents", KwOneParamFunction::create},
    {72, "KwFloor", KwOneParamFunction::create},
    {73, "KwFocusedObject", KwNoParamFunction::create},
    {74, "KwFontLanguage", MakeFontFace},
    {75, "KwFontNames", KwSyntaxMake<KwFontNamesFunction, KwExpression>},
    {76, "KwFontSizes", MakeFontFace},
    {77, "KwFontStyles", KwSyntaxMake<KwFontStylesFunction, KwExpression>},
    {78, "KwFormat", KwSyntaxMake<KwFormatFunction, KwExpression>},
    {79, "KwFoundChunk", KwNoParamFunction::create},
    {80, "KwFoundField", KwNoParamFunction::create},
    {81, "KwFoundLine", KwNoParamFunction::create},
    {82, "KwFoundLoc", KwNoParamFunction::create},
    {83, "KwFoundText", KwNoParamFunction::create},
    {84, "KwFrontScripts", MakeScriptList},
    {85, "KwFunctionNames", KwNoParamFunction::create},
    {86, "KwGetResource", KwResourceFunctionCreate},
    {87, "KwGetResources", KwResourceFunctionCreate},
    {88, "KwGeometricMean", KwListFunction::create},
    {89, "KwGlobalLoc", KwOneParamFunction::create},
    {90, "KwGlobals", KwNoParamFunction::create},
    {91, "KwHarmonicMean", KwListFunction::create},
    {92, "KwHasMemory", KwOneParamFunction::create},
    {93, "KwHeapSpace", KwNoParamFunction::create},
    {94, "KwHostAddress", KwFileFunctionCreate},
    {95, "KwHostAddressToName", KwFileFunctionCreate},
    {96, "KwHostName", KwFileFunctionCreate},
    {97, "KwHostNameToAddress", KwFileFunctionCreate},
    {98, "KwInterrupt", KwNoParamFunction::create},
    {99, "KwIntersect", KwSyntaxMake<KwIntersectFunction, KwExpression>},
    {100, "KwIsNumber", KwOneParamFunction::create},
    {101, "KwIsoToMac", KwOneParamFunction::create},
    {102, "KwItemOffset", KwOffsetFunction::create},
    {103, "KwKeys", KwSyntaxMake<KwKeysFunction, KwExpression>},
    {104, "KwKeysDown", KwNoParamFunction::create},
    {105, "KwLength", KwOneParamFunction::create},
    {107, "KwLineOffset", KwOffsetFunction::create},
    {108, "KwLn", KwOneParamFunction::create},
    {109, "KwLn1", KwOneParamFunction::create},
    {110, "KwLocalLoc", KwOneParamFunction::create},
    {111, "KwLocalNames", KwNoParamFunction::create},
    {112, "KwLog10", KwOneParamFunction::create},
    {113, "KwLog2", KwOneParamFunction::create},
    {114, "KwLongFilePath", KwFileFunctionCreate},
    {115, "KwMacToIso", KwOneParamFunction::create},
    {116, "KwMachine", KwNoParamFunction::create},
    {117, "KwMainStacks", KwNoParamFunction::create},
    {118, "KwMatchChunk", MakeMatch},
    {119, "KwMatchText", MakeMatch},
    {120, "KwMatrixMultiply", KwTwoParamFunction::create},
    {121, "KwMax", KwListFunction::create},
    {122, "KwMciSendString", KwSyntaxMake<KwMciSendStringFunction, KwExpression>},
    {123, "KwMd5Digest", KwOneParamFunction::create},
    {124, "KwMe", KwSyntaxMake<KwMeFunction, KwExpression>},
    {125, "KwMedian", KwListFunction::create},
    {126, "KwMenuObject", KwNoParamFunction::create},
    {127, "KwMenus", KwNoParamFunction::create},
    {128, "KwMerge", KwOneParamFunction::create},
    {129, "KwMilliseconds", KwNoParamFunction::create},
    {130, "KwMin", KwListFunction::create},
    {131, "KwMonthNames", KwNoParamFunction::create},
    {132, "KwMouse", KwSyntaxMake<KwMouseFunction, KwExpression>},
    {133, "KwMouseChar", KwNoParamFunction::create},
    {134, "KwMouseCharChunk", KwNoParamFunction::create},
    {135, "KwMouseChunk", KwNoParamFunction::create},
    {136, "KwMouseClick", KwNoParamFunction::create},
    {137, "KwMouseColor", KwNoParamFunction::create},
    {138, "KwMouseControl", KwNoParamFunction::create},
    {139, "KwMouseH", KwNoParamFunction::create},
    {140, "KwMouseLine", KwNoParamFunction::create},
    {141, "KwMouseLoc", KwNoParamFunction::create},
    {142, "KwMouseStack", KwNoParamFunction::create},
    {143, "KwMouseText", KwNoParamFunction::create},
    {144, "KwMouseV", KwNoParamFunction::create},
    {145, "KwMovies", KwNoParamFunction::create},
    {146, "KwMovingControls", KwNoParamFunction::create},
    {147, "KwNativeCharToNum", KwOneParamFunction::create},
    {148, "KwNumToChar", KwOneParamFunction::create},
    {149, "KwNumToNativeChar", KwOneParamFunction::create},
    {150, "KwNumToCodepoint", KwOneParamFunction::create},
    {151, "KwNumToByte", KwOneParamFunction::create},
    {152, "KwOffset", KwOffsetFunction::create},
    {153, "KwOpenFiles", KwFileFunctionCreate},
    {154, "KwOpenProcesses", KwFileFunctionCreate},
    {155, "KwOpenProcessIds", KwFileFunctionCreate},
    {156, "KwOpenSockets", KwFileFunctionCreate},
    {157, "KwOpenStacks", KwNoParamFunction::create},
    {158, "KwOptionKey", KwNoParamFunction::create},
    {159, "KwOwner", KwSyntaxMake<KwOwnerFunction, KwExpression>},
    {160, "KwPeerAddress", KwFileFunctionCreate},
    {161, "KwParagraphOffset", KwOffsetFunction::create},
    {162, "KwParam", KwOneParamFunction::create},
    {163, "KwParams", KwNoParamFunction::create},
    {164, "KwParamCount", KwNoParamFunction::create},
    {165, "KwPendingMessages", KwSyntaxMake<KwPendingMessagesFunction, KwExpression>},
    {166, "KwPlatform", KwNoParamFunction::create},
    {167, "KwPopulationStandardDeviation", KwListFunction::create},
    {168, "KwPopulationVariance", KwListFunction::create},
    {169, "KwProcessId", KwFileFunctionCreate},
    {170, "KwProcessor", KwNoParamFunction::create},
    {171, "KwPropertyNames", KwNoParamFunction::create},
    {172, "KwQtEffects", KwNoParamFunction::create},
    {173, "KwQtVersion", KwNoParamFunction::create},
    {174, "KwQueryRegistry", KwRegistryFunctionCreate},
    {175, "KwRandom", KwOneParamFunction::create},
    {176, "KwRecordCompressionTypes", KwNoParamFunction::create},
    {177, "KwRecordLoudness", KwNoParamFunction::create},
    {178, "KwReplaceText", KwSyntaxMake<KwReplaceTextFunction, KwExpression>},
    {179, "KwResult", KwNoParamFunction::create},
    {180, "KwRound", KwTwoParamFunction::create},
    {182, "KwScreenColors", KwNoParamFunction::create},
    {183, "KwScreenDepth", KwNoParamFunction::create},
    {184, "KwScreenLoc", KwNoParamFunction::create},
    {185, "KwScreenName", KwNoParamFunction::create},
    {186, "KwScreenRect", KwNoParamFunction::create},
    {187, "KwScreenRect", KwNoParamFunction::create}, // the plural form
    {188, "KwScreenType", KwNoParamFunction::create},
    {189, "KwScreenVendor", KwNoParamFunction::create},
    {191, "KwSeconds", KwNoParamFunction::create},
    {192, "KwSelectedButton", KwSyntaxMake<KwSelectedButtonFunction, KwExpression>},
    {193, "KwSelectedChunk", MakeSelectedText},
    {194, "KwSelectedField", KwNoParamFunction::create},
    {195, "KwSelectedImage", KwNoParamFunction::create},
    {196, "KwSelectedLines", MakeSelectedText},
    {197, "KwSelectedLoc", MakeSelectedText},
    {198, "KwSelectedText", MakeSelectedText},
    {199, "KwSelectedObjects", KwNoParamFunction::create},
    {200, "KwSentenceOffset", KwOffsetFunction::create},
    {201, "KwSetRegistry", KwRegistryFunctionCreate},
    {202, "KwSetResource", KwResourceFunctionCreate},
    {203, "KwShell", KwFileFunctionCreate},
    {204, "KwShiftKey", KwNoParamFunction::create},
    {205, "KwShortFilePath", KwFileFunctionCreate},
    {206, "KwSin", KwOneParamFunction::create},
    {207, "KwStandardDeviation", KwListFunction::create},
    {208, "KwVariance", KwListFunction::create},
    {209, "KwSound", KwNoParamFunction::create},
    {210, "KwSpecialFolderPath", KwFileFunctionCreate},
    {211, "KwSqrt", KwOneParamFunction::create},
    {212, "KwStacks", KwNoParamFunction::create},
    {213, "KwStackSpace", KwNoParamFunction::create},
    {214, "KwStatRound", KwTwoParamFunction::create},
    {215, "KwSum", KwListFunction::create},
    {216, "KwSysError", KwNoParamFunction::create},
    {217, "KwSystemVersion", KwNoParamFunction::create},
    {218, "KwTan", KwOneParamFunction::create},
    {219, "KwTarget", KwSyntaxMake<KwTargetFunction, KwExpression>},
    {220, "KwTempName", KwFileFunctionCreate},
    {233, "KwTextDecode", KwTwoParamFunction::create},
    {234, "KwTextEncode", KwTwoParamFunction::create},
    {235, "KwTextHeightSum", KwSyntaxMake<KwTextHeightSumFunction, KwExpression>},
    {236, "KwTicks", KwNoParamFunction::create},
    {237, "KwTime", KwNoParamFunction::create},
    {238, "KwToLower", KwOneParamFunction::create},
    {239, "KwToUpper", KwOneParamFunction::create},
    {240, "KwTokenOffset", KwOffsetFunction::create},
    {241, "KwTopStack", KwSyntaxMake<KwTopStackFunction, KwExpression>},
    {242, "KwTranspose", KwOneParamFunction::create},
    {243, "KwTruewordOffset", KwOffsetFunction::create},
    {244, "KwTrunc", KwOneParamFunction::create},
    {245, "KwCodepointToNum", KwOneParamFunction::create},
    {246, "KwUniDecode", KwTwoParamFunction::create},
    {247, "KwUniEncode", KwTwoParamFunction::create},
    {248, "KwUrlDecode", KwOneParamFunction::create},
    {249, "KwUrlEncode", KwOneParamFunction::create},
    {250, "KwUrlStatus", KwFileFunctionCreate},
    {251, "KwValue", KwSyntaxMake<KwValueFunction, KwExpression>},
    {252, "KwVariableNames", KwNoParamFunction::create},
    {253, "KwVersion", KwNoParamFunction::create},
    {254, "KwWaitDepth", KwNoParamFunction::create},
    {255, "KwWeekdayNames", KwNoParamFunction::create},
    {257, "KwWithin", KwSyntaxMake<KwWithinFunction, KwExpression>},
    {258, "KwWordOffset", KwOffsetFunction::create},
    {259, "KwDeleteRegistry", KwOneParamFunction::create},
    {260, "KwListRegistry", KwOneParamFunction::create},
    {261, "KwHttpProxyForUrl", KwFileFunctionCreate},
    {262, "KwArrayEncode", KwSyntaxMake<KwArrayEncodeFunction, KwExpression>},
    {263, "KwArrayDecode", KwOneParamFunction::create},
    {264, "KwRandomBytes", KwOneParamFunction::create},
    {265, "KwSha1Digest", KwOneParamFunction::create},
    {266, "KwControlAtLoc", MakeControlAtLoc}, // screen flag: id 267
    {267, "KwControlAtLoc", MakeControlAtLoc},
    {268, "KwUuid", KwSyntaxMake<KwUuidFunction, KwExpression>},
    {269, "KwMeasureText", MakeMeasureText}, // unicode flag: id 270
    {270, "KwMeasureText", MakeMeasureText}, // unicode flag: id 270
    {271, "KwNormalizeText", KwTwoParamFunction::create},
    {272, "KwCodepointProperty", KwTwoParamFunction::create},
    {273, "KwVectorDotProduct", KwTwoParamFunction::create},
    {274, "KwEventCapsLockKey", KwNoParamFunction::create},
    {275, "KwEventCommandKey", KwNoParamFunction::create},
    {276, "KwEventControlKey", KwNoParamFunction::create},
    {277, "KwEventOptionKey", KwNoParamFunction::create},
    {278, "KwEventShiftKey", KwNoParamFunction::create},
};

// The id of the table's last row. It separates the two meanings of an id without a row: up to 278
// it is a known gap and gives null, above that it is offered to the mode's hook. When rows are
// added at the end this must rise with them, or a gap among the new ids would go to the hook. Set
// too high, it would keep the hook from ids that are its own.
constexpr uint32_t kLastFunctionId = 278;

} // namespace

// Looks in the table first, and asks the hook only about ids outside the table's range. For
// example, 124 has a row and makes a KwMeFunction, 225 is a template word and gives null, and 279
// goes to the hook. Null therefore has more than one meaning here, no such function or no memory,
// and a caller must be ready for it with any id.
KwExpression* KwSyntaxNewFunction(uint32_t id) {
    // Ids 1 to 105 are found at index id - 1. Id 106 has no row, so from 107 on the rows sit lower
    // than that: the place tried for 107 holds 108, and the binary search then finds the right
    // row. Each further gap, such as 221 to 232, moves the later rows down again. The search
    // relies on the order of the ids, so a row out of place could be missed.
    if (const KwSyntaxClassRow<KwExpression>* row = KwSyntaxFindRow(kKwSyntaxFunctionClasses, id)) {
        // The id goes to the creator because many rows share one: KwOneParamFunction::create, for
        // instance, serves both "KwAbs" (1) and "KwSqrt" (211), and nothing else in the call says
        // which is wanted. A null from the creator is returned as it is, without a try at the
        // hook.
        if (row->create != nullptr)
            return row->create(id);
        // For a row whose creator is null: the id stays known and has a name, though its class is
        // not built. The rank is given here because a function call stands in an expression as a
        // factor, and the placeholder has to take the same place among the operators around it.
        return new (std::nothrow) KwPlaceholderExpression(id, row->class_name, kKwRankFactor);
    }
    // Id 0 lies below the first row and counts as outside the range, like the ids past the last
    // one. The hook's answer is returned unchecked, so whether such an id gives a node or null is
    // up to the hook. The statement factory is wider here: it asks its hook about every id without
    // a row, gaps included.
    if (id == 0 || id > kLastFunctionId)
        return Kwmodehooks.newFunction(id);
    // A gap inside the range, such as 181, 256 or the template words 221 to 232. No bare node is
    // made in its place, as the statement factory would do, so the caller learns that the id is no
    // function.
    return nullptr;
}

// Reads the table alone, so an id that only the hook knows has no name here, even if
// KwSyntaxNewFunction can make a node for it. The name cannot be turned back into an id: 186 and
// 187 are both "KwScreenRect", and 266 and 267 both "KwControlAtLoc".
const char* KwSyntaxFunctionClassName(uint32_t id) {
    // The name comes from the row and not from a node, so asking for it creates nothing. It is a
    // string literal that the caller must not free, and null for a gap such as 181.
    return KwSyntaxRowClassName(kKwSyntaxFunctionClasses, id);
}
