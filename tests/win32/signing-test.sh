#!/bin/sh
# The release zips as scripts/package-windows makes them: checksums that verify beside them;
# the program unsigned unless a key and a certificate are given; signed with a throw-away
# certificate and its key's pass phrase, by option or by environment, a signature that
# verifies against it and carries the release's time, so that two signed runs give the same
# bytes; half of a key pair refused.
# usage: signing-test.sh SOURCE-DIR BUILD-DIR
set -eu
source=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
package() { "$source/scripts/package-windows" "$@" >"$work/out" 2>&1 || fail "$(cat "$work/out")"; }
program() { unzip -p "$1"/QELPcopy-*-windows-x86.zip QELPcopy.exe >"$work/QELPcopy.exe"; }
verify() { osslsigncode verify -CAfile "$work/cert.pem" -in "$work/QELPcopy.exe" >"$work/verified" 2>&1; }
export SOURCE_DATE_EPOCH=1767225600

package "$build" "$work/unsigned"
(cd "$work/unsigned" && sha256sum -c --quiet SHA256SUMS) || fail "checksums of the unsigned zips"
[ "$(wc -l <"$work/unsigned/SHA256SUMS")" -eq 2 ] || fail "SHA256SUMS: $(cat "$work/unsigned/SHA256SUMS")"
program "$work/unsigned"
! verify || fail "an unsigned build verifies: $(cat "$work/verified")"

# A key kept under a pass phrase, as a release's is.
printf 'throw-away\n' >"$work/pass"
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -aes-256-cbc \
    -pass "file:$work/pass" -out "$work/key.pem" 2>/dev/null
openssl req -x509 -key "$work/key.pem" -passin "file:$work/pass" -days 2 \
    -subj "/CN=QELPcopy test signer" -out "$work/cert.pem"

package --key "$work/key.pem" --cert "$work/cert.pem" --pass-file "$work/pass" "$build" \
    "$work/by-option"
QELP_SIGN_KEY=$work/key.pem QELP_SIGN_CERT=$work/cert.pem QELP_SIGN_PASS_FILE=$work/pass \
    package "$build" "$work/by-environment"
(cd "$work/by-option" && sha256sum -c --quiet SHA256SUMS) || fail "checksums of the signed zips"
program "$work/by-option"
verify || fail "the signature does not verify: $(cat "$work/verified")"
grep -q "Signing time: Jan  1 00:00:00 2026 GMT" "$work/verified" ||
    fail "not the release's signing time: $(cat "$work/verified")"
cmp -s "$work/by-option/SHA256SUMS" "$work/by-environment/SHA256SUMS" ||
    fail "two signed runs differ: $(cat "$work/by-option/SHA256SUMS" "$work/by-environment/SHA256SUMS")"
cmp -s "$work/by-option/SHA256SUMS" "$work/unsigned/SHA256SUMS" && fail "signing changed nothing"
# The stand-in zip is the testers', never signed.
[ "$(grep standin "$work/unsigned/SHA256SUMS")" = "$(grep standin "$work/by-option/SHA256SUMS")" ] ||
    fail "the stand-in zip changed with signing"

"$source/scripts/package-windows" --key "$work/key.pem" "$build" "$work/half" >"$work/out" 2>&1 &&
    fail "signed with a key and no certificate"
grep -q "needs both a key and its certificate" "$work/out" || fail "$(cat "$work/out")"
echo "signed and unsigned zips as they should be"
