// SPDX-License-Identifier: MIT
// Tests of the East Asian mode decision: override, modern terminals and
// CJK locales, each from a small fake environment.
#include "table/width/east_asian.h"

#include <gtest/gtest.h>

#include "table/width/fake_env.h"

namespace pelmora::table::width {
namespace {

using Env = FakeEnv;

EastAsianMode Decide(const Env& vars) { return DecideEastAsianMode(LookupIn(vars)); }

struct Case {
    // A name left out of the map looks up as empty, just like one set to "", so a row lists only
    // the variables that matter to it.
    Env env;
    bool east_asian;
    bool box_narrowing;
};

TEST(DecideEastAsianMode, FollowsOverrideTerminalAndLocale) {
    const Case cases[] = {
        {{}, false, false},
        {{{"LANG", "zh_CN.UTF-8"}, {"TERM", "linux"}}, true, false},
        {{{"LANG", "zh_CN.UTF-8"}, {"TERM", "xterm-256color"}}, false, false},
        {{{"LC_ALL", "C"}, {"LANG", "zh_CN.UTF-8"}}, false, false},
        {{{"LC_ALL", ""}, {"LC_CTYPE", "ja_JP.eucJP"}, {"TERM", "vt100"}}, true, false},
        {{{"LANG", "en_SG.UTF-8"}, {"TERM", "vt100"}}, true, false},
        {{{"LANG", "pt_MO"}}, true, false},
        {{{"LANG", "kok_IN"}}, true, false},  // plain prefix test
        {{{"LANG", "Korean"}}, true, false},
        {{{"LANG", "\u212Aorean"}}, true, false},  // Kelvin sign: lower case k
        {{{"LANG", "zh_TW"}, {"TERM_PROGRAM", "\u212Aitty"}}, false, false},
        {{{"LANG", "zh_TW"}, {"TERM_PROGRAM", "\u0130term2"}}, false, false},  // dotted I: lower case i
        {{{"LANG", "en_\u017Fg"}}, false, false},                              // long s is already lower case
        {{{"LANG", "sr_RS@latin"}}, false, false},
        {{{"LANG", "de_DE@cn"}}, false, false},  // cut at the at sign first
        {{{"LANG", "en_US_CN"}}, true, false},   // any piece after the first
        {{{"LANG", "cn_US"}}, false, false},     // not the first piece
        {{{"LANG", "C.UTF-8"}}, false, false},
        {{{"LANG", "POSIX"}}, false, false},
        {{{"LANG", ".UTF-8"}}, false, false},
        {{{"LANG", "zh_TW"}, {"TERM_PROGRAM", "iTerm.app"}}, false, false},
        {{{"LANG", "zh_TW"}, {"TERM_PROGRAM", "Windows Terminal"}}, false, false},
        {{{"LANG", "zh_TW"}, {"TERM_PROGRAM", "Apple_Terminal"}}, true, false},
        {{{"LANG", "zh_TW"}, {"VTE_VERSION", "7200"}}, false, false},
        {{{"LANG", "zh_TW"}, {"TERM_PROGRAM_WSL", "1"}}, false, false},
        {{{"LANG", "zh_TW"}, {"ALACRITTY_LOG", "alacritty.log"}}, false, false},
        {{{"LANG", "zh_TW"}, {"TERM", "screen.linux"}}, false, false},
        {{{"LANG", "zh_TW"}, {"TERM", "tmux-256color"}}, false, false},
        {{{"LANG", "zh_TW"}, {"TERM", "WezTerm"}}, false, false},
        {{{"LANG", "zh_TW"}, {"TERM", "xterm-mono"}}, true, false},
        {{{"PELMORA_EAST_ASIAN", "TRUE"}}, true, false},
        {{{"PELMORA_EAST_ASIAN", "Yes"}, {"TERM", "xterm"}}, true, true},
        {{{"PELMORA_EAST_ASIAN", "1"}, {"TERM", "linux"}}, true, false},
        {{{"PELMORA_EAST_ASIAN", "off"}, {"LANG", "zh_CN"}}, false, false},
        {{{"PELMORA_EAST_ASIAN", "No"}, {"LANG", "zh_CN"}}, false, false},
        {{{"PELMORA_EAST_ASIAN", "2"}, {"LANG", "zh_CN"}}, true, false},
        {{{"PELMORA_EAST_ASIAN", " on"}}, false, false},
        {{{"PELMORA_EAST_ASIAN", ""}, {"LANG", "ja_JP"}}, true, false},
    };
    for (const Case& c : cases) {
        const EastAsianMode mode = Decide(c.env);
        EXPECT_EQ(mode.on, c.east_asian) << ::testing::PrintToString(c.env);
        EXPECT_EQ(mode.box_narrowing, c.box_narrowing) << ::testing::PrintToString(c.env);
    }
}

}  // namespace
}  // namespace pelmora::table::width
