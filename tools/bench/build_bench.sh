# Sourced by the benchmarks of the windows, the editor and the recovery copies: installs what they
# need, builds the targets of the work tree in Release into build-bench-NAME and sets build to
# that folder; bench_machine prints the processor and the load the figures were taken under.
#   build_bench ROOT NAME TARGET...
build_bench() {
  local root=$1 name=$2
  shift 2
  build="$root/build-bench-$name"
  bash "$root/tools/setup.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target "$@" >/dev/null
}

bench_machine() {
  echo "cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load $(cut -d' ' -f1-3 /proc/loadavg)"
}
