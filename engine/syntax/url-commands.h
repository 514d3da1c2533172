// The commands that hand URLs to scripts or act on local ones: post and delete url.
#pragma once

#include "script/statement.h"

// "post data to [url] url": a library answers ("postURL"); it gets the URL result.
class KwPost : public KwStatement {
  public:
    ~KwPost() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* data_ = nullptr;
    KwExpression* url_ = nullptr;
};

// "delete url url": the file of a local URL, or "deleteURL" for a network one. The other forms
// of delete (variables, chunks, objects, files) are not in this class.
class KwDeleteUrl : public KwStatement {
  public:
    ~KwDeleteUrl() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* url_ = nullptr;
};
