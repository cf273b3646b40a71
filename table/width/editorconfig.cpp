// Reads .editorconfig files for the tab width, searching from a directory up
// towards the root. Only a few keys and section names matter here.
#include "table/width/editorconfig.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>

#include "table/width/integer_text.h"
#include "table/width/tab_width.h"
#include "text/white_space.h"

namespace pelmora::width {

namespace {

// A line this long or longer ends the reading of its file.
constexpr std::size_t kLineLimit = 65536;

// Reads the next line without its line feed. False at the end of the input,
// on a read error (a directory named .editorconfig, say) and for a line that
// reaches the limit.
bool ReadLine(std::istream& in, std::string& line) {
    line.clear();
    for (char c; in.get(c);) {
        if (c == '\n') return true;
        if (line.size() + 1 >= kLineLimit) return false;
        line.push_back(c);
    }
    return !line.empty() && !in.bad();
}

bool SectionQualifies(std::string_view name) {
    if (name == "*") return true;
    return std::any_of(kSourceExtensions.begin(), kSourceExtensions.end(),
                       [name](std::string_view ext) { return name.find(ext) != std::string_view::npos; });
}

}  // namespace

std::optional<int> ReadEditorConfig(std::istream& in) {
    bool in_qualifying_section = false;
    std::string raw_line;
    while (ReadLine(in, raw_line)) {
        const std::string_view line = text::TrimWhiteSpace(raw_line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            in_qualifying_section = SectionQualifies(line.substr(1, line.size() - 2));
            continue;
        }
        if (!in_qualifying_section) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = text::TrimWhiteSpace(line.substr(0, equals));
        if (key != "tab_width" && key != "indent_size") continue;
        const auto value = ParseIntegerText(text::TrimWhiteSpace(line.substr(equals + 1)));
        if (value && !value->out_of_range && value->value >= 1) return std::min(value->value, kMaxTabWidth);
    }
    return std::nullopt;
}

std::optional<int> EditorConfigTabWidth(const std::filesystem::path& dir) {
    for (auto current = dir; current.has_relative_path(); current = current.parent_path()) {
        std::ifstream file(current / ".editorconfig", std::ios::binary);
        if (!file) continue;
        if (const auto width = ReadEditorConfig(file)) return width;
    }
    return std::nullopt;
}

}  // namespace pelmora::width
