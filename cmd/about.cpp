// SPDX-License-Identifier: MIT
// The about block that -author prints: the tool's name and the maker's
// contact details, which are set when the tool is built.
#include "cmd/about.h"

#include <unistd.h>

#include <string_view>

#include "build_settings.h"

namespace pelmora::cmd {
namespace {

using build_settings::kAuthorEmail;
using build_settings::kAuthorIm;
using build_settings::kAuthorSite;

constexpr std::string_view kRule = "----------------------------------------";

}  // namespace

std::string AboutBlock() {
    std::string block;
    block.append("welcome to our website ").append(kAuthorSite).append("\n");
    block.append(kRule).append("\n");
    block.append("软件名称：Pelmora\n");
    block.append("腾讯扣扣：").append(kAuthorIm).append("\n");
    block.append("电子邮箱：").append(kAuthorEmail).append("\n");
    block.append(kRule).append("\n");
    return block;
}

void AuthorInformation() {
    const std::string block = AboutBlock();
    const ssize_t written = ::write(STDOUT_FILENO, block.data(), block.size());
    (void)written;
}

}  // namespace pelmora::cmd
