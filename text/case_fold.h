// Case-insensitive matching of JSON keys against the record's ASCII keys.
// Generated data (case_fold_table.cpp) from the committed Unicode files.
#pragma once

namespace pelmora::text {

// The lower-case ASCII letter or character that `c` maps to under Unicode
// simple case folding, or 0 when `c` does not fold to ASCII.
char AsciiFold(char32_t c);

}  // namespace pelmora::text
