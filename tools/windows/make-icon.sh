#!/usr/bin/env bash
# Makes app/resources/telmira.ico, the Windows programs' icon, from the
# application icon's hicolor pictures: one PNG-compressed entry per size
# (Windows Vista and later read them). Run it again when those pictures change.
#   tools/windows/make-icon.sh [OUTPUT]
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-app/resources/telmira.ico}
sizes=(16 24 32 48 64 128 256)

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }

tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
{
    le16 0; le16 1; le16 ${#sizes[@]}              # reserved, type 1 (icon), count
    offset=$((6 + 16 * ${#sizes[@]}))
    for size in "${sizes[@]}"; do
        png=app/resources/hicolor/${size}x${size}/apps/telmira.png
        length=$(stat -c %s "$png")
        # Width and height 0 stand for 256.
        printf "\\x$(printf %02x $((size & 255)))\\x$(printf %02x $((size & 255)))\\x00\\x00"
        le16 1; le16 32; le32 "$length"; le32 "$offset"
        offset=$((offset + length))
    done
    for size in "${sizes[@]}"; do
        cat "app/resources/hicolor/${size}x${size}/apps/telmira.png"
    done
} > "$tmp"
mv "$tmp" "$out"
trap - EXIT
echo "$out: ${sizes[*]} pixels, $(stat -c %s "$out") bytes"
