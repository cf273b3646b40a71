// SPDX-License-Identifier: MIT
// Fuzz target: the .editorconfig reader on arbitrary file contents. A
// result is always a tab width from 1 to the largest allowed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "table/width/editorconfig.h"
#include "table/width/tab_width.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const std::optional<int> width = pelmora::table::width::ReadEditorConfig(file);
    if (width && (*width < 1 || *width > pelmora::table::width::kMaxTabWidth)) std::abort();
    return 0;
}
