// Tests of the syntax factories, the placeholder nodes and the statement and expression bases.
#include "engine_test_support.h"
#include "script/operator-ranks.h"

#include "script/expression.h"
#include "script/keyword-lookup.h"
#include "script/keyword-tables.h"
#include "script/placeholder-syntax.h"
#include "script/statement.h"
#include "syntax/syntax-factories.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A word that isn't in the table gives 0. The function factory also makes nothing for 0, so a row
// that expects no class must spell its word exactly.
uint32_t IdOf(uint32_t sub_table, const char* word) {
    const KwKeywordRow* row = KwKeywordFind(sub_table, word);
    return row != nullptr ? row->id : 0;
}

// Several words may share one class, as clear and delete do, so the table goes from word to id and
// from id to class name. EXPECT_STREQ also copes with a null name, which then counts as a
// mismatch.
TEST(SyntaxFactories, CommandWordsMakeTheirClasses) {
    const struct {
        const char* word;
        const char* class_name;
    } kCases[] = {
        {"accept", "KwAccept"},
        {"clear", "KwDelete"},
        {"delete", "KwDelete"},
        {"stop", "KwStop"},
        {"release", "KwStop"},
        {"unhilite", "KwUnhilite"},
        {"dehilite", "KwUnhilite"},
        {"new", "KwCreate"},
        {"constant", "KwLocalDeclaration"},
        {"local", "KwLocalDeclaration"},
        {"include", "KwInclude"},
        {"require", "KwInclude"},
        {"group", "KwGroupCommand"},
        {"on", "KwMisplacedHandler"},
        {"private", "KwMisplacedHandler"},
        {"write", "KwWrite"},
        {"toplevel", "KwTopLevel"},
        {"put", "KwPut"},
    };
    for (const auto& c : kCases)
        EXPECT_STREQ(KwSyntaxStatementClassName(IdOf(kKwKeywordSubTableCommand, c.word)),
                     c.class_name)
            << c.word;
    // Every command word makes a statement; only "_internal" has no class of the front end.
    const KwKeywordRow* rows = kKwKeywordSubTables[kKwKeywordSubTableCommand];
    // The table also holds rows of other token types. They are skipped, since the rule checked
    // here is about command words alone.
    for (uint16_t i = 0; i < kKwKeywordSubTableCounts[kKwKeywordSubTableCommand]; ++i) {
        if (rows[i].token_type != kKwTokenTypeCommand)
            continue;
        std::unique_ptr<KwStatement> statement(KwSyntaxNewStatement(rows[i].id));
        EXPECT_NE(statement, nullptr) << rows[i].name;
        // Comparing the two truth values checks both directions at once: id 55 must have no class
        // name, and every other command id must have one.
        EXPECT_EQ(KwSyntaxStatementClassName(rows[i].id) == nullptr, rows[i].id == 55)
            << rows[i].name;
    }
}

TEST(SyntaxFactories, StatementsWithoutAClassRefuseToParse) {
    ScriptLine line("1");
    // A server script's literal text has no statement of its own here.
    std::unique_ptr<KwStatement> server_text(KwSyntaxNewStatement(34));
    // The cast only gives another view of the same object. The unique_ptr still owns it, so the
    // placeholder pointer must not be deleted.
    auto* placeholder = dynamic_cast<KwPlaceholderStatement*>(server_text.get());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->getId(), 34u);
    EXPECT_EQ(server_text->parse(line.sp), kKwParseError);
    // The hint after the code is the name of the class that is missing, which is how the
    // placeholder says what it stands for.
    EXPECT_EQ(ParseErrors(true), Strings{"166:KwServerText"});

    // The installer's command comes from its mode hook: a number is none of its sub-commands.
    std::unique_ptr<KwStatement> internal(KwSyntaxNewStatement(55));
    ASSERT_NE(internal, nullptr);
    EXPECT_EQ(internal->parse(line.sp), kKwParseError);
    // The list still holds the line from the parse before, so only the last line is looked at, and
    // only its code and colon are compared, which leaves the hint free to change.
    EXPECT_EQ(ParseErrors(true).back().substr(0, 4), "494:");

    // A handler word inside a handler fails without a code of its own.
    Kwparsingerrors.clear();
    std::unique_ptr<KwStatement> handler(KwSyntaxNewStatement(104));
    EXPECT_EQ(handler->parse(line.sp), kKwParseError);
    // The list was emptied just before this parse, so an empty list shows that the failure is told
    // by the return value alone.
    EXPECT_TRUE(ParseErrors().empty());
}

// These ids differ from the placeholder's case above: the object is a plain statement, and its
// parse succeeds on an empty line instead of adding an error.
TEST(SyntaxFactories, IdsWithoutACommandMakeABareStatement) {
    for (uint32_t id : {89u, 101u, 120u, 134u, 60000u}) {
        ScriptLine line("");
        std::unique_ptr<KwStatement> statement(KwSyntaxNewStatement(id));
        ASSERT_NE(statement, nullptr) << id;
        EXPECT_EQ(KwSyntaxStatementClassName(id), nullptr) << id;
        EXPECT_EQ(dynamic_cast<KwPlaceholderStatement*>(statement.get()), nullptr) << id;
        EXPECT_EQ(statement->parse(line.sp), kKwParseOk) << id;
    }
}

// Ranks rise from 1 for the opening bracket, through "or" at 2 and "and" at 3, to 13 for words
// such as "not". Operators of a kind share a rank, as "=" and "is" do at 7, so moving one of them
// changes how it groups with the others.
TEST(SyntaxFactories, OperatorsCarryTheirRanks) {
    const struct {
        const char* word;
        const char* class_name;
        uint32_t rank;
    } kCases[] = {
        {"(", "KwGrouping", 1},
        {"or", "KwOr", 2},
        {"and", "KwAnd", 3},
        {"bitor", "KwBitOr", 4},
        {"bitxor", "KwBitXor", 5},
        {"bitand", "KwBitAnd", 6},
        {"=", "KwEqual", 7},
        {"\xe2\x89\xa0", "KwNotEqual", 7},
        {"is", "KwIs", 7},
        {"\xe2\x89\xa4", "KwLessThanOrEqual", 8},
        {"\xe2\x89\xa5", "KwGreaterThanOrEqual", 8},
        {"begins", "KwBeginsWith", 8},
        {"&&", "KwConcatSpace", 9},
        {"-", "KwMinus", 10},
        {"wrap", "KwWrap", 11},
        {"^", "KwPower", 12},
        {"not", "KwNot", 13},
        {"no", "KwNot", 13},
        {"there", "KwThere", 13},
    };
    for (const auto& c : kCases) {
        uint32_t id = IdOf(kKwKeywordSubTableFactor, c.word);
        EXPECT_STREQ(KwSyntaxOperatorClassName(id), c.class_name) << c.word;
        std::unique_ptr<KwExpression> node(KwSyntaxNewOperator(id));
        ASSERT_NE(node, nullptr) << c.word;
        EXPECT_EQ(node->getRank(), c.rank) << c.word;
    }
    // An id without an operator class still gives a node, with the rank of a factor, where the
    // function factory would give null. Callers can't use a null check to learn that an operator
    // id is unknown.
    std::unique_ptr<KwExpression> bare(KwSyntaxNewOperator(30));
    EXPECT_EQ(bare->getRank(), kKwRankFactor);
    EXPECT_EQ(KwSyntaxOperatorClassName(30), nullptr);
}

TEST(SyntaxFactories, FunctionWordsMakeTheirClasses) {
    const struct {
        const char* word;
        const char* class_name; // null: the factory makes nothing
    } kCases[] = {
        {"abs", "KwAbs"},
        {"avg", "KwAverage"},
        {"mean", "KwAverage"},
        {"screenrect", "KwScreenRect"},
        {"screenrects", "KwScreenRect"},
        {"controlatscreenloc", "KwControlAtLoc"},
        {"measureunicodetext", "KwMeasureText"},
        {"eventshiftkey", "KwEventShiftKey"},
        {"templatebutton", nullptr},
        {"templatevideoclip", nullptr},
    };
    for (const auto& c : kCases) {
        uint32_t id = IdOf(kKwKeywordSubTableFactor, c.word);
        std::unique_ptr<KwExpression> node(KwSyntaxNewFunction(id));
        if (c.class_name == nullptr) {
            EXPECT_EQ(node, nullptr) << c.word;
            // There is no node to ask for a rank, so the remaining checks are left out for this
            // row.
            continue;
        }
        EXPECT_STREQ(KwSyntaxFunctionClassName(id), c.class_name) << c.word;
        ASSERT_NE(node, nullptr) << c.word;
        EXPECT_EQ(node->getRank(), kKwRankFactor);
    }
    // Every function word but the twelve template words has a class.
    const KwKeywordRow* rows = kKwKeywordSubTables[kKwKeywordSubTableFactor];
    // The loop checks each function word in turn, and this count guards against it passing for
    // want of rows: with no template words in the table, no single check would fail, but the total
    // would not be 12.
    unsigned without = 0;
    for (uint16_t i = 0; i < kKwKeywordSubTableCounts[kKwKeywordSubTableFactor]; ++i) {
        if (rows[i].token_type != kKwTokenTypeFunction)
            continue;
        std::unique_ptr<KwExpression> node(KwSyntaxNewFunction(rows[i].id));
        // The comparison binds tighter than the assignment, so this adds 1 for a missing node and
        // 0 otherwise.
        without += node == nullptr;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the name begins with "template". Both directions are checked: a template word with a
        // node fails, and so does any other function word without one.
        EXPECT_EQ(node == nullptr, std::string(rows[i].name).rfind("template", 0) == 0)
            << rows[i].name;
    }
    EXPECT_EQ(without, 12u);
    for (uint32_t id : {0u, 181u, 256u, 279u})
        EXPECT_EQ(std::unique_ptr<KwExpression>(KwSyntaxNewFunction(id)), nullptr) << id;
}

TEST(SyntaxFactories, FunctionsWithoutAClassRefuseToParse) {
    Kwparsingerrors.clear();
    ScriptLine line("templatebutton()");
    KwExpression* tree = nullptr;
    // The factory makes no node for this word, as the table test above shows. Parsing it as an
    // expression must report that as the single code 110 rather than go on with a null node.
    EXPECT_EQ(line.sp.parseExpression(false, false, tree), kKwParseError);
    EXPECT_EQ(ParseErrors(), Strings{"110"});
}

// Counts destructions across all nodes in one static counter. The base destructor is virtual, so
// nodes deleted through a KwExpression pointer are counted too.
struct CountedNode : KwExpression {
    static inline int destroyed = 0;
    ~CountedNode() override { ++destroyed; }
};

// A chain of nodes as deep as a long script can make is freed without deep recursion.
TEST(ExpressionBase, DeepOperandChainsFree) {
    // The counter outlives the test, so it is reset for the case where the tests are repeated in
    // one process.
    CountedNode::destroyed = 0;
    KwExpression* root = new CountedNode;
    KwExpression* tip = root;
    for (int i = 0; i < 200000; ++i) {
        KwExpression* node = new CountedNode;
        // Even steps hang the new node on the left and odd steps on the right, so the chain
        // zigzags and freeing has to cope with both links, not only with a long run on one side.
        if (i % 2 == 0)
            tip->setLeft(node);
        else
            tip->setRight(node);
        tip = node;
    }
    delete root;
    // Only the root was deleted, so the total shows that a node owns its operands: 200000 from the
    // loop and the root itself.
    EXPECT_EQ(CountedNode::destroyed, 200001);
}

TEST(ExpressionBase, DefaultsAndPosition) {
    ScriptLine line("word");
    line.nextToken();
    KwExpression node;
    EXPECT_EQ(node.parse(line.sp, false), kKwParseOk);
    // The word has already been read, and the node takes its position from where the tokenizer
    // stands when it is parsed, so errors raised later can point there.
    EXPECT_EQ(node.getLine(), line.sp.getLine());
    EXPECT_EQ(node.getColumn(), line.sp.errorColumn());
    ExecContextFixture fixture;
    KwContainer* container = nullptr;
    EXPECT_FALSE(node.evalContainer(fixture.ctxt, container));
    EXPECT_EQ(node.evalVariable(fixture.ctxt), nullptr);
    EXPECT_EQ(node.getVariableReference(), nullptr);
}

} // namespace
