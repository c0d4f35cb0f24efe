#!/usr/bin/env bash
#SBATCH --job-name=kedai-sweep
#SBATCH --array=1-4
#SBATCH --cpus-per-task=1
#SBATCH --output=kedai-sweep-%A_%a.log
# One shard of a kedai sweep per array task: task I of an array 1-N runs `--shard I/N`.
#   sbatch [--array=1-N] [--cpus-per-task=C] tools/slurm/sweep.sbatch SWEEP_FILE OUT_DIR
# writes OUT_DIR/shard-I.jsonl; join them with
#   kedai sweep merge OUT_DIR/shard-*.jsonl --out OUT_DIR/rows.jsonl
# (tools/slurm/submit-sweep submits both, the merge as a job that waits for the array).
# A requeued task resumes its shard from the rows it had written. KEDAI names the binary.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: sbatch tools/slurm/sweep.sbatch SWEEP_FILE OUT_DIR" >&2; exit 2; }
: "${SLURM_ARRAY_TASK_ID:?run through sbatch --array=1-N}"
if [ "${SLURM_ARRAY_TASK_MIN:-1}" != 1 ]; then
  echo "sweep.sbatch: the array must run from 1 (--array=1-N), not from $SLURM_ARRAY_TASK_MIN" >&2
  exit 2
fi
N=${SLURM_ARRAY_TASK_MAX:-$SLURM_ARRAY_TASK_COUNT}
exec "${KEDAI:-kedai}" sweep "$1" --shard "$SLURM_ARRAY_TASK_ID/$N" --out "$2/shard-$SLURM_ARRAY_TASK_ID.jsonl" \
  --jobs "${SLURM_CPUS_PER_TASK:-1}" --resume --quiet
