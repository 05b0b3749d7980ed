#!/usr/bin/env bash
# The lesson in a real window, measured from outside: CPU, loop wake-ups and
# presents per state, peak resident memory, start to the first present, the
# title animation frame by frame, memory over trips and resizes, and files
# written under the home directory.
#
#   bench/window-run.sh [--display :N] [--binary PATH] [--floor PATH] [--quick] [--startup | --pages | --drag]
#
# --startup: only the starts, each paired with a start of the window floor
# (--floor, by default lesson_floor_window beside the binary: the first exercise
# page drawn with the same libraries and faces in the same SDL window, presented,
# then it exits), reported as processor time to the first present, lesson / floor.
# --pages: only the summary's and the exercises' page changes at 3840 x 2160 (each change's frame);
# --drag: only a window dragged from 1024 x 768 to 1920 x 1080: 30 ms a step on the menu,
#   then at 60 sizes a second there and back three times, on the menu and on a summary page
#   (frames during it, peak memory).
#
# Without --display it starts Xvfb itself on a free display number and stops it
# afterwards. The lesson is asked for its per-frame timings through
# LESSON_FRAME_TIMES=1 (one "frame ..." line per present on stderr); a binary
# that does not print them is still measured from /proc.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
display="" binary="$here/../build/lesson" floor="" quick=0 only=all
while [ $# -gt 0 ]; do
  case "$1" in
    --display) display="$2"; shift 2 ;;
    --binary) binary="$2"; shift 2 ;;
    --floor) floor="$2"; shift 2 ;;
    --quick) quick=1; shift ;;
    --startup) only=startup; shift ;;
    --pages) only=pages; shift ;;
    --drag) only=drag; shift ;;
    *) echo "usage: $0 [--display :N] [--binary PATH] [--floor PATH] [--quick] [--startup | --pages | --drag]" >&2; exit 2 ;;
  esac
done
command -v xdotool >/dev/null || { echo "window-run: xdotool is needed" >&2; exit 2; }
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "$display" ]; then
  for n in $(seq 140 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
  done
  [ -n "$display" ] || { echo "window-run: no free display number" >&2; exit 2; }
  Xvfb "$display" -screen 0 3840x2160x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
fi
export DISPLAY="$display"
# Not exec: the trap must still stop the Xvfb started above.
[ -n "$floor" ] || floor="$(dirname "$binary")/lesson_floor_window"
python3 - "$binary" "$quick" "$only" "$floor" <<'PYTHON'
import os, subprocess, sys, tempfile, threading, time

binary, quick, only = os.path.abspath(sys.argv[1]), sys.argv[2] == "1", sys.argv[3]
floor = os.path.abspath(sys.argv[4]) if os.access(sys.argv[4], os.X_OK) else None

class Lesson:
    """One run of the lesson in a window, with its stderr frame lines collected."""
    def __init__(self, env_extra=None):
        self.home = tempfile.mkdtemp(prefix="lesson-home-")
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        env.update({"HOME": self.home, "LESSON_FRAME_TIMES": "1"})
        env.update(env_extra or {})
        self.frames, self.loops, self.other = [], [], []
        self.start_cpu = None
        self.started = time.monotonic()
        self.proc = subprocess.Popen([binary], env=env, stderr=subprocess.PIPE, text=True)
        threading.Thread(target=self._read, daemon=True).start()
        self.wid = None
        for _ in range(400):
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)],
                                 capture_output=True, text=True).stdout.split()
            if out:
                self.wid = out[-1]
                break
            time.sleep(0.05)
        if self.wid is None:
            raise SystemExit("window-run: the lesson's window did not appear")
        self.size = (1024, 768)

    def _read(self):
        for line in self.proc.stderr:
            w = line.split()
            if w and w[0] == "frame":
                # frame <monotonic ms> <tick> <draw ms> <present ms> <pixels updated>
                # [<ms taking a new window surface>]
                self.frames.append((float(w[1]) / 1000, int(w[2]), float(w[3]), float(w[4]), int(w[5]),
                                    float(w[6]) if len(w) > 6 else 0.0))
            elif w and w[0] == "start":
                self.start_cpu = float(w[1])
            elif w and w[0] == "loop":
                # loop <monotonic ms> <loop wake-ups so far>, about once a second
                self.loops.append((float(w[1]) / 1000, int(w[2])))
            else:
                self.other.append(line.rstrip())

    def cpu(self):
        # Seconds on a CPU, every thread: the schedulers' nanosecond counts.
        total = 0
        for task in os.listdir(f"/proc/{self.proc.pid}/task"):
            try:
                total += int(open(f"/proc/{self.proc.pid}/task/{task}/schedstat").read().split()[0])
            except OSError:
                pass  # a thread that ended meanwhile
        return total / 1e9

    def switches(self):
        # Voluntary context switches of the main thread: the times it slept.
        for line in open(f"/proc/{self.proc.pid}/task/{self.proc.pid}/status"):
            if line.startswith("voluntary_ctxt_switches"):
                return int(line.split()[1])

    def wakeup_rate(self, t0, t1, switches):
        # The lesson's own count of loop wake-ups when it reports them (a wait
        # that polls with no timeout is a wake-up without a context switch).
        seen = [l for l in self.loops if t0 <= l[0] <= t1]
        if len(seen) >= 2:
            return (seen[-1][1] - seen[0][1]) / (seen[-1][0] - seen[0][0])
        return switches / (t1 - t0)

    def status(self, key):
        for line in open(f"/proc/{self.proc.pid}/status"):
            if line.startswith(key):
                return int(line.split()[1]) / 1024

    def measure(self, seconds):
        c0, w0, t0, n0 = self.cpu(), self.switches(), time.monotonic(), len(self.frames)
        time.sleep(seconds)
        c1, w1, t1, n1 = self.cpu(), self.switches(), time.monotonic(), len(self.frames)
        dt = t1 - t0
        return {"cpu %": 100 * (c1 - c0) / dt, "wake-ups/s": self.wakeup_rate(t0, t1, w1 - w0),
                "presents/s": (n1 - n0) / dt, "rss MiB": self.status("VmRSS")}

    def stage_point(self, x, y):
        w, h = self.size
        s = min(w / 1024, h / 768)
        return round((w - 1024 * s) / 2 + x * s), round((h - 768 * s) / 2 + y * s)

    def click(self, x, y):
        px, py = self.stage_point(x, y)
        subprocess.run(["xdotool", "mousemove", "--window", self.wid, str(px), str(py), "click", "1"], check=True)

    def resize(self, w, h):
        # A window as large as the screen is moved to its corner first: centred,
        # part of it would be off the screen, where no click reaches.
        if w >= 3840 or h >= 2160:
            subprocess.run(["xdotool", "windowmove", self.wid, "0", "0"], check=True)
        subprocess.run(["xdotool", "windowsize", self.wid, str(w), str(h)], check=True)
        self.size = (w, h)

    def quit(self):
        self.click(72, 726)  # ExitB on the main menu, the exercises and the summary
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        written = [os.path.join(d, f) for d, ds, fs in os.walk(self.home) for f in fs + ds]
        return written

EXERCISES, ANSWER, MAIN_BUTTON = (500, 596), (796, 292), (180, 728)

def frames_between(run, t0, t1):
    return [f for f in run.frames if t0 <= f[0] < t1]

def show(name, d):
    print(f"  {name:<34}" + "  ".join(f"{k} {v:7.2f}" for k, v in d.items()))

def title_frames(run, t0, part=None):
    # The title plays 42 ticks; its frames are those presented in the 1.9 s
    # after t0: draw and present, or one of them (2: draw, 3: present).
    fr = frames_between(run, t0, t0 + 1.9)
    return [f[2] + f[3] if part is None else f[part] for f in fr]

def states(size):
    print(f"window {size[0]} x {size[1]}")
    run = Lesson()
    time.sleep(0.3)
    if size != (1024, 768):
        run.resize(*size)
    first = run.frames[0][0] - run.started if run.frames else None
    if first is not None:
        print(f"  start to first present            {1000 * first:7.1f} ms")
    show("title (first 1.7 s)", run.measure(1.4))
    time.sleep(0.5)
    show("main menu, subject cycling", run.measure(3 if quick else 6))
    run.click(*EXERCISES)
    time.sleep(1.0)
    show("exercise page held", run.measure(3 if quick else 6))
    run.click(*ANSWER)
    show("feedback (1.5 s)", run.measure(1.5))
    replays, draws, presents = [], [], []
    for _ in range(2 if quick else 4):
        run.click(*MAIN_BUTTON)
        t0 = time.monotonic()
        time.sleep(2.2)
        replays.append(title_frames(run, t0))
        draws += title_frames(run, t0, 2)
        presents += title_frames(run, t0, 3)
        run.click(*EXERCISES)
        time.sleep(0.6)
    run.click(*MAIN_BUTTON)
    time.sleep(2.2)
    print(f"  peak resident memory              {run.status('VmHWM'):7.1f} MiB")
    if run.frames:
        # Draw and present of each frame, wall time: other processes on the
        # machine show as spikes, so the replays also give each frame's least.
        first_play = title_frames(run, run.frames[0][0])
        print(f"  first present {first_play[0]:.1f} ms; title first play, ms per frame after it:")
        print("    " + " ".join(f"{x:.1f}" for x in first_play[1:]))
        rest = first_play[1:]
        print(f"    heaviest {max(rest):.2f} ms, mean {sum(rest) / len(rest):.2f} ms")
        n = min(len(r) for r in replays)
        least = [min(r[i] for r in replays) for i in range(n)]
        worst = max(max(r) for r in replays if r)
        print(f"  title replays ({len(replays)}), each frame's least: heaviest {max(least):.2f} ms, "
              f"mean {sum(least) / n:.2f} ms (heaviest of any replay {worst:.2f} ms)")
        print("    " + " ".join(f"{x:.1f}" for x in least))
        if draws:
            print(f"    of which drawing: mean {sum(draws) / len(draws):.2f} ms, "
                  f"sending to the display: mean {sum(presents) / len(presents):.2f} ms")
    written = run.quit()
    print(f"  files written under the home directory: {len(written)} {written[:3]}")
    noise = [l for l in run.other if l]
    print(f"  stderr lines besides frame timings: {len(noise)} {noise[:2]}")

def trips(size, count):
    run = Lesson()
    time.sleep(0.3)
    run.resize(*size)
    time.sleep(2.0)
    samples = []
    for i in range(count):
        run.click(*EXERCISES)
        time.sleep(0.12)
        run.click(*MAIN_BUTTON)
        time.sleep(0.12)
        if i % max(1, count // 5) == 0 or i == count - 1:
            samples.append(f"{run.status('VmRSS'):.0f}")
    print(f"  {count} trips menu <-> exercises at {size[0]} x {size[1]}: RSS MiB " + " ".join(samples)
          + f", peak {run.status('VmHWM'):.0f}")
    run.quit()

def resizes(count):
    run = Lesson()
    time.sleep(2.0)
    for i in range(count):
        run.resize(800 + (i * 97) % 2800, 600 + (i * 61) % 1500)
        time.sleep(0.06)
    run.resize(1024, 768)
    time.sleep(1.0)
    print(f"  {count} resizes, then 1024 x 768: RSS {run.status('VmRSS'):.0f} MiB (peak {run.status('VmHWM'):.0f})")
    run.quit()

# The main menu's Summary button; Next on the summary's and the exercises'
# bottom bars (Previous stands to its right).
SUMMARY, NEXT = (740, 596), (843, 726)

def percentile(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(p * (len(v) - 1) + 0.5))] if v else float("nan")

def page_changes(size, quick):
    # Each page change of the summary and of the exercises, first visits: the
    # heaviest frame (draw + present) presented in the half second after the
    # click on Next.
    run = Lesson()
    time.sleep(0.3)
    run.resize(*size)
    time.sleep(5.0)
    for name, button, count in (("summary", SUMMARY, 12 if quick else 35),
                                ("exercise", EXERCISES, 8 if quick else 27)):
        run.click(*button)
        time.sleep(1.5)
        changes = []
        for _ in range(count):
            t0 = time.monotonic()
            run.click(*NEXT)
            time.sleep(0.5)
            fr = frames_between(run, t0, t0 + 0.5)
            if fr:
                changes.append(max(f[2] + f[3] for f in fr))
        if changes:
            over = sum(1 for c in changes if c > 16)
            print(f"  {len(changes)} of {count} {name} page changes at {size[0]} x {size[1]}, frame draw + present: "
                  f"median {percentile(changes, 0.5):.1f} ms, p90 {percentile(changes, 0.9):.1f}, "
                  f"max {max(changes):.1f}; over 16 ms: {over}; peak so far {run.status('VmHWM'):.0f} MiB")
            print("    " + " ".join(f"{c:.1f}" for c in changes))
        else:
            print(f"  {name} page changes at {size[0]} x {size[1]}: no frame presented after a click on Next")
        run.click(*MAIN_BUTTON)
        time.sleep(2.2)
    run.quit()

def drag(size_from, size_to, steps, period=0.03, screen=None, there_and_back=1):
    # A window dragged by its corner: a new size every `period` seconds (on a
    # fixed schedule, whatever xdotool takes), from one size to the other and,
    # `there_and_back` times, back again; then held at `size_to`. With `screen`
    # ("summary") that screen is opened first.
    run = Lesson()
    time.sleep(2.0)
    run.resize(*size_from)
    time.sleep(1.0)
    if screen == "summary":
        run.click(*SUMMARY)
        time.sleep(1.5)
    path = [i for i in range(1, steps + 1)]
    for _ in range(there_and_back - 1):
        path += [i for i in range(steps - 1, -1, -1)] + [i for i in range(1, steps + 1)]
    t0 = time.monotonic()
    for n, i in enumerate(path):
        run.resize(size_from[0] + (size_to[0] - size_from[0]) * i // steps,
                   size_from[1] + (size_to[1] - size_from[1]) * i // steps)
        time.sleep(max(0.0, t0 + (n + 1) * period - time.monotonic()))
    t1 = time.monotonic()
    time.sleep(1.5)
    during = [f[2] + f[3] for f in frames_between(run, t0, t1)]
    surface = [f[5] for f in frames_between(run, t0, t1)]
    after = [f[2] + f[3] for f in frames_between(run, t1, t1 + 1.5)]
    if during:
        what = f" on the {screen}" if screen else ""
        print(f"  dragged{what} {size_from[0]} x {size_from[1]} -> {size_to[0]} x {size_to[1]} in {steps} steps "
              f"{1000 * period:.0f} ms apart" + (f", {there_and_back} times there and back" if there_and_back > 1 else "")
              + f" ({len(path) / (t1 - t0):.0f} sizes/s): {len(during)} frames, draw + present p50 "
              f"{percentile(during, 0.5):.1f} ms, p90 {percentile(during, 0.9):.1f}, max {max(during):.1f} "
              f"(before each, taking the new window surface: p50 {percentile(surface, 0.5):.1f}, "
              f"p90 {percentile(surface, 0.9):.1f}); once still: " + " ".join(f"{a:.1f}" for a in after[:4]) + f"; peak {run.status('VmHWM'):.0f} MiB")
    run.quit()

def floor_start(env_extra):
    """The window floor's processor time to its one present, or None."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
    env.update(env_extra)
    out = subprocess.run([floor], env=env, stderr=subprocess.PIPE, text=True, timeout=60).stderr.split()
    return float(out[out.index("start") + 1]) if "start" in out else None

def median(values):
    values = sorted(values)
    return values[len(values) // 2]

def startup(label, env, n):
    # Each start of the lesson is paired with one of the floor, in turns, so
    # the two see the same load.
    times, cpu, floor_cpu, ratios = [], [], [], []
    for _ in range(n):
        run = Lesson(env)
        for _ in range(100):
            if run.frames:
                break
            time.sleep(0.02)
        if run.frames:
            times.append(1000 * (run.frames[0][0] - run.started))
        if run.start_cpu is not None:
            cpu.append(run.start_cpu)
        run.quit()
        if floor:
            f = floor_start(env)
            if f is not None:
                floor_cpu.append(f)
                if run.start_cpu is not None:
                    ratios.append(run.start_cpu / f)
    if times:
        times.sort()
        print(f"  start to first present, {label}: median {median(times):.1f} ms "
              f"(min {times[0]:.1f}, max {times[-1]:.1f}, {n} runs); processor time to it: median "
              + (f"{median(cpu):.1f} ms" if cpu else "not reported"))
    if cpu and floor_cpu:
        print(f"  window floor, processor time to its present: median {median(floor_cpu):.1f} ms; "
              f"lesson / floor {median(cpu) / median(floor_cpu):.2f} (medians), "
              f"{median(ratios):.2f} (median of the {len(ratios)} pairs)")

print(f"lesson: {binary}, display {os.environ['DISPLAY']}, load average {os.getloadavg()[0]:.1f}")
if only == "startup":
    startup("no sound device", {}, 3 if quick else 15)
    sys.exit(0)
if only == "pages":
    page_changes((3840, 2160), quick)
    sys.exit(0)
if only == "drag":
    for _ in range(2 if quick else 3):
        drag((1024, 768), (1920, 1080), 40)
    for screen in ("menu", "summary"):
        for _ in range(1 if quick else 3):
            drag((1024, 768), (1920, 1080), 60, 1 / 60, screen, 3)
    sys.exit(0)
states((1024, 768))
states((1920, 1080))
print("memory")
trips((1024, 768), 40 if quick else 200)
trips((1920, 1080), 40 if quick else 200)
trips((3840, 2160), 20 if quick else 200)
resizes(30 if quick else 150)
drag((1024, 768), (1920, 1080), 40)
drag((1024, 768), (1920, 1080), 60, 1 / 60, "summary", 3)
page_changes((3840, 2160), quick)
print("start-up")
startup("no sound device", {}, 3 if quick else 9)
startup("dummy sound driver", {"SDL_AUDIODRIVER": "dummy"}, 3 if quick else 9)
PYTHON
