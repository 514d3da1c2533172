// The transfer objects of the blend modes: the legacy objects over the kernels and the process-wide table.
#pragma once

#include "backend-transfer.h"

// The kernel code (0-47) that computes a mode as a legacy object; 27 (source over) for the
// modes without a kernel of their own (1, 2, 11, 24-27) and outside 0-53.
uint32_t KwGLegacyBlendModeCode(int32_t mode);

// A transfer object that applies one kernel of KwBlendKernelTable: every legacy ink and the
// library's multiply. It cannot be serialised and reports no back-end mode.
class KwGLegacyBlendMode final : public KwGTransferMode {
  public:
    explicit KwGLegacyBlendMode(int32_t mode)
        : KwGTransferMode(KwBlendKernelTable[KwGLegacyBlendModeCode(mode)], KwBlendSpanTable[KwGLegacyBlendModeCode(mode)]),
          code_(KwGLegacyBlendModeCode(mode)) {}
    uint32_t code() const { return code_; }

  private:
    uint32_t code_;
};

// The mode's object with one reference added, which the caller drops (unref) once it has handed
// the object to a paint; none when there is no table, the mode is outside 0-53 or its slot is
// empty (the mode then draws as source over).
KwGTransferMode* KwGBlendModeGetObject(int32_t mode);
