#!/usr/bin/env bash
# The source files whose texts the user sees, one per line (relative to the repository).
cd "$(dirname "$0")/../.."
find app ui editor engine settings platform find_cli replace -name '*.cpp' -o -name '*.h' | LC_ALL=C sort
