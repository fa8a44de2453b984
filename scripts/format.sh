#!/usr/bin/env bash
# Formats every tracked C++ source and header with the .clang-format at the
# top of the tree; with --check it only reports the files that differ and
# fails if there are any. Where clang-format is absent it says so and does
# nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1; then
    formatter=$candidate
    break
  fi
done
if [[ -z "$formatter" ]]; then
  echo "[format] clang-format not found: formatting not checked"
  exit 0
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "[format] not a git checkout: formatting not checked"
  exit 0
fi

if [[ "${1:-}" == "--check" ]]; then
  echo "[format] checking the formatting with $formatter"
  git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r "$formatter" --dry-run --Werror
else
  git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r "$formatter" -i
fi
