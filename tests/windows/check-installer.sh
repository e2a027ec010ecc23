#!/usr/bin/env bash
# The Windows installer as a player meets it, under Wine in a prefix made
# afresh in WORK: installed silently over an older version of the same
# files (made here with the installer's own command, MAKE... SCRIPT), it
# leaves the game, its texts and the uninstaller in the player's programs,
# a Start-menu shortcut to the game with its icon, and an entry in the
# installed apps with this version; the installed game plays every
# transcript; run again, it puts back what was taken away; uninstalled
# silently, nothing of it is left.
#   tests/windows/check-installer.sh INSTALLER WORK MAKE... SCRIPT
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
(($# >= 4)) || fail "usage: tests/windows/check-installer.sh INSTALLER WORK MAKE... SCRIPT"
installer=$(realpath "$1") work=$2
make=("${@:3:$# - 3}") script=${*: -1}
here=$(dirname "${BASH_SOURCE[0]}")
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
export WINEPREFIX=$work/wine
# Wine names files by the locale's character set: "Księżyc.lnk" is found by
# its UTF-8 name in a UTF-8 locale alone.
export LC_ALL=C.UTF-8
trap 'sh "$here/wine_server.sh" stop' EXIT

# Runs a Windows program and waits for all it started (the uninstaller goes
# on in a copy of itself).
run() {
    wine "$@"
    sh "$here/wine_server.sh" wait
}
# A Windows path as this machine's.
unix_path() { winepath -u "$1" 2>/dev/null; }
# What cmd.exe's %NAME% holds, as this machine's path.
windows_folder() { unix_path "$(wine cmd /c echo "%$1%" | tr -d '\r')"; }
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\ksiezyc'
# The installed apps' entry of the game, one "NAME=VALUE" a line (a number
# in hexadecimal), as Windows' reg exports it; fails if there is none.
entry() {
    rm -f "$work/entry.reg"
    wine reg export "$uninstall_key" "$work/entry.reg" >/dev/null 2>&1 || return 1
    python3 -c 'import re, sys
text = open(sys.argv[1], encoding="utf-16").read()
for name, string, number in re.findall(r"^\"(.*?)\"=(?:\"((?:[^\"\\]|\\.)*)\"|dword:(\w+))$", text, re.M):
    print(name + "=" + (re.sub(r"\\(.)", r"\1", string) or number))' "$work/entry.reg"
}
value() { entry | sed -n "s/^$1=//p"; }

run wineboot
"${make[@]}" -DVERSION=0.0.1 -DOUTFILE="$work/older.exe" "$script" >/dev/null
run "$work/older.exe" /S
[ "$(value DisplayVersion)" = 0.0.1 ] || fail "the older installer made no entry of version 0.0.1"
run "$installer" /S
version=$(project_version)

# Where it went: the player's programs, and their Start menu.
folder=$(value InstallLocation)
[ "$folder" = "$(wine cmd /c echo '%LOCALAPPDATA%\Programs\ksiezyc' | tr -d '\r')" ] ||
    fail "installed in $folder, not in %LOCALAPPDATA%\\Programs\\ksiezyc"
installed=$(unix_path "$folder")
files=$(find "$installed" -mindepth 1 -printf '%f\n' | LC_ALL=C sort | paste -sd ' ')
[ "$files" = "LICENSE.txt README.txt ksiezyc.exe uninstall.exe" ] || fail "$folder holds $files"
shortcut=$(windows_folder APPDATA)/Microsoft/Windows/Start\ Menu/Programs/Księżyc.lnk
[ -f "$shortcut" ] || fail "no shortcut Księżyc in the Start menu"
said=$(python3 "$here/shortcut.py" "$shortcut")
for line in "target: $folder\\ksiezyc.exe" "icon: $folder\\ksiezyc.exe,0"; do
    grep -qxF "$line" <<<"$said" || fail "the shortcut lacks '$line':"$'\n'"$said"
done
size=$(($(cat "$installed"/* | wc -c) / 1024))
expected=(DisplayName=Księżyc "DisplayVersion=$version" "Publisher=ksiezyc developers"
    "DisplayIcon=$folder\\ksiezyc.exe,0" "InstallLocation=$folder"
    "UninstallString=\"$folder\\uninstall.exe\""
    "QuietUninstallString=\"$folder\\uninstall.exe\" /S"
    "EstimatedSize=$(printf '%08x' "$size")" NoModify=00000001 NoRepair=00000001)
diff <(entry | sort) <(printf '%s\n' "${expected[@]}" | sort) ||
    fail "the installed apps' entry is not this version's"
echo "installer: $version over 0.0.1 in $folder, with its shortcut and entry"

# Every transcript with the installed game, in one batch file, the output
# with Windows' line ends.
mkdir -p "$work/played"
{
    echo '@echo off'
    for name in $(transcripts); do
        printf '"%s\\ksiezyc.exe" < "%s" > "%s" 2> "%s"\r\n' "$folder" \
            "$(winepath -w "$ksiezyc_top/tests/transcripts/$name.in")" \
            "$(winepath -w "$work/played/$name.out")" "$(winepath -w "$work/played/$name.err")"
        printf 'if errorlevel 1 echo %s ended with %%errorlevel%%\r\n' "$name"
    done
} >"$work/play.bat"
said=$(wine cmd /c "$(winepath -w "$work/play.bat")" | tr -d '\r')
[ -z "$said" ] || fail "the installed game: $said"
for name in $(transcripts); do
    [ ! -s "$work/played/$name.err" ] || fail "the installed game wrote to standard error on $name"
    cmp "$work/played/$name.out" <(sed 's/$/\r/' "$ksiezyc_top/tests/transcripts/$name.out") ||
        fail "the installed game's output differs on $name"
done
echo "installer: the installed game played $(transcripts | wc -l) transcripts"

# Installed again, the same version repairs what was taken away.
cp "$installed/ksiezyc.exe" "$work/game.exe"
rm "$installed/ksiezyc.exe" "$shortcut"
run "$installer" /S
cmp "$installed/ksiezyc.exe" "$work/game.exe" || fail "installed again, the game was not put back"
[ -f "$shortcut" ] || fail "installed again, the shortcut was not put back"

run "$installed/uninstall.exe" /S
[ ! -e "$installed" ] || fail "uninstalled, $folder is still there: $(ls -A "$installed")"
[ ! -e "$shortcut" ] || fail "uninstalled, the shortcut is still in the Start menu"
! entry >/dev/null || fail "uninstalled, the installed apps still list the game"
# NSIS's uninstaller runs as a copy of itself in %TEMP%, which removes
# itself when done, but not its folder.
left=$(find "$(windows_folder TEMP)" -mindepth 1 ! \( -type d -empty -name '~nsu*.tmp' \) 2>/dev/null)
[ -z "$left" ] || fail "uninstalled, the uninstaller left $left"
echo "installer: repaired, then uninstalled, leaving nothing"
