#!/bin/sh
# Checks how the files of src/ depend on each other (scripts/check_layers.py says how): the
# order of the folders in src/CMakeLists.txt, one spelling of every project include, the
# logic library apart from the windows, and no ring of files or folders. Prints each breach;
# exits 1 when there is one.
# Usage: scripts/check-layers.sh [SRC_DIR]
set -eu
exec python3 "$(dirname "$0")/check_layers.py" "$@"
