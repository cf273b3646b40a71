// SPDX-License-Identifier: MIT
// Decides East Asian mode and box-drawing narrowing from the override
// variable, the terminal variables and the locale variables.
#include "table/width/east_asian.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "text/case_fold.h"

namespace pelmora::table::width {

namespace {

using namespace std::string_view_literals;

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

template <std::size_t N>
bool IsOneOf(std::string_view value, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), value) != names.end();
}

// Entries are lower case because they are compared with folded values, and each must equal the
// whole value: "xterm-256color" is not found here and passes only by the substring test on TERM.
constexpr std::array kModernTerminals = {
    "vscode"sv,
    "visual studio code"sv,
    "iterm.app"sv,
    "iterm2"sv,
    "windows terminal"sv,
    "windowsterminal"sv,
    "alacritty"sv,
    "kitty"sv,
    "hyper"sv,
    "tabby"sv,
    "terminus"sv,
    "fluentterminal"sv,
    "warp"sv,
    "ghostty"sv,
    "rio"sv,
    "jetbrains-jediterm"sv,
    "xterm-kitty"sv,
    "xterm-ghostty"sv,
    "wezterm"sv,
};

// Matched against the start of the folded locale, so "ja" covers "ja_jp" as well as "japanese".
constexpr std::array kCjkLocalePrefixes = {
    "zh"sv, "ja"sv, "ko"sv, "chi"sv, "zho"sv, "jpn"sv, "kor"sv, "chinese"sv, "japanese"sv, "korean"sv,
};

constexpr std::array kCjkRegions = {
    "cn"sv, "tw"sv, "hk"sv, "mo"sv, "jp"sv, "kr"sv, "kp"sv, "sg"sv,
};

// On, off, or no override (unset, empty or unrecognised value).
std::optional<bool> Override(const EnvLookup& env) {
    // Folding lets "ON" and "on" count alike; no spaces are trimmed, so " on" is no override.
    const std::string value = text::LowerForAsciiMatching(env("PELMORA_EAST_ASIAN"));
    if (IsOneOf(value, std::array{"1"sv, "on"sv, "true"sv, "yes"sv})) return true;
    if (IsOneOf(value, std::array{"0"sv, "off"sv, "false"sv, "no"sv})) return false;
    return std::nullopt;
}

// Terminals that draw ambiguous characters narrow whatever the locale.
bool IsModernTerminal(const EnvLookup& env) {
    const std::string program = text::LowerForAsciiMatching(env("TERM_PROGRAM"));
    if (!program.empty() && IsOneOf(program, kModernTerminals)) return true;
    // Any non-empty value counts here, even "0".
    if (!env("TERM_PROGRAM_WSL").empty() || !env("VTE_VERSION").empty() || !env("ALACRITTY_LOG").empty()) {
        return true;
    }
    const std::string term = text::LowerForAsciiMatching(env("TERM"));
    if (term.empty()) return false;
    return IsOneOf(term, kModernTerminals) || (Contains(term, "xterm") && !Contains(term, "xterm-mono")) ||
           Contains(term, "screen") || Contains(term, "tmux");
}

bool IsCjkLocale(const EnvLookup& env) {
    std::string_view locale;
    // The first non-empty variable decides alone: LC_ALL=en_US hides LANG=ja_JP.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        locale = env(name);
        if (!locale.empty()) break;
    }
    if (locale.empty() || locale == "C" || locale == "POSIX") return false;
    // Cuts the encoding, then the modifier: "zh_TW.UTF-8" becomes "zh_TW". "C.UTF-8" passes the
    // check above, but is cut to "C" and matches no prefix or region.
    locale = locale.substr(0, locale.find('.'));
    locale = locale.substr(0, locale.find('@'));
    const std::string lower = text::LowerForAsciiMatching(locale);
    // A value such as ".UTF-8" has nothing left after the cuts.
    if (lower.empty()) return false;
    for (std::string_view prefix : kCjkLocalePrefixes) {
        if (lower.starts_with(prefix)) return true;
    }
    // Regions after the language, e.g. en_sg.
    std::string_view rest = lower;
    // Tests each part after an underscore as a whole: "en_latn_sg" tries "latn", then "sg", which
    // matches. Every round drops at least the underscore, so the loop ends.
    for (auto underscore = rest.find('_'); underscore != std::string_view::npos; underscore = rest.find('_')) {
        rest.remove_prefix(underscore + 1);
        if (IsOneOf(rest.substr(0, rest.find('_')), kCjkRegions)) return true;
    }
    return false;
}

}  // namespace

EastAsianMode DecideEastAsianMode(const EnvLookup& env) {
    const bool modern = IsModernTerminal(env);
    const bool east_asian = Override(env).value_or(!modern && IsCjkLocale(env));
    // Without an override a modern terminal makes `east_asian` false, so the second flag is true
    // only when the override is on in a modern terminal: "on" under kitty gives {true, true}, a
    // Japanese locale there {false, false}.
    return {east_asian, east_asian && modern};
}

}  // namespace pelmora::table::width
