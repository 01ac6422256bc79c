#!/usr/bin/env python3
"""Start-up, click and memory benchmark of Demoprogramm against two floors that show the same
window: bare Qt Widgets (floor_qt) and FLTK 1.3 (floor_fltk); with --wine, the Windows program
against the same window written on the Win32 API (floor_win32), both under Wine.

Every run starts one program under bench/probe/frameprobe on a virtual X display (Xvfb with
openbox, as the end-to-end tests use it, or without a window manager: --wm none) and records,
from outside the program, what a user sees:
  start-up  process start to the main window's final frame (after which it neither changes nor
            moves for 500 ms),
  click     release of the mouse button to the final frame of the box it opens, by the same rule,
  wrong     frames of the window or a box drawn at a place or size other than its final one,
  memory    the process's peak resident set (getrusage of the ended child);
and, apart, 20 copies started at once: process start to the last copy's final frame.
Each ratio to a floor comes with a 95 % interval, by bootstrap over runs.
Under Wine (--wine) the display has openbox, the Wine prefix is made once, and each display gets
its own wineserver, started before the first program and kept running (wineserver -p) until the
display ends, so that no measured start pays for Wine's server and its services.
A reference image of each window is taken first, once per program and display, from a run that
also warms the disk and font caches; it is not counted. The programs take turns run by run, in
an order that rotates, so that slow drift of the machine touches all of them alike.
"""

import argparse
import datetime
import json
import os
import platform
import random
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

GOAL_STARTUP_QT = 1.00
GOAL_CLICK_QT = 1.05
GOAL_INSTANCES_QT = 1.10
GOAL_MEMORY_QT = 1.05
BOOTSTRAP_SAMPLES = 2000


def percentile(values, share):
    """The nearest-rank percentile: the smallest value with at least `share` of all at or
    below it."""
    ordered = sorted(values)
    rank = max(1, -(-len(ordered) * share // 100))
    return ordered[int(rank) - 1]


def bootstrap_ratio(numerator_runs, denominator_runs, statistic, seed=1):
    """The 95 % interval of statistic(numerator) / statistic(denominator), by the percentile
    bootstrap: both programs' runs are drawn again with replacement, each run with all its
    values (a run's clicks belong together), BOOTSTRAP_SAMPLES times."""
    rng = random.Random(seed)
    ratios = []
    for _ in range(BOOTSTRAP_SAMPLES):
        top = [v for run in rng.choices(numerator_runs, k=len(numerator_runs)) for v in run]
        bottom = [v for run in rng.choices(denominator_runs, k=len(denominator_runs)) for v in run]
        ratios.append(statistic(top) / statistic(bottom))
    ratios.sort()
    return ratios[int(0.025 * len(ratios))], ratios[int(0.975 * len(ratios)) - 1]


def p99(values):
    return percentile(values, 99)


class WineSession:
    """A display (harness.XSession) with a wineserver of its own for the Wine prefix `prefix`,
    started at once and kept running until the display is closed."""

    def __init__(self, session, prefix):
        self.session = session
        self.display, self.tmp = session.display, session.tmp
        self.env = wine_environment(session.environment(), prefix)
        # -p: persistent, it does not end when its last client does.
        subprocess.run(["wineserver", "-p"], env=self.env, check=True, timeout=60,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def environment(self):
        return dict(self.env)

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=60)
        subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True, timeout=60)
        self.session.close()


def wine_environment(env, prefix):
    """`env` for a Windows program in `prefix`, as the Wine tests run it: no messages of Wine's
    own, and no offer to install Mono or Gecko."""
    return {**env, "WINEPREFIX": prefix, "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}


def make_wine_prefix(prefix):
    """Makes the Wine prefix without a display, as tests/wine/with-wine-prefix.sh does, and
    waits for its server to end (which writes the registry)."""
    env = wine_environment(harness.program_environment(), prefix)
    env.pop("DISPLAY", None)
    subprocess.run(["wineboot", "--init"], env=env, check=True, timeout=300,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-w"], env=env, timeout=60)


def wine_version():
    done = subprocess.run(["wine", "--version"], capture_output=True, text=True)
    return done.stdout.strip() or "unknown"


class Bench:
    def __init__(self, build, runs, rounds, work, runs_per_display, extra=(), window_manager=True,
                 instances=20, instance_runs=10, quiet_ms=500, session_bus=False,
                 windows_build=None):
        self.runs_per_display = runs_per_display
        self.window_manager = window_manager
        self.session_bus = session_bus
        self.instances = instances
        self.instance_runs = instance_runs
        self.quiet_ms = quiet_ms
        self.probe = os.path.join(build, "bench", "frameprobe")
        # The Windows program and its floor from the cross-build, each run by Wine; the probe is
        # the Linux one, as Wine's windows are X windows.
        self.wine = windows_build is not None
        self.wine_prefix = os.path.join(work, "wine-prefix") if self.wine else None
        if self.wine:
            self.floor, self.context_floor = "floor_win32", None
            paths = {"Demoprogramm": os.path.join(windows_build, "app", "Demoprogramm.exe"),
                     "floor_win32": os.path.join(windows_build, "bench", "floor_win32.exe")}
        else:
            self.floor, self.context_floor = "floor_qt", "floor_fltk"
            paths = {"Demoprogramm": os.path.join(build, "app", "Demoprogramm"),
                     "floor_qt": os.path.join(build, "bench", "floor_qt"),
                     "floor_fltk": os.path.join(build, "bench", "floor_fltk")}
            # FLTK gives none of its windows the keyboard when no window manager does, so its
            # floor cannot answer a box there; it is measured under openbox only.
            if not window_manager:
                del paths["floor_fltk"]
                self.context_floor = None
        # Variants of the program to compare, such as a build with a change under trial.
        for name, path in extra:
            paths[name] = os.path.abspath(path)
        for path in [self.probe, *paths.values()]:
            if not os.path.isfile(path) or not (self.wine or os.access(path, os.X_OK)):
                sys.exit(f"not built: {path}")
        self.programs = {name: (["wine", path] if self.wine else [path])
                         for name, path in paths.items()}
        self.runs = runs
        self.rounds = rounds
        self.work = work
        self.results = {name: [] for name in self.programs}
        # The programs started many at once: the program and its floor (and variants).
        self.crowd = {name: [] for name in self.programs if name != self.context_floor}
        self.crowd_error = None

    def probe_once(self, session, name, reference):
        refdir = os.path.join(self.work, f"ref-{session.display[1:]}-{name}")
        os.makedirs(refdir, exist_ok=True)
        command = [self.probe, "--refdir", refdir, "--main", MAIN_CAPTION, "--region", REGION,
                   "--rounds", "1" if reference else str(self.rounds), "--timeout", "60",
                   "--quiet", str(self.quiet_ms)]
        for button, x, y, caption in BUTTONS:
            command += ["--button", f"{button}:{x},{y}:{caption}"]
        if reference:
            command.append("--reference")
        command += ["--", *self.programs[name]]
        return self.probe_command(session, name, command)

    def new_session(self):
        session = harness.XSession(window_manager=self.window_manager,
                                   session_bus=self.session_bus)
        if not self.wine:
            return session
        try:
            if not os.path.isdir(self.wine_prefix):
                make_wine_prefix(self.wine_prefix)
            return WineSession(session, self.wine_prefix)
        except BaseException:
            session.close()
            raise

    def probe_command(self, session, name, command):
        # As the end-to-end tests run it: no settings of whoever runs the benchmark, and the
        # display's own session bus where it has one.
        env = session.environment()
        env["HOME"] = session.tmp
        # Files, not pipes: the processes Wine starts for the display (its services, the
        # desktop) inherit them and outlive the program.
        with tempfile.TemporaryFile("w+") as out, tempfile.TemporaryFile("w+") as err:
            done = subprocess.run(command, env=env, cwd=session.tmp, stdout=out, stderr=err,
                                  stdin=subprocess.DEVNULL, timeout=120)
            out.seek(0)
            err.seek(0)
            stdout, stderr = out.read(), err.read()
        line = stdout.strip().splitlines()[-1] if stdout.strip() else "{}"
        result = json.loads(line)
        if done.returncode != 0 or "error" in result:
            raise RuntimeError(f"{name}: {result.get('error', 'exit ' + str(done.returncode))} "
                               f"{stderr[-500:]}")
        return result

    def run(self):
        runs_per_display = self.runs_per_display
        names = list(self.programs)
        cycle = 0
        while cycle < self.runs:
            # A fresh display now and then, so that no state of one server or window manager
            # carries through the whole benchmark; its references are taken first.
            session = self.new_session()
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
        try:
            self.run_crowds()
        except RuntimeError as error:
            # The runs so far still count; the table says why the copies have no numbers.
            self.crowd_error = str(error)
            self.crowd = {name: [] for name in self.crowd}

    def run_crowds(self):
        """`instances` copies of one program started at once, the program and floor_qt taking
        turns, on fresh displays of their own (nothing else runs meanwhile)."""
        if self.instances < 2:
            return
        names = list(self.crowd)
        for cycle in range(self.instance_runs):
            if cycle % self.runs_per_display == 0:
                if cycle:
                    session.close()
                session = self.new_session()
            try:
                order = names[cycle % len(names):] + names[:cycle % len(names)]
                for name in order:
                    command = [self.probe, "--main", MAIN_CAPTION, "--region", REGION,
                               "--instances", str(self.instances), "--timeout", "90",
                               "--quiet", str(self.quiet_ms), "--", *self.programs[name]]
                    self.crowd[name].append(self.probe_command(session, name, command))
                print(f"{self.instances} at once, run {cycle + 1}/{self.instance_runs}: " + ", ".join(
                    f"{name} {self.crowd[name][-1]['last_final_ms']:.1f} ms" for name in names),
                    file=sys.stderr, flush=True)
            except BaseException:
                session.close()
                raise
        session.close()

    # -- the numbers ----------------------------------------------------------------------------

    def measures(self, name):
        """Per measure, the values of each run (a list per run)."""
        runs = self.results[name]
        clicks = {button: [[c["ms"] for c in run["clicks"] if c["button"] == button]
                           for run in runs] for button, *_ in BUTTONS}
        table = {
            "startup_ms": [[run["startup_ms"]] for run in runs],
            **{f"click_{button}_ms": values for button, values in clicks.items()},
            "click_all_ms": [[c["ms"] for c in run["clicks"]] for run in runs],
            "maxrss_mib": [[run["maxrss_kb"] / 1024] for run in runs],
        }
        if self.crowd.get(name):
            table["crowd_ms"] = [[run["last_final_ms"]] for run in self.crowd[name]]
        return table

    def checks(self, name):
        """Frames at a wrong place, and pixels of a final frame that differ from the reference
        (the same picture as the reference is expected: otherwise the time is of another one)."""
        runs = self.results[name]
        wrong = sum(run["startup_wrong"] + sum(c["wrong"] for c in run["clicks"]) for run in runs)
        frames = sum(run["startup_frames"] + sum(c["frames"] for c in run["clicks"])
                     for run in runs)
        wrong_startup = sum(run["startup_wrong"] for run in runs)
        differing = sum(1 for run in runs if run["startup_differing"]) + sum(
            1 for run in runs for c in run["clicks"] if c["differing"])
        return wrong, wrong_startup, frames, differing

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
        manager = "openbox" if self.window_manager else "no window manager"
        manager += ", a session bus" if self.session_bus else ", no session bus"
        if self.wine:
            manager += (f"; the programs run by {wine_version()} in one Wine prefix, with a "
                        "wineserver started with each display and kept running (wineserver -p)")
        lines += [
            f"Command: `{command}`  ",
            f"Source: {source} (Demoprogramm as built from the work tree)  ",
            f"Date: {datetime.datetime.now().astimezone():%Y-%m-%d %H:%M %Z}  ",
            f"Machine: {os.cpu_count()} CPUs (nproc {len(os.sched_getaffinity(0))}), {cpu}, "
            f"{platform.system()} {platform.release()}  ",
            f"Runs: {self.runs} per program, each with {self.rounds} clicks on each of "
            f"{len(BUTTONS)} buttons; Xvfb {harness.SCREEN_WIDTH}x{harness.SCREEN_HEIGHT}x24 with "
            f"{manager}, a fresh display every {self.runs_per_display} runs; a frame is final "
            f"after {self.quiet_ms} ms without change or move; "
            + (f"{self.instances} copies at once: {self.instance_runs} runs.  "
               if self.instances >= 2 else "copies at once: not measured.  "),
            *([] if self.wine or "floor_fltk" in self.programs else
              ["floor_fltk: not measured without a window manager (FLTK's windows do not take "
               "the keyboard there).  "]),
            f"Intervals: 95 %, percentile bootstrap over runs ({BOOTSTRAP_SAMPLES} samples) of "
            "the ratio of the two programs' statistics.",
            "",
            f"| measure | program | median | min | max | p99 | / {self.floor} (95 % interval) |"
            + (f" / {self.context_floor} |" if self.context_floor else ""),
            "| --- | --- | ---: | ---: | ---: | ---: | ---: |"
            + (" ---: |" if self.context_floor else ""),
        ]
        labels = {"startup_ms": "start-up to final frame (ms)",
                  "click_ShowMessage_ms": "click to message box final frame (ms)",
                  "click_Information_ms": "click to information box final frame (ms)",
                  "click_all_ms": "click to box final frame, both (ms)",
                  "maxrss_mib": "peak resident memory (MiB)",
                  "crowd_ms": f"{self.instances} at once: start to the last final frame (ms)"}
        intervals = {}
        for measure, label in labels.items():
            for name in names:
                if measure not in table[name]:
                    continue
                runs = table[name][measure]
                values = [v for run in runs for v in run]
                if not values:
                    continue  # not measured in this run, such as the clicks with --rounds 0
                median = statistics.median(values)
                ratios = ["", ""]
                for index, floor in enumerate((self.floor, self.context_floor)):
                    if name == floor or floor not in table or measure not in table[floor]:
                        continue
                    floor_runs = table[floor][measure]
                    floor_values = [v for run in floor_runs for v in run]
                    ratio = median / statistics.median(floor_values)
                    if index == 0:
                        low, high = bootstrap_ratio(runs, floor_runs, statistics.median)
                        intervals[(name, measure, "median")] = (ratio, low, high)
                        ratios[0] = f"{ratio:.3f} ({low:.3f}-{high:.3f})"
                        if measure.startswith("click"):
                            ratio99 = p99(values) / p99(floor_values)
                            low, high = bootstrap_ratio(runs, floor_runs, p99)
                            intervals[(name, measure, "p99")] = (ratio99, low, high)
                            ratios[0] += f"; p99 {ratio99:.3f} ({low:.3f}-{high:.3f})"
                    else:
                        ratios[1] = f"{ratio:.3f}"
                lines.append(f"| {label} | {name} | {median:.2f} | {min(values):.2f} | "
                             f"{max(values):.2f} | {p99(values):.2f} | {ratios[0]} |"
                             + (f" {ratios[1]} |" if self.context_floor else ""))

        lines += ["", "| program | frames | at a wrong place | of these at start-up "
                  "| final frames unlike the reference |", "| --- | ---: | ---: | ---: | ---: |"]
        for name in names:
            wrong, wrong_startup, frames, differing = self.checks(name)
            lines.append(f"| {name} | {frames} | {wrong} | {wrong_startup} | {differing} |")

        def verdict(key, limit):
            if key not in intervals:
                return "not measured", ""
            ratio, low, high = intervals[key]
            met = "yes" if high <= limit else "NO" if low > limit else "undecided"
            return f"{ratio:.3f} ({low:.3f}-{high:.3f})", met
        goals = [
            (f"start-up to final frame at most {GOAL_STARTUP_QT:.2f} x {self.floor} (median)",
             ("Demoprogramm", "startup_ms", "median"), GOAL_STARTUP_QT),
            (f"click to box at most {GOAL_CLICK_QT:.2f} x {self.floor} (median)",
             ("Demoprogramm", "click_all_ms", "median"), GOAL_CLICK_QT),
            (f"click to box at most {GOAL_CLICK_QT:.2f} x {self.floor} (p99)",
             ("Demoprogramm", "click_all_ms", "p99"), GOAL_CLICK_QT),
            *([(f"{self.instances} at once within {GOAL_INSTANCES_QT:.2f} x {self.floor} (median)",
                ("Demoprogramm", "crowd_ms", "median"), GOAL_INSTANCES_QT)]
              if self.instances >= 2 else []),
            (f"peak memory at most {GOAL_MEMORY_QT:.2f} x {self.floor} (median)",
             ("Demoprogramm", "maxrss_mib", "median"), GOAL_MEMORY_QT),
        ]
        lines += ["", "| goal | measured (95 % interval) | met |", "| --- | ---: | --- |"]
        for label, key, limit in goals:
            value, met = verdict(key, limit)
            lines.append(f"| {label} | {value} | {met} |")
        wrong = self.checks("Demoprogramm")[0]
        lines.append(f"| no frame at a wrong place | {wrong} | {'yes' if wrong == 0 else 'NO'} |")
        if self.crowd_error:
            lines += ["", f"{self.instances} at once: not measured, a run failed: "
                      f"{self.crowd_error.strip()}"]
        lines += ["", "A goal is met when the whole interval lies at or under its limit, missed "
                  "when the whole interval lies above it, and undecided otherwise."]
        return "\n".join(lines) + "\n", table


def parse_options(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build-bench"))
    parser.add_argument("--runs", type=int, default=30, help="runs per program")
    parser.add_argument("--rounds", type=int, default=2,
                        help="clicks on each measured button per run")
    parser.add_argument("--runs-per-display", type=int, default=10)
    parser.add_argument("--wm", choices=("openbox", "none"), default="openbox",
                        help="the window manager on the virtual display")
    parser.add_argument("--session-bus", action="store_true",
                        help="give each display a D-Bus session bus, as a desktop has")
    parser.add_argument("--wine", action="store_true",
                        help="the Windows program and floor_win32 under Wine, on openbox")
    parser.add_argument("--windows-build",
                        default=os.path.join(HERE, "..", "build-bench-windows"),
                        help="the cross-build (bench-windows preset) that --wine measures")
    parser.add_argument("--instances", type=int,
                        help="copies started at once (fewer than 2: not measured); "
                        "20, or 0 with --wine")
    parser.add_argument("--instance-runs", type=int, default=10,
                        help="how often the copies are started, per program")
    parser.add_argument("--quiet", type=int, default=500,
                        help="ms without change or move after which a frame is final")
    parser.add_argument("--extra", action="append", default=[], metavar="NAME=PATH",
                        help="a further build of the program to measure alongside")
    parser.add_argument("--results", help="Markdown file to write the table into")
    parser.add_argument("--raw", help="JSON file for every run's numbers")
    parser.add_argument("--command", default=" ".join(sys.argv),
                        help="the command to name in the results")
    options = parser.parse_args(arguments)
    if options.instances is None:
        options.instances = 0 if options.wine else 20
    if options.wine and options.wm != "openbox":
        parser.error("--wine measures on openbox only")
    return options


def main():
    options = parse_options(sys.argv[1:])
    with tempfile.TemporaryDirectory(prefix="bench-") as work:
        bench = Bench(os.path.abspath(options.build), options.runs, options.rounds, work,
                      options.runs_per_display,
                      [tuple(item.split("=", 1)) for item in options.extra],
                      window_manager=options.wm == "openbox", instances=options.instances,
                      instance_runs=options.instance_runs, quiet_ms=options.quiet,
                      session_bus=options.session_bus,
                      windows_build=os.path.abspath(options.windows_build) if options.wine
                      else None)
        bench.run()
        text, _ = bench.report(options.command)
    print(text)
    if options.raw:
        with open(options.raw, "w") as raw:
            json.dump({"runs": bench.results, "at_once": bench.crowd}, raw, indent=1)
    if options.results:
        with open(options.results, "w") as results:
            results.write(text)


if __name__ == "__main__":
    main()
