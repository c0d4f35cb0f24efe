#!/usr/bin/env bash
# A four-shard sweep through Slurm equals the same sweep run on one machine. The test starts a
# single-node cluster of its own on localhost (munged as the munge user, slurmctld and slurmd
# as root, their own folders and ports, proctrack/linuxproc and task/none: no cgroups), submits
# tools/slurm/submit-sweep, and stops everything it started. A daemon that does not come up
# fails the test with its log.
#   tests/sweep/slurm.sh KEDAI_BINARY
set -uo pipefail
kedai=$(realpath "$1")
src=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
  echo "FAIL: $*" >&2
  for f in "$base"/log/*.log; do [ -s "$f" ] && { echo "--- $f" >&2; tail -n 40 "$f" >&2; }; done
  exit 1
}
base=$(mktemp -d /tmp/kedai-slurm.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$base"
}
trap cleanup EXIT
[ "$(id -u)" -eq 0 ] || fail "the Slurm test starts its daemons as root"
for c in munged mungekey slurmctld slurmd sbatch sinfo squeue jq python3; do
  command -v "$c" >/dev/null || fail "$c is not installed (scripts/install-deps installs slurm-wlm, munge and jq)"
done
chmod 755 "$base"
mkdir -p "$base"/{munge,state,spool,log,out,run}
chown munge:munge "$base/munge"
chmod 711 "$base/munge"
touch "$base/log/munged.log" && chown munge:munge "$base/log/munged.log"

# munged, as the munge user, with a key and a socket of its own.
mungekey -c -k "$base/munge/munge.key" -b 1024 || fail "mungekey could not make a key"
chown munge:munge "$base/munge/munge.key"
chmod 400 "$base/munge/munge.key"
sock="$base/munge/munge.socket"
runuser -u munge -- munged -F -f --socket="$sock" --key-file="$base/munge/munge.key" --pid-file="$base/munge/munged.pid" \
  --seed-file="$base/munge/munge.seed" --log-file="$base/log/munged.log" >>"$base/log/munged.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$sock" ] && break; sleep 0.1; done
[ -S "$sock" ] || fail "munged did not start"

read -r ctld_port node_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')
host=$(hostname -s)
export SLURM_CONF="$base/slurm.conf"
cat > "$SLURM_CONF" <<CONF
ClusterName=kedaitest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$node_port
AuthType=auth/munge
AuthInfo=socket=$sock
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SlurmdParameters=config_overrides
ReturnToService=2
StateSaveLocation=$base/state
SlurmdSpoolDir=$base/spool
SlurmctldPidFile=$base/run/slurmctld.pid
SlurmdPidFile=$base/run/slurmd.pid
SlurmctldLogFile=$base/log/slurmctld.log
SlurmdLogFile=$base/log/slurmd.log
SchedulerParameters=sched_interval=1
MessageTimeout=5
NodeName=$host NodeAddr=127.0.0.1 CPUs=4 RealMemory=1000 State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=10 State=UP
CONF
slurmctld -D -i -f "$SLURM_CONF" >>"$base/log/slurmctld.log" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" >>"$base/log/slurmd.log" 2>&1 &
pids+=($!)
up=""
for _ in $(seq 150); do
  state=$(sinfo -h -o %T 2>/dev/null | head -n1)
  case $state in idle*|mixed*|allocated*) up=1; break ;; esac
  sleep 0.2
done
[ -n "$up" ] || fail "the node did not come up (sinfo says '${state:-nothing}')"

# The same sweep, here and through the cluster.
cp "$src"/tests/sweep/till/till.* "$base/out/"
"$kedai" sweep "$base/out/till.sweep.json" --out "$base/out/local.jsonl" --jobs 2 --quiet >"$base/log/local.log" 2>&1 ||
  fail "the local sweep failed"
KEDAI="$kedai" timeout 60 "$src/tools/slurm/submit-sweep" "$base/out/till.sweep.json" 4 "$base/out/cluster" --wait \
  >"$base/log/submit.log" 2>&1 || { cat "$base/out/cluster/"*.log >>"$base/log/submit.log" 2>/dev/null; fail "the Slurm sweep failed"; }
strip() { jq -c 'del(.wall_s, .rss_kb)' "$1"; }
if ! diff <(strip "$base/out/local.jsonl") <(strip "$base/out/cluster/rows.jsonl") >"$base/log/diff.log"; then
  fail "the merged rows differ from the local run's"
fi
rows=$(wc -l <"$base/out/cluster/rows.jsonl")
[ "$rows" -eq 12 ] || fail "expected 12 rows, got $rows"
echo "slurm: 4 shards on a single-node cluster merged into the $rows rows of the local run"
echo "1 passed, 0 failed"
