#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# tests/large_record_test.sh VORKA_SCRIPT [--no-address-limit]
# Image libraries whose title record claims far more than its picture can use: sparse files of 4 GB
# and of 400 MB, the picture an 8-bit one whose palette, due at the record's end, is missing. Under
# a 2 GB address-space limit the 4 GB one gives the blank title of an unreadable picture, and the
# program leaves by Esc as always (exit code 1); the 400 MB one keeps to 64 MB of memory, the peak
# resident size that /usr/bin/time -v reports. Under AddressSanitizer, whose shadow memory needs
# more address space than any such limit, --no-address-limit runs the 4 GB case without it.
set -euo pipefail
script_tool=$1
address_limit="ulimit -v 2000000"
[ "${2:-}" = --no-address-limit ] && address_limit=true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)); }
le32() { printf '%s%s' "$(le16 $(($1 & 65535)))" "$(le16 $(($1 >> 16)))"; }

# A library of one record, VORKA.PCX, that claims the given data length.
write_library() {
    local length=$1
    {
        printf 'VORKA.PCX\0\0\0\0\0\x01\0'
        printf "$(le32 "$length")"
        head -c 108 /dev/zero
        # The PCX header: version 5, run-length, 8 bits, 0,0 to 639,349, one plane of 640 bytes.
        printf '\x0a\x05\x01\x08\0\0\0\0'"$(le16 639)$(le16 349)"
        head -c 53 /dev/zero
        printf '\x01'"$(le16 640)"
        head -c 60 /dev/zero
    } > vorka.img
    truncate -s $((128 + length)) vorka.img
}

cat > title.script <<'SCRIPT'
wait 2.5
snap title.png
wait 5
key Esc
SCRIPT

write_library 4294967295
status=0
($address_limit && exec "$script_tool" title.script) > out.txt 2>&1 || status=$?
if [ "$status" -ne 1 ]; then
    echo "4 GB record: exit code $status, not 1:"
    cat out.txt
    exit 1
fi
if [ -s out.txt ]; then
    echo "4 GB record: unexpected output:"
    cat out.txt
    exit 1
fi
brightest=$(pngtopam title.png | pamsumm -max -brief)
if [ "$brightest" != 0 ]; then
    echo "4 GB record: the title is not blank (brightest value $brightest)"
    exit 1
fi

write_library 400000000
status=0
/usr/bin/time -v "$script_tool" title.script > out.txt 2> time.txt || status=$?
peak_kb=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' time.txt)
echo "400 MB record: exit code $status, peak resident size $peak_kb kB"
[ "$status" -eq 1 ]
[ "$peak_kb" -lt 65536 ]
