#!/usr/bin/env python3
"""Prediction against reality, measured: runs `mpirun -np N velmora-mpi --compare`
several times per input and rank count and prints the medians of each part of
the comparison (predicted, real, predicted/real), and how a run on a loaded
machine compares with a quiet one.

    bench/mpi_compare.py [--bin build/velmora-mpi] [--runs 5] [--np 2,3]
                         [--inputs bench/inputs/katsura7.in,bench/inputs/cyclic6.in]
                         [--loaded bench/inputs/katsura7.in]

--loaded FILE runs FILE at -np 2 alone, then again beside one CPU-bound process
(a shell loop), and prints the medians of the reports' wall times and their
ratio. The machine's load (uptime) is printed before and after: medians on a
shared machine say little; rerun on a quiet one for the figures that count.
Needs Open MPI's mpirun; as root it passes --allow-run-as-root.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROWS = ["wall time (s)", "computing (s)", "communication (s)", "idling (s)", "master (s)", "speedup",
        "pairs reduced"]
# The figures the prediction took from the run: (name, pattern, scale to print, unit).
CALIBRATED = [("pair", r"a pair\s+(\S+) s", 1e6, "us"),
              ("answer", r"an answer (\S+) s", 1e6, "us"),
              ("answer per byte", r"an answer \S+ s \+ (\S+) s per byte", 1e9, "ns"),
              ("update", r"an update (\S+) s", 1e6, "us"),
              ("update per byte", r"an update \S+ s \+ (\S+) s per byte", 1e9, "ns"),
              ("reductions x", r"reductions at (\S+)", 1, ""),
              ("master x", r"master's work at (\S+) times", 1, ""),
              ("hand-off", r"a hand-off of (\S+) s", 1e6, "us")]


def mpirun(np_, binary, args, cwd):
    command = ["mpirun", "--oversubscribe", "-np", str(np_)]
    if os.geteuid() == 0:
        command.append("--allow-run-as-root")
    command += [binary] + args
    done = subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        sys.exit(f"mpi_compare: {' '.join(command)} failed ({done.returncode}):\n{done.stderr}")
    return done.stdout


def comparison(text):
    """{row: (predicted, real)} from the --compare table, and the measured
    hand-off and shared cores the prediction used under "hand-off" and "cores"."""
    table = {}
    for row in ROWS:
        m = re.search(r"^[ \t]+" + re.escape(row) + r"[ \t]+(\S+)[ \t]+(\S+)([ \t]+\S+[ \t]+\S+)?[ \t]*$", text, re.M)
        if m:
            table[row] = (float(m.group(1)), float(m.group(2)))
    for figure, pattern, _, _ in CALIBRATED:
        m = re.search(pattern, text)
        if m:
            table[figure] = float(m.group(1))
    m = re.search(r"at its \S+ us of\s+wall time per pair, (\S+) s", text)
    table["pairs' share"] = float(m.group(1)) if m else 0.0
    m = re.search(r"sharing (\d+) cores", text)
    table["cores"] = int(m.group(1)) if m else 0
    return table


def wall_time(text):
    m = re.search(r"^\s+wall time\s+(\S+) s$", text, re.M)
    return float(m.group(1))


def uptime():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def compare(args):
    for name in [os.path.abspath(n) for n in args.inputs.split(",")]:
        for np_ in [int(n) for n in args.np.split(",")]:
            runs = []
            with tempfile.TemporaryDirectory() as tmp:
                for _ in range(args.runs):
                    out = mpirun(np_, args.bin, ["--compare", "-o", os.path.join(tmp, "r.out"), name], tmp)
                    runs.append(comparison(out))
            print(f"{os.path.basename(name)}  -np {np_}  medians of {args.runs} runs")
            # real - predicted, in seconds and as a share of the real wall time: which part
            # of the gap is what.
            print(f"  {'':20} {'predicted':>12} {'real':>12} {'pred/real':>10} {'real-pred':>10} {'of wall':>8}")
            real_wall = statistics.median(r["wall time (s)"][1] for r in runs)
            for row in ROWS:
                pairs = [r[row] for r in runs if row in r]
                if not pairs:
                    continue
                p = statistics.median(x for x, _ in pairs)
                r = statistics.median(y for _, y in pairs)
                ratios = [x / y for x, y in pairs if y != 0]
                ratio = f"{statistics.median(ratios):10.3f}" if ratios else f"{'-':>10}"
                if row.endswith("(s)"):
                    gap = statistics.median(y - x for x, y in pairs)
                    print(f"  {row:20} {p:12.6f} {r:12.6f} {ratio} {gap:10.6f} {gap / real_wall:8.1%}")
                elif row == "pairs reduced":
                    print(f"  {row:20} {p:12.0f} {r:12.0f} {ratio}")
                else:
                    print(f"  {row:20} {p:12.6f} {r:12.6f} {ratio}")
            share = statistics.median(r["pairs' share"] for r in runs)
            print(f"  of the wall time gap, the pairs reduced beyond (or short of) the prediction: "
                  f"{share:.6f} s ({share / real_wall:.1%}), medians")
            cores = runs[0]["cores"]
            print("  " + (f"{np_} processes sharing {cores} cores" if cores else "a core per process")
                  + "; taken from the run (medians):")
            figures = []
            for figure, _, scale, unit in CALIBRATED:
                values = [r[figure] for r in runs if figure in r]
                if values:
                    figures.append(f"{figure} {statistics.median(values) * scale:.3g}{(' ' + unit) if unit else ''}")
            for k in range(0, len(figures), 4):
                print("    " + ", ".join(figures[k:k + 4]))
            walls = [r["wall time (s)"] for r in runs]
            print(f"  pred/real wall time of each run: " + " ".join(f"{x / y:.3f}" for x, y in walls))
            sys.stdout.flush()


def loaded(args):
    name = os.path.abspath(args.loaded)
    with tempfile.TemporaryDirectory() as tmp:
        quiet = [wall_time(mpirun(2, args.bin, ["-o", os.path.join(tmp, "r.out"), name], tmp))
                 for _ in range(args.runs)]
        busy = subprocess.Popen(["sh", "-c", "while :; do :; done"])
        try:
            heavy = [wall_time(mpirun(2, args.bin, ["-o", os.path.join(tmp, "r.out"), name], tmp))
                     for _ in range(args.runs)]
        finally:
            busy.kill()
            busy.wait()
    q, h = statistics.median(quiet), statistics.median(heavy)
    print(f"{os.path.basename(name)}  -np 2  wall time, medians of {args.runs} runs")
    print(f"  alone                      {q:.6f} s   ({' '.join(f'{x:.3f}' for x in quiet)})")
    print(f"  beside a CPU-bound process {h:.6f} s   ({' '.join(f'{x:.3f}' for x in heavy)})")
    print(f"  ratio                      {h / q:.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "velmora-mpi"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--np", default="2,3")
    parser.add_argument("--inputs", default=",".join(os.path.join(ROOT, "bench", "inputs", f)
                                                     for f in ("katsura7.in", "cyclic6.in")))
    parser.add_argument("--loaded", help="also the loaded-machine figure of this input")
    parser.add_argument("--no-compare", action="store_true", help="only the loaded-machine figure")
    args = parser.parse_args()
    args.bin = os.path.abspath(args.bin)
    print(f"{args.bin}\nload before: {uptime()}")
    if not args.no_compare:
        compare(args)
    if args.loaded:
        loaded(args)
    print(f"load after:  {uptime()}")


if __name__ == "__main__":
    main()
