#!/usr/bin/env bash
# Runs the fuzz programs of a fuzz build (make fuzz-build).
#   scripts/fuzz.sh run BUILD_DIR SECONDS   fuzz each program for SECONDS
#   scripts/fuzz.sh replay BUILD_DIR        run each program once over every
#                                           file of its seeds and regressions
# A program's corpus is a scratch copy under BUILD_DIR/fuzz-corpus, so the
# seeds folder is never written; failing inputs land in
# BUILD_DIR/fuzz-artifacts/<program>/. Stops at the first program that fails.
set -u
mode=${1:?usage: fuzz.sh run|replay BUILD_DIR [SECONDS]}
build=${2:?build directory}
# Absolute: a program may change its working folder (to keep the files an
# input names inside its scratch folder), and libFuzzer reads and writes
# the corpus and artifacts by these paths.
build=$(cd "$build" && pwd)
seconds=${3:-60}
src="$(cd "$(dirname "$0")/.." && pwd)/fuzz"
bin="$build/fuzz"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

progs=$(find "$bin" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x 2>/dev/null | sort)
if [ -z "$progs" ]; then
  echo "fuzz: no programs in $bin (run make fuzz-build)" >&2
  exit 1
fi

for exe in $progs; do
  name=$(basename "$exe")
  case $mode in
  run)
    corpus="$build/fuzz-corpus/$name"
    artifacts="$build/fuzz-artifacts/$name"
    mkdir -p "$corpus" "$artifacts"
    for d in "$src/seeds/$name" "$src/regressions/$name"; do
      [ -d "$d" ] && find "$d" -type f -exec cp -n {} "$corpus"/ \;
    done
    echo "== $name: fuzzing for ${seconds}s"
    if ! "$exe" -max_total_time="$seconds" -detect_leaks=1 -timeout=20 -close_fd_mask=3 \
        -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" >"$build/fuzz-artifacts/$name.log" 2>&1; then
      tail -n 60 "$build/fuzz-artifacts/$name.log"
      echo "FUZZ FAILURE in $name: input kept in $artifacts/, log in $build/fuzz-artifacts/$name.log" >&2
      exit 1
    fi
    grep -E '^stat::number_of_executed_units' "$build/fuzz-artifacts/$name.log" || true
    ;;
  replay)
    files=()
    for d in "$src/seeds/$name" "$src/regressions/$name"; do
      [ -d "$d" ] || continue
      while IFS= read -r -d '' f; do files+=("$f"); done < <(find "$d" -type f -print0 | sort -z)
    done
    if [ ${#files[@]} -eq 0 ]; then
      mkdir -p "$build/fuzz-artifacts"
      : >"$build/fuzz-artifacts/empty"
      files=("$build/fuzz-artifacts/empty")
    fi
    log="$build/fuzz-artifacts/$name.replay.log"
    mkdir -p "$build/fuzz-artifacts"
    if ! "$exe" -detect_leaks=1 -timeout=20 -rss_limit_mb=2048 "${files[@]}" >"$log" 2>&1; then
      tail -n 60 "$log"
      echo "FUZZ REPLAY FAILURE in $name (log in $log)" >&2
      exit 1
    fi
    echo "== $name: ${#files[@]} inputs replayed"
    ;;
  *)
    echo "fuzz.sh: unknown mode $mode" >&2
    exit 2
    ;;
  esac
done
