# Sourced by scripts/test.sh and .ci/run: `stage NAME COMMAND...` runs a step, prints its time
# and, when TONARCH_STAGE_LOG names a file, adds "NAME<TAB>SECONDS" to it, so that .ci/run can
# list every stage's time at its end, including the steps of the test command it calls.
stage() {
  local name=$1
  shift
  local start=$SECONDS
  echo "=== $name"
  "$@"
  local took=$((SECONDS - start))
  echo "=== $name: $((took / 60)):$(printf '%02d' $((took % 60)))"
  if [ -n "${TONARCH_STAGE_LOG:-}" ]; then
    printf '%s\t%d\n' "$name" "$took" >>"$TONARCH_STAGE_LOG"
  fi
}
