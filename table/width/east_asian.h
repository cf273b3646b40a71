// SPDX-License-Identifier: MIT
// East Asian mode: whether ambiguous characters take two columns, and
// whether box-drawing lines stay narrow regardless, decided from the environment.
#pragma once

#include "table/width/env.h"

namespace pelmora::table::width {

struct EastAsianMode {
    bool on = false;             // ambiguous characters count 2
    bool box_narrowing = false;  // U+2500..U+257F count 1 even so
};

// Reads PELMORA_EAST_ASIAN, the locale variables and the terminal variables
// through `env`.
EastAsianMode DecideEastAsianMode(const EnvLookup& env);

}  // namespace pelmora::table::width
