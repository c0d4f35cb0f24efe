# Sourced by scripts/build, run, test and fuzz (not a command of its own).
#   KEDAI_JOBS   parallel build jobs; default: one per CPU, at most one per GiB of free memory
#                (a compile job here takes up to about 0.8 GB)

# The number of parallel build jobs: KEDAI_JOBS, or what the CPUs and the free memory allow.
kedai_jobs() {
  if [ -n "${KEDAI_JOBS:-}" ]; then
    if ! [[ "$KEDAI_JOBS" =~ ^[1-9][0-9]*$ ]]; then
      echo "KEDAI_JOBS must be a whole number of jobs, at least 1; got '$KEDAI_JOBS'" >&2
      return 2
    fi
    echo "$KEDAI_JOBS"
    return 0
  fi
  local cpus avail_kb limit usage jobs
  cpus=$(nproc)
  avail_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null)
  avail_kb=${avail_kb:-1048576}
  # In a container the cgroup's limit may be far below what the host has free.
  if [ -r /sys/fs/cgroup/memory.max ] && [ -r /sys/fs/cgroup/memory.current ]; then
    limit=$(cat /sys/fs/cgroup/memory.max)
    usage=$(cat /sys/fs/cgroup/memory.current)
    if [[ "$limit" =~ ^[0-9]+$ ]] && [ $(((limit - usage) / 1024)) -lt "$avail_kb" ]; then
      avail_kb=$(((limit - usage) / 1024))
    fi
  fi
  jobs=$((avail_kb / 1048576))
  [ "$jobs" -gt "$cpus" ] && jobs=$cpus
  [ "$jobs" -lt 1 ] && jobs=1
  echo "$jobs"
}

# The lines of a build or test log that explain a failure: everything but ninja's progress
# lines and CMake's status lines, the first 200 of them (the first error is the one to read).
kedai_explain() {
  local log=$1 lines
  lines=$(grep -v -E '^\[[0-9]+/[0-9]+\] |^-- ' "$log" || true)
  [ -z "$lines" ] && lines=$(tail -n 40 "$log")
  local n
  n=$(printf '%s\n' "$lines" | wc -l)
  printf '%s\n' "$lines" | head -n 200
  [ "$n" -gt 200 ] && echo "... ($((n - 200)) more lines)"
  return 0
}

# kedai_step WHO WHAT LOG COMMAND...: runs COMMAND with its output in LOG; when it fails, says
# on stderr which step failed with the lines that explain it, and returns its exit status.
kedai_step() {
  local who=$1 what=$2 log=$3 rc=0
  shift 3
  "$@" >"$log" 2>&1 || rc=$?
  if [ "$rc" -ne 0 ]; then
    {
      echo "$who: $what failed (exit $rc):"
      kedai_explain "$log"
      echo "$who: $what failed; its whole output is in $log"
    } >&2
  fi
  return "$rc"
}
