// The grammar and running of crop, flip and rotate.
#include "syntax/image-transform-commands.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "images/exec-image-transforms.h"
#include "images/image.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "syntax/chunk.h"

#include <new>

namespace {

// Matched together with kKwTokenTypeChunk, so it must stay equal to the id that the keyword tables
// give this chunk.
constexpr uint32_t kChunkImage = 54;

// An image chunk when the next word is "image" or "img"; r_failed when it is and does not parse.
bool ParseImageChunk(KwScriptTokenizer& sp, uint16_t code, KwChunk*& r_image, bool& r_failed) {
    // Callers go by r_failed and not by the return value: a missing image word is legal and leaves
    // r_image null.
    r_failed = false;
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kChunkImage))
        return false;
    // KwChunk::parse reads the chunk from its first word, so the word just accepted has to be
    // given back.
    sp.backup();
    r_image = new (std::nothrow) KwChunk(false);
    // A chunk that fails to parse stays in r_image. That is the statement's own member, so its
    // destructor deletes it.
    if (r_image == nullptr || r_image->parse(sp, false) != kKwParseOk) {
        KwParseFail(sp, code);
        r_failed = true;
    }
    return true;
}

bool ParseDirection(KwScriptTokenizer& sp, uint16_t& r_direction) {
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return false;
    const KwKeywordRow* row;
    if (sp.lookup(kKwKeywordSubTableDirection, row) != kKwParseOk) {
        // Giving the word back lets KwFlip::parse read the same word again as the start of an
        // image chunk.
        sp.backup();
        return false;
    }
    r_direction = uint16_t(row->id);
    return true;
}

// The image the chunk names: error `missing` when it does not resolve, `not_image` when it is
// no image (the two may be one code).
KwImage* ResolveImage(KwExecContext& ctxt, KwChunk* chunk, uint16_t missing, uint16_t not_image) {
    // Each null return has thrown an error first, so callers just stop without adding one of their
    // own.
    KwObjectAndPart object;
    if (!chunk->getObjectOrThrow(ctxt, object, true)) {
        ctxt.throwError(missing);
        return nullptr;
    }
    KwImage* image = KwImageFromObject(object.object);
    if (image == nullptr)
        ctxt.throwError(not_image);
    return image;
}

} // namespace

KwCrop::~KwCrop() {
    delete image_;
    delete rectangle_;
}

uint32_t KwCrop::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    bool failed;
    ParseImageChunk(sp, kKwParseErrorCropImage, image_, failed);
    if (failed)
        return kKwParseError;
    // The answer is ignored, so the "to" may be left out.
    KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, 0);
    return KwParseClauseExpression(sp, false, true, kKwParseErrorCropRect, rectangle_);
}

void KwCrop::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    // Leaves before the rectangle is evaluated, so a crop without an image neither runs that
    // expression nor fails because of it.
    if (image_ == nullptr)
        return;
    KwImage* image =
        ResolveImage(ctxt, image_, kKwExecErrorCropImageFile, kKwExecErrorCropImageFile);
    KwRectangle rectangle;
    // The rectangle is evaluated only once the image has resolved; a bad image therefore reports
    // just the image's error.
    if (image != nullptr && ctxt.evalExprAsRect(rectangle_, kKwExecErrorCropRect, rectangle))
        KwGraphicsExecCropImage(ctxt, image, rectangle);
}

KwFlip::~KwFlip() {
    delete image_;
}

uint32_t KwFlip::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    // "flip horizontal" ends here with image_ null, which exec takes as the paint selection. Any
    // other word is read below as an image chunk, after which a direction is required.
    if (ParseDirection(sp, direction_))
        return kKwParseOk;
    image_ = new (std::nothrow) KwChunk(false);
    if (image_ == nullptr || image_->parse(sp, false) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorFlipImage);
    if (!ParseDirection(sp, direction_))
        return KwParseFail(sp, kKwParseErrorFlipDirection);
    return kKwParseOk;
}

void KwFlip::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    bool horizontal = direction_ == 1;
    if (image_ != nullptr) {
        KwImage* image =
            ResolveImage(ctxt, image_, kKwExecErrorFlipObject, kKwExecErrorFlipSelectionFile);
        if (image == nullptr)
            return;
        KwGraphicsExecFlipImage(ctxt, image, horizontal);
        if (image == KwImageFromObject(Kweditedimage.getObject()))
            return; // its pixels are mirrored already
    }
    // Reached when no image was named, and also after flipping an image that is not the one being
    // edited.
    KwGraphicsExecFlipSelection(ctxt, horizontal);
}

KwRotate::~KwRotate() {
    delete image_;
    delete angle_;
}

uint32_t KwRotate::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    bool failed;
    ParseImageChunk(sp, kKwParseErrorRotateImage, image_, failed);
    if (failed)
        return kKwParseError;
    // Optional like the image: "rotate 90" leaves image_ null and goes straight to the angle.
    KwParseAcceptsWord(sp, "by");
    return KwParseClauseExpression(sp, false, true, kKwParseErrorRotateAngle, angle_);
}

void KwRotate::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    KwImage* image = nullptr;
    // A chunk that does not resolve returns here, so further down a null image can only mean that
    // none was named.
    if (image_ != nullptr && (image = ResolveImage(ctxt, image_, kKwExecErrorRotateImageFile,
                                                   kKwExecErrorRotateImageFile)) == nullptr)
        return;
    int32_t angle = 0;
    // Evaluated before either routine is called, so a bad angle changes no pixels.
    if (!ctxt.evalExprAsInt(angle_, kKwExecErrorRotateAngle, angle))
        return;
    if (image != nullptr)
        KwGraphicsExecRotateImage(ctxt, image, angle);
    else
        KwGraphicsExecRotateSelection(ctxt, angle);
}
