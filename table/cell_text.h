// Cell text preparation: header labels are trimmed, tab-expanded and
// formatted when the header is set; row texts only have their tabs expanded.
#pragma once

#include <string>
#include <string_view>

namespace pelmora::table {

// A header label as the header shows it, still to be split at line feeds:
// surrounding Unicode white space removed, each tab replaced by tab-width
// spaces, ASCII letters upper-cased, "_" and most "." turned into spaces.
std::string PrepareHeaderLabel(std::string_view label);

// `text` with each tab replaced by tab-width spaces. Without a tab this is
// `text` itself and the tab width is not looked up; otherwise the expanded
// text is built in `buffer` and the result views it.
std::string_view ExpandTabs(std::string_view text, std::string& buffer);

}  // namespace pelmora::table
