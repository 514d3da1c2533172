// The answer and ask commands: their grammar, and the dialog routine each form calls.
#include "syntax/answer-ask-commands.h"

#include "base/exec-errors.h"
#include "base/value-helpers.h"
#include "controls/exec-multimedia.h"
#include "controls/exec-printing.h"
#include "exec/exec-context.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "stacks/exec-dialog.h"
#include "system/system-paths.h"

namespace {

// Dialog words (their ids), and the form of "page setup".
enum : uint16_t {
    kWordPlain = 0,
    kWordClear = 1,
    kWordColor = 2,
    kWordEffect = 3,
    kWordError = 4,
    kWordFile = 5,
    kWordFolder = 6,
    kWordInformation = 7,
    kWordPassword = 8,
    kWordPrinter = 9,
    kWordQuestion = 11,
    kWordRecord = 12,
    kWordTitled = 13,
    kWordWarning = 14,
    kWordSheet = 15,
    kWordFiles = 16,
    kWordTypes = 17,
    kWordPage = 19,
    kWordSetup = 20,
    kFormPageSetup = 21,
    kWordHint = 22,
};

constexpr uint32_t kRepeatWith = 7;
constexpr uint32_t kOperatorAnd = 25;
constexpr uint32_t kOperatorOr = 26;
constexpr uint32_t kPrepositionAs = 2;
constexpr uint32_t kCommandFilter = 40;
constexpr uint32_t kCommandType = 122;

bool AcceptsDialogWord(KwScriptTokenizer& sp, uint32_t id) {
    return KwParseAccepts(sp, kKwKeywordSubTableDialog, kKwTokenTypePlain, id);
}
bool AcceptsWith(KwScriptTokenizer& sp) {
    return KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith);
}
bool AcceptsOperator(KwScriptTokenizer& sp, uint32_t id) {
    return KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeBinaryOperator, id);
}
bool AcceptsCommand(KwScriptTokenizer& sp, uint32_t id) {
    return KwParseAccepts(sp, kKwKeywordSubTableCommand, kKwTokenTypeCommand, id);
}
// The word of a type list's separator after "or": "type" or "types".
bool AcceptsTypeWord(KwScriptTokenizer& sp) {
    return AcceptsCommand(sp, kCommandType) || AcceptsDialogWord(sp, kWordTypes);
}

// Whether the next two tokens are "with" followed by "filter" or "type"; nothing is read.
bool FiltersFollow(KwScriptTokenizer& sp) {
    KwScriptTokenizer ahead(sp);
    return AcceptsWith(ahead) &&
           (AcceptsCommand(ahead, kCommandFilter) || AcceptsCommand(ahead, kCommandType));
}

// Single-factor expressions separated by the separator the step accepts.
template <typename Separator>
KwParseStatus ParseList(KwScriptTokenizer& sp, uint16_t code, std::vector<KwExpression*>& r_list,
                        Separator separator) {
    do {
        KwExpression* expression = nullptr;
        if (KwParseClauseExpression(sp, true, false, code, expression) != kKwParseOk)
            return kKwParseError;
        r_list.push_back(expression);
    } while (separator());
    return kKwParseOk;
}

// The default file, then "with filter" and one expression, "with type" and a list of types
// separated by "or type" or "or types", or (where of_type allows it) "of type" and one
// expression, which is kept as the filter.
KwParseStatus ParseFileOperands(KwScriptTokenizer& sp, bool of_type, uint16_t initial_code,
                                uint16_t filter_code, KwFileDialogOperands& r_operands) {
    if (!FiltersFollow(sp) && AcceptsWith(sp) &&
        KwParseClauseExpression(sp, false, true, initial_code, r_operands.initial) != kKwParseOk)
        return kKwParseError;
    if (AcceptsWith(sp)) {
        if (AcceptsCommand(sp, kCommandFilter))
            return KwParseClauseExpression(sp, false, true, filter_code, r_operands.filter);
        if (!AcceptsCommand(sp, kCommandType))
            return KwParseFail(sp, filter_code);
        bool separated = true;
        if (ParseList(sp, filter_code, r_operands.types, [&] {
                if (!AcceptsOperator(sp, kOperatorOr))
                    return false;
                separated = AcceptsTypeWord(sp);
                return separated;
            }) != kKwParseOk)
            return kKwParseError;
        return separated ? kKwParseOk : KwParseFail(sp, filter_code);
    }
    if (of_type && KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeOf, 0)) {
        if (!AcceptsCommand(sp, kCommandType))
            return KwParseFail(sp, filter_code);
        return KwParseClauseExpression(sp, false, true, filter_code, r_operands.filter);
    }
    return kKwParseOk;
}

// "titled" and the title, then "as sheet"; both optional.
KwParseStatus ParseTitleAndSheet(KwScriptTokenizer& sp, KwExpression*& r_title, bool& r_sheet) {
    if (AcceptsDialogWord(sp, kWordTitled) &&
        KwParseClauseExpression(sp, false, true, kKwParseErrorAnswerTitle, r_title) != kKwParseOk)
        return kKwParseError;
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionAs)) {
        if (!AcceptsDialogWord(sp, kWordSheet))
            return KwParseFail(sp, kKwParseErrorAnswerOperand);
        r_sheet = true;
    }
    return kKwParseOk;
}

// Each evaluated string is released when the command ends.
class Strings {
  public:
    // The expression's string (null when it is missing), or false with the error added.
    bool eval(KwExecContext& ctxt, KwExpression* expression, uint16_t code, KwStringRef& r_value) {
        r_value = nullptr;
        if (!ctxt.evalOptionalExprAsString(expression, code, r_value))
            return false;
        strings_.adopt(r_value);
        return true;
    }
    // The same, empty when missing.
    bool evalOrEmpty(KwExecContext& ctxt, KwExpression* expression, uint16_t code,
                     KwStringRef& r_value) {
        if (!eval(ctxt, expression, code, r_value))
            return false;
        if (r_value == nullptr)
            r_value = kKwEmptyString;
        return true;
    }
    bool evalAll(KwExecContext& ctxt, const std::vector<KwExpression*>& expressions, uint16_t code,
                 std::vector<KwStringRef>& r_values) {
        for (KwExpression* expression : expressions) {
            KwStringRef value = nullptr;
            if (!evalOrEmpty(ctxt, expression, code, value))
                return false;
            r_values.push_back(value);
        }
        return true;
    }
    void adopt(KwStringRef string) { strings_.adopt(string); }

  private:
    KwHeldStrings strings_;
};

// A default path written with "/" is made native first (1 when it cannot be).
bool ResolveDefaultPath(KwExecContext& ctxt, Strings& strings, KwStringRef& x_path) {
    uindex_t slash = 0;
    if (x_path == nullptr || !KwStringFirstIndexOfChar(x_path, '/', 0, kKwStringOptionExact, slash))
        return true;
    KwStringRef resolved = nullptr;
    if (!KwS_resolvepath(x_path, resolved)) {
        ctxt.throwError(kKwExecErrorAnswerDefaultPath);
        return false;
    }
    strings.adopt(resolved);
    x_path = resolved;
    return true;
}

// The evaluated operands of a file dialog.
struct FileDialogValues {
    KwStringRef prompt = nullptr;
    KwStringRef initial = nullptr;
    KwStringRef filter = nullptr;
    std::vector<KwStringRef> types;
};

bool EvalFileOperands(KwExecContext& ctxt, Strings& strings, KwExpression* prompt,
                      const KwFileDialogOperands& operands, FileDialogValues& r_values) {
    constexpr uint16_t code = kKwExecErrorAnswerOperand;
    return strings.evalOrEmpty(ctxt, prompt, code, r_values.prompt) &&
           strings.eval(ctxt, operands.initial, code, r_values.initial) &&
           ResolveDefaultPath(ctxt, strings, r_values.initial) &&
           strings.eval(ctxt, operands.filter, code, r_values.filter) &&
           strings.evalAll(ctxt, operands.types, code, r_values.types);
}

} // namespace

KwFileDialogOperands::~KwFileDialogOperands() {
    delete initial;
    delete filter;
    for (KwExpression* type : types)
        delete type;
}

KwAnswer::~KwAnswer() {
    delete title_;
    delete first_;
    for (KwExpression* button : buttons_)
        delete button;
}

uint32_t KwAnswer::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (AcceptsDialogWord(sp, kWordPage)) {
        if (!AcceptsDialogWord(sp, kWordSetup))
            return KwParseFail(sp, kKwParseErrorAnswerNoSetup);
        form_ = kFormPageSetup;
    } else {
        bool none = false;
        if (const KwKeywordRow* row = KwParseNextWord(sp, kKwKeywordSubTableDialog, none))
            form_ = uint16_t(row->id);
        else if (!none)
            sp.backup();
    }
    constexpr uint16_t code = kKwParseErrorAnswerOperand;
    switch (form_) {
    case kWordColor:
        if (AcceptsWith(sp) && KwParseClauseExpression(sp, false, true, code, first_) != kKwParseOk)
            return kKwParseError;
        break;
    case kWordEffect:
    case kWordPrinter:
    case kWordRecord:
    case kFormPageSetup:
        break;
    case kWordFile:
    case kWordFiles:
        if (KwParseClauseExpression(sp, false, true, code, first_) != kKwParseOk ||
            ParseFileOperands(sp, true, code, code, file_) != kKwParseOk)
            return kKwParseError;
        break;
    case kWordFolder:
        if (KwParseClauseExpression(sp, false, true, code, first_) != kKwParseOk ||
            (AcceptsWith(sp) &&
             KwParseClauseExpression(sp, false, true, code, file_.initial) != kKwParseOk))
            return kKwParseError;
        break;
    default:
        if (KwParseClauseExpression(sp, false, true, code, first_) != kKwParseOk ||
            (AcceptsWith(sp) && ParseList(sp, code, buttons_, [&] {
                                    return AcceptsOperator(sp, kOperatorOr) ||
                                           AcceptsOperator(sp, kOperatorAnd);
                                }) != kKwParseOk))
            return kKwParseError;
        break;
    }
    return ParseTitleAndSheet(sp, title_, sheet_);
}

void KwAnswer::exec(KwExecContext& ctxt) {
    Strings strings;
    KwStringRef title = nullptr;
    if (!strings.evalOrEmpty(ctxt, title_, kKwExecErrorAnswerTitle, title))
        return;
    switch (form_) {
    case kWordColor: {
        KwExecColor color = {};
        KwExecColor* initial = &color;
        if (first_ == nullptr)
            initial = nullptr;
        else if (!ctxt.evalOptionalExprAsNullableColor(first_, nullptr, kKwExecErrorAnswerOperand,
                                                       initial))
            return;
        KwDialogExecAnswerColor(ctxt, initial, title, sheet_);
        break;
    }
    case kWordEffect:
        KwMultimediaExecAnswerEffect(ctxt);
        break;
    case kWordRecord:
        KwMultimediaExecAnswerRecord(ctxt);
        break;
    case kWordPrinter:
        KwPrintingExecAnswerPrinter(ctxt, sheet_);
        break;
    case kFormPageSetup:
        KwPrintingExecAnswerPageSetup(ctxt, sheet_);
        break;
    case kWordFile:
    case kWordFiles: {
        FileDialogValues values;
        if (!EvalFileOperands(ctxt, strings, first_, file_, values))
            return;
        bool plural = form_ == kWordFiles;
        if (!values.types.empty())
            KwDialogExecAnswerFileWithTypes(ctxt, plural, values.prompt, values.initial,
                                            values.types.data(), uint32_t(values.types.size()),
                                            title, sheet_);
        else if (values.filter != nullptr)
            KwDialogExecAnswerFileWithFilter(ctxt, plural, values.prompt, values.initial,
                                             values.filter, title, sheet_);
        else
            KwDialogExecAnswerFile(ctxt, plural, values.prompt, values.initial, title, sheet_);
        break;
    }
    case kWordFolder: {
        FileDialogValues values;
        if (!EvalFileOperands(ctxt, strings, first_, file_, values))
            return;
        KwDialogExecAnswerFolder(ctxt, false, values.prompt, values.initial, title, sheet_);
        break;
    }
    default: {
        KwStringRef message = nullptr;
        std::vector<KwStringRef> buttons;
        if (!strings.evalOrEmpty(ctxt, first_, kKwExecErrorAnswerMessage, message) ||
            !strings.evalAll(ctxt, buttons_, kKwExecErrorAnswerMessage, buttons))
            return;
        KwDialogExecAnswerNotify(ctxt, form_, message, buttons.data(), uint32_t(buttons.size()),
                                 title, sheet_);
        break;
    }
    }
}

KwAsk::~KwAsk() {
    delete title_;
    delete question_;
    delete answer_;
}

uint32_t KwAsk::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    bool none = false;
    const KwKeywordRow* row = KwParseNextWord(sp, kKwKeywordSubTableDialog, none);
    uint32_t word = row != nullptr ? row->id : uint32_t(kWordQuestion);
    switch (word) {
    case kWordFile:
    case kWordPlain:
    case kWordError:
    case kWordInformation:
    case kWordQuestion:
    case kWordWarning:
        form_ = uint16_t(word);
        break;
    case kWordPassword:
        form_ = AcceptsDialogWord(sp, kWordClear) ? kWordClear : kWordPassword;
        break;
    default:
        form_ = kWordQuestion;
        if (row != nullptr)
            sp.backup(); // a dialog word ask does not use starts the question
        break;
    }
    if (row == nullptr && !none)
        sp.backup();

    if (form_ == kWordFile) {
        if (KwParseClauseExpression(sp, false, true, kKwParseErrorAskQuestion, question_) !=
                kKwParseOk ||
            ParseFileOperands(sp, false, kKwParseErrorAskDefault, kKwParseErrorAskDefault, file_) !=
                kKwParseOk)
            return kKwParseError;
    } else {
        // A question that does not parse is reported only once the rest has been read.
        KwExpression* question = nullptr;
        bool question_parsed = sp.parseExpression(false, true, question) == kKwParseOk;
        if (question_parsed)
            question_ = question;
        else
            delete question;
        if (AcceptsWith(sp)) {
            hint_ = AcceptsDialogWord(sp, kWordHint);
            if (KwParseClauseExpression(sp, false, true, kKwParseErrorAskDefault, answer_) !=
                kKwParseOk)
                return kKwParseError;
        }
        if (!question_parsed)
            return KwParseFail(sp, kKwParseErrorAskQuestion);
    }
    return ParseTitleAndSheet(sp, title_, sheet_);
}

void KwAsk::exec(KwExecContext& ctxt) {
    Strings strings;
    KwStringRef title = nullptr;
    if (!strings.evalOrEmpty(ctxt, title_, kKwExecErrorAnswerTitle, title))
        return;
    if (form_ == kWordFile) {
        FileDialogValues values;
        if (!EvalFileOperands(ctxt, strings, question_, file_, values))
            return;
        if (!values.types.empty())
            KwDialogExecAskFileWithTypes(ctxt, values.prompt, values.initial, values.types.data(),
                                         uint32_t(values.types.size()), title, sheet_);
        else if (values.filter != nullptr)
            KwDialogExecAskFileWithFilter(ctxt, values.prompt, values.initial, values.filter, title,
                                          sheet_);
        else
            KwDialogExecAskFile(ctxt, values.prompt, values.initial, title, sheet_);
        return;
    }
    KwStringRef question = nullptr, answer = nullptr;
    if (!strings.evalOrEmpty(ctxt, question_, kKwExecErrorAskQuestion, question) ||
        !strings.evalOrEmpty(ctxt, answer_, kKwExecErrorAskQuestion, answer))
        return;
    if (form_ == kWordPassword || form_ == kWordClear)
        KwDialogExecAskPassword(ctxt, form_ == kWordClear, question, answer, hint_, title, sheet_);
    else
        KwDialogExecAskQuestion(ctxt, form_, question, answer, hint_, title, sheet_);
}
