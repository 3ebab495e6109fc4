# SPDX-License-Identifier: GPL-2.0-or-later
# cmake -DIN=demo.vorka -DOUT=demo_recording.cpp -P embed_demo.cmake: the recording as a C++ string.
file(READ ${IN} text)
string(FIND "${text}" ")vorka\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} holds the string's closing delimiter")
endif()
file(WRITE ${OUT} "#include \"platform/sdl/demo_recording.h\"\n\n"
                  "const char* const DEMO_RECORDING = R\"vorka(${text})vorka\";\n")
