// SPDX-License-Identifier: MIT
// The rate table's width settings as this process's environment decides
// them: East Asian mode at start-up, the tab width at the first tab met.
#include "cmd/table_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace pelmora::cmd {
namespace {

// The process environment; unset and empty variables look the same.
std::string_view ProcessEnv(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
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

table::width::EastAsianMode EastAsianModeOfProcess() { return table::width::DecideEastAsianMode(ProcessEnv); }

int TabWidthOfProcess::TabWidth() {
    if (!width_) width_ = table::width::DecideTabWidth(ProcessEnv, WorkingDirectory());
    return *width_;
}

}  // namespace pelmora::cmd
