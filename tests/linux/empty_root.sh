#!/bin/sh
# Runs PROGRAM in a root that holds nothing else, as root or else in a user
# namespace of its own: it can find nothing of this system there.
#   sh empty_root.sh PROGRAM
set -eu
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cp "$1" "$root/program"
if [ "$(id -u)" = 0 ]; then
    chroot "$root" /program
else
    unshare --map-root-user chroot "$root" /program
fi
