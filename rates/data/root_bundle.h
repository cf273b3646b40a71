// SPDX-License-Identifier: MIT
// The compiled-in root certificate bundle, byte for byte as published; the
// executable carries it deflated and inflates it at its first use.
#pragma once

#include <string_view>

namespace pelmora::rates::data {

// The bundle's text, kept for the life of the process once inflated; empty
// when there was not memory enough to inflate it (a later call tries again).
std::string_view RootBundle();

}  // namespace pelmora::rates::data
