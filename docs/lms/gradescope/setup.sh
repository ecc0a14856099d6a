#!/usr/bin/env bash
# Gradescope runs this once, as root, when it builds the autograder's image: a compiler for the
# students' C and C++, Python for theirs, and graph-demo (the static build, uploaded beside this
# script in the autograder's zip) on the PATH.
set -euo pipefail
apt-get update
apt-get install -y --no-install-recommends gcc g++ python3
install -m 755 /autograder/source/graph-demo /usr/local/bin/graph-demo
