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
    using namespace root_bundle_data;
    // Kept once inflated; without memory for it, tried again at the next call.
    static std::unique_ptr<char[]> text;
    if (!text) {
        std::unique_ptr<char[]> inflated(new (std::nothrow) char[kSize]);
        uLongf size = kSize;
        if (inflated && uncompress(reinterpret_cast<Bytef*>(inflated.get()), &size, kDeflated, kDeflatedSize) == Z_OK &&
            size == kSize) {
            text = std::move(inflated);
        }
    }
    return text ? std::string_view(text.get(), kSize) : std::string_view();
}

}  // namespace pelmora::rates::data
