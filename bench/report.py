#!/usr/bin/env python3
"""The table bench/run prints: one line per figure with ours, the peer's from
the same run, the ratio and the goal, read from the Google Benchmark JSON in
the results folder.

    bench/report.py <results folder> <cores> [<pinned core list> [<paint's pinned core list>]]

Exits 1 when a goal row is missed (or could not be measured), 0 otherwise; a
goal row below its floor, measured beside it in the same run, is not missed.
"""
import json, math, os, sys

results, cores = sys.argv[1], sys.argv[2]
pinned = sys.argv[3] if len(sys.argv) > 3 else "0,1"
def count_cores(core_list):
    n = 0
    for part in core_list.split(","):
        lo, _, hi = part.partition("-")
        n += int(hi or lo) - int(lo) + 1
    return n
pinned_n = count_cores(pinned)
paint_pinned = sys.argv[4] if len(sys.argv) > 4 else "0-3"
paint_pinned_n = count_cores(paint_pinned)
pinned_label = f"{pinned_n} cores (taskset -c {pinned})"

class UnreadableResults(dict):
    """The results of a program whose output file could not be read."""

def load(name):
    path = os.path.join(results, name + ".json")
    if not os.path.exists(path):
        return {}
    try:
        with open(path) as f:
            data = json.load(f)
    except ValueError:
        # A benchmark that ended abnormally leaves its file unfinished.
        return UnreadableResults()
    runs = {}
    for b in data.get("benchmarks", []):
        run = b.get("run_name", b["name"]).replace("/manual_time", "")
        run = run.split("/iterations:")[0]
        entry = runs.setdefault(run, {})
        if b.get("error_occurred"):
            entry["error"] = b.get("error_message", "error")
            continue
        kind = b.get("aggregate_name", "median" if b.get("run_type") != "aggregate" else "")
        entry[kind] = b
    return runs

def stat(runs, run, key):
    """(median, stddev) of a counter, or of the run's time when key starts with 'time'."""
    entry = runs.get(run)
    if not entry or "median" not in entry:
        return None
    def value(b):
        if b is None:
            return None
        if key == "time":
            return b["real_time"]
        return b.get(key)
    med = value(entry.get("median"))
    sd = value(entry.get("stddev"))
    if med is None:
        return None
    return med, (sd if sd is not None else 0.0)

def error(runs, run):
    if isinstance(runs, UnreadableResults):
        return "failed (its results file is unfinished)"
    entry = runs.get(run)
    if entry is None:
        return "not run"
    return entry.get("error")

def fmt(s, unit="", digits=None):
    if s is None:
        return "-"
    med, sd = s
    if digits is None:
        digits = 0 if abs(med) >= 100 else (1 if abs(med) >= 10 else 2)
    text = f"{med:.{digits}f}{unit}"
    if sd and not math.isnan(sd):
        text += f" ±{sd:.{digits}f}"
    return text

rows = []  # (section, what, ours, peer, ratio, goal, verdict, conditions)

# Why each measured floor is one.
WINDOWS_FLOOR = "bare Xlib+GLX, one thread: each swap waits for the rasteriser"
MEMORY_FLOOR = "a bare GLX window + context, same lists and texture"

def conditions(runs, run, cpu_unit="", cpu=True):
    """Load, cores and, for side-by-side rows, each side's CPU time, as one text."""
    parts = []
    load = stat(runs, run, "load")
    if load is not None:
        parts.append(f"load {load[0]:.1f}")
    n = stat(runs, run, "cores")
    if n is not None:
        parts.append(f"{n[0]:.0f} cores")
    ours_cpu, peer_cpu = stat(runs, run, "ours_cpu"), stat(runs, run, "peer_cpu")
    if cpu and ours_cpu is not None and peer_cpu is not None:
        ratio = stat(runs, run, "cpu_ratio")
        parts.append(f"CPU {fmt(ours_cpu, cpu_unit)} / {fmt(peer_cpu, cpu_unit)}"
                     + (f" = {ratio[0]:.2f}" if ratio else ""))
    return ", ".join(parts)

def build_type(name):
    """The build a program's figures come from, as it recorded it; None if it did not."""
    path = os.path.join(results, name + ".json")
    try:
        with open(path) as f:
            return json.load(f).get("context", {}).get("build_type")
    except (OSError, ValueError):
        return None

def memory_setting(runs, run):
    """What the memory goal's figures were taken under: build, pinning, the
    software rasteriser's threads and the load."""
    parts = [f"{build_type('memory') or 'unknown'} build"]
    n = stat(runs, run, "cores")
    if n is not None:
        parts.append(f"pinned to {n[0]:.0f} cores" if f"{n[0]:.0f}" != str(cores)
                     else f"not pinned ({n[0]:.0f} cores)")
    threads = stat(runs, run, "lp_threads")
    if threads is not None:
        parts.append(f"LP_NUM_THREADS={threads[0]:.0f}" if threads[0] > 0
                     else "LP_NUM_THREADS unset")
    load_ = stat(runs, run, "load")
    if load_ is not None:
        parts.append(f"load {load_[0]:.1f}")
    return ", ".join(parts)

def failed(err):
    """The verdict of a goal row that has no figure: not run in a filtered run,
    or a benchmark that failed, which fails the run like a missed goal."""
    return "-" if err == "not run" else "FAILED"

def verdict(s, limit, at_least=False):
    if s is None:
        return "-"
    ok = s[0] >= limit if at_least else s[0] <= limit
    return "met" if ok else "MISSED"

# A floor: the least any program does for the same work, measured in the same
# iterations or run as the goal row it sits under. When a goal is missed, the
# floor misses it too and ours is within FLOOR_MARGIN of the floor, the goal
# lies below what the floor allows and the verdict says so, with the floor and
# why it is one; a goal missed above its floor stays MISSED.
FLOOR_MARGIN = 1.05

def floor_verdict(ours, floor, goal, reason, at_least=False, digits=2, unit="",
                  ours_vs_floor=None):
    """The verdict of a goal row that has a floor.

    ours, floor: the row's figure and the floor's, in the goal's own terms (the
    ratio to the peer, frames a second, MiB), as (median, spread) or a number;
    goal: the limit, at most (or at least, with at_least); ours_vs_floor: ours /
    floor when the run measured it side by side (else taken from the two).
    "met", "MISSED", or "below floor <floor>: <reason>"."""
    def number(v):
        return v[0] if isinstance(v, tuple) else v
    ours, floor, ratio = number(ours), number(floor), number(ours_vs_floor)
    if ours is None:
        return "-"
    meets = (lambda v: v >= goal) if at_least else (lambda v: v <= goal)
    if meets(ours):
        return "met"
    if floor is None or floor <= 0 or ours <= 0 or meets(floor):
        return "MISSED"
    if ratio is None:
        ratio = ours / floor
    # How far ours is from the floor, the floor's side being the better one.
    if ratio <= 0 or (1.0 / ratio if at_least else ratio) > FLOOR_MARGIN:
        return "MISSED"
    return f"below floor {floor:.{digits}f}{unit}: {reason}"

def compare(section, what, name, run, ours_key, peer_key, unit, goal=None, at_least=False,
            floor=None):
    """A side-by-side row; `floor`: (the counter of the floor's ratio to the
    peer, why it is the floor, the counter of ours against the floor), for a
    goal that may lie below its floor."""
    runs = load(name)
    err = error(runs, run)
    if err:
        rows.append((section, what, err, "", "", f"<= {goal}" if goal else "",
                     "-" if goal is None else failed(err), ""))
        return
    ratio = stat(runs, run, "ratio")
    if goal is None:
        judged = ""
    elif floor is not None and ratio is not None:
        judged = floor_verdict(ratio, stat(runs, run, floor[0]), goal, floor[1],
                               ours_vs_floor=stat(runs, run, floor[2]))
    else:
        judged = verdict(ratio, goal)
    rows.append((section, what, fmt(stat(runs, run, ours_key), unit),
                 fmt(stat(runs, run, peer_key), unit) if peer_key else "",
                 fmt(ratio, "", 2), f"<= {goal}" if goal is not None else "(report)",
                 judged, conditions(runs, run, unit)))

def single(section, what, name, run, key, unit, goal_text="(report)", check=None, digits=None):
    runs = load(name)
    err = error(runs, run)
    if err:
        rows.append((section, what, err, "", "", goal_text, failed(err) if check else "-", ""))
        return
    s = stat(runs, run, key)
    rows.append((section, what, fmt(s, unit, digits), "", "", goal_text,
                 (verdict(s, *check) if check else ""), conditions(runs, run)))

# The panel and its services against their peers.
def sphere_paint_rows(name, setting):
    """The lit sphere's round trip against QOpenGLWidget, with the bare GLX
    loops measured beside it in the same iterations; the better loop is the
    goal's floor."""
    run = "BM_PanelPaintAgainstQOpenGLWidget"
    compare("paint", f"panel paint round trip 278x242, lit sphere, vs QOpenGLWidget, {setting}",
            name, run, "panel_us", "widget_us", " us", 0.45,
            floor=("better_floor_vs_widget", "a bare GLX loop (bind, same sphere, swap, release)",
                   "floor_ratio"))
    pr = load(name)
    if run not in pr or error(pr, run) or not stat(pr, run, "floor_ratio"):
        return
    rows.append(("paint", "  floor: bare GLX loop on the toolkit's X connection / on one of its own",
                 fmt(stat(pr, run, "floor_qt_us"), " us"), fmt(stat(pr, run, "floor_own_us"), " us"),
                 "", "(report)", "", conditions(pr, run, cpu=False)))
    rows.append(("paint", "  the better floor vs QOpenGLWidget, and its CPU time",
                 fmt(stat(pr, run, "better_floor_us"), " us"), fmt(stat(pr, run, "widget_us"), " us"),
                 fmt(stat(pr, run, "better_floor_vs_widget"), "", 2), "(report)", "",
                 f"CPU {fmt(stat(pr, run, 'better_floor_cpu'), ' us')}"))
    floor = stat(pr, run, "floor_ratio")
    rows.append(("paint", "  panel vs the better floor", fmt(stat(pr, run, "panel_us"), " us"), "",
                 fmt(floor, "", 2), "<= 1.05", verdict(floor, 1.05), ""))
    rows.append(("paint", "  panel vs the floor on the same (the toolkit's) X connection", "", "",
                 fmt(stat(pr, run, "qt_floor_ratio"), "", 2), "(report)", "", ""))
    rows.append(("paint", "  the own-connection floor vs QOpenGLWidget", "", "",
                 fmt(stat(pr, run, "own_floor_vs_widget"), "", 2), "(report)", "", ""))

sphere_paint_rows("paint", f"{cores} cores, not pinned")
sphere_paint_rows("paint_pinned",
                  f"{paint_pinned_n} cores (taskset -c {paint_pinned}, its X server too)")
pr = load("paint")
compare("paint", "panel paint round trip 278x242, shaded torus, 3.3 core, 4 samples, vs QOpenGLWidget",
        "paint", "BM_CorePanelPaintAgainstQOpenGLWidget", "panel_us", "widget_us", " us", 0.6,
        floor=("floor_vs_widget", "Qt's own context, same frame, plain window", "floor_ratio"))
run = "BM_CorePanelPaintAgainstQOpenGLWidget"
if run in pr and not error(pr, run) and stat(pr, run, "floor_ratio"):
    rows.append(("paint", "  floor: the toolkit's own context straight into a plain window",
                 fmt(stat(pr, run, "floor_us"), " us"), "", "", "(report)", "", conditions(pr, run, cpu=False)))
    rows.append(("paint", "  panel vs that floor; the floor vs QOpenGLWidget", "", "",
                 f"{fmt(stat(pr, run, 'floor_ratio'), '', 2)}; {fmt(stat(pr, run, 'floor_vs_widget'), '', 2)}",
                 "(report)", "", ""))
compare("paint", "panel paint round trip 278x242, lit sphere, vs QOpenGLWidget, Wayland/EGL", "wayland_paint",
        "BM_PanelPaintAgainstQOpenGLWidgetOnWayland", "panel_us", "widget_us", " us", 1.0)
def floor_row(what, reason, name, run, floor_key, peer_key, unit, goal=None):
    """The font floor's row under its row, which it judges against the floor when
    that row has a goal."""
    runs = load(name)
    if error(runs, run) or stat(runs, run, "floor_ratio") is None:
        return
    goal_row = rows[-1]
    floor_ratio = stat(runs, run, "floor_ratio")
    ours_over = stat(runs, run, "ours_over_floor")
    cpu = stat(runs, run, "floor_cpu")
    rows.append(("fonts", f"  floor: {what}", fmt(stat(runs, run, floor_key), unit),
                 fmt(stat(runs, run, peer_key), unit), fmt(floor_ratio, "", 2), "(report)", "",
                 f"CPU {fmt(cpu, unit)}; ours / floor {fmt(ours_over, '', 2)}"))
    if goal is not None and goal_row[6] == "MISSED":
        judged = floor_verdict(stat(runs, run, "ratio"), floor_ratio, goal, reason,
                               ours_vs_floor=ours_over)
        rows[-2] = goal_row[:6] + (judged,) + goal_row[7:]

compare("fonts", f"build default outline font vs FTGL, {pinned_label}", "fonts_2cores",
        "BM_BuildOutlineFontAgainstFTGL", "ours_ms", "ftgl_ms", " ms", 0.5)
floor_row("the driver compiling the lists from our vertices, recorded, vs FTGL's build",
          "the driver's list compile of our vertices alone", "fonts_2cores",
          "BM_BuildOutlineFontAgainstFTGL", "floor_ms", "ftgl_ms", " ms", 0.5)
compare("fonts", f"build default outline font vs FTGL, {cores} cores", "fonts",
        "BM_BuildOutlineFontAgainstFTGL", "ours_ms", "ftgl_ms", " ms")
floor_row("the same, on all cores", "", "fonts", "BM_BuildOutlineFontAgainstFTGL", "floor_ms",
          "ftgl_ms", " ms")
for lines in (1, 50):
    compare("fonts", f"draw \"POLYVIEW\" x{lines} vs FTGL", "fonts",
            f"BM_DrawPolyviewAgainstFTGL/{lines}", "ours_us", "ftgl_us", " us", 0.8)
    floor_row("the same triangles from one glDrawArrays per glyph list, vs FTGL's draw",
              "the driver's replay of our triangles alone", "fonts",
              f"BM_DrawPolyviewAgainstFTGL/{lines}", "floor_us", "ftgl_us", " us", 0.8)
fr = load("fonts")
if "BM_DrawPolyviewAgainstFTGL/1" in fr and not error(fr, "BM_DrawPolyviewAgainstFTGL/1"):
    rows.append(("fonts", "triangles for \"POLYVIEW\", from feedback (ours / FTGL)",
                 fmt(stat(fr, "BM_DrawPolyviewAgainstFTGL/1", "ours_triangles"), "", 0),
                 fmt(stat(fr, "BM_DrawPolyviewAgainstFTGL/1", "ftgl_triangles"), "", 0), "", "(report)", ""))
for kind in ("Rgb", "Rgba"):
    for state, run in (("warm", ""), ("cold, fresh process", "Cold")):
        compare("texture", f"LoadBMPTexture earth.bmp {kind.upper()} vs Qt decode, {state}", "bmp",
                f"BM_LoadBMPTexture{kind}{run}AgainstQt", "loader_ms", "qt_ms", " ms", 1.0)
for w, h in ((278, 242), (1024, 768)):
    compare("save", f"save {w}x{h} (TBitmap) vs Qt BMP writer", "output",
            f"BM_SaveBitmapAgainstQt/{w}/{h}", "bitmap_us", "qt_us", " us")
    single("save", f"SaveRenderPortToFile {w}x{h} (repaint, read back, write)", "output",
           f"BM_SaveRenderPortToFile/{w}/{h}", "time", " ms")

# The scene.
def scene_rows(name, label, variants):
    sf = load(name)
    for run, what in variants:
        single("scene", f"{what}, {label}", name, run, "time", " us")
        if run in sf and not error(sf, run):
            steps = ", ".join(f"{k[:-3]} {fmt(stat(sf, run, k), '', 0)}"
                              for k in ("current_us", "draw_us", "swap_us", "server_us"))
            prims = fmt(stat(sf, run, "primitives"), "", 0)
            cpu = fmt(stat(sf, run, "cpu_us"), " us", 0)
            rows.append(("scene", "  steps (us); primitives as the GL counts them; CPU per frame",
                         f"{steps}; {prims}; {cpu}", "", "", "", ""))
            ok = stat(sf, run, "surface_ok")
            if ok is not None and ok[0] < 1:
                rows.append(("scene", "  NOTE", "the drawing surface lagged the panel's size", "", "", "", ""))

scene_rows("scene_frame", f"{cores} cores", [
    ("BM_SceneFrame/278/242", "one full frame 278x242 (paint, draw, swap, on screen)"),
    ("BM_SceneFrame/1024/768", "one full frame 1024x768"),
    ("BM_SceneFrameWithout3DText/278/242", "  what-if: 278x242 without the 3D text"),
    ("BM_SceneFrameCoarser3DText/278/242", "  what-if: 278x242, 3D text flattened to 0.005 em"),
])
scene_rows("scene_frame_2cores", pinned_label, [
    ("BM_SceneFrame/278/242", "one full frame 278x242"),
    ("BM_SceneFrameWithout3DText/278/242", "  what-if: without the 3D text"),
    ("BM_SceneFrameCoarser3DText/278/242", "  what-if: 3D text flattened to 0.005 em"),
])

compare("start-up", "process start to first scene frame vs the same scene with QOpenGLWidget+FTGL",
        "startup", "BM_StartUpToFirstFrame", "ours_ms", "peer_ms", " ms", 1.0)
st = load("startup")
for run, goal in (("BM_StartUpToFirstFrame", 1.0), ("BM_StartUpAgainstMinimalPeer", None)):
    if run not in st or error(st, run):
        continue
    if run == "BM_StartUpAgainstMinimalPeer":
        compare("start-up", "  second figure: vs minimal QMainWindow+QOpenGLWidget (clears only)",
                "startup", run, "ours_ms", "peer_ms", " ms")
    cpu = stat(st, run, "cpu_ratio")
    rows.append(("start-up", "  CPU time up to the first frame",
                 fmt(stat(st, run, "ours_cpu_ms"), " ms"), fmt(stat(st, run, "peer_cpu_ms"), " ms"),
                 fmt(cpu, "", 2), f"<= {goal}" if goal else "(report)",
                 verdict(cpu, goal) if goal else "", conditions(st, run)))
phases_file = os.path.join(results, "startup_phases.txt")
if os.path.exists(phases_file):
    phases = {}
    order = []
    for line in open(phases_file):
        parts_ = line.rstrip("\n").rsplit(None, 1)
        if len(parts_) != 2:
            continue
        try:
            value = float(parts_[1])
        except ValueError:
            continue
        name_ = parts_[0].strip()
        if name_ not in phases:
            order.append(name_)
        phases.setdefault(name_, []).append(value)
    for name_ in order:
        values = sorted(phases[name_])
        med = values[len(values) // 2]
        sd = math.sqrt(sum((v - sum(values) / len(values)) ** 2 for v in values) / max(1, len(values) - 1))
        rows.append(("start-up", f"  step: {name_}", fmt((med, sd), " ms", 1), "", "", "", "", ""))
single("start-up", "resident memory at first frame (ours)", "startup",
       "BM_StartUpToFirstFrame", "ours_rss_mib", " MiB")
single("start-up", "resident memory at first frame (peer)", "startup",
       "BM_StartUpToFirstFrame", "peer_rss_mib", " MiB")

for name, label in (("many_windows", f"{cores} cores"), ("many_windows_2cores", pinned_label)):
    mw = load(name)
    for n in (1, 8, 32, 48, 64):
        run = f"BM_ManyWindows/{n}"
        what = f"{n} scene window{'s' if n > 1 else ''} animating, {label}"
        goal = ">= 9 fps each" if (n == 64 and name.endswith("2cores")) else "(report)"
        err = error(mw, run)
        if err:
            rows.append(("windows", what, err, "", "", goal, failed(err) if goal != "(report)" else "-", ""))
            continue
        fps = stat(mw, run, "fps_min")
        floor_fps = stat(mw, run, "floor_fps_min")
        if goal == "(report)":
            judged = ""
        elif floor_fps is not None:
            judged = floor_verdict(fps, floor_fps, 9.0, WINDOWS_FLOOR, at_least=True, digits=1,
                                   unit=" fps", ours_vs_floor=stat(mw, run, "floor_ratio"))
        else:
            judged = verdict(fps, 9.0, True)
        rows.append(("windows", what + ": frames/s, worst window",
                     fmt(fps, "", 1), "", "", goal, judged, conditions(mw, run)))
        rows.append(("windows", "  ticks drawn on time; CPU: program + X server (cores)",
                     f"{fmt(stat(mw, run, 'on_time'), '', 2)}; "
                     f"{fmt(stat(mw, run, 'cpu_cores'), '', 2)} + {fmt(stat(mw, run, 'x_cpu_cores'), '', 2)}",
                     "", "", "", "", ""))
        rows.append(("windows", "  CPU time per drawn frame",
                     f"{fmt(stat(mw, run, 'cpu_ms_per_frame'), ' ms', 1)}", "", "", "", "", ""))
        if stat(mw, run, "floor_failed") is not None:
            rows.append(("windows", "  floor: bare Xlib+GLX program", "failed (see many_windows*.log)",
                         "", "", "(report)", "", ""))
        if floor_fps is not None:
            rows.append(("windows", "  floor: bare Xlib+GLX, same windows, frame, lists, timer; "
                         "ours / floor",
                         fmt(floor_fps, "", 1), "", fmt(stat(mw, run, "floor_ratio"), "", 2),
                         "(report)", "",
                         f"a context per window {fmt(stat(mw, run, 'floor_each_fps_min'), '', 1)}, "
                         f"one for all {fmt(stat(mw, run, 'floor_one_fps_min'), '', 1)}"))
            rows.append(("windows", "  the floor's CPU (cores); per drawn frame; share of time in swaps",
                         f"{fmt(stat(mw, run, 'floor_cpu_cores'), '', 2)}; "
                         f"{fmt(stat(mw, run, 'floor_cpu_ms_per_frame'), ' ms', 1)}; "
                         f"{fmt(stat(mw, run, 'floor_swap_share'), '', 2)}",
                         "", "", "", "", ""))

mem = load("memory")
err = error(mem, "BM_SceneWindows")
if err:
    rows.append(("memory", "scene windows", err, "", "", "<= 8 MiB", failed(err), ""))
else:
    single("memory", "resident, frame + one scene window", "memory", "BM_SceneWindows",
           "one_window", " MiB")
    goal = stat(mem, "BM_SceneWindows", "goal")
    s = stat(mem, "BM_SceneWindows", "per_window")
    floor = stat(mem, "BM_SceneWindows", "floor_per_window")
    judged = floor_verdict(s, floor, goal[0], MEMORY_FLOOR, unit=" MiB") if goal and s else "MISSED"
    rows.append(("memory", "each further scene window", fmt(s, " MiB"), "", "",
                 f"<= {goal[0]:.0f} MiB" if goal else "", judged,
                 memory_setting(mem, "BM_SceneWindows")))
    trimmed = stat(mem, "BM_SceneWindows", "per_window_trimmed")
    rows.append(("memory", "  the same after malloc_trim", fmt(trimmed, " MiB"), "", "", "(report)",
                 "", ""))
    if stat(mem, "BM_SceneWindows", "floor_failed") is not None:
        rows.append(("memory", "  floor: bare GLX window + context", "failed (see memory.log)",
                     "", "", "(report)", "", ""))
    if floor:
        floor_trimmed = stat(mem, "BM_SceneWindows", "floor_per_window_trimmed")
        rows.append(("memory", "  floor: a further bare GLX window + context, same lists and "
                     "texture; ours / floor", fmt(floor, " MiB"), "",
                     f"{s[0] / floor[0]:.2f}" if s and floor[0] > 0 else "", "(report)", "", ""))
        rows.append(("memory", "  the floor after malloc_trim; ours / floor", fmt(floor_trimmed, " MiB"),
                     "", f"{trimmed[0] / floor_trimmed[0]:.2f}"
                     if trimmed and floor_trimmed and floor_trimmed[0] > 0 else "",
                     "(report)", "", ""))
parts = {p: stat(mem, f"BM_PanelParts/{p}", "per_panel")
         for p in ("context", "fonts", "text", "text_coarser", "texture")}
if parts["context"]:
    rows.append(("memory", "  part: a bare panel's context (278x242)", fmt(parts["context"], " MiB"), "", "", "(report)", "", ""))
    for p, base, label in (("fonts", "context", "the scene's two fonts built"),
                           ("text", "fonts", "both texts drawn once"),
                           ("text_coarser", "context",
                            "what-if: fonts built and drawn, outline flattened to 0.005 em"),
                           ("texture", "context", "the earth texture")):
        if parts[p] and parts[base]:
            rows.append(("memory", f"  part: {label}", fmt((parts[p][0] - parts[base][0], 0.0), " MiB"),
                         "", "", "(report)", "", ""))

# Print the table.
rows = [tuple(r) + ("",) * (8 - len(r)) for r in rows]
headers = ("", "measured", "ours", "peer", "ratio", "goal", "", "load, cores, CPU ours / peer")
widths = [max(len(str(r[i])) for r in rows + [headers]) for i in range(len(headers))]
def line(r):
    return "  ".join(str(c).ljust(widths[i]) for i, c in enumerate(r)).rstrip()
print()
print(line(headers))
print("  ".join("-" * w for w in widths))
last = None
for r in rows:
    if last is not None and r[0] != last:
        print()
    print(line(r if r[0] != last else ("",) + tuple(r[1:])))
    last = r[0]
print()
print("Figures: median ±standard deviation over the repeated runs; ratio = ours / peer, "
      "taken side by side in each run.")
print(f"Raw results: {results}")
below = [r for r in rows if r[6].startswith("below floor")]
if below:
    print(f"{len(below)} goal row(s) below their measured floor: missed, and not counted as missed.")
missed = [r for r in rows if r[6] in ("MISSED", "FAILED")]
if missed:
    print(f"{len(missed)} goal row(s) missed or failed.")
sys.exit(1 if missed else 0)
