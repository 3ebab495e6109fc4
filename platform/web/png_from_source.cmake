# SPDX-License-Identifier: GPL-2.0-or-later
# zlib and libpng for the web build, compiled from the source folders that
# tools/web/fetch-sources.sh unpacks into VORKA_WEB_SOURCES: the versions the native build links,
# so that a snapshot is the same picture in both.
set(VORKA_WEB_SOURCES "" CACHE PATH "Folder holding the sources of zlib and libpng")
set(zlib_dir ${VORKA_WEB_SOURCES}/zlib)
set(png_dir ${VORKA_WEB_SOURCES}/libpng)
if(NOT EXISTS ${zlib_dir}/deflate.c OR NOT EXISTS ${png_dir}/png.c)
  message(FATAL_ERROR "No zlib and libpng sources in '${VORKA_WEB_SOURCES}': "
                      "run tools/web/fetch-sources.sh FOLDER and pass -DVORKA_WEB_SOURCES=FOLDER")
endif()
enable_language(C)

add_library(web_zlib STATIC
  ${zlib_dir}/adler32.c ${zlib_dir}/compress.c ${zlib_dir}/crc32.c ${zlib_dir}/deflate.c
  ${zlib_dir}/inffast.c ${zlib_dir}/inflate.c ${zlib_dir}/inftrees.c ${zlib_dir}/trees.c
  ${zlib_dir}/uncompr.c ${zlib_dir}/zutil.c)
target_include_directories(web_zlib PUBLIC ${zlib_dir})
target_compile_options(web_zlib PRIVATE -w)
add_library(ZLIB::ZLIB ALIAS web_zlib)

set(png_config ${CMAKE_CURRENT_BINARY_DIR}/web_png)
configure_file(${png_dir}/scripts/pnglibconf.h.prebuilt ${png_config}/pnglibconf.h COPYONLY)
add_library(web_png STATIC
  ${png_dir}/png.c ${png_dir}/pngerror.c ${png_dir}/pngget.c ${png_dir}/pngmem.c
  ${png_dir}/pngpread.c ${png_dir}/pngread.c ${png_dir}/pngrio.c ${png_dir}/pngrtran.c
  ${png_dir}/pngrutil.c ${png_dir}/pngset.c ${png_dir}/pngtrans.c ${png_dir}/pngwio.c
  ${png_dir}/pngwrite.c ${png_dir}/pngwtran.c ${png_dir}/pngwutil.c)
target_include_directories(web_png PUBLIC ${png_dir} ${png_config})
target_compile_options(web_png PRIVATE -w)
target_link_libraries(web_png PUBLIC web_zlib)
add_library(PNG::PNG ALIAS web_png)
