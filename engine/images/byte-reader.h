// Bytes and lines of a stream, read in blocks: for the formats that read a byte or a line at a
// time.
#pragma once

#include "system/file-io.h"

#include <string>

class KwImageByteReader {
  public:
    explicit KwImageByteReader(KwFileHandle* stream) : stream_(stream) {}
    bool next(uint8_t& r_byte) {
        if (at_ == count_) {
            at_ = 0;
            if (KwS_readsome(buffer_, sizeof(buffer_), count_, stream_) == kKwIOStatusError || count_ == 0)
                return false;
        }
        r_byte = buffer_[at_++];
        return true;
    }
    // At most limit - 1 characters, cut at the first line feed (which is not kept); false at the
    // end of the data with nothing read.
    bool line(std::string& r_line, uint32_t limit) {
        r_line.clear();
        uint8_t c;
        bool any = false;
        while (r_line.size() + 1 < limit && next(c)) {
            any = true;
            if (c == '\n')
                return true;
            r_line.push_back(char(c));
        }
        return any;
    }

  private:
    KwFileHandle* stream_;
    uint8_t buffer_[4096];
    uint32_t at_ = 0, count_ = 0;
};
