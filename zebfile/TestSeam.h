// The state of the test seam (FailStepForTesting), read by the platforms'
// implementations at each step.
#pragma once

#include <cstddef>
#include <cstdint>

#include "FileReplacement.h"

namespace zebfile::seam {

// Whether Step is to fail now.
bool Fails(FailingStep Step);
// Whether a write of Length more bytes, after Written bytes, is to fail.
bool WriteFails(uint64_t Written, size_t Length);
// Runs the hook set with BeforeRenameForTesting, if any.
void BeforeRename();

}  // namespace zebfile::seam
