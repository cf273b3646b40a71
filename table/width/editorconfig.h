// The tab width that .editorconfig files give for source files: the first
// tab_width or indent_size of a section for any file or for a source extension.
#pragma once

#include <filesystem>
#include <istream>
#include <optional>

namespace pelmora::width {

// The value of the first .editorconfig, from `dir` up to but not including
// the root directory, that gives one; capped at 32.
std::optional<int> EditorConfigTabWidth(const std::filesystem::path& dir);

// The value one .editorconfig file gives, capped at 32.
std::optional<int> ReadEditorConfig(std::istream& in);

}  // namespace pelmora::width
