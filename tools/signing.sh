# shellcheck shell=bash disable=SC2154 # ksiezyc_top is tools/lib.sh's, sourced first
# Signing with the release's keys, sourced after tools/lib.sh by the scripts
# that sign (tools/release, tools/apt-repository). KSIEZYC_SIGNING_KEY holds
# the keys' fingerprints, separated by spaces, in GnuPG's keyring
# (GNUPGHOME); a release is signed by each of them.
read -ra signing_keys <<<"${KSIEZYC_SIGNING_KEY:-}"

# When signatures are dated, so that they are reproducible too (Ed25519's are
# deterministic): SOURCE_DATE_EPOCH, or the youngest key's creation, if a
# key is younger; a stop at a key GnuPG lacks.
signing_time() {
    local key at=$SOURCE_DATE_EPOCH
    for key in "${signing_keys[@]}"; do
        at=$(gpg --batch --with-colons --list-secret-keys -- "$key" 2>/dev/null |
            awk -F: -v t="$at" '$1 == "sec" || $1 == "ssb" {if ($6 > t) t = $6}
                END {print t; exit !NR}') ||
            fail "no secret key $key in ${GNUPGHOME:-~/.gnupg}; import it there, or point \
GNUPGHOME at the keyring that holds it"
    done
    echo "$at"
}

# gpg with every signing key at once (one signature of each), at the
# signing time, and the given arguments.
sign() {
    local users=() key
    for key in "${signing_keys[@]}"; do users+=(--local-user "$key"); done
    signed_at=${signed_at:-$(signing_time)} || return
    gpg --batch --quiet --faked-system-time "$signed_at!" "${users[@]}" --digest-algo SHA512 "$@" \
        2> >(grep -v 'running with faked system time' >&2)
}

# Stops unless KEY signs as apt wants: its signature is dated in the past,
# when the key may still have been good, so its state now is what apt will
# see; apt in Debian 13 refuses, or warns about, keys weaker than these.
check_signer() {
    local key=$1 keys said signer validity algorithm bits curve
    keys=$(gpg --batch --with-colons --list-secret-keys -- "$key")
    local signing_keys=("$key")
    said=$(echo | sign --status-fd 2 --detach-sign --output - 2>&1 >/dev/null) ||
        fail "key $key cannot sign (expired or revoked, no signing subkey, or its passphrase not \
given):"$'\n'"$(grep -v '^\[GNUPG:\]' <<<"$said" | tail -n 3)"
    read -r signer < <(awk '$2 == "SIG_CREATED" {print $NF}' <<<"$said") ||
        fail "gpg made no signature with key $key:"$'\n'"$said"
    read -r validity algorithm bits curve < <(awk -F: -v f="$signer" '$1 == "fpr" && $10 == f {
        print prev; exit} {prev = $2 " " $4 " " $3 " " $17}' <<<"$keys") ||
        fail "gpg signed with $signer, not a key of $key"
    case $validity in
    e) fail "key $signer has expired; extend it (gpg --quick-set-expire) or make a new signing subkey" ;;
    r | i | d) fail "key $signer is revoked, invalid or disabled; sign with another key" ;;
    esac
    case "$algorithm $curve" in
    "22 ed25519") ;;
    "1 ") ((bits >= 3072)) || fail "key $signer is RSA of $bits bits; apt wants Ed25519, or RSA of 3072 bits or more" ;;
    *) fail "key $signer is neither Ed25519 nor RSA; apt wants Ed25519, or RSA of 3072 bits or more" ;;
    esac
    echo "signing with $signer at $(date -u -d "@$signed_at" '+%F %T') UTC"
}

# Stops unless KEYS, the keys the repository records, holds KEY as it is in
# GnuPG's keyring: players trust the keys of KEYS, and a key extended in the
# keyring but not in KEYS would expire for them on its old date.
check_recorded() {
    local key=$1 recorded status=0
    recorded=$(mktemp -d)
    GNUPGHOME=$recorded gpg --batch --quiet --import "$ksiezyc_top/KEYS" 2>/dev/null || true
    cmp -s <(GNUPGHOME=$recorded gpg --batch --export --export-options export-minimal "$key" 2>/dev/null) \
        <(gpg --batch --export --export-options export-minimal "$key") || status=1
    GNUPGHOME=$recorded gpgconf --kill all
    rm -rf "$recorded"
    ((status == 0)) || fail "KEYS does not hold key $key as it is now; record it (doc/releasing.md): \
gpg --armor --export --export-options export-minimal FINGERPRINT... >KEYS, and commit"
}

# Stops unless every signing key is a fingerprint of a key here that signs
# as apt wants and that KEYS records as it is now.
check_signing_keys() {
    local key
    for key in "${signing_keys[@]}"; do
        [[ $key =~ ^[0-9A-Fa-f]{40}$ ]] ||
            fail "KSIEZYC_SIGNING_KEY names '$key', which is not a key's fingerprint (40 hex \
digits); gpg --list-secret-keys --with-colons shows it on the fpr line"
    done
    signed_at=$(signing_time) || exit
    for key in "${signing_keys[@]}"; do check_signer "$key" && check_recorded "$key"; done
}
