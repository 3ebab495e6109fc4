# SPDX-License-Identifier: GPL-2.0-or-later
# cmake -DROOT=<source tree> -P check_game_includes.cmake
# Fails when a file of a game folder includes a header of the platform other than platform/kit.h:
# the kit is all the game may know of its platform.
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()
set(folders state shell mechanics render screens scores sound)
set(offenders)
foreach(folder ${folders})
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp ${ROOT}/${folder}/*.cpp
       ${ROOT}/${folder}/*.cc)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]platform/")
    foreach(line ${lines})
      if(NOT line MATCHES "[<\"]platform/kit\\.h[>\"]")
        list(APPEND offenders "${file}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " listed)
  message(FATAL_ERROR "A game folder includes the platform beyond platform/kit.h:\n  ${listed}")
endif()
