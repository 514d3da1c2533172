// "print": cards, areas of cards and stacks, and, inside a print job, page breaks, anchors, links
// and bookmarks.
#pragma once

#include "base/rectangle.h"
#include "script/statement.h"

class KwChunk;
class KwExpression;

// Every form parses into a mode and up to four operands:
//   print anchor <name> at <point>
//   print link to [anchor | url] <target> with rect[angle] <rectangle>
//   print [unicode] bookmark <title> [with level <n>] [at <point>] [initially open|closed|<expr>]
//   print break | page
//   print all | marked cards [of <stack>] [from <point> to <point>]
//   print [<card> | <stack> | <n> cards] [from <point> to <point>] [into [rect] <rectangle>]
class KwPrintCommand : public KwStatement {
  public:
    enum Mode : uint32_t {
        kModeAllCards = 1,
        kModeBreak = 2,
        kModeCard = 3, // a card, or every card of a stack the object names
        kModeMarkedCards = 4,
        kModeSomeCards = 5,
        kModeAnchor = 6,
        kModeLink = 7,
        kModeBookmark = 8,
        kModeUnicodeBookmark = 9,
        kModeLinkToAnchor = 10,
        kModeLinkToURL = 11,
    };

    ~KwPrintCommand() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;
    uint32_t getMode() const { return mode_; }

  private:
    KwParseStatus parseAnchor(KwScriptTokenizer& sp);
    KwParseStatus parseLink(KwScriptTokenizer& sp);
    KwParseStatus parseBookmark(KwScriptTokenizer& sp);
    KwParseStatus parseCards(KwScriptTokenizer& sp);
    void execLink(KwExecContext& ctxt);
    void execBookmark(KwExecContext& ctxt);
    // The initial state of operand 4, when there is one, into x_closed.
    bool evalInitialState(KwExecContext& ctxt, bool& x_closed);
    void execCards(KwExecContext& ctxt);
    // The from and to points when the from clause was given; false with an error added.
    bool evalArea(KwExecContext& ctxt, KwPoint& r_from, KwPoint& r_to);

    uint32_t mode_ = kModeCard;
    // The card, the stack, or the number of cards.
    KwChunk* object_ = nullptr;
    // The top-left point; the anchor name; the bookmark title.
    KwExpression* operand1_ = nullptr;
    // The bottom-right point; the link target; the bookmark level.
    KwExpression* operand2_ = nullptr;
    // The page rectangle; the anchor point; the link rectangle; the bookmark point.
    KwExpression* operand3_ = nullptr;
    // The bookmark's initial state given as an expression.
    KwExpression* operand4_ = nullptr;
    bool initially_closed_ = false;
};
