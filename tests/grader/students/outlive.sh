#!/bin/sh
# Leaves children behind: one in its own process group, one that escapes it with setsid.
sleep 31415 &
setsid sleep 31416 &
cat >/dev/null
echo done
