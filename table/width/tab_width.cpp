// SPDX-License-Identifier: MIT
// Decides the tab width from an environment and a directory: tab-width
// variables, .editorconfig files, project markers, then the terminal type.
#include "table/width/tab_width.h"

#include <dirent.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "table/width/editorconfig.h"
#include "table/width/integer_text.h"
#include "text/case_fold.h"

namespace pelmora::table::width {

namespace {

using namespace std::string_view_literals;

// Projects whose sources are conventionally indented by four.
constexpr std::array kMarkerNames = {
    "go.mod"sv,         "go.sum"sv,       "package.json"sv,     "package-lock.json"sv, "yarn.lock"sv,
    "pnpm-lock.yaml"sv, "setup.py"sv,     "pyproject.toml"sv,   "requirements.txt"sv,  "Pipfile"sv,
    "pom.xml"sv,        "build.gradle"sv, "build.gradle.kts"sv, "Cargo.toml"sv,        "composer.json"sv,
};

std::optional<int> WidthFromVariables(const EnvLookup& env) {
    for (const char* name : {"TABWIDTH", "TS", "VIM_TABSTOP"}) {
        const auto parsed = ParseIntegerText(env(name));
        if (parsed && parsed->value > 0) return std::min(parsed->value, kMaxTabWidth);
    }
    return std::nullopt;
}

bool IsMarker(std::string_view name) {
    if (std::find(kMarkerNames.begin(), kMarkerNames.end(), name) != kMarkerNames.end()) return true;
    return std::any_of(kSourceExtensions.begin(), kSourceExtensions.end(),
                       [name](std::string_view ext) { return name.ends_with(ext); });
}

bool HoldsProjectMarker(const std::string& dir) {
    DIR* entries = opendir(dir.c_str());
    if (entries == nullptr) return false;
    bool found = false;
    while (const dirent* entry = readdir(entries)) {
        if (IsMarker(entry->d_name)) {
            found = true;
            break;
        }
    }
    closedir(entries);
    return found;
}

bool IsVt52(std::string_view term) { return text::LowerForAsciiMatching(term).find("vt52") != std::string::npos; }

}  // namespace

int DecideTabWidth(const EnvLookup& env, const std::optional<std::string>& working_dir) {
    if (const auto width = WidthFromVariables(env)) return *width;
    if (working_dir) {
        if (const auto width = EditorConfigTabWidth(*working_dir)) return *width;
        if (HoldsProjectMarker(*working_dir)) return kProjectTabWidth;
    }
    if (IsVt52(env("TERM"))) return kVt52TabWidth;
    return kDefaultTabWidth;
}

}  // namespace pelmora::table::width
