#!/usr/bin/env python3
"""Turns the benchmarks' own output into bench/README.md's tables.

Usage: bench/tables.py micro RESULTS.json   (scfview_bench --benchmark_format=json)
       bench/tables.py process OUTPUT.txt [RESULTS.json]   (bench/process-bench.sh;
           the micro benchmarks' results of the same run, for the frames' plain loops)
Each figure is printed with its floor from the same run and the ratio; a
figure whose floor is missing from the output is named as not taken.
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
        else:
            print(f"| {label} | not taken | ({floor_label}) | |")


def command_label(command, section):
    words = command.split()
    program = os.path.basename(words[0])
    rest = " ".join(words[1:])
    if program == "scfview" and not rest:
        return ("`scfview`, 100,000 records, match last" if "100,000" in section
                else "`scfview`, whole headless run")
    if program == "frames_floor_program":
        return "`frames_floor_program` (the C++ floor and the frames' plain loops)"
    if program == "cat":
        return f"`{program} {rest}` (the file twice)"
    return f"`{(program + ' ' + rest).strip()}`"


def process(path, micro_path=None):
    section = None
    # Median us and peak KiB, by label, of the headless run and its floors.
    figures = {}
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("== "):
                if " UTC, " in line:  # the date line
                    continue
                print(f"{'' if section is None else chr(10)}{line[3:]}:\n")
                section = line[3:]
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
            if section.startswith("headless"):
                figures[label] = (float(median), int(peak))
    headless_run_ratios(figures, micro_times(micro_path) if micro_path and
                        os.path.exists(micro_path) else {})


def headless_run_ratios(figures, micro):
    """The headless run against the C++ floor, and against that floor with
    the frames built as plain loops: as one process of the same run, and as
    the floor's time plus the micro benchmarks' plain loops."""
    run = figures.get("`scfview`, whole headless run")
    floor = figures.get("`minimal_libstdcxx_program`")
    frames = figures.get("`frames_floor_program` (the C++ floor and the frames' plain loops)")
    if not (run and floor):
        print("\nThe headless run against its floors: not taken.")
        return
    print(f"\nThe headless run against `minimal_libstdcxx_program` (the C++ floor): "
          f"time {run[0] / floor[0]:.2f}, peak memory {run[1] / floor[1]:.2f}.")
    against = []
    if frames:
        against.append(f"as one process (`frames_floor_program`) {run[0] / frames[0]:.2f}")
    if "BM_Floor_BuildFramesPlain" in micro:
        plain = micro["BM_Floor_BuildFramesPlain"]
        against.append(f"as the floor's {floor[0] / 1000:.2f} ms and `BM_Floor_BuildFramesPlain`'s "
                       f"{plain / 1000:.2f} ms {run[0] / (floor[0] + plain):.2f}")
    print("Against the C++ floor with the frames' plain loops: " +
          ("; ".join(against) if against else "not taken") + ".")


if __name__ == "__main__":
    {"micro": micro, "process": process}[sys.argv[1]](*sys.argv[2:])
