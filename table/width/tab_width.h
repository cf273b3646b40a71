// SPDX-License-Identifier: MIT
// The process-wide tab width: how many spaces a tab in a cell text becomes.
// Decided at the first call (environment, .editorconfig, project markers).
#pragma once

#include <optional>
#include <string>

#include "table/width/env.h"

namespace pelmora::table::width {

// The widest a tab may be, whatever a setting asks for.
inline constexpr int kMaxTabWidth = 32;
// Projects with a marker file in the working directory indent by this.
inline constexpr int kProjectTabWidth = 4;
// A VT52 terminal's tab.
inline constexpr int kVt52TabWidth = 2;
// When nothing else decides.
inline constexpr int kDefaultTabWidth = 8;

// 1..kMaxTabWidth. The first call reads the environment and the working directory;
// later calls return the same value.
int TabWidth();

// The decision behind TabWidth: TABWIDTH, TS, VIM_TABSTOP, then .editorconfig
// files from `working_dir` up, then project markers in `working_dir`, then
// TERM. Without a working directory only the variables count.
int DecideTabWidth(const EnvLookup& env, const std::optional<std::string>& working_dir);

}  // namespace pelmora::table::width
