// The chunk iterator over the tokens of a text.
#include "script/token-chunk-iterator.h"

#include "base/script-error-list.h"

// Runs a script tokenizer over the text and publishes each token's start and length as the current
// chunk; the first token that can't be read ends the iteration for good.
KwTokenChunkIterator::KwTokenChunkIterator(KwStringRef text)
    : KwTextChunkIterator(text, kKwTextUnitToken), tokenizer_(text) {
    m_end = KwStringGetLength(text);
}

bool KwTokenChunkIterator::next() {
    if (m_exhausted)
        return false;
    uint32_t type;
    // The lock is counted, so it must drop again before either return.
    Kwerrorlock++;
    KwParseStatus status = tokenizer_.nextSkippingLineEnds(type);
    Kwerrorlock--;
    if (status != kKwParseOk) {
        m_exhausted = true;
        return false;
    }
    m_chunk_start = tokenizer_.tokenTextStart();
    m_chunk_length = tokenizer_.tokenLength();
    return true;
}
