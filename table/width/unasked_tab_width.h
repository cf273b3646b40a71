// SPDX-License-Identifier: MIT
// Tests only: the tab width source for texts without a tab, which fails the
// test when it is asked, as nothing without a tab may ask it.
#pragma once

#include <gtest/gtest.h>

#include "table/width/tab_width.h"

namespace pelmora::table::width {

class UnaskedTabWidth final : public TabWidthSource {
public:
    int TabWidth() override {
        ADD_FAILURE() << "tab width asked for a text without a tab";
        return kDefaultTabWidth;
    }
};

}  // namespace pelmora::table::width
