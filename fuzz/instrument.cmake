# SPDX-License-Identifier: GPL-2.0-or-later
# The fuzzing build: every target carries libFuzzer's coverage hooks and AddressSanitizer with
# UndefinedBehaviorSanitizer, so that the game's own code is both explored and checked. The
# harnesses alone link libFuzzer's driver.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VORKA_BUILD_FUZZERS needs clang++: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
