#!/usr/bin/env python3
"""Times whole commands side by side: they take turns, run after run, so that
a machine whose speed drifts slows them alike, and the median wall-clock
time of each is printed with its ratio to the first command's.

    bench/side_by_side.py [--runs N] [--warmup N] -- 'name=command args' ...

Each command is started with posix_spawn (no shell), its output thrown away.
Exit status 0; a command that fails stops the run with its status.
"""
import argparse
import os
import shlex
import statistics
import sys
import time


def spawn(argv):
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        actions = [(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)]
        start = time.perf_counter_ns()
        pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
        _, status = os.waitpid(pid, 0)
        end = time.perf_counter_ns()
    finally:
        os.close(devnull)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(argv)} failed with {os.waitstatus_to_exitcode(status)}")
    return (end - start) / 1e6


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--warmup", type=int, default=10)
    parser.add_argument("commands", nargs="+", help="name=command")
    args = parser.parse_args()
    named = []
    for entry in args.commands:
        name, _, command = entry.partition("=")
        named.append((name, shlex.split(command)))
    for _ in range(args.warmup):
        for _, argv in named:
            spawn(argv)
    times = {name: [] for name, _ in named}
    for _ in range(args.runs):
        for name, argv in named:
            times[name].append(spawn(argv))
    first = statistics.median(times[named[0][0]])
    width = max(len(name) for name, _ in named)
    for name, _ in named:
        median = statistics.median(times[name])
        print(f"{name:<{width}}  median {median:9.3f} ms  ratio to {named[0][0]}: {median / first:6.2f}")


if __name__ == "__main__":
    main()
