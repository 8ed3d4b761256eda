# Sourced by the benchmarks: builds quillmarsh-find in Release, of the work tree as it stands
# (build-bench/) or of a commit (git archive into the cache folder), and sets bin to the program
# and built_from to what it was built from. Exits 2 when the build fails.
#   build_find ROOT CACHE [REV]
build_find() {
  local root=$1 cache=$2 rev=${3:-} tree build commit
  tree="$root"
  build="$root/build-bench"
  if [ -n "$rev" ]; then
    commit="$(git -C "$root" rev-parse --short "$rev^{commit}")"
    tree="$cache/tree-$commit"
    build="$tree/build"
    if [ ! -d "$tree" ]; then
      rm -rf "$tree.tmp"; mkdir -p "$tree.tmp"
      git -C "$root" archive "$commit" | tar -x -C "$tree.tmp"
      mv "$tree.tmp" "$tree"
    fi
    built_from="commit $commit"
  else
    built_from="work tree at $(git -C "$root" rev-parse --short HEAD)"
    [ -n "$(git -C "$root" status --porcelain -- engine platform settings find_cli)" ] && built_from+=" + uncommitted changes"
  fi
  echo "building quillmarsh-find (Release) in $build" >&2
  mkdir -p "$cache"
  if ! { cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_CORE_ONLY=ON &&
         cmake --build "$build" --target quillmarsh-find; } >"$cache/build.log" 2>&1; then
    tail -n 30 "$cache/build.log" >&2
    echo "building quillmarsh-find failed (whole log: $cache/build.log)" >&2
    exit 2
  fi
  bin="$build/find_cli/quillmarsh-find"
  [ -x "$bin" ] || bin="$build/tools/quillmarsh-find"  # where older revisions put it
}
