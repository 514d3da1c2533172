// The keyword sub-tables: the language's fixed vocabulary as sorted constant data.
#pragma once

#include <cstdint>

// Token types of keyword rows.
enum KwKeywordTokenType : uint32_t {
    kKwTokenTypePlain = 0,    // the id alone says which
    kKwTokenTypeHandler = 3,  // id: the handler kind, or 7 for "private"
    kKwTokenTypeCommand = 4,  // id: the statement class
    kKwTokenTypeCase = 5,
    kKwTokenTypeCatch = 6,
    kKwTokenTypeDefault = 7,
    kKwTokenTypeThen = 8,
    kKwTokenTypeElse = 9,
    kKwTokenTypeEnd = 10,
    kKwTokenTypeThe = 12,
    kKwTokenTypeChunk = 13, // id: the chunk type; also the word sets of some small sub-tables
    kKwTokenTypeFinally = 14,
    kKwTokenTypeFunction = 15, // id: the function class
    kKwTokenTypeTool = 16,
    kKwTokenTypeUnaryOperator = 17,
    kKwTokenTypeBinaryOperator = 18,
    kKwTokenTypePlusMinus = 19, // unary or binary by position
    kKwTokenTypeLeftParen = 20,
    kKwTokenTypeRightParen = 21,
    kKwTokenTypeProperty = 22, // id: the property id
    kKwTokenTypePreposition = 23,
    kKwTokenTypeOf = 24, // "of" and "on"
    kKwTokenTypeIn = 25,
    kKwTokenTypeTo = 26, // "to", "rel" and "relative"
    kKwTokenTypeFrom = 27,
    kKwTokenTypePluralChunk = 28, // id: the chunk type
    kKwTokenTypeDeclaration = 29, // id: the statement id of the declaration
    kKwTokenTypeVisualEffect = 30,
    kKwTokenTypeServerOutput = 31,
};

// One word of a sub-table. Names are lower-case UTF-8 (every name is ASCII except the three
// comparison symbols of the factor table); a parser tests the token type and the id.
// Names are held in the rows, not pointed to: the program's start then relocates none of the
// tables' 1,800 rows.
inline constexpr uint32_t kKwKeywordNameSize = 28; // the longest name and its end
struct KwKeywordRow {
    char name[kKwKeywordNameSize];
    KwKeywordTokenType token_type;
    uint32_t id; // 16-bit values kept in a full word
};

// The sub-tables by number. A word may appear in several of them with different meanings.
enum KwKeywordSubTable : uint32_t {
    kKwKeywordSubTableSocket = 0,
    kKwKeywordSubTableAppleEvent = 1,
    kKwKeywordSubTableDialog = 2,
    kKwKeywordSubTableCommand = 3,
    kKwKeywordSubTableDateForm = 4,
    kKwKeywordSubTableEncryption = 5,
    kKwKeywordSubTableExitTarget = 6,
    kKwKeywordSubTableImportExport = 7,
    kKwKeywordSubTableFactor = 8,
    kKwKeywordSubTableFindForm = 9,
    kKwKeywordSubTableDirection = 10,
    kKwKeywordSubTableGoDestination = 11,
    kKwKeywordSubTableHandler = 12,
    kKwKeywordSubTableBackFront = 13,
    kKwKeywordSubTableLockTarget = 14,
    kKwKeywordSubTableMark = 15,
    kKwKeywordSubTableOpenMode = 16,
    kKwKeywordSubTableMessagesWaiting = 17,
    kKwKeywordSubTableOpenKind = 18,
    kKwKeywordSubTablePlay = 19,
    kKwKeywordSubTableRecordSound = 20,
    kKwKeywordSubTableRepeat = 21,
    kKwKeywordSubTableResetTarget = 22,
    kKwKeywordSubTableShowHide = 23,
    kKwKeywordSubTableSort = 24,
    kKwKeywordSubTableCertificate = 25,
    kKwKeywordSubTableStartStop = 26,
    kKwKeywordSubTableModifier = 27,
    kKwKeywordSubTableFileSystemKind = 28,
    kKwKeywordSubTableTool = 29,
    kKwKeywordSubTableRepeatUnit = 30,
    kKwKeywordSubTableIsA = 31,
    kKwKeywordSubTableVisualEffect = 32,
    kKwKeywordSubTableServerOutput = 33,
    kKwKeywordSubTableCount = 34,
};

// Each sub-table's rows are sorted by name in byte order, which the keyword search relies on.
extern const KwKeywordRow* const kKwKeywordSubTables[kKwKeywordSubTableCount];
extern const uint16_t kKwKeywordSubTableCounts[kKwKeywordSubTableCount];

// The one row of the "the" table: this chunk word, after "the", names a property instead.
struct KwTheTableRow {
    const char* name;
    KwKeywordTokenType token_type;
    uint32_t id;
    uint32_t property_id;
};
inline constexpr KwTheTableRow kKwTheTableRows[] = {{"url", kKwTokenTypeChunk, 30, 659}};
