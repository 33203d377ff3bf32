# Sourced by scripts/test.sh and .ci/run: `stage NAME COMMAND...` runs a step, prints its time
# and, when TONARCH_STAGE_LOG names a file, adds "NAME<TAB>SECONDS<TAB>CPU SECONDS" to it, so that
# .ci/run can list every stage's time at its end, including the steps of the test command it
# calls. The processor time (user and system, of everything the step ran) does not depend on what
# else the machine is doing: divided by the number of cores it estimates the step's time on an
# idle machine of that size, which is what the run's time budget is about.
stage() {
  local name=$1
  shift
  local start=$SECONDS
  local cpu_file
  cpu_file=$(mktemp)
  echo "=== $name"
  # The shell's own `time` writes to its standard error, the step's goes on to ours.
  exec 3>&2
  {
    TIMEFORMAT='%U %S'
    time "$@" 2>&3
  } 2>"$cpu_file"
  exec 3>&-
  local took=$((SECONDS - start))
  local cpu
  cpu=$(awk '{ printf "%d", $1 + $2 }' "$cpu_file")
  rm -f "$cpu_file"
  echo "=== $name: $((took / 60)):$(printf '%02d' $((took % 60))) (processor $((cpu / 60)):$(printf '%02d' $((cpu % 60))))"
  if [ -n "${TONARCH_STAGE_LOG:-}" ]; then
    printf '%s\t%d\t%d\n' "$name" "$took" "$cpu" >>"$TONARCH_STAGE_LOG"
  fi
}
