// SPDX-License-Identifier: MIT
// Decides the tab width once: tab-width variables, .editorconfig files,
// project markers in the working directory, then the terminal type.
#include "table/width/tab_width.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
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
    "go.mod"sv,        "go.sum"sv,         "package.json"sv,     "package-lock.json"sv,
    "yarn.lock"sv,     "pnpm-lock.yaml"sv, "setup.py"sv,         "pyproject.toml"sv,
    "requirements.txt"sv, "Pipfile"sv,     "pom.xml"sv,          "build.gradle"sv,
    "build.gradle.kts"sv, "Cargo.toml"sv,  "composer.json"sv,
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

bool IsVt52(std::string_view term) {
    return text::LowerForAsciiMatching(term).find("vt52") != std::string::npos;
}

// Whether a path has a "." or ".." component. The search for .editorconfig
// goes up by cutting names off the path: past a "..", that reaches
// directories that are no parents. Such a $PWD is passed over, as `pwd -L`
// passes it over.
bool HasDotComponent(std::string_view path) {
    while (!path.empty()) {
        const size_t end = std::min(path.find('/'), path.size());
        if (const std::string_view name = path.substr(0, end); name == "." || name == "..") return true;
        path.remove_prefix(std::min(end + 1, path.size()));
    }
    return false;
}

// The working directory as the user's shell names it: $PWD when it is an
// absolute name of this very directory (reached through a symbolic link,
// say) without "." or ".." in it, otherwise the physical path.
std::optional<std::string> WorkingDirectory() {
    struct stat named {};
    struct stat current {};
    const char* pwd = std::getenv("PWD");
    if (pwd != nullptr && pwd[0] == '/' && !HasDotComponent(pwd) && stat(pwd, &named) == 0 &&
        stat(".", &current) == 0 && named.st_dev == current.st_dev && named.st_ino == current.st_ino) {
        return std::string(pwd);
    }
    // Given no buffer, getcwd allocates one of the size needed (glibc, FreeBSD).
    char* physical = getcwd(nullptr, 0);
    if (physical == nullptr) return std::nullopt;
    std::string dir(physical);
    std::free(physical);
    return dir;
}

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

int TabWidth() {
    static const int width = DecideTabWidth(ProcessEnv, WorkingDirectory());
    return width;
}

}  // namespace pelmora::table::width
