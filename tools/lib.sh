# shellcheck shell=bash disable=SC2034 # its variables are for the scripts that source it
# Helpers shared by the project's shell scripts (CI, tools/release, the
# release and package tests), sourced by them:
#   . "$(dirname "${BASH_SOURCE[0]}")/../tools/lib.sh"
# ksiezyc_top is the checkout's top folder.
ksiezyc_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# What CTest said of each test that failed in LOG, each once: the result
# line and the output that follows it (the presets show a failure's
# output), which is a failure's cause, however long the log goes on after
# it. A log that quotes another's failures has them once.
failed_tests() {
    awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {keep = /\*\*\*/ && !seen[$0]++; if (keep) print; next}
        /^ *Start +[0-9]+: / || /^[0-9]+% tests passed/ {keep = 0}
        keep' "$1"
}

# The argument FIELD (VERSION or DESCRIPTION) of project() in the
# CMakeLists.txt of TREE (this checkout's by default), however the call is
# laid out; a stop if there is none.
project_field() {
    local file=${2:-$ksiezyc_top}/CMakeLists.txt
    field=$1 perl -0777 -ne 'my ($args) = /^\s*project\s*\(((?:"[^"]*"|[^)"])*)\)/mi or exit 1;
        my @words; push @words, [$1 // $2, defined $2] while $args =~ /"([^"]*)"|([^\s"]+)/g;
        for my $i (0 .. $#words - 1) {
            if ($words[$i][1] && $words[$i][0] eq $ENV{field}) { print $words[$i + 1][0]; exit }
        }
        exit 1' "$file" || fail "no $1 in project() of $file"
}
# The project's version; the build checks the changelog against it.
project_version() { project_field VERSION "$@"; }
# Sets the version in project() of TREE's CMakeLists.txt to VERSION.
set_project_version() {
    new=$2 perl -0777 -i -pe \
        's/^(\s*project\s*\((?:"[^"]*"|[^)"])*?\bVERSION\s+)[^\s")]+/$1$ENV{new}/mi' "$1/CMakeLists.txt"
    [ "$(project_version "$1")" = "$2" ] || fail "could not set the version in $1/CMakeLists.txt"
}

# The rows "DEBIAN TRIPLE QEMU CPU MACHINE DOWNLOADS" of the architectures
# table, only those with the given download (deb or linux) if one is given;
# a stop at a row of another shape. The one reader of the table.
architectures() {
    awk -v download="${1:-}" '/^#/ || NF == 0 {next}
        !/^[a-z0-9]+ +[a-z0-9_]+-linux-[a-z0-9]+ +qemu-[a-z0-9_]+ +[a-z0-9_.-]+ +[a-z0-9_]+ +(-|(deb|linux)(,(deb|linux))?)$/ {
            print "FAILED: not a row DEBIAN TRIPLE QEMU CPU MACHINE DOWNLOADS of " FILENAME ": " $0 > "/dev/stderr"
            exit 1
        }
        download == "" || index("," $6 ",", "," download ",")' "$ksiezyc_top/platform/linux/architectures"
}

# The row of architecture ARCH, this machine's if none is given; a stop if
# the table has none.
architecture() {
    local arch=${1:-} rows
    [ -n "$arch" ] || arch=$(dpkg --print-architecture) || return
    rows=$(architectures) || return
    awk -v arch="$arch" '$1 == arch {print; found = 1} END {exit !found}' <<<"$rows" ||
        fail "no architecture '$arch' in platform/linux/architectures"
}

# Their Debian names only, on one line.
architecture_names() { architectures "$@" | awk '{print $1}' | paste -sd ' '; }

# The architecture releases are made on, the build machine's: the table's first.
build_architecture() { architectures | awk 'NR == 1 {print $1}'; }

# The first packaged architecture but the build machine's: the one whose
# package the players' check installs beside the native one.
foreign_architecture() {
    architectures deb | awk -v own="$(build_architecture)" '$1 != own {print $1; exit}'
}

# The command line that runs a program built for architecture ARCH on this
# machine, on the oldest processor its downloads claim: qemu-user, with the
# libraries of the cross compiler (a program built here, by default) or of
# this machine (one apt installed, "installed", where multiarch puts them);
# or nothing where this machine runs it itself. A self-contained program
# ("static") gets no libraries; where this machine runs it, it runs in a
# root of its own that holds nothing else.
launcher() {
    local row
    row=$(architecture "$1") || return
    awk -v own="$(dpkg --print-architecture)" -v mode="${2:-built}" \
        -v empty="sh $ksiezyc_top/tests/linux/empty_root.sh" '
        mode == "static" && ($1 == own || $4 == "-") {print empty; exit}
        $1 == own {exit}
        {print $3 ($4 == "-" ? "" : " -cpu " $4) (mode == "built" ? " -L /usr/" $2 : "")}' <<<"$row"
}

# The name of a download of release VERSION, by its kind in the table
# platform/downloads (a Debian package and the Linux download also by the
# Debian name of their architecture); "keys" is the public keys that sign a
# release, the file KEYS of the repository:
#   download deb|apt-source|linux|source|windows|installer|web|keys VERSION [ARCH]
download() {
    local name machine=""
    name=$(awk -v kind="$1" '!/^#/ && $1 == kind {print $2; found = 1} END {exit !found}' \
        "$ksiezyc_top/platform/downloads") || fail "no download '$1' in platform/downloads"
    if [[ $name == *MACHINE* ]]; then
        machine=$(architecture "${3:?download $1 needs an architecture}" | awk '{print $5}') || return
    fi
    name=${name//VERSION/${2:-}}
    name=${name//ARCH/${3:-}}
    echo "${name//MACHINE/$machine}"
}

# The apt repository's layout, in dist/apt/: the packages' folder and the
# suite's.
apt_pool=pool/main/k/ksiezyc
apt_suite=dists/stable

# The sizes, in pixels, of the icon drawn for WHERE (linux, dep11, windows or
# web), on one line: the row of the one list of them, platform/icon-sizes.
icon_sizes() {
    awk -v where="$1" '!/^#/ && $1 == where {$1 = ""; print substr($0, 2); found = 1}
        END {exit !found}' "$ksiezyc_top/platform/icon-sizes" ||
        fail "no row '$1 SIZE...' in platform/icon-sizes"
}

# Where the package ksiezyc-apt-source puts the apt repository's sources
# file and the keyring of its signing keys on a player's machine.
apt_sources=/etc/apt/sources.list.d/ksiezyc.sources
apt_keyring=/etc/apt/keyrings/ksiezyc.pgp

# Whether the folder TREE is a git clone's top (a release tarball is not).
is_git_clone() { [ -e "$1/.git" ]; }

# The rows "NAME RUN SETTING..." of the table of Debian suites (.ci/suites),
# oldest first; a stop at a row of another shape.
suite_table() {
    table_rows "$ksiezyc_top/.ci/suites" |
        awk '!/^[a-z]+ (default|named)( (apt|rename|skip|updates)=[^ ]+)*$/ {
            print "FAILED: not a row NAME RUN SETTING... of .ci/suites: " $0 > "/dev/stderr"
            exit 1
        }
        {print}'
}

# The suites of the table, oldest first, on one line.
debian_suites() { suite_table | awk '{print $1}' | paste -sd ' '; }

# The suites a run covers, oldest first: the default ones and any named
# in KSIEZYC_SUITES (set by .ci/run --suite in the roots it runs steps in);
# a stop at a name the table lacks.
run_suites() {
    local name known
    # Each lookup's failure returned by hand: a caller's set -e does not
    # reach into $(...).
    known=" $(debian_suites) " || return
    for name in ${KSIEZYC_SUITES:-}; do
        [[ $known == *" $name "* ]] || fail "no Debian suite '$name' in .ci/suites: $known"
    done
    suite_table | awk -v named=" ${KSIEZYC_SUITES:-} " '$2 == "default" ||
        index(named, " " $1 " ") {print $1}' | paste -sd ' '
}

# The values of setting KEY (apt, rename, skip or updates) of suite SUITE,
# one a line; renames are those of every suite up to SUITE.
suite_setting() {
    suite_table | awk -v key="$1" -v suite="$2" '{
            for (i = 3; i <= NF; i++) {
                split($i, kv, "=")
                if (kv[1] == key && (key == "rename" || $1 == suite)) print substr($i, length(key) + 2)
            }
            if ($1 == suite) exit
        }'
}

# This machine's Debian suite (its codename).
this_suite() { (. /etc/os-release && echo "${VERSION_CODENAME:-}"); }

# The suites that packages made here install on: this machine's and the
# later ones of the run, one a line; a stop if the run does not cover it.
player_suites() {
    run_suites | tr ' ' '\n' | awk -v own="$(this_suite)" '$0 == own {from = 1} from' | grep . ||
        fail "this machine's Debian suite '$(this_suite)' is none of the run's: $(run_suites)"
}

# The rows of CI's table of steps (.ci/steps), one a line: "NAME SUITES
# PACKAGE...".
step_table() { table_rows "$ksiezyc_top/.ci/steps"; }

# The rows of a table of FILE, one a line, its words one space apart: lines
# starting with # are comments, a row goes on in lines that start with spaces.
table_rows() {
    awk '/^#/ || NF == 0 {next} /^[ \t]/ {row = row " " $0; next}
        {if (row != "") print row; row = $0} END {if (row != "") print row}' "$1" |
        tr -s ' \t' '  ' | sed 's/ $//'
}

# The steps that run on SUITE by default, in order, on one line: those of
# every suite, those of the first or of the later ones, less those the
# suite skips.
steps_for() {
    local first skip
    first=$(debian_suites | awk '{print $1}') || return
    skip=$(suite_setting skip "$1" | paste -sd ' ') || return
    step_table | awk -v suite="$1" -v first="$first" -v skip=" $skip " \
        '($2 == "all" || ($2 == "first" && suite == first) || ($2 == "later" && suite != first)) &&
        !index(skip, " " $1 " ") {print $1}' | paste -sd ' '
}
