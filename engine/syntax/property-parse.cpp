// The parse of property references: the word after "the", modifiers, keys and the object part.
#include "syntax/property.h"

#include <bitset>
#include <initializer_list>

#include "base/script-error-globals.h"
#include "script/keyword-lookup.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"
#include "script/variable-ref.h"
#include "syntax/engine-global-properties.h"

KwPropertyTargetHooks Kwpropertytargethooks = kKwChunkPropertyTargets;

namespace {
enum : uint32_t {
    kModifierShort = 1,
    kModifierLong = 3,
    kModifierInternet = 4,
    kModifierEffective = 5,
    kModifierEnglish = 6,
    kModifierSystem = 7,
    kModifierWorking = 8,
    kPropertyFolder = 43, // "folder", "directory", "defaultfolder"
    kPropertyTool = 147,
    kPropertyName = 216,
    kPropertyId = 220,
    kPropertyNumber = 225,
    kPropertyOwnerBase = 356,
    kFirstFolderProperty = 622, // "engine" .. "home"
    kLastFolderProperty = 626,
    kFirstAlwaysObjectProperty = 648,
    kChunkBackground = 45,
    kChunkCard = 46,
    kChunkMarked = 47,
    kLastObjectChunk = 60, // chunk types above are text chunks
    kFunctionDate = 50,
    kFunctionOwner = 159,
    kFunctionScreenRect = 186,
    kFunctionScreenRects = 187,
};

// The functions a modifier may stand before (besides owner and the screen rectangles).
constexpr uint32_t kModifiedFunctions[] = {50, 51, 54, 70, 129, 131, 191, 236, 237, 255};

// Property ids named by their words, resolved through the keyword table once.
class PropertySet {
  public:
    PropertySet(std::initializer_list<const char*> words) {
        for (const char* word : words)
            if (const KwKeywordRow* row = KwKeywordFind(kKwKeywordSubTableFactor, word))
                if (row->token_type == kKwTokenTypeProperty && row->id < ids_.size())
                    ids_.set(row->id);
    }
    bool has(uint32_t id) const { return id < ids_.size() && ids_.test(id); }

  private:
    std::bitset<1024> ids_;
};

// Global properties that an object may also have: "of" after the word makes them the object's.
const PropertySet& globalUnlessOf() {
    static const PropertySet set = {"numberformat",
                                    "editbackground",
                                    "stackfiles",
                                    "lockscreen",
                                    "playloudness",
                                    "playdestination",
                                    "dontuseqt",
                                    "editmenus",
                                    "penwidth",
                                    "penheight",
                                    "showinvisibles",
                                    "accentcolor",
                                    "paintcompression",
                                    "selectgroupedcontrols",
                                    "linkcolor",
                                    "linkhilitecolor",
                                    "linkvisitedcolor",
                                    "showgroups",
                                    "hilitecolor",
                                    "brushcolor",
                                    "brushpattern",
                                    "fillback",
                                    "filled",
                                    "linesize",
                                    "pencolor",
                                    "penpattern",
                                    "penback",
                                    "polysides",
                                    "textalign",
                                    "textfont",
                                    "textheight",
                                    "textsize",
                                    "roundends",
                                    "recentcards",
                                    "recentnames",
                                    "menubar",
                                    "icon",
                                    "startangle",
                                    "arcangle",
                                    "roundradius",
                                    "dashes",
                                    "textstyle"};
    return set;
}

const PropertySet& globalWithKey() {
    static const PropertySet set = {"clipboarddata", "dragdata",          "rawclipboarddata",
                                    "rawdragdata",   "fullclipboarddata", "fulldragdata"};
    return set;
}

// Old global properties that parse as such and do nothing.
const PropertySet& legacyGlobals() {
    static const PropertySet set = {"lockcolormap",    "privatecolors",   "editscripts",
                                    "colorworld",      "allowkeyinfield", "remapcolor",
                                    "allowfieldredraw"};
    return set;
}

bool isGlobalOnly(uint32_t id) {
    if (globalUnlessOf().has(id) || globalWithKey().has(id) || id == kPropertyTool)
        return false;
    return legacyGlobals().has(id) ||
           KwEngineGlobalPropertyInfoLookup(id, false, false) != nullptr ||
           KwEngineGlobalPropertyInfoLookup(id, true, false) != nullptr;
}

bool skipWord(KwScriptTokenizer& sp, KwKeywordTokenType type, uint32_t id) {
    return sp.skipToken(kKwKeywordSubTableFactor, type, id) == kKwParseOk;
}

// Reads a token of the character class; steps back over any other.
bool skipClass(KwScriptTokenizer& sp, uint32_t char_class) {
    uint32_t type;
    KwParseStatus status = sp.next(type);
    if (status == kKwParseOk && type == char_class)
        return true;
    if (status == kKwParseOk)
        sp.backup();
    return false;
}

// Whether a token follows, without reading it.
bool tokenFollows(KwScriptTokenizer& sp) {
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return false;
    sp.backup();
    return true;
}

// The factor-table row of the token just read, or null.
const KwKeywordRow* factorRow(const KwScriptTokenizer& sp) {
    const KwKeywordRow* row;
    return sp.lookup(kKwKeywordSubTableFactor, row) == kKwParseOk ? row : nullptr;
}

KwParseStatus parseTarget(KwScriptTokenizer& sp, bool the_flag, KwExpression*& r_target) {
    if (Kwpropertytargethooks.parse == nullptr ||
        Kwpropertytargethooks.parse(sp, the_flag, r_target) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorBadObject);
    return kKwParseOk;
}
} // namespace

KwProperty::~KwProperty() {
    delete target_;
    delete variable_;
    delete index_;
    if (custom_name_ != nullptr)
        KwValueRelease(custom_name_);
}

uint32_t KwProperty::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    effective_ = skipWord(sp, kKwTokenTypeProperty, kModifierEffective);
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorPropertyNothing);
    const KwKeywordRow* row = factorRow(sp);
    if (row == nullptr) {
        bool done = false;
        KwParseStatus status = parseWord(sp, the_flag, done);
        return done || status != kKwParseOk ? status : parseObjectPart(sp, the_flag);
    }
    if (the_flag && sp.tokenIs(kKwTheTableRows[0].name))
        which_ = kKwTheTableRows[0].property_id;
    else if (row->token_type == kKwTokenTypeProperty)
        which_ = row->id;
    else if (row->token_type == kKwTokenTypePluralChunk && row->id == kChunkMarked)
        which_ = kKwPropertyWhichMarked;
    else
        return KwParseFail(sp, kKwParseErrorPropertyNotAProperty);

    if (which_ >= kFirstFolderProperty && which_ <= kLastFolderProperty) {
        if (sp.next(type) != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorModifierNothing);
        row = factorRow(sp);
        if (row == nullptr || row->token_type != kKwTokenTypeProperty || row->id != kPropertyFolder)
            return KwParseFail(sp, kKwParseErrorModifierBadWord);
        return kKwParseOk;
    }
    if (which_ >= kModifierShort && which_ <= kModifierWorking && which_ != kModifierEffective) {
        bool done = false;
        KwParseStatus status = parseModifier(sp, done);
        if (done || status != kKwParseOk)
            return status;
    }

    if (isGlobalOnly(which_))
        return kKwParseOk;
    if (globalWithKey().has(which_))
        return parseKeyedGlobal(sp);
    if (which_ == kPropertyTool && skipClass(sp, kKwCharClassLeftParen)) {
        if (!skipClass(sp, kKwCharClassRightParen))
            return KwParseFail(sp, kKwParseErrorNoRightParen);
        return kKwParseOk;
    }
    if ((globalUnlessOf().has(which_) || which_ == kPropertyTool) &&
        which_ < kFirstAlwaysObjectProperty) {
        if (sp.next(type) != kKwParseOk)
            return kKwParseOk;
        bool of = sp.tokenIs("of");
        sp.backup();
        if (!of)
            return kKwParseOk;
    }
    return parseObjectPart(sp, the_flag);
}

// A word that is no keyword: a variable naming the property, or a custom property.
KwParseStatus KwProperty::parseWord(KwScriptTokenizer& sp, bool the_flag, bool& r_done) {
    KwVariableRef* ref = nullptr;
    if (sp.findVariable(sp.tokenName(), ref) == kKwParseOk) {
        variable_ = ref;
        which_ = kKwPropertyWhichByVariable;
        if (!ref->parseKeys(sp))
            return kKwParseError;
    } else {
        which_ = kKwPropertyWhichCustom;
        custom_name_ = KwValueRetain(sp.tokenName());
        if (skipClass(sp, kKwCharClassLeftBracket) &&
            parseBracketedIndex(sp, kKwParseErrorPropertyKey) != kKwParseOk)
            return kKwParseError;
    }
    uint32_t type;
    bool of = sp.next(type) == kKwParseOk && factorRow(sp) != nullptr &&
              factorRow(sp)->token_type == kKwTokenTypeOf;
    if (of)
        sp.backup();
    if (!of || !the_flag) {
        r_done = true;
        return kKwParseNotFound;
    }
    return kKwParseOk;
}

// After "short", "long", "internet" ... : a function form, an owner, name or id form.
KwParseStatus KwProperty::parseModifier(KwScriptTokenizer& sp, bool& r_done) {
    uint32_t modifier = which_;
    if (modifier == kModifierSystem)
        which_ = 2000 + kModifierSystem;
    else if (skipWord(sp, kKwTokenTypeProperty, kModifierSystem))
        which_ += 2000;
    else if (modifier == kModifierEnglish || skipWord(sp, kKwTokenTypeProperty, kModifierEnglish))
        which_ += 1000;
    else if (modifier == kModifierWorking || skipWord(sp, kKwTokenTypeProperty, kModifierWorking))
        which_ += 1000;
    else if (skipWord(sp, kKwTokenTypeProperty, kModifierInternet))
        which_ = kModifierInternet;

    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorModifierNothing);
    const KwKeywordRow* row = factorRow(sp);
    if (row == nullptr)
        return KwParseFail(sp, kKwParseErrorModifierBadWord);
    if (row->token_type == kKwTokenTypeFunction) {
        r_done = true;
        kind_ = Kind::kFunction;
        if (which_ == kModifierInternet && row->id != kFunctionDate)
            return KwParseFail(sp, kKwParseErrorBadParam);
        for (uint32_t function : kModifiedFunctions)
            if (row->id == function) {
                function_ = function;
                return kKwParseOk;
            }
        if (row->id == kFunctionScreenRect || row->id == kFunctionScreenRects) {
            if (which_ != 1000 + kModifierWorking)
                return KwParseFail(sp, kKwParseErrorBadParam);
            function_ = row->id;
            which_ =
                row->id == kFunctionScreenRect ? 1000 + kModifierWorking : 1000 + kModifierLong;
            return kKwParseOk;
        }
        if (row->id == kFunctionOwner && which_ >= kModifierShort && which_ <= kModifierLong) {
            kind_ = Kind::kGlobal;
            r_done = false;
            which_ += kPropertyOwnerBase;
            return kKwParseOk;
        }
        return KwParseFail(sp, kKwParseErrorModifierNotTaken);
    }
    if (row->token_type == kKwTokenTypeProperty) {
        if (row->id != kPropertyName && row->id != kPropertyId)
            return KwParseFail(sp, kKwParseErrorModifierProperty);
        if (which_ >= kModifierShort && which_ <= kModifierLong)
            which_ += row->id;
        return kKwParseOk;
    }
    return KwParseFail(sp, kKwParseErrorModifierBadWord);
}

KwParseStatus KwProperty::parseKeyedGlobal(KwScriptTokenizer& sp) {
    if (!skipClass(sp, kKwCharClassLeftBracket))
        return kKwParseOk;
    if (sp.parseExpression(false, true, index_) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorBadArrayKey);
    if (!skipClass(sp, kKwCharClassRightBracket))
        return KwParseFail(sp, kKwParseErrorNoClosingBracket);
    return kKwParseOk;
}

// The key after "[" up to its "]".
KwParseStatus KwProperty::parseBracketedIndex(KwScriptTokenizer& sp, uint16_t error) {
    if (sp.parseExpression(false, true, index_) != kKwParseOk ||
        !skipClass(sp, kKwCharClassRightBracket))
        return KwParseFail(sp, error);
    return kKwParseOk;
}

KwParseStatus KwProperty::parseObjectPart(KwScriptTokenizer& sp, bool the_flag) {
    if (which_ != kKwPropertyWhichCustom && skipClass(sp, kKwCharClassLeftBracket) &&
        parseBracketedIndex(sp, kKwParseErrorPropertyKey) != kKwParseOk)
        return kKwParseError;
    bool paren = skipClass(sp, kKwCharClassLeftParen);
    bool target_the = false;
    if (!paren) {
        bool of = skipWord(sp, kKwTokenTypeOf, 0);
        // Without "the" or "of" a property word is a variable's name; the expression parser
        // reads it as such.
        if (!of && !the_flag)
            return kKwParseNotFound;
        target_the = of && skipWord(sp, kKwTokenTypeThe, 0);
    }
    if (!tokenFollows(sp))
        return KwParseFail(sp, kKwParseErrorPropertyNoObject);
    KwParseStatus status = which_ == kPropertyNumber ? parseNumberForm(sp) : kKwParseNotFound;
    if (status == kKwParseNotFound) {
        status = parseTarget(sp, target_the, target_);
        kind_ = Kind::kObject;
    }
    if (status == kKwParseOk && paren)
        skipClass(sp, kKwCharClassRightParen);
    return status;
}

// "the number of" a plural chunk word, with an optional container: kKwParseNotFound when the
// words are the number property of an object instead ("the number of card 2").
KwParseStatus KwProperty::parseNumberForm(KwScriptTokenizer& sp) {
    KwScriptTokenizer start(sp);
    uint32_t type;
    sp.next(type);
    const KwKeywordRow* row = factorRow(sp);
    if (row != nullptr && row->token_type == kKwTokenTypeChunk &&
        (row->id == kChunkBackground || row->id == kChunkCard)) {
        uint32_t qualifier = row->id;
        if (sp.next(type) != kKwParseOk || (row = factorRow(sp)) == nullptr ||
            row->token_type != kKwTokenTypePluralChunk || row->id <= 48) {
            sp = start;
            return kKwParseNotFound;
        }
        chunk_qualifier_ = qualifier;
    } else if (row == nullptr || row->token_type != kKwTokenTypePluralChunk) {
        sp = start;
        return kKwParseNotFound;
    }
    chunk_type_ = row->id;
    kind_ = Kind::kCount;
    if (chunk_type_ == kChunkMarked)
        skipWord(sp, kKwTokenTypePluralChunk, kChunkCard);
    if (skipWord(sp, kKwTokenTypeOf, 0) || skipWord(sp, kKwTokenTypeIn, 0))
        return parseTarget(sp, skipWord(sp, kKwTokenTypeThe, 0), target_);
    bool text_chunk = chunk_type_ > kLastObjectChunk;
    if (!tokenFollows(sp))
        return text_chunk ? KwParseFail(sp, kKwParseErrorNumberNoContainer) : kKwParseOk;
    if (text_chunk) {
        sp.next(type);
        return KwParseFail(sp, kKwParseErrorNumberBadWord);
    }
    return kKwParseOk;
}
