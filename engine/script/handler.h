// Handlers as variable references see them: the local and parameter slots of the current run.
#pragma once

#include <cstdint>

class KwVariable;
struct KwContainer;

// A handler's slots exist only while it runs; its run installs them (saving and restoring the
// previous run's when it recurses). The slots are lent: the run owns the variables it made and
// the containers of by-value parameters, while by-reference parameters borrow their caller's.
class KwHandler {
  public:
    // Null outside a run and for an index past the run's slots.
    KwVariable* getLocalVariable(uint32_t index) const {
        return index < local_count_ ? locals_[index] : nullptr;
    }
    KwContainer* getParameterContainer(uint32_t index) const {
        return index < parameter_count_ ? parameters_[index] : nullptr;
    }

    void setRunningSlots(KwVariable** locals, uint32_t local_count, KwContainer** parameters,
                         uint32_t parameter_count) {
        locals_ = locals;
        local_count_ = local_count;
        parameters_ = parameters;
        parameter_count_ = parameter_count;
    }

  private:
    KwVariable** locals_ = nullptr;
    uint32_t local_count_ = 0;
    KwContainer** parameters_ = nullptr;
    uint32_t parameter_count_ = 0;
};
