#!/usr/bin/env bash
# Checks the self-contained Linux downloads of the release of the clone
# TREE: each is named for an architecture of platform/linux/architectures,
# holds in one top folder exactly the prefix it installs (no folders of its
# own, so unpacking it changes none that exist), owned by root with plain
# modes, and a game that needs nothing of the system and plays every
# transcript on the oldest processor its name claims.
#   tests/linux/check-archive.sh TREE ARCHIVE...
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
(($# >= 2)) || fail "usage: tests/linux/check-archive.sh TREE ARCHIVE..."
version=$(project_version "$1")
shift
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
id=io.github.ksiezyc.ksiezyc

# What each holds below its top folder, one "MODE PATH" a line.
expected() {
    local size
    echo "-rwxr-xr-x bin/ksiezyc"
    printf -- '-rw-r--r-- %s\n' share/man/man6/ksiezyc.6.gz "share/applications/$id.desktop" \
        "share/metainfo/$id.metainfo.xml" "share/icons/hicolor/scalable/apps/$id.svg" \
        share/doc/ksiezyc/{CHANGELOG,LICENSE,NOTICES}
    for size in $(icon_sizes linux); do
        echo "-rw-r--r-- share/icons/hicolor/${size}x$size/apps/$id.png"
    done
}

check_archive() {
    local archive=$1 name arch="" each top listing transcript
    name=$(basename "$archive")
    for each in $(architecture_names linux); do
        [ "$name" != "$(download linux "$version" "$each")" ] || arch=$each
    done
    [ -n "$arch" ] || fail "$name is the Linux download of no architecture"
    top=${name%.tar.gz}
    listing=$(tar -tvzf "$archive" --numeric-owner)
    awk '$2 != "0/0" {print "not owned by root: " $0; bad = 1} END {exit bad}' <<<"$listing" ||
        fail "$name has files not owned by root"
    diff <(awk -v top="$top/" 'index($6, top) == 1 {print $1, substr($6, length(top) + 1); next}
        {print "not in " top ": " $0}' <<<"$listing" | sort) <(expected | sort) ||
        fail "$name does not hold exactly the game's prefix, files alone, in $top/"
    tar -xzf "$archive" -C "$unpacked"
    cmake -D READELF=readelf -D BINARY="$unpacked/$top/bin/ksiezyc" \
        -P "$ksiezyc_top/tests/linux/static_check.cmake"
    grep -q "^ksiezyc $version, .*($(architecture "$arch" | awk '{print $5}'))$" \
        "$unpacked/$top/share/doc/ksiezyc/NOTICES" || fail "$name: its NOTICES are not this version's"
    grep -qE '^    libc6-dev(-[a-z0-9]+-cross)? [^ ]+ \(source: ' "$unpacked/$top/share/doc/ksiezyc/NOTICES" ||
        fail "$name: its NOTICES do not name the C library that is linked in"
    for transcript in $(transcripts); do
        play_transcript "$unpacked/$top/bin/ksiezyc" "$transcript" "$(launcher "$arch" static)" >/dev/null
    done
    rm -rf "${unpacked:?}/$top"
    echo "linux: $name holds the game's prefix; self-contained, it played every transcript" \
        "($(launcher "$arch" static | awk '{print ($1 == "sh" ? "in an empty root" : $0)}'))"
}

for archive in "$@"; do
    check_archive "$archive"
done
