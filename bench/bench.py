#!/usr/bin/env python3
"""Start-up, click and memory benchmark of Demoprogramm against two floors that show the same
window: bare Qt Widgets (floor_qt) and FLTK 1.3 (floor_fltk).

Every run starts one program under bench/probe/frameprobe on a virtual X display (Xvfb with
openbox, as the end-to-end tests use it) and records, from outside the program:
  start-up  process start to the first frame of the main window that shows its final pixels,
  click     release of the mouse button to the first frame of the box that shows its pixels,
  memory    the process's peak resident set (getrusage of the ended child).
A reference image of each window is taken first, once per program and display, from a run that
also warms the disk and font caches; it is not counted. The programs take turns run by run, in
an order that rotates, so that slow drift of the machine touches all of them alike.
"""

import argparse
import datetime
import json
import os
import platform
import statistics
import subprocess
import sys
import tempfile

# Xvfb with openbox, the program's environment and the window's facts come from the outside
# tests' harness (run with PYTHONPATH=tests, as bench/run.sh does).
import harness
from harness import facts

HERE = os.path.dirname(os.path.abspath(__file__))
MAIN_CAPTION = facts.MAIN_CAPTION
# The part of the main window compared with its reference: every control lies inside it, and it
# fits in the client area whatever the window manager's frame takes from the outer size.
REGION = "656x536"
# The clicked buttons, their centres in client coordinates and the caption of the box each
# opens: a plain message box, and the information box with its icon.
BUTTONS = [(measure, *facts.centre(button), facts.BOXES_OF[button][0].caption)
           for measure, button in (("ShowMessage", "BtnSummeAusDrei2"),
                                   ("Information", facts.INFORMATION_BUTTON))]

GOAL_STARTUP_QT = 1.10
GOAL_MEMORY_QT = 1.05
GOAL_CLICK_P99_MS = 16.0
GOAL_STARTUP_FLTK = 1.25


def percentile(values, share):
    """The nearest-rank percentile: the smallest value with at least `share` of all at or
    below it."""
    ordered = sorted(values)
    rank = max(1, -(-len(ordered) * share // 100))
    return ordered[int(rank) - 1]


class Bench:
    def __init__(self, build, runs, rounds, work, runs_per_display, extra=()):
        self.runs_per_display = runs_per_display
        self.probe = os.path.join(build, "bench", "frameprobe")
        self.programs = {
            "Demoprogramm": os.path.join(build, "app", "Demoprogramm"),
            "floor_qt": os.path.join(build, "bench", "floor_qt"),
            "floor_fltk": os.path.join(build, "bench", "floor_fltk"),
        }
        # Variants of the program to compare, such as a build with a change under trial.
        for name, path in extra:
            self.programs[name] = os.path.abspath(path)
        for path in [self.probe, *self.programs.values()]:
            if not os.access(path, os.X_OK):
                sys.exit(f"not built: {path}")
        self.runs = runs
        self.rounds = rounds
        self.work = work
        self.results = {name: [] for name in self.programs}

    def probe_once(self, session, name, reference):
        refdir = os.path.join(self.work, f"ref-{session.display[1:]}-{name}")
        os.makedirs(refdir, exist_ok=True)
        command = [self.probe, "--refdir", refdir, "--main", MAIN_CAPTION, "--region", REGION,
                   "--rounds", "1" if reference else str(self.rounds), "--timeout", "60"]
        for button, x, y, caption in BUTTONS:
            command += ["--button", f"{button}:{x},{y}:{caption}"]
        if reference:
            command.append("--reference")
        command += ["--", self.programs[name]]
        env = harness.program_environment(session.display)
        # As the end-to-end tests run it: no settings of whoever runs the benchmark.
        env.update(XDG_RUNTIME_DIR=session.runtime_dir, HOME=session.tmp)
        done = subprocess.run(command, env=env, cwd=session.tmp, capture_output=True, text=True,
                              timeout=120)
        line = done.stdout.strip().splitlines()[-1] if done.stdout.strip() else "{}"
        result = json.loads(line)
        if done.returncode != 0 or "error" in result:
            raise RuntimeError(f"{name}: {result.get('error', 'exit ' + str(done.returncode))} "
                               f"{done.stderr[-500:]}")
        return result

    def run(self):
        runs_per_display = self.runs_per_display
        names = list(self.programs)
        cycle = 0
        while cycle < self.runs:
            # A fresh display now and then, so that no state of one server or window manager
            # carries through the whole benchmark; its references are taken first.
            session = harness.XSession()
            try:
                for name in names:
                    self.probe_once(session, name, reference=True)
                for _ in range(min(runs_per_display, self.runs - cycle)):
                    order = names[cycle % len(names):] + names[:cycle % len(names)]
                    for name in order:
                        self.results[name].append(self.probe_once(session, name, False))
                    cycle += 1
                    print(f"run {cycle}/{self.runs}: " + ", ".join(
                        f"{name} {self.results[name][-1]['startup_ms']:.1f} ms"
                        for name in names), file=sys.stderr, flush=True)
            finally:
                session.close()

    # -- the numbers ----------------------------------------------------------------------------

    def measures(self, name):
        runs = self.results[name]
        clicks = {button: [c["ms"] for run in runs for c in run["clicks"] if c["button"] == button]
                  for button, *_ in BUTTONS}
        return {
            "startup_ms": [run["startup_ms"] for run in runs],
            **{f"click_{button}_ms": values for button, values in clicks.items()},
            "click_all_ms": [value for values in clicks.values() for value in values],
            "maxrss_mib": [run["maxrss_kb"] / 1024 for run in runs],
        }

    def report(self, command):
        names = list(self.programs)
        table = {name: self.measures(name) for name in names}
        lines = []
        cpu = "unknown"
        try:
            with open("/proc/cpuinfo") as cpuinfo:
                cpu = next(line.split(":", 1)[1].strip() for line in cpuinfo
                           if line.startswith("model name"))
        except (OSError, StopIteration):
            pass
        source = subprocess.run(["git", "-C", HERE, "describe", "--always", "--dirty"],
                                capture_output=True, text=True).stdout.strip() or "unknown"
        lines += [
            f"Command: `{command}`  ",
            f"Source: {source} (Demoprogramm as built from the work tree)  ",
            f"Date: {datetime.datetime.now().astimezone():%Y-%m-%d %H:%M %Z}  ",
            f"Machine: {os.cpu_count()} CPUs (nproc {len(os.sched_getaffinity(0))}), {cpu}, "
            f"{platform.system()} {platform.release()}  ",
            f"Runs: {self.runs} per program, each with {self.rounds} clicks on each of "
            f"{len(BUTTONS)} buttons; Xvfb {harness.SCREEN_WIDTH}x{harness.SCREEN_HEIGHT}x24 with "
            f"openbox, a fresh display every {self.runs_per_display} runs.",
            "",
            "| measure | program | median | min | max | p99 | program / floor_qt "
            "| program / floor_fltk |",
            "| --- | --- | ---: | ---: | ---: | ---: | ---: | ---: |",
        ]
        labels = {"startup_ms": "start-up to first frame (ms)",
                  "click_ShowMessage_ms": "click to message box frame (ms)",
                  "click_Information_ms": "click to information box frame (ms)",
                  "click_all_ms": "click to box frame, both (ms)",
                  "maxrss_mib": "peak resident memory (MiB)"}
        for measure, label in labels.items():
            for name in names:
                values = table[name][measure]
                median = statistics.median(values)
                ratios = ["", ""]
                for index, floor in enumerate(("floor_qt", "floor_fltk")):
                    if name != floor:
                        ratios[index] = f"{median / statistics.median(table[floor][measure]):.3f}"
                lines.append(f"| {label} | {name} | {median:.2f} | {min(values):.2f} | "
                             f"{max(values):.2f} | {percentile(values, 99):.2f} | "
                             f"{ratios[0]} | {ratios[1]} |")

        def ratio(measure, floor):
            return (statistics.median(table["Demoprogramm"][measure])
                    / statistics.median(table[floor][measure]))
        click_p99 = percentile(table["Demoprogramm"]["click_all_ms"], 99)
        goals = [
            ("start-up at most 1.10 x floor_qt (medians)", ratio("startup_ms", "floor_qt"),
             GOAL_STARTUP_QT),
            ("peak memory at most 1.05 x floor_qt (medians)", ratio("maxrss_mib", "floor_qt"),
             GOAL_MEMORY_QT),
            ("click to painted box under 16 ms at p99 (ms)", click_p99, GOAL_CLICK_P99_MS),
            ("stretch: start-up within 1.25 x floor_fltk (medians)",
             ratio("startup_ms", "floor_fltk"), GOAL_STARTUP_FLTK),
        ]
        lines += ["", "| goal | measured | met |", "| --- | ---: | --- |"]
        for label, value, limit in goals:
            met = value < limit if "under" in label else value <= limit
            lines.append(f"| {label} | {value:.3f} | {'yes' if met else 'NO'} |")
        return "\n".join(lines) + "\n", table


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build-bench"))
    parser.add_argument("--runs", type=int, default=30, help="runs per program")
    parser.add_argument("--rounds", type=int, default=5,
                        help="clicks on each measured button per run")
    parser.add_argument("--runs-per-display", type=int, default=10)
    parser.add_argument("--extra", action="append", default=[], metavar="NAME=PATH",
                        help="a further build of the program to measure alongside")
    parser.add_argument("--results", help="Markdown file to write the table into")
    parser.add_argument("--raw", help="JSON file for every run's numbers")
    parser.add_argument("--command", default=" ".join(sys.argv),
                        help="the command to name in the results")
    options = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="bench-") as work:
        bench = Bench(os.path.abspath(options.build), options.runs, options.rounds, work,
                      options.runs_per_display,
                      [tuple(item.split("=", 1)) for item in options.extra])
        bench.run()
        text, _ = bench.report(options.command)
    print(text)
    if options.raw:
        with open(options.raw, "w") as raw:
            json.dump(bench.results, raw, indent=1)
    if options.results:
        with open(options.results, "w") as results:
            results.write(text)


if __name__ == "__main__":
    main()
