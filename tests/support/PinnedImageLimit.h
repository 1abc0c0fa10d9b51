// Pins the memory limit for one decoded picture while a test runs, so that what a test expects
// to be refused is refused on any machine, and gives the limit back to the machine's figures
// after.
#pragma once

#include "FuzzTargets.h"
#include "platform/ImageLimits.h"

namespace testing_support {

class PinnedImageLimit {
public:
    explicit PinnedImageLimit(qint64 bytes = kFuzzImageMemoryLimit) { SetImageMemoryLimit(bytes); }
    ~PinnedImageLimit() { SetImageMemoryLimit(0); }
    PinnedImageLimit(const PinnedImageLimit&) = delete;
    PinnedImageLimit& operator=(const PinnedImageLimit&) = delete;
};

} // namespace testing_support
