#!/usr/bin/env python3
"""Turns the benchmarks' own output into bench/README.md's tables.

Usage: bench/tables.py micro RESULTS.json   (scfview_bench --benchmark_format=json)
       bench/tables.py process OUTPUT.txt   (bench/process-bench.sh)
Each figure is printed with its floor from the same run and the ratio.
"""
import json
import os
import sys


def micro_times(path):
    """Median wall time in microseconds, by benchmark name."""
    with open(path) as f:
        results = json.load(f)["benchmarks"]
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    return {r["run_name"]: r["real_time"] * scale[r["time_unit"]]
            for r in results if r.get("aggregate_name") == "median"}


def shown(micros):
    if micros >= 1000:
        return f"{micros / 1000:.1f} ms"
    return f"{micros:.1f} µs" if micros < 100 else f"{micros:.0f} µs"


def micro(path):
    t = micro_times(path)
    rows = [
        ("`DrawRotatedSprite`, 0°", "BM_DrawRotatedSprite/0", "BM_Floor_Write900Pixels", "900 pixel writes"),
        ("`DrawRotatedSprite`, −45°", "BM_DrawRotatedSprite/2", "BM_Floor_Write900Pixels", "900 pixel writes"),
        ("`DrawRotatedSprite`, −155°", "BM_DrawRotatedSprite/15", "BM_Floor_Write900Pixels", "900 pixel writes"),
        ("`BuildFrames`", "BM_BuildFrames", "BM_Floor_BuildFramesPlain", "plain loops"),
        ("`BuildFrames`", "BM_BuildFrames", "BM_Floor_Write14400Pixels", "14,400 pixel writes"),
        ("`LoadSprite`, 100,000 records, match last", "BM_LoadSprite100000/0",
         "BM_Floor_ReadRecords100000/0", "the file read once"),
        ("`LoadSprite`, 100,000 records, match second to last", "BM_LoadSprite100000/1",
         "BM_Floor_ReadRecords100000/1", "the file read twice"),
    ]
    print("| benchmark | time per call | floor | ratio |")
    print("|---|---|---|---|")
    for label, name, floor, floor_label in rows:
        if name in t and floor in t:
            print(f"| {label} | {shown(t[name])} | {shown(t[floor])} ({floor_label}) | "
                  f"{t[name] / t[floor]:.2f} |")


def command_label(command, section):
    words = command.split()
    program = os.path.basename(words[0])
    rest = " ".join(words[1:])
    if program == "scfview" and not rest:
        return ("`scfview`, 100,000 records, match last" if "100,000" in section
                else "`scfview`, whole headless run")
    if program == "cat":
        return f"`{program} {rest}` (the file twice)"
    return f"`{(program + ' ' + rest).strip()}`"


def process(path):
    section = None
    floor = headless = None  # median us and peak KiB of the C++ floor and the headless run
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("== "):
                if " UTC, " in line:  # the date line
                    continue
                section = line[3:]
                print(f"\n{section}:\n")
                continue
            if line.startswith("command "):
                print("| command | median | lowest | ratio | peak memory | ratio |")
                print("|---|---|---|---|---|---|")
                continue
            fields = line.split()
            if len(fields) < 6 or section is None:
                continue
            command = " ".join(fields[:-5])
            median, lowest, ratio, peak, peak_ratio = fields[-5:]
            label = command_label(command, section)
            print(f"| {label} | {float(median) / 1000:.2f} ms | "
                  f"{float(lowest) / 1000:.2f} ms | {ratio} | {int(peak):,} KiB | {peak_ratio} |")
            if label == "`minimal_libstdcxx_program`":
                floor = (float(median), int(peak))
            elif label == "`scfview`, whole headless run" and floor:
                headless = (float(median), int(peak))
    if floor and headless:
        print(f"\nThe headless run against `minimal_libstdcxx_program` (the C++ floor): "
              f"time {headless[0] / floor[0]:.2f}, peak memory {headless[1] / floor[1]:.2f}.")


if __name__ == "__main__":
    {"micro": micro, "process": process}[sys.argv[1]](sys.argv[2])
