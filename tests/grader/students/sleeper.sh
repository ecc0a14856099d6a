#!/bin/sh
# Sleeps past any time limit.
exec sleep 30
