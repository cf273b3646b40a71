// SPDX-License-Identifier: MIT
// The tab width, how many spaces a tab in a cell text becomes: where a
// table gets it, and how it is decided from an environment and a directory.
#pragma once

#include <algorithm>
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

// Where a table's tab width comes from. It is asked only when a tab is
// measured or expanded, so a source may decide the width at the first tab
// met (the entry's does, from the environment and the working directory).
class TabWidthSource {
public:
    // 1..kMaxTabWidth, the same at every call.
    virtual int TabWidth() = 0;

protected:
    ~TabWidthSource() = default;
};

// A tab width given outright, held to 1..kMaxTabWidth like any other.
class FixedTabWidth final : public TabWidthSource {
public:
    explicit FixedTabWidth(int width) : width_(std::clamp(width, 1, kMaxTabWidth)) {}
    int TabWidth() override { return width_; }

private:
    int width_;
};

// The tab width that TABWIDTH, TS, VIM_TABSTOP, then .editorconfig files
// from `working_dir` up, then project markers in `working_dir`, then TERM
// give. Without a working directory only the variables count.
int DecideTabWidth(const EnvLookup& env, const std::optional<std::string>& working_dir);

}  // namespace pelmora::table::width
