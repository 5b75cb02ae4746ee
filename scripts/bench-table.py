#!/usr/bin/env python3
"""Makes the one table of the benchmark report from the JSON files that the
bench programs wrote (--benchmark_out=DIR/<program>.json).

For each hot path: the time per file (or entry, or paint), the floor measured
in the same run of the same program (the bare system calls of that work),
their ratio, and for the tag's own read and write the ratio to TagLib doing
the same on the same files. Times are medians of the repetitions: CPU time of
the measuring thread, wall time where a row says so.

Then, when bench_cold ran, the cold-cache table: each pass after the page
cache was dropped, in wall time, against the one-thread and the 16-thread
floors of the same run, and a line per window path saying how many times
each floor it takes.

Usage: bench-table.py [--markdown] DIR
"""

import json
import os
import re
import sys

# One row per hot path: label, program, our benchmark, the floor benchmark
# (None: no floor), TagLib's benchmark (None: no comparison), and whether the
# time is wall time.
ROWS = [
    ("tag read (LoadFromFile)", "bench_tag", "BM_LoadFromFile", "BM_ReadFloor", "BM_TagLibRead", False),
    ("tag update over an old tag (UpdateFile)", "bench_tag", "BM_UpdateOverwrite", "BM_UpdateFloorOverwrite",
     "BM_TagLibUpdateOverwrite", False),
    ("tag update appended (UpdateFile)", "bench_tag", "BM_UpdateAppend", "BM_UpdateFloorAppend",
     "BM_TagLibUpdateAppend", False),
    ("read floor+flock", "bench_tag", "BM_ReadFloorLocked", "BM_ReadFloor", None, False),
    ("write floor+flock, over an old tag", "bench_tag", "BM_UpdateFloorLockedOverwrite", "BM_UpdateFloorOverwrite",
     None, False),
    ("write floor+flock, appended", "bench_tag", "BM_UpdateFloorLockedAppend", "BM_UpdateFloorAppend", None, False),
    ("update of the selected files (floor: read + write)", "bench_update", "BM_Update/10000",
     "BM_ReadWriteFloor/10000", None, False),
    ("update of the selected files (floor: read + write)", "bench_update", "BM_Update/100000",
     "BM_ReadWriteFloor/100000", None, False),
    ("update, prefetch off", "bench_update", "BM_UpdateNoPrefetch/10000", "BM_ReadWriteFloor/10000", None, False),
    ("update, prefetch off", "bench_update", "BM_UpdateNoPrefetch/100000", "BM_ReadWriteFloor/100000", None,
     False),
    ("undo of an update (floor: its reads and writes)", "bench_update", "BM_Undo/10000", "BM_TakeBackFloor/10000",
     None, False),
    ("undo: its reads and writes+flock", "bench_update", "BM_TakeBackLockedFloor/10000", "BM_TakeBackFloor/10000",
     None, False),
    ("update: read + write floor+flock", "bench_update", "BM_LockedFloor/100000", "BM_ReadWriteFloor/100000", None,
     False),
    ("listing files in one batch", "bench_filelist", "BM_ListInOneBatch", "BM_ReadFloor", None, False),
    ("dropping files (their URI list decoded)", "bench_filelist", "BM_DropFiles", "BM_ReadFloor", None, False),
    ("dropping files: decoding their URI list alone", "bench_filelist", "BM_DecodeDropList", "BM_ReadFloor", None,
     False),
    ("select all", "bench_filelist", "BM_SelectAll/10000", "BM_ReadFloor", None, False),
    ("select all", "bench_filelist", "BM_SelectAll/100000", "BM_ReadFloor", None, False),
    ("deselect all", "bench_filelist", "BM_UnselectAll/10000", "BM_ReadFloor", None, False),
    ("deselect all", "bench_filelist", "BM_UnselectAll/100000", "BM_ReadFloor", None, False),
    ("loading a folder (Directory entry; wall time)", "bench_folder", "BM_LoadDirectory", "BM_ReadFloor", None,
     True),
    ("loading a folder: its walk alone (wall time)", "bench_folder", "BM_WalkFolder", "BM_ReadFloor", None, True),
    ("M3U playlist", "bench_playlists", "BM_LoadM3U", "BM_ReadFloor", None, False),
    ("PLS playlist", "bench_playlists", "BM_LoadPLS", "BM_ReadFloor", None, False),
    ("M3U playlist, prefetch off", "bench_playlists", "BM_LoadM3UNoPrefetch", "BM_ReadFloor", None, False),
    ("PLS playlist, prefetch off", "bench_playlists", "BM_LoadPLSNoPrefetch", "BM_ReadFloor", None, False),
    ("PLS playlist: its parse alone", "bench_playlists", "BM_ParsePLS", "BM_ReadFloor", None, False),
    ("PLS claiming 2,147,483,647 entries", "bench_playlists", "BM_LoadHugeCountPLS", "BM_ReadFloor", None, False),
    ("painting the file list (floor: 100 entries)", "bench_filelist", "BM_Paint/100000", "BM_Paint/100", None,
     False),
    ("list view: painting (floor: 100 items)", "bench_listview", "BM_Paint/100000", "BM_Paint/100", None, False),
    ("list view: adding items in one batch", "bench_listview", "BM_AddInOneBatch/100000", None, None, False),
    ("list view: select + deselect every item (floor: 10,000)", "bench_listview",
     "BM_SelectAllThenNone/100000", "BM_SelectAllThenNone/10000", None, False),
    ("start to first paint (wall time)", "bench_filelist", "BM_StartToFirstPaint", None, None, True),
]

HEADINGS = ["path", "N", "µs per file", "floor µs", "ratio to floor", "ratio to TagLib"]

# The cold-cache rows (bench_cold, wall time, the cache dropped before each
# pass): label, our benchmark, the one-thread floor, the 16-thread floor, and
# the name the summary line gives the row (None: no summary line).
COLD_ROWS = [
    ("cold read floor, 1 thread", "BM_ColdReadFloor/1", "BM_ColdReadFloor/1", "BM_ColdReadFloor/16", None),
    ("cold read floor, 16 threads", "BM_ColdReadFloor/16", "BM_ColdReadFloor/1", "BM_ColdReadFloor/16", None),
    ("cold listing (M3U playlist)", "BM_ColdListM3U", "BM_ColdReadFloor/1", "BM_ColdReadFloor/16", "cold listing"),
    ("cold listing, prefetch off", "BM_ColdListM3UNoPrefetch", "BM_ColdReadFloor/1", "BM_ColdReadFloor/16",
     "cold listing, prefetch off"),
    ("cold write floor (read + write), 1 thread", "BM_ColdWriteFloor/1", "BM_ColdWriteFloor/1",
     "BM_ColdWriteFloor/16", None),
    ("cold write floor (read + write), 16 threads", "BM_ColdWriteFloor/16", "BM_ColdWriteFloor/1",
     "BM_ColdWriteFloor/16", None),
    ("cold update of the selected files", "BM_ColdUpdate", "BM_ColdWriteFloor/1", "BM_ColdWriteFloor/16",
     "cold update"),
    ("cold update, prefetch off", "BM_ColdUpdateNoPrefetch", "BM_ColdWriteFloor/1", "BM_ColdWriteFloor/16",
     "cold update, prefetch off"),
    # The update's own calls (locks included) on one thread in order: the
    # least a sequential update can take.
    ("sequential update floor, prefetch", "BM_ColdSequentialFloor", "BM_ColdWriteFloor/1", "BM_ColdWriteFloor/16",
     "sequential update floor"),
    ("sequential update floor, prefetch off", "BM_ColdSequentialFloorNoPrefetch", "BM_ColdWriteFloor/1",
     "BM_ColdWriteFloor/16", "sequential update floor, prefetch off"),
    ("warm listing (every file in memory)", "BM_WarmListM3U", "BM_ColdReadFloor/1", "BM_ColdReadFloor/16",
     "warm listing"),
    ("warm update (every file in memory)", "BM_WarmUpdate", "BM_ColdWriteFloor/1", "BM_ColdWriteFloor/16",
     "warm update"),
    ("warm sequential update floor, prefetch", "BM_WarmSequentialFloor", "BM_ColdWriteFloor/1",
     "BM_ColdWriteFloor/16", "warm sequential update floor"),
    ("warm sequential update floor, prefetch off", "BM_WarmSequentialFloorNoPrefetch", "BM_ColdWriteFloor/1",
     "BM_ColdWriteFloor/16", "warm sequential update floor, prefetch off"),
]

COLD_HEADINGS = ["cold cache (wall time)", "N", "µs per file", "1-thread floor µs", "16-thread floor µs",
                 "× 1-thread floor", "× 16-thread floor"]

UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}

# Parts of a run's name that only say how it ran.
RUN_OPTIONS = re.compile(r"/(iterations:\d+|repeats:\d+|min_time:[0-9.]+|manual_time|real_time)")


def plain_name(run):
    return RUN_OPTIONS.sub("", run.get("run_name", run["name"]))


class Program:
    """The runs of one bench program: per benchmark, the median of its
    repetitions (or its single run), or the error that stopped it."""

    def __init__(self, data):
        self.context = data.get("context", {})
        self.medians = {}
        self.singles = {}
        self.errors = {}
        for run in data.get("benchmarks", []):
            name = plain_name(run)
            if run.get("error_occurred"):
                self.errors[name] = run.get("error_message", "failed")
            elif run.get("run_type") == "aggregate":
                if run.get("aggregate_name") == "median":
                    self.medians[name] = run
            else:
                self.singles.setdefault(name, run)

    def run(self, name):
        return self.medians.get(name) or self.singles.get(name)

    def per_entry(self, name, wall=False):
        """Seconds per entry, or None when the benchmark did not run."""
        run = self.run(name)
        if run is None:
            return None
        seconds = run["real_time" if wall else "cpu_time"] * UNITS[run.get("time_unit", "ns")]
        return seconds / max(run.get("entries", 1), 1)


def load(folder):
    programs = {}
    for file in sorted(os.listdir(folder)):
        if file.endswith(".json"):
            # Empty: the program's filter matched none of its benchmarks.
            if os.path.getsize(os.path.join(folder, file)) == 0:
                continue
            try:
                with open(os.path.join(folder, file), encoding="utf-8") as f:
                    programs[file[:-5]] = Program(json.load(f))
            except (OSError, ValueError) as e:
                print(f"bench-table: cannot read {file}: {e}", file=sys.stderr)
    return programs


def fmt_us(seconds):
    if seconds is None:
        return "-"
    us = seconds * 1e6
    return f"{us:,.3f}" if us < 1 else f"{us:,.2f}"


def fmt_ratio(ours, base):
    return f"{ours / base:.2f}" if ours and base else "-"


def make_rows(programs):
    rows = []
    for label, prog, ours, floor, taglib, wall in ROWS:
        program = programs.get(prog)
        if program is None:
            continue
        if ours in program.errors:
            rows.append([label, "", "failed: " + program.errors[ours], "", "", ""])
            continue
        run = program.run(ours)
        if run is None:
            continue  # filtered out
        # N: the files or entries a pass handles, or the length of the list
        # that one paint shows.
        arg = re.search(r"/(\d+)$", ours)
        count = int(arg.group(1)) if arg else int(run.get("entries", 1))
        if "peak_MB" in run:
            label += f" (peak +{run['peak_MB']:.0f} MB)"
        mine = program.per_entry(ours, wall)
        base = program.per_entry(floor, wall) if floor else None
        if taglib is None:
            vs_taglib = "-"
        elif "taglib" not in program.context:
            vs_taglib = "TagLib not installed"
        else:
            vs_taglib = fmt_ratio(mine, program.per_entry(taglib, wall))
        rows.append([label, f"{count:,}", fmt_us(mine), fmt_us(base), fmt_ratio(mine, base), vs_taglib])
    return rows


def make_cold_rows(programs):
    """The cold-cache table's rows and its summary lines, e.g. "cold listing:
    1.23× the 16-thread floor, 0.45× the 1-thread floor"."""
    program = programs.get("bench_cold")
    if program is None:
        return [], []
    rows, lines = [], []
    for label, ours, one, parallel, summary in COLD_ROWS:
        if ours in program.errors:
            error = program.errors[ours]
            rows.append([label, "", error if error.startswith("skipped") else "failed: " + error, "", "", "", ""])
            continue
        run = program.run(ours)
        if run is None:
            continue  # filtered out
        mine = program.per_entry(ours, wall=True)
        base_one = program.per_entry(one, wall=True)
        base_parallel = program.per_entry(parallel, wall=True)
        rows.append([label, f"{int(run.get('entries', 1)):,}", fmt_us(mine), fmt_us(base_one),
                     fmt_us(base_parallel), fmt_ratio(mine, base_one), fmt_ratio(mine, base_parallel)])
        if summary and mine and base_one and base_parallel:
            lines.append(f"{summary}: {fmt_ratio(mine, base_parallel)}× the 16-thread floor, "
                         f"{fmt_ratio(mine, base_one)}× the 1-thread floor")
    return rows, lines


def print_text(rows, headings=HEADINGS):
    table = [headings] + rows
    widths = [max(len(r[i]) for r in table) for i in range(len(headings))]

    def line(r):
        cells = [r[0].ljust(widths[0])] + [r[i].rjust(widths[i]) for i in range(1, len(r))]
        return " | ".join(cells).rstrip()

    print(line(headings))
    print("-+-".join("-" * w for w in widths))
    for r in rows:
        print(line(r))


def print_markdown(rows, headings=HEADINGS):
    print("| " + " | ".join(headings) + " |")
    print("|---|" + "---:|" * (len(headings) - 1))
    for r in rows:
        print("| " + " | ".join(c.replace("|", "\\|") for c in r) + " |")


def print_notes(programs):
    tag = programs.get("bench_tag")
    if tag is not None and "taglib" in tag.context:
        print(f"TagLib {tag.context['taglib']}: MPEG::File without audio properties, its ID3v1 tag only "
              "(ratio below 1: we take less time).")
    loads = []
    for name, program in programs.items():
        load = program.context.get("load_avg")
        if load:
            loads.append(f"{name} {load[0]:.1f}")
    if loads:
        print("load average (1 min) when each program started: " + ", ".join(loads))


def main(argv):
    markdown = "--markdown" in argv
    args = [a for a in argv if a != "--markdown"]
    if len(args) != 1:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    programs = load(args[0])
    if not programs:
        print("bench-table: no results in " + args[0], file=sys.stderr)
        return 1
    rows = make_rows(programs)
    cold_rows, cold_lines = make_cold_rows(programs)
    show = print_markdown if markdown else print_text
    if rows:
        show(rows)
        print()
    if cold_rows:
        show(cold_rows, COLD_HEADINGS)
        print()
        for line in cold_lines:
            print(("- " if markdown else "") + line)
        if cold_lines:
            print()
    print_notes(programs)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
