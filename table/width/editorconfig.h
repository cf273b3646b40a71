// The tab width that .editorconfig files give for source files: the first
// tab_width or indent_size of a section for any file or for a source extension.
#pragma once

#include <array>
#include <filesystem>
#include <istream>
#include <optional>
#include <string_view>

namespace pelmora::width {

// Extensions of the source files whose indentation decides the tab width:
// they qualify .editorconfig sections and make working-directory entries
// project markers. ".go" is the marker extension.
inline constexpr std::array<std::string_view, 6> kSourceExtensions = {
    ".py", ".js", ".ts", ".java", ".rs", ".go"};

// The value of the first .editorconfig, from `dir` up to but not including
// the root directory, that gives one; capped at kMaxTabWidth.
std::optional<int> EditorConfigTabWidth(const std::filesystem::path& dir);

// The value one .editorconfig file gives, capped at kMaxTabWidth.
std::optional<int> ReadEditorConfig(std::istream& in);

}  // namespace pelmora::width
