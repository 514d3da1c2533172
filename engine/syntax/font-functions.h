// The font functions: fontNames, fontStyles, fontLanguage, fontSizes, and measureText with
// measureUnicodeText.
#pragma once

#include "script/expression.h"

class KwChunk;

// "the fontNames", or a list of no parameter or one, the font type.
class KwFontNamesFunction : public KwExpression {
  public:
    ~KwFontNamesFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwExpression* type_ = nullptr;
};

// A list of exactly two: the font name and the size.
class KwFontStylesFunction : public KwExpression {
  public:
    ~KwFontStylesFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwExpression* name_ = nullptr;
    KwExpression* size_ = nullptr;
};

// fontLanguage (74) and fontSizes (76): one parameter, the font name, in the one-parameter form.
class KwFontFaceFunction : public KwExpression {
  public:
    explicit KwFontFaceFunction(uint32_t id) : id_(id) {}
    ~KwFontFaceFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    uint32_t id_;
    KwExpression* name_ = nullptr;
};

// "(" text "," object [ "," mode ] ")": the text and the mode are single factors. Id 270,
// measureUnicodeText, reads the text as UTF-16 data.
class KwMeasureTextFunction : public KwExpression {
  public:
    explicit KwMeasureTextFunction(uint32_t id);
    ~KwMeasureTextFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    bool unicode_;
    KwExpression* text_ = nullptr;
    KwChunk* object_ = nullptr;
    KwExpression* mode_ = nullptr;
};
