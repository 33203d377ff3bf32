#!/usr/bin/env bash
# Runs a command against a private JACK server: the dummy driver (no audio hardware), no D-Bus, a
# server name of its own so that it never meets another server. The server runs as on a user's
# machine: asynchronously (a client late in a cycle misses it, and a message can be lost, which
# the program must survive), and with realtime scheduling where the system allows it, as jackd
# does by default. Without it, the server's and the clients' process threads compete with every
# other program for the processor: on a busy machine (a parallel build) a 5 ms period then ends
# before they ran ("client was not finished" in the server's output), and up to one MIDI message
# in a hundred was lost, far more than a cable loses. TONARCH_JACK_REALTIME=0 runs without
# it. The server gives clients a generous time to open. It is always stopped afterwards; the
# command's exit status is the script's, and when that is not 0 the server's output follows.
#   usage: scripts/with-jackd.sh COMMAND [ARGS...]
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
for tool in jackd jack_lsp; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "with-jackd: $tool not found; run scripts/setup.sh (package jackd2)" >&2
    exit 1
  fi
done

export JACK_DEFAULT_SERVER="tonarch-test-$$"
export JACK_NO_AUDIO_RESERVATION=1  # no D-Bus device reservation
export JACK_NO_START_SERVER=1       # clients never start a server of their own

# Realtime only where this user may use it (a container or an account without an rtprio limit
# may not), so that the server never asks for what it cannot have.
scheduling=--no-realtime
if [ "${TONARCH_JACK_REALTIME:-1}" != 0 ] && command -v chrt >/dev/null 2>&1 &&
  chrt --fifo 10 true 2>/dev/null; then
  scheduling=--realtime
fi

log="$(mktemp "${TMPDIR:-/tmp}/tonarch-jackd.XXXXXX")"
jackd "$scheduling" --timeout 5000 --name "$JACK_DEFAULT_SERVER" \
  -d dummy -r 48000 -p 256 >"$log" 2>&1 &
jackd_pid=$!

stop_jackd() {
  if kill -0 "$jackd_pid" 2>/dev/null; then
    kill -TERM "$jackd_pid" 2>/dev/null || true
    # Longer than the client time-out above, which the server may wait out for a client that
    # ended without closing: a server killed before it ends keeps its entry in JACK's shared
    # registry, which holds eight servers, and once eight are left there no server starts.
    for _ in $(seq 1 150); do
      kill -0 "$jackd_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$jackd_pid" 2>/dev/null || true
  fi
  wait "$jackd_pid" 2>/dev/null || true
  # Clients that died without closing leave their semaphores behind under the server's name.
  rm -f /dev/shm/jack_sem.*_"${JACK_DEFAULT_SERVER}"_* 2>/dev/null || true
  rm -f "$log"
}
trap stop_jackd EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The server answers within a fraction of a second; ten seconds covers a loaded machine.
ready=0
for _ in $(seq 1 100); do
  if ! kill -0 "$jackd_pid" 2>/dev/null; then
    break
  fi
  if jack_lsp >/dev/null 2>&1; then
    ready=1
    break
  fi
  sleep 0.1
done
if [ "$ready" -ne 1 ]; then
  echo "with-jackd: the JACK server did not come up; its output:" >&2
  cat "$log" >&2
  exit 1
fi

status=0
"$@" || status=$?
if [ "$status" -ne 0 ]; then
  echo "with-jackd: the command failed ($status); the JACK server's output:" >&2
  cat "$log" >&2
fi
exit "$status"
