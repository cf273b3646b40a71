// SPDX-License-Identifier: MIT
// The compiled-in root certificate bundle, inflated once, when a run first
// needs its roots: a run that sends nothing pays neither time nor memory.
#include "rates/data/root_bundle.h"

#include <libdeflate.h>

#include <memory>
#include <new>
#include <utility>

#include "deflate/inflater.h"
#include "rates/data/root_bundle_data.h"

namespace pelmora::rates::data {

std::string_view RootBundle() {
    // Kept once inflated, whole and with its CRC-32; without memory for it,
    // tried again at the next call.
    static std::unique_ptr<char[]> text;
    if (!text) {
        std::unique_ptr<char[]> inflated(new (std::nothrow) char[kBundleSize]);
        deflate::Inflater inflater;
        if (inflated && inflater.ready()) {
            const deflate::Inflater::Step step =
                inflater.Inflate(kBundleDeflated, kBundleDeflatedSize, inflated.get(), kBundleSize);
            if (step.status == deflate::Inflater::Status::kStreamEnd && step.written == kBundleSize &&
                libdeflate_crc32(0, inflated.get(), kBundleSize) == kBundleCrc32) {
                text = std::move(inflated);
            }
        }
    }
    return text ? std::string_view(text.get(), kBundleSize) : std::string_view();
}

}  // namespace pelmora::rates::data
