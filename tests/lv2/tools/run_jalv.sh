#!/usr/bin/env bash
# Runs jalv.gtk3 on a dummy JACK server of its own: run_jalv.sh PLUGIN_URI LOG_DIR
# Where it may, in a mount namespace with a private /dev/shm, so that no JACK registry entry or
# semaphore is left behind and no other JACK server on the machine is seen.
set -u
if [ -z "${UNDULO_JALV_PRIVATE:-}" ] && unshare -m true 2>/dev/null; then
    exec unshare -m env UNDULO_JALV_PRIVATE=1 bash -c \
        'mount -t tmpfs tmpfs /dev/shm && exec "$0" "$@"' "$0" "$@"
fi
uri=$1
logs=$2
server="undulo-test-$$"
export JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1 JACK_DEFAULT_SERVER="$server"
jackd --no-realtime -n "$server" -d dummy -r 44100 -p 512 >"$logs/jackd.log" 2>&1 &
jack=$!
jalv=
trap 'kill $jalv "$jack" 2>/dev/null; wait 2>/dev/null' EXIT
trap 'exit 143' TERM
for _ in $(seq 100); do
    jack_lsp -s "$server" >/dev/null 2>&1 && break
    sleep 0.1
done
jalv.gtk3 "$uri" >"$logs/jalv.log" 2>&1 &
jalv=$!
wait "$jalv"
