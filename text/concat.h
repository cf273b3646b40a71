// SPDX-License-Identifier: MIT
// One string made of several pieces in one allocation: the messages built
// from many parts stay small in code where they are written.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace pelmora::text {

std::string Concat(std::initializer_list<std::string_view> pieces);

}  // namespace pelmora::text
