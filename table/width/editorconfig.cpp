// SPDX-License-Identifier: MIT
// Reads .editorconfig files for the tab width, searching from a directory up
// towards the root. Only a few keys and section names matter here.
#include "table/width/editorconfig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "table/width/integer_text.h"
#include "table/width/tab_width.h"
#include "text/white_space.h"

namespace pelmora::table::width {

namespace {

// Takes the next line off `rest`, without its line feed. False at the end of
// the text and for a line that reaches the limit.
bool NextLine(std::string_view& rest, std::string_view& line) {
    if (rest.empty()) return false;
    const std::size_t feed = rest.find('\n');
    line = rest.substr(0, feed);
    if (line.size() >= kMaxEditorConfigLine) return false;
    rest.remove_prefix(feed == std::string_view::npos ? rest.size() : feed + 1);
    return true;
}

bool SectionQualifies(std::string_view name) {
    if (name == "*") return true;
    return std::any_of(kSourceExtensions.begin(), kSourceExtensions.end(),
                       [name](std::string_view ext) { return name.find(ext) != std::string_view::npos; });
}

// Up to kMaxEditorConfigBytes of the open file, cut after its last line feed
// when the file goes on; nothing on a read error.
std::optional<std::string> ReadBounded(int fd) {
    std::string text;
    char chunk[16 * 1024];
    while (text.size() <= kMaxEditorConfigBytes) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n == 0) return text;
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
    text.resize(kMaxEditorConfigBytes);
    const std::size_t last_feed = text.rfind('\n');
    text.resize(last_feed == std::string::npos ? 0 : last_feed + 1);
    return text;
}

// The text of the regular file at `path`; nothing for anything else.
// O_NONBLOCK: opening a FIFO must not wait for a writer.
std::optional<std::string> ReadRegularFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> text;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) text = ReadBounded(fd);
    close(fd);
    return text;
}

// `dir` without trailing slashes; the root directory stays "/".
std::string_view WithoutTrailingSlashes(std::string_view dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
    return dir;
}

}  // namespace

std::optional<int> ReadEditorConfig(std::string_view text) {
    bool in_qualifying_section = false;
    for (std::string_view raw_line; NextLine(text, raw_line);) {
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

std::optional<int> EditorConfigTabWidth(std::string_view dir) {
    for (dir = WithoutTrailingSlashes(dir); !dir.empty() && dir != "/";) {
        if (const auto text = ReadRegularFile(std::string(dir) + "/.editorconfig")) {
            if (const auto width = ReadEditorConfig(*text)) return width;
        }
        const std::size_t slash = dir.rfind('/');
        if (slash == std::string_view::npos) break;  // a relative name's first directory
        dir = WithoutTrailingSlashes(dir.substr(0, std::max<std::size_t>(slash, 1)));
    }
    return std::nullopt;
}

}  // namespace pelmora::table::width
