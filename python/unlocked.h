// SPDX-License-Identifier: MIT
// The interpreter lock let go for a scope, or kept, as the caller decides:
// a short conversion keeps it, as taking it back would cost more than the
// conversion.
#pragma once

#include <Python.h>

namespace serbian_filters::python {

class MaybeUnlocked {
 public:
  explicit MaybeUnlocked(bool unlock) : state_(unlock ? PyEval_SaveThread() : nullptr) {}
  ~MaybeUnlocked() {
    if (state_ != nullptr) PyEval_RestoreThread(state_);
  }
  MaybeUnlocked(const MaybeUnlocked&) = delete;
  MaybeUnlocked& operator=(const MaybeUnlocked&) = delete;

 private:
  PyThreadState* const state_;
};

}  // namespace serbian_filters::python
