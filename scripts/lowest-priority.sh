#!/usr/bin/env bash
# Usage: setsid bash scripts/lowest-priority.sh <command...>
# Runs the command at the lowest CPU and I/O priority, so that it takes only
# what the rest of the machine leaves. Where the kernel schedules sessions as
# groups (autogroup), a process's niceness counts only inside its session:
# the caller starts this in a session of its own, whose group is then made
# the lowest too.
[ -w /proc/self/autogroup ] && echo 19 2>/dev/null > /proc/self/autogroup
ionice -c 3 true 2>/dev/null && exec nice -n 19 ionice -c 3 "$@"
exec nice -n 19 "$@"
