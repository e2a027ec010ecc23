# shellcheck shell=bash disable=SC2154 # ksiezyc_top is tools/lib.sh's, sourced first
# The environment CI's steps run in, on any machine: sourced by .ci/run
# after tools/lib.sh. Caches and copies go in build/ci/ of the checkout.

# The checks compare UTF-8 bytes, and some tools map text through the locale
# (Wine maps a console through it): a bare machine may have none set.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# Whatever a tool keeps between runs stays in this checkout, never in the
# home folder: npm's cache here, Wine's prefix in the windows preset.
export npm_config_cache=$ksiezyc_top/build/ci/npm-cache
# npm takes the machine's own settings (a registry, its certificates) from
# /etc/npmrc, which Debian's npm does not read by itself; and node trusts the
# certificate authorities the system trusts, as apt and git do.
if [ -f /etc/npmrc ]; then
    export npm_config_globalconfig=/etc/npmrc
fi
# The system's bundle is kept as this run found it: installing
# ca-certificates (the browsers need it) rebuilds the bundle from Debian's
# list and the machine's local authorities, dropping any authority that was
# only in the bundle, as on a machine whose bundle was copied in.
if [ -f /etc/ssl/certs/ca-certificates.crt ]; then
    mkdir -p "$ksiezyc_top/build/ci"
    cp /etc/ssl/certs/ca-certificates.crt "$ksiezyc_top/build/ci/ca-certificates.crt"
    export NODE_EXTRA_CA_CERTS=$ksiezyc_top/build/ci/ca-certificates.crt
    export npm_config_cafile=$NODE_EXTRA_CA_CERTS
fi
# Tests of one build run side by side, one per core.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
