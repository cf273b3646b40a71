// SPDX-License-Identifier: MIT
// The rate table's width settings as this process's environment decides
// them: East Asian mode at start-up, the tab width at the first tab met.
#pragma once

#include <optional>

#include "table/width/east_asian.h"
#include "table/width/tab_width.h"

namespace pelmora::cmd {

// East Asian mode from the override, locale and terminal variables.
table::width::EastAsianMode EastAsianModeOfProcess();

// The tab width from the tab-width variables, the .editorconfig files from
// the working directory up, its project markers and TERM: decided when it is
// first asked for, which only a text with a tab does, then kept.
class TabWidthOfProcess final : public table::width::TabWidthSource {
public:
    int TabWidth() override;

private:
    std::optional<int> width_;
};

}  // namespace pelmora::cmd
