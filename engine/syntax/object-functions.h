// The functions that test objects or report on them: owner, exists, target, within, intersect,
// the selected-text functions and selectedButton.
#pragma once

#include "script/expression.h"

class KwChunk;

// "the owner of obj", "owner(obj)": the name of the object's owner.
class KwOwnerFunction : public KwExpression {
  public:
    ~KwOwnerFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwChunk* object_ = nullptr;
};

// "the textHeightSum of obj", "textHeightSum(obj)": the height of the object's laid-out text.
class KwTextHeightSumFunction : public KwExpression {
  public:
    ~KwTextHeightSumFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwChunk* object_ = nullptr;
};

// "exists(obj)", "the existence of obj": whether the reference names an object, with no error.
class KwExistenceFunction : public KwExpression {
  public:
    ~KwExistenceFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwChunk* object_ = nullptr;
};

// "within(obj, point)": the point is one factor.
class KwWithinFunction : public KwExpression {
  public:
    ~KwWithinFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwChunk* object_ = nullptr;
    KwExpression* point_ = nullptr;
};

// "intersect(obj, obj)" and "intersect(obj, obj, threshold)": whether the objects overlap.
class KwIntersectFunction : public KwExpression {
  public:
    ~KwIntersectFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwChunk* first_ = nullptr;
    KwChunk* second_ = nullptr;
    KwExpression* threshold_ = nullptr;
};

// "selectedChunk", "selectedLine", "selectedLoc" and "selectedText" (the function id says
// which), of the active field or of the object after "of" or in the parentheses.
class KwSelectedTextFunction : public KwExpression {
  public:
    explicit KwSelectedTextFunction(uint32_t id) : id_(id) {}
    ~KwSelectedTextFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    uint32_t id_;
    KwChunk* object_ = nullptr;
};

// "the selectedButton of [bg|card] family n [of card or stack]".
class KwSelectedButtonFunction : public KwExpression {
  public:
    ~KwSelectedButtonFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
    bool isBackground() const { return background_; }

  private:
    KwExpression* family_ = nullptr;
    KwChunk* object_ = nullptr;
    bool background_ = false;
};
