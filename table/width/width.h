// SPDX-License-Identifier: MIT
// Display width of text in terminal columns, and the process-wide East Asian
// mode that decides how wide ambiguous characters are.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "table/width/east_asian.h"

namespace pelmora::table::width {

// Decides East Asian mode (and box-drawing narrowing) from the environment.
// Called once at start-up, before any text is measured.
void InitEastAsianMode();

// Columns that `text` takes on a terminal under the process-wide mode.
// Any bytes are accepted; escape sequences count nothing.
std::size_t DisplayWidth(std::string_view text);

// DisplayWidth(text) for a text without tab and line feed, found in the
// same pass; nothing for any other text.
std::optional<std::size_t> SingleLineWidth(std::string_view text);

// Where a tab's width comes from; asked only when a tab is measured.
using TabWidthSource = int (*)();

// Columns that `text` takes under `mode`, a tab counting `tab_width()`.
std::size_t DisplayWidth(std::string_view text, Mode mode, TabWidthSource tab_width);

// DisplayWidth of `text` once each tab is replaced by tab-width spaces,
// found without replacing them: a tab counts as its spaces, inside an
// escape sequence too.
std::size_t ExpandedDisplayWidth(std::string_view text);
std::size_t ExpandedDisplayWidth(std::string_view text, Mode mode, TabWidthSource tab_width);

}  // namespace pelmora::table::width
