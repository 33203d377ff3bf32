#!/usr/bin/env bash
# Runs N full backups and restores of the standalone virtual module (`arp32`) in a row over a
# private JACK server (scripts/with-jackd.sh: dummy backend, not synchronous, as on a user's
# machine) with the release programs, and prints how many succeeded, how many requests were
# sent again (the log's "asking again" warnings) and how many objects were done again from their
# start. Around each backup and each restore it reads the module's current setup and edit buffer
# (`setup get`, `preset get edit`) and says whether the job left them as they were; at the end it
# says whether every complete backup holds the same files as the first, byte for byte
# (TonarchBackup.txt, which carries the time, aside). Each run is bounded by a time-out. When
# anything failed, the runs' logs and the files that differ are kept and named at the end, and
# the exit status is not 0: a job failed, a read failed or something differs.
#   usage: scripts/jack-soak.sh [N] [PROFILE] [-- MODULE OPTIONS...]   (default 3 arp32)
#   MODULE OPTIONS go to tonarch-virtual-module: `-- --lose-one-in 300 --seed 1` loses one
#   message in 300 each way at the places seed 1 draws, so that the retries are tried over the
#   server; the module prints the seed, and how many it lost each way, in the summary.
#   TONARCH_SOAK_BUILD names another build folder (default build/release); build it first:
#   cmake --preset release && cmake --build --preset release --target tonarch-cli tonarch-virtual-module
#   TONARCH_JACK_REALTIME=0 runs the server without realtime scheduling (scripts/with-jackd.sh).
set -euo pipefail

arguments=("$@")
positional=()
module_options=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then
    shift
    module_options=("$@")
    break
  fi
  positional+=("$1")
  shift
done
if [ ${#positional[@]} -gt 2 ]; then
  echo "usage: $0 [N] [PROFILE] [-- MODULE OPTIONS...]" >&2
  exit 2
fi
runs="${positional[0]:-3}"
profile="${positional[1]:-arp32}"
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
  echo "jack-soak: N must be a number of runs, not '$runs'" >&2
  exit 2
fi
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
  exec bash "$root/scripts/with-jackd.sh" "$0" "${arguments[@]+"${arguments[@]}"}"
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
  ${module_options[@]+"${module_options[@]}"} >"$scratch/module.log" 2>&1 &
module_pid=$!
stop_module() {
  kill -TERM "$module_pid" 2>/dev/null || true
  wait "$module_pid" 2>/dev/null || true
}
trap stop_module EXIT
for _ in $(seq 1 100); do
  grep -q ready "$scratch/module.log" && break
  kill -0 "$module_pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q ready "$scratch/module.log"; then
  echo "jack-soak: the virtual module did not start:" >&2
  cat "$scratch/module.log" >&2
  exit 1
fi
echo "virtual module: $profile ${module_options[*]+${module_options[*]}}"
grep "^losing" "$scratch/module.log" | sed 's/^/virtual module: /' || true

# The configuration's caches are built in process from the same profile, so the runs over the
# server spend their time on the backups and restores.
timeout 600 "$cli" --virtual "$profile" --device-id 16 cache build >/dev/null

jack_cli() {
  timeout 900 "$cli" --api jack --port "$port" --device-id 16 --log-level 9 "$@"
}

# Reads the current setup and the edit buffer into $scratch/state-NAME.{setup,edit}.syx, each
# up to three times: a read changes nothing on the module, and a read that failed on a lost
# message says nothing about the job before it. The log goes to $2.
read_state() {
  local name="$1" log="$2" tries
  for what in setup edit; do
    local file="$scratch/state-$name.$what.syx"
    for tries in 1 2 3; do
      echo "== reading the $what ($name), try $tries" >>"$log"
      if [ "$what" = setup ]; then
        jack_cli setup get "$file" >>"$log" 2>&1 && break
      else
        jack_cli preset get edit "$file" >>"$log" 2>&1 && break
      fi
      rm -f "$file"
    done
    if [ ! -s "$file" ]; then
      return 1
    fi
  done
}

# Whether the job between two reads left the setup and the edit buffer as they were: "kept",
# or what changed.
compare_state() {
  local before="$1" after="$2" changed=()
  for what in setup edit; do
    if ! cmp -s "$scratch/state-$before.$what.syx" "$scratch/state-$after.$what.syx"; then
      changed+=("$what")
    fi
  done
  if [ ${#changed[@]} -eq 0 ]; then
    echo kept
  else
    echo "CHANGED (${changed[*]})"
  fi
}

succeeded=0
retries=0
objects=0
editor_sent=0
editor_received=0
differences=0
kept=()
for run in $(seq 1 "$runs"); do
  log="$scratch/run-$run.log"
  : >"$log"
  status=ok
  backup_state="not read"
  restore_state="not read"
  if ! read_state "$run-0" "$log"; then
    status="reading the state before the backup failed"
  elif ! jack_cli backup "$scratch/backup-$run" >>"$log" 2>&1; then
    status="backup failed"
  elif ! read_state "$run-1" "$log"; then
    status="reading the state after the backup failed"
  else
    backup_state=$(compare_state "$run-0" "$run-1")
    if ! jack_cli restore "$scratch/backup-$run" >>"$log" 2>&1; then
      status="restore failed"
    elif ! read_state "$run-2" "$log"; then
      status="reading the state after the restore failed"
    else
      restore_state=$(compare_state "$run-1" "$run-2")
    fi
  fi
  for verdict in "$backup_state" "$restore_state"; do
    case "$verdict" in
      CHANGED*) differences=$((differences + 1)) ;;
    esac
  done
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
  fi
  # Every run's log stays until the end: a backup that differs may owe it to an earlier restore.
  if [ "$status" != ok ] || [[ "$backup_state$restore_state" == *CHANGED* ]]; then
    kept+=("$log")
  fi
  echo "run $run: $status, requests sent again: $again, objects done again: $redone;" \
    "setup and edit buffer: after the backup $backup_state, after the restore $restore_state"
done

# Every complete backup against the first complete one: the same files, byte for byte. A backup
# that did not complete is a failed run already.
complete=()
for run in $(seq 1 "$runs"); do
  if [ -f "$scratch/backup-$run/TonarchBackup.txt" ]; then
    complete+=("$run")
  fi
done
backups_equal=0
for run in ${complete[@]+"${complete[@]:1}"}; do
  first="${complete[0]}"
  if diff -rq -x TonarchBackup.txt "$scratch/backup-$first" "$scratch/backup-$run" \
    >"$scratch/backup-$run.diff" 2>&1; then
    backups_equal=$((backups_equal + 1))
    rm -f "$scratch/backup-$run.diff"
  else
    differences=$((differences + 1))
    echo "backup $run differs from backup $first ($(wc -l <"$scratch/backup-$run.diff") files):"
    head -5 "$scratch/backup-$run.diff" | sed 's/^/  /'
    kept+=("$scratch/backup-$run.diff")
  fi
done
if [ ${#complete[@]} -gt 1 ]; then
  echo "backups equal to backup ${complete[0]}, file by file: $backups_equal of" \
    "$((${#complete[@]} - 1))"
elif [ "$runs" -gt 1 ]; then
  echo "backups compared: none (${#complete[@]} of $runs complete)"
fi

stop_module
trap - EXIT
echo "succeeded: $succeeded of $runs; requests sent again: $retries; objects done again: $objects"
# Both sides' counts of the messages that went through their ports: a difference is a message
# lost on the server (or, for "lost on input", in the module's input), or by the module's own
# losses ("lost on purpose").
echo "editor: $editor_sent messages sent, $editor_received received"
grep -E "^(traffic|lost on purpose):" "$scratch/module.log" | sed 's/^/virtual module: /' || true
if [ ${#kept[@]} -gt 0 ]; then
  echo "kept: ${kept[*]}; every run's log (run-N.log), the setups and edit buffers read" \
    "(state-*.syx), the backups and the module's log are in $scratch"
else
  rm -rf "$scratch"
fi
[ "$succeeded" -eq "$runs" ] && [ "$differences" -eq 0 ]
