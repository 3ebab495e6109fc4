#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Unpacks the sources of zlib and libpng, as Debian ships them, into FOLDER/zlib and FOLDER/libpng:
# the web build compiles them to WebAssembly so that its snapshots are the pictures the native build
# writes. The versions are those of the libraries the native build links, read from the installed
# packages, so they are written nowhere else.
#
# Only the upstream version decides the bytes a PNG is compressed to, and the archive drops old
# Debian revisions with each security update: so the exact revision installed is taken when the
# archive still has it, else the newest revision of the same upstream version, else the newest
# version there is, with one line saying so (the suite then still compares snapshots by pixels).
#
# Debian's source index is read into a private apt state inside that folder, from the machine's
# own package sources; the machine's apt configuration is left as it is.
#
# fetch-sources.sh FOLDER
#   VORKA_WEB_ZLIB_VERSION, VORKA_WEB_PNG_VERSION   look for these versions instead of the installed
set -euo pipefail
folder=$(realpath -m "$1")

# source package, binary package the native build links, folder, override
libraries=("zlib zlib1g zlib ${VORKA_WEB_ZLIB_VERSION:-}"
    "libpng1.6 libpng16-16 libpng ${VORKA_WEB_PNG_VERSION:-}")

wanted=()
for library in "${libraries[@]}"; do
    read -r source binary _ override <<< "$library"
    wanted+=("$source=${override:-$(dpkg-query -W -f '${source:Version}' "$binary")}")
done
if [ -f "$folder/zlib/deflate.c" ] && [ -f "$folder/libpng/png.c" ] &&
    [ "$(cat "$folder/wanted" 2>/dev/null)" = "${wanted[*]}" ]; then
    exit 0
fi

mkdir -p "$folder/apt/lists/partial" "$folder/apt/sources"
rm -f "$folder"/apt/sources/*
for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] && sed 's/^Types: deb$/Types: deb-src/' "$list" > "$folder/apt/sources/$(basename "$list")"
done
if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > "$folder/apt/sources/sources.list"
fi
options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$folder/apt/sources"
    -o "Dir::State::Lists=$folder/apt/lists" -o Debug::NoDropPrivs=true -o APT::Sandbox::User=root)
apt-get "${options[@]}" update > "$folder/apt/update.log" 2>&1 ||
    { cat "$folder/apt/update.log" >&2; exit 1; }

# The newest of the versions on standard input.
newest() {
    local best="" version
    while read -r version; do
        if [ -z "$best" ] || dpkg --compare-versions "$version" gt "$best"; then
            best=$version
        fi
    done
    printf '%s' "$best"
}

# The version without its epoch and Debian revision: 1:1.2.13.dfsg-1 gives 1.2.13.dfsg.
upstream_of() {
    local version=${1#*:}
    printf '%s' "${version%-*}"
}

chosen=()
for index in "${!libraries[@]}"; do
    read -r source _ into _ <<< "${libraries[$index]}"
    want=${wanted[$index]#*=}
    available=$(apt-cache "${options[@]}" showsrc "$source" 2>/dev/null | sed -n 's/^Version: //p' | sort -u)
    [ -n "$available" ] || { echo "fetch-sources: the archive has no source of $source" >&2; exit 1; }
    if grep -qxF -- "$want" <<< "$available"; then
        take=$want
    else
        take=$(while read -r version; do
            if [ "$(upstream_of "$version")" = "$(upstream_of "$want")" ]; then echo "$version"; fi
        done <<< "$available" | newest)
        if [ -z "$take" ]; then
            take=$(newest <<< "$available")
            echo "fetch-sources: $source $(upstream_of "$want") is no longer in the archive;" \
                "building the page with $take, whose PNG bytes may differ from the native build's" >&2
        fi
    fi
    chosen+=("$source=$take")

    download="$folder/download/$source"
    rm -rf "$download" "${folder:?}/$into"
    mkdir -p "$download/unpacked"
    (cd "$download" && apt-get "${options[@]}" source --download-only --tar-only "$source=$take" \
        > fetch.log 2>&1) || { cat "$download/fetch.log" >&2; exit 1; }
    tar -xf "$(ls "$download"/*.orig.tar.* | grep -v '\.asc$')" -C "$download/unpacked"
    mv "$download"/unpacked/* "$folder/$into"
done

[ -f "$folder/zlib/deflate.c" ] && [ -f "$folder/libpng/png.c" ]
printf '%s\n' "${chosen[@]}" > "$folder/versions"
printf '%s' "${wanted[*]}" > "$folder/wanted"
