// SPDX-License-Identifier: MIT
// The compiled-in root certificate bundle, inflated once, when a run first
// needs its roots: a run that sends nothing pays neither time nor memory.
#include "rates/data/root_bundle.h"

#include <zlib.h>

#include <memory>
#include <new>

#include "rates/data/root_bundle_data.h"

namespace pelmora::rates::data {

std::string_view RootBundle() {
    // Kept once inflated; without memory for it, tried again at the next call.
    static std::unique_ptr<char[]> text;
    if (!text) {
        std::unique_ptr<char[]> inflated(new (std::nothrow) char[kBundleSize]);
        uLongf size = kBundleSize;
        if (inflated &&
            uncompress(reinterpret_cast<Bytef*>(inflated.get()), &size, kBundleDeflated, kBundleDeflatedSize) == Z_OK &&
            size == kBundleSize) {
            text = std::move(inflated);
        }
    }
    return text ? std::string_view(text.get(), kBundleSize) : std::string_view();
}

}  // namespace pelmora::rates::data
