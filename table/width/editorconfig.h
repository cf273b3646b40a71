// SPDX-License-Identifier: MIT
// The tab width that .editorconfig files give for source files: the first
// tab_width or indent_size of a section for any file or for a source extension.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace pelmora::table::width {

// Extensions of the source files whose indentation decides the tab width:
// they qualify .editorconfig sections and make working-directory entries
// project markers. ".go" is the one whose language's module files (go.mod,
// go.sum) are project markers too.
inline constexpr std::array<std::string_view, 6> kSourceExtensions = {".py", ".js", ".ts", ".java", ".rs", ".go"};

// A line this long or longer, line feed left out, ends the reading of its
// file.
inline constexpr std::size_t kMaxEditorConfigLine = 65536;

// The most of one .editorconfig that is read, room for sixteen of the longest
// lines. A bigger file is read up to it; the text after the last line feed
// within it is a line whose end is not seen, and like a line over the
// length limit it ends the reading, so a value cut short never counts.
inline constexpr std::size_t kMaxEditorConfigBytes = 16 * kMaxEditorConfigLine;

// The value of the first .editorconfig, from `dir` up to but not including
// the root directory, that gives one; capped at kMaxTabWidth. Only regular
// files are read: anything else named .editorconfig (a FIFO, a device, a
// directory) is passed over like a file that cannot be read.
std::optional<int> EditorConfigTabWidth(std::string_view dir);

// The value the text of one .editorconfig gives, capped at kMaxTabWidth.
std::optional<int> ReadEditorConfig(std::string_view text);

}  // namespace pelmora::table::width
