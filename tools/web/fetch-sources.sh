#!/bin/bash
# Unpacks the sources of zlib and libpng, as Debian ships them, into the folder given: the web
# build compiles them to WebAssembly so that its snapshots are the bytes the native build writes.
# Debian's source index is read into a private apt state inside that folder, from the machine's
# own package sources; the machine's apt configuration is left as it is.
#
# fetch-sources.sh FOLDER
set -euo pipefail
folder=$(realpath -m "$1")
zlib_version=1.2.13
png_version=1.6.39
if [ -f "$folder/zlib-$zlib_version/deflate.c" ] && [ -f "$folder/libpng-$png_version/png.c" ]; then
    exit 0
fi
mkdir -p "$folder/apt/lists/partial" "$folder/apt/sources" "$folder/download"
for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] && sed 's/^Types: deb$/Types: deb-src/' "$list" > "$folder/apt/sources/$(basename "$list")"
done
if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > "$folder/apt/sources/sources.list"
fi
options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$folder/apt/sources"
    -o "Dir::State::Lists=$folder/apt/lists" -o Debug::NoDropPrivs=true -o APT::Sandbox::User=root)
apt-get "${options[@]}" update > "$folder/apt/update.log"
# The versions the native build links, so that both compress alike.
zlib_source="zlib=$(dpkg-query -W -f '${source:Version}' zlib1g)"
png_source="libpng1.6=$(dpkg-query -W -f '${source:Version}' libpng16-16)"
(cd "$folder/download" &&
    apt-get "${options[@]}" source --download-only --tar-only "$zlib_source" "$png_source")
tar -xjf "$folder"/download/zlib_"$zlib_version".dfsg.orig.tar.bz2 -C "$folder"
tar -xzf "$folder"/download/libpng1.6_"$png_version".orig.tar.gz -C "$folder"
[ -d "$folder/zlib-$zlib_version" ] || mv "$folder"/zlib-"$zlib_version"* "$folder/zlib-$zlib_version"
[ -f "$folder/zlib-$zlib_version/deflate.c" ] && [ -f "$folder/libpng-$png_version/png.c" ]
