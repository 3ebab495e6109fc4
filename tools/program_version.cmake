# SPDX-License-Identifier: GPL-2.0-or-later
# Writes OUTPUT, the definition of program_version(): VERSION, with the git commit of the tree at
# SOURCE when it is a git checkout ("1.0+g5ad0073"). Changes not yet committed are not marked, so
# that the native and the web build of one test run name the same version even when a file is
# edited between the two. Run at every build; the file is rewritten only when its text changes,
# so that a build of the same commit compiles nothing again.
set(version "${VERSION}")
find_program(git_program git)
if(git_program AND EXISTS "${SOURCE}/.git")
  execute_process(COMMAND "${git_program}" -C "${SOURCE}" rev-parse --short=7 HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                  RESULT_VARIABLE status)
  if(status EQUAL 0 AND commit MATCHES "^[0-9a-f]+$")
    set(version "${version}+g${commit}")
  endif()
endif()
set(text "// Written by tools/program_version.cmake at each build.\n#include \"platform/program_version.h\"\n\nconst char* program_version() {\n    return \"${version}\";\n}\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old_text)
endif()
if(NOT text STREQUAL old_text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
