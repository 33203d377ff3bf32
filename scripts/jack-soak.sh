#!/usr/bin/env bash
# Runs N full backups and restores of the standalone virtual module (`arp32`) in a row over a
# private JACK server (scripts/with-jackd.sh: dummy backend, not synchronous, as on a user's
# machine) with the release programs, and prints how many succeeded, how many requests were
# sent again (the log's "asking again" warnings) and how many objects were done again from their
# start. Each run is bounded by a time-out; the logs of the failed runs are kept and named at the
# end.
#   usage: scripts/jack-soak.sh [N] [PROFILE]      (default 3 arp32)
#   TONARCH_SOAK_BUILD names another build folder (default build/release); build it first:
#   cmake --preset release && cmake --build --preset release --target tonarch-cli tonarch-virtual-module
set -euo pipefail

runs="${1:-3}"
profile="${2:-arp32}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TONARCH_SOAK_BUILD:-$root/build/release}"
cli="$build/cli/tonarch-cli"
module_program="$build/emulator/tonarch-virtual-module"
for program in "$cli" "$module_program"; do
  if [ ! -x "$program" ]; then
    echo "jack-soak: $program not built" >&2
    exit 1
  fi
done

if [ -z "${JACK_DEFAULT_SERVER:-}" ]; then
  exec bash "$root/scripts/with-jackd.sh" "$0" "$@"
fi

scratch="$(mktemp -d "${TMPDIR:-/tmp}/tonarch-soak.XXXXXX")"
port="TonarchSoak$$"
export TONARCH_MIDI_API=jack
export TONARCH_SETTINGS="$scratch/settings.conf"
export TONARCH_DATA_DIR="$scratch/data"
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cat >"$TONARCH_SETTINGS" <<'EOF'
[Software\Quillmarsh\Tonarch\Settings]
StartupDelay = number 0
CacheUserBanks = number 1
EOF

"$module_program" --api jack --name "$port" --profile "$profile" --device-id 16 \
  >"$scratch/module.log" 2>&1 &
module_pid=$!
stop_module() {
  kill -TERM "$module_pid" 2>/dev/null || true
  wait "$module_pid" 2>/dev/null || true
}
trap stop_module EXIT
for _ in $(seq 1 100); do
  grep -q ready "$scratch/module.log" && break
  sleep 0.1
done
if ! grep -q ready "$scratch/module.log"; then
  echo "jack-soak: the virtual module did not start:" >&2
  cat "$scratch/module.log" >&2
  exit 1
fi

# The configuration's caches are built in process from the same profile, so the runs over the
# server spend their time on the backups and restores.
timeout 600 "$cli" --virtual "$profile" --device-id 16 cache build >/dev/null

jack_cli() {
  timeout 900 "$cli" --api jack --port "$port" --device-id 16 --log-level 9 "$@"
}

succeeded=0
retries=0
objects=0
editor_sent=0
editor_received=0
kept=()
for run in $(seq 1 "$runs"); do
  log="$scratch/run-$run.log"
  status=ok
  if ! jack_cli backup "$scratch/backup-$run" >"$log" 2>&1; then
    status="backup failed"
  elif ! jack_cli restore "$scratch/backup-$run" >>"$log" 2>&1; then
    status="restore failed"
  fi
  again=$(grep -c "asking again" "$log" || true)
  retries=$((retries + again))
  # A preset whose transfer lost a message is dumped or sent again from its start; a backup's
  # object that failed on the link is done again once the link is quiet.
  redone=$(grep -cE "(dumping|sending|doing) it again" "$log" || true)
  objects=$((objects + redone))
  # The log at level 9 has a line for each message the editor handed to its output and each
  # input buffer it got back: one a message (the module's longest is under 1 KB), and the ten
  # still queued when a run closes its port.
  editor_sent=$((editor_sent + $(grep -c "Outgoing MIDI message complete" "$log" || true)))
  editor_received=$((editor_received + $(grep -c "MIDI State: Receive input" "$log" || true)))
  if [ "$status" = ok ]; then
    succeeded=$((succeeded + 1))
    rm -f "$log"
  else
    kept+=("$log")
  fi
  echo "run $run: $status, requests sent again: $again, objects done again: $redone"
done
stop_module
trap - EXIT
echo "succeeded: $succeeded of $runs; requests sent again: $retries; objects done again: $objects"
# Both sides' counts of the messages that went through their ports: a difference is a message
# lost on the server (or, for "lost on input", in the module's input).
echo "editor: $editor_sent messages sent, $editor_received received"
grep "^traffic:" "$scratch/module.log" | sed 's/^traffic:/virtual module:/' || true
if [ ${#kept[@]} -gt 0 ]; then
  echo "logs of the failed runs: ${kept[*]}"
else
  rm -rf "$scratch"
fi
[ "$succeeded" -eq "$runs" ]
