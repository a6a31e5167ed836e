#!/usr/bin/env bash
# Packs PNG pictures into one Windows .ico, each stored as PNG (Windows Vista and later).
#   make-ico.sh <out.ico> <size>:<picture.png>...
set -euo pipefail
out="$1"
shift
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }
{
    le16 0
    le16 1
    le16 $#
    offset=$((6 + 16 * $#))
    for entry in "$@"; do
        size="${entry%%:*}"
        picture="${entry#*:}"
        bytes=$(stat -c %s "$picture")
        # 256 pixels is written as 0.
        edge=$((size >= 256 ? 0 : size))
        printf "\\x$(printf %02x $edge)\\x$(printf %02x $edge)\\x00\\x00"
        le16 1
        le16 32
        le32 "$bytes"
        le32 "$offset"
        offset=$((offset + bytes))
    done
    for entry in "$@"; do
        cat "${entry#*:}"
    done
} > "$out.part"
mv "$out.part" "$out"
