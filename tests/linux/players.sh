#!/usr/bin/env bash
# Runs as root in a bare Debian root (tools/bare-root), as any Linux's
# players would: the self-contained download of this processor, unpacked by
# the README's lines into ~/.local by a player and into /usr/local by root,
# plays every transcript from the PATH, with its menu entry, icon and manual
# page in place and no folder that was there changed; the README's line
# removes it all. /srv/ksiezyc is laid out by tests/debian/players-host.sh.
set -euo pipefail
here=/srv/ksiezyc
. "$here/tests/lib.sh"
read -r version _ <"$here/versions"
downloads=$here/downloads
id=io.github.ksiezyc.ksiezyc
title='Linux, any distribution'

# Runs the README's block N of the section as the player (their home, an
# ordinary user's PATH) or as root, in the folder of the downloads.
player() {
    setpriv --reuid=1000 --regid=1000 --clear-groups \
        env -i HOME=/home/player PATH=/usr/local/bin:/usr/bin:/bin "$@"
}
readme() {
    local block
    block=$(readme_block "$title" "$2" | sed "s|VERSION|$version|g; ${3:-}")
    [ -n "$block" ] || fail "the README has no block $2 in '$title'"
    "${@:4}" bash -e -c "cd '$downloads' && $block" >/tmp/said 2>&1 ||
        fail "the README's block $2 of '$title' failed as $1:"$'\n'"$block"$'\n'"$(cat /tmp/said)"
}
# Every folder and file under PREFIX with its mode and owner.
listing() { find "$1" -printf '%M %u %p\n' | sort; }
# Stops unless the listing of PREFIX is BEFORE's, but for empty folders the
# game's files were unpacked into, which removing them leaves.
as_before() {
    local after
    after=$(listing "$1")
    if [ -n "$(comm -23 <(echo "$2") <(echo "$after"))" ] ||
        comm -13 <(echo "$2") <(echo "$after") | grep -qv '^d'; then
        fail "removed, $1 is otherwise than it was:"$'\n'"$(diff <(echo "$2") <(echo "$after"))"
    fi
    echo "removed: $1 is as it was"
}

# Plays every transcript with the game that PATH finds, as WHO (player or
# root), and finds the menu entry's command on that PATH, its icon and the
# manual page under PREFIX.
installed() {
    local who=$1 prefix=$2 path=$2/bin:/usr/local/bin:/usr/bin:/bin input run=()
    [ "$who" = root ] || run=(player)
    for input in "$here"/tests/transcripts/*.in; do
        "${run[@]}" env PATH="$path" ksiezyc <"$input" >/tmp/played 2>/tmp/played.err ||
            fail "ksiezyc from $prefix ended with status $? on $input"
        [ ! -s /tmp/played.err ] || fail "ksiezyc from $prefix wrote to standard error: $(cat /tmp/played.err)"
        cmp /tmp/played "${input%.in}.out" || fail "ksiezyc from $prefix: its output differs on $input"
    done
    local entry=$prefix/share/applications/$id.desktop
    [ "$(PATH=$path command -v "$(sed -n 's/^Exec=//p' "$entry")")" = "$prefix/bin/ksiezyc" ] ||
        fail "the menu entry's command is not the game in $prefix/bin"
    [ -f "$prefix/share/icons/hicolor/48x48/apps/$(sed -n 's/^Icon=//p' "$entry").png" ] ||
        fail "the menu entry's icon is not in $prefix/share/icons"
    [ -f "$prefix/share/man/man6/ksiezyc.6.gz" ] || fail "no manual page in $prefix/share/man"
    echo "played every transcript with ksiezyc from $prefix/bin, as $who; its menu entry, icon and manual are there"
}

echo "== $(. /etc/os-release && echo "$PRETTY_NAME"): $(download linux "$version" "$(dpkg --print-architecture)")"
[ -f "$downloads/$(download linux "$version" "$(dpkg --print-architecture)")" ] ||
    fail "no Linux download for this machine in $downloads"

# A player's home as a desktop leaves it: ~/.local/share there, private.
mkdir -p /home/player/.local/share
chmod 700 /home/player/.local/share
chown -R 1000:1000 /home/player
before=$(listing /home/player)
readme player 1 "" player
grep -q "^drwx------ 1000 /home/player/.local/share$" <(listing /home/player) ||
    fail "unpacking changed ~/.local/share: $(stat -c '%A %u' /home/player/.local/share)"
[ -z "$(find /home/player ! -user 1000)" ] || fail "files in the player's home are not the player's"
installed player /home/player/.local
readme player 3 "" player
as_before /home/player "$before"

before=$(listing /usr/local)
readme root 2 "" env
installed root /usr/local
readme root 3 's|~/.local|/usr/local|g' env
as_before /usr/local "$before"
