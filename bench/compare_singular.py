#!/usr/bin/env python3
"""Times `velmora-run -n 1` against Singular's `std` on the same ideals.

Each input is computed by both programs as a whole process (start-up
included), alternating A B A B ..., and the medians of the runs are printed
with the ratios velmora / Singular: wall-clock time, and processor time
(user + system of the child), which a busy machine disturbs less. A
benchmark, not a test: it judges nothing and installs nothing.

    bench/compare_singular.py [--runs N] [--velmora build/velmora-run]
                              [--singular Singular] [--inputs DIR]
                              [--options "OPTIONS"]... [NAME ...]

NAME defaults to cyclic5 cyclic6 katsura5 katsura6 katsura7 eco6 noon4,
read as DIR/NAME.in (DIR defaults to bench/inputs, then examples/);
katsura8 and cyclic7 are there too. Each --options gives one set of engine
options for velmora-run (the default: none), e.g. --options "" --options
"--sugar --criteria gm --interreduce"; a set with --interreduce, whose
result is the reduced basis, is compared with Singular's std under
option(redSB). Singular is a general computer algebra system; on Debian or
Ubuntu it comes with `sudo apt-get install singular`.

The issue's table (medians of 5):
    bench/compare_singular.py --runs 5 --options "" --options "--criteria gm" \
        --options "--sugar --criteria gm" --options "--sugar --criteria gm --interreduce" \
        katsura8 cyclic7
"""
import argparse
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

DEFAULT_NAMES = ["cyclic5", "cyclic6", "katsura5", "katsura6", "katsura7", "eco6", "noon4"]
ORDERS = {"LEX": "lp", "GLEX": "Dp", "DEGREVLEX": "dp"}


def read_input(path):
    """The ring and the polynomials of a Velmora input file, as Singular text."""
    lines = [l.strip() for l in open(path) if l.strip()]
    header = {}
    i = 0
    while i < len(lines) and not lines[i].startswith("FORMAT"):
        key, _, value = lines[i].partition(" ")
        header[key] = value
        i += 1
    fmt = lines[i].split()[1]
    polys = lines[i + 1:i + 1 + int(header["NUMPOLYS"])]
    names = header["VARNAMES"].split()
    order = header["ORDER"].split()[0]
    if header.get("RING", "COMMUTATIVE").split()[0] != "COMMUTATIVE" or order not in ORDERS:
        raise SystemExit(f"{path}: only commutative LEX, GLEX and DEGREVLEX inputs are compared")
    if fmt == "DENSE":
        polys = [dense_to_text(p, names) for p in polys]
    return header["CHAR"], names, ORDERS[order], polys


def dense_to_text(poly, names):
    terms = []
    for exps, coeff in re.findall(r"\(\{([^}]*)\},(-?\d+)\)", poly):
        factors = [coeff]
        for name, e in zip(names, exps.split(",")):
            if int(e) > 0:
                factors.append(name if e == "1" else f"{name}^{e}")
        terms.append("*".join(factors))
    return " + ".join(terms).replace("+ -", "- ") or "0"


def singular_script(path, reduced=False):
    char, names, order, polys = read_input(path)
    return (f"ring r = {char}, ({','.join(names)}), {order};\n"
            f"ideal i = {', '.join(polys)};\n"
            + ("option(redSB);\n" if reduced else "")
            + "ideal g = std(i);\n"
            'print("size " + string(size(g)));\nquit;\n')


def timed(command):
    """Wall-clock and processor seconds of one run of command."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if done.returncode != 0:
        raise SystemExit(f"{' '.join(command)} failed ({done.returncode}): {done.stderr.decode()[:400]}")
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return elapsed, cpu


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--velmora", default=os.path.join(root, "build", "velmora-run"))
    parser.add_argument("--singular", default="Singular")
    parser.add_argument("--inputs", default=None)
    parser.add_argument("--options", action="append", default=None,
                        help="one set of velmora-run engine options; may be given several times")
    parser.add_argument("names", nargs="*", default=DEFAULT_NAMES)
    args = parser.parse_args()

    singular = shutil.which(args.singular)
    if singular is None:
        raise SystemExit("Singular was not found. On Debian or Ubuntu: sudo apt-get install singular "
                         "(or pass --singular PATH).")
    if not os.access(args.velmora, os.X_OK):
        raise SystemExit(f"{args.velmora} is missing: build it first (cmake --build build).")
    dirs = [args.inputs] if args.inputs else [os.path.join(root, "bench", "inputs"),
                                              os.path.join(root, "examples")]

    option_sets = args.options if args.options else [""]
    print(f"median of {args.runs} runs, seconds: wall (processor)")
    print(f"{'input':<10} {'options':<38} {'velmora -n 1':>17} {'Singular':>17} {'ratio wall':>11} "
          f"{'ratio cpu':>10}")
    with tempfile.TemporaryDirectory() as tmp:
        for name in args.names:
            path = next((os.path.join(d, name + ".in") for d in dirs
                         if os.path.exists(os.path.join(d, name + ".in"))), None)
            if path is None:
                print(f"{name:<10} not found in {', '.join(dirs)}")
                continue
            for options in option_sets:
                reduced = "--interreduce" in options.split()
                script = os.path.join(tmp, name + (".red" if reduced else "") + ".sing")
                with open(script, "w") as f:
                    f.write(singular_script(path, reduced))
                ours = ([args.velmora, "-n", "1"] + options.split()
                        + ["-o", os.path.join(tmp, name + ".out"), path])
                theirs = [singular, "-q", "--no-warn", script]
                a, b = [], []
                for _ in range(args.runs):
                    a.append(timed(ours))
                    b.append(timed(theirs))
                wa, ca = statistics.median(x[0] for x in a), statistics.median(x[1] for x in a)
                wb, cb = statistics.median(x[0] for x in b), statistics.median(x[1] for x in b)
                label = (options or "(default)") + (" [redSB]" if reduced else "")
                print(f"{name:<10} {label:<38} {wa:>7.3f} ({ca:>6.3f}) {wb:>8.3f} ({cb:>6.3f}) "
                      f"{wa / wb:>11.1f} {ca / cb if cb > 0 else float('nan'):>10.1f}")
                sys.stdout.flush()


if __name__ == "__main__":
    main()
