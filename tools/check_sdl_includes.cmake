# SPDX-License-Identifier: GPL-2.0-or-later
# cmake -DROOT=<source tree> -P check_sdl_includes.cmake
# Fails when a file of a game folder, or of the platform outside platform/sdl, includes an SDL
# header: only the window backend may know SDL.
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()
set(folders shell mechanics render screens scores sound platform)
set(offenders)
foreach(folder ${folders})
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp ${ROOT}/${folder}/*.cpp
       ${ROOT}/${folder}/*.cc)
  list(FILTER files EXCLUDE REGEX "^${ROOT}/platform/sdl/")
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL2/)?SDL[A-Za-z0-9_]*\\.h[>\"]")
    if(lines)
      list(APPEND offenders ${file})
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " listed)
  message(FATAL_ERROR "SDL is included outside platform/sdl:\n  ${listed}")
endif()
