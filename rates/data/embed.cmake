# Writes the root bundle as a C++ source after checking its SHA-256 again:
#   cmake -DINPUT=... -DSHA256=... -DOUTPUT=... -P embed.cmake
file(SHA256 "${INPUT}" actual)
if(NOT actual STREQUAL SHA256)
  message(FATAL_ERROR "The root bundle ${INPUT} has SHA-256 ${actual}, expected ${SHA256}.")
endif()
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(([^,]*,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from the root bundle at build time; do not edit.\n"
"#include \"rates/data/root_bundle.h\"\n\n"
"namespace pelmora {\nnamespace {\nconstexpr char kBundle[${size}] = {\n${bytes}\n};\n}  // namespace\n\n"
"std::string_view RootBundle() { return {kBundle, sizeof kBundle}; }\n\n}  // namespace pelmora\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
