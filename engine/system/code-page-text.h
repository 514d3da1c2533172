// Text between code pages and UTF-16: what the systems' convertTextByLanguage and
// convertToUnicode answer.
#pragma once

#include "system/system-interface.h"

#include <cstdint>

uint32_t KwCodePageConvertByLanguage(const void* input, uint32_t length, void* output,
                                     uint32_t capacity, uint32_t direction, uint32_t language);
bool KwCodePageConvertToUnicode(uint32_t codepage, const void* input, uint32_t length,
                                void* output, uint32_t& x_capacity, uint32_t& r_produced);
