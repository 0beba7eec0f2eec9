#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Turns bench_parallel's JSON output into an SVG plot (milliseconds against
threads, one line per kind of file, the single-threaded TurboJPEG decode of
the same kind dashed) and prints a Markdown table: each variant's median
milliseconds over the benchmark's rounds and, in brackets, the median of its
per-round ratios to the TurboJPEG decode of the same round.

    scripts/plot_parallel.py RESULT.json OUT.svg [LOAD-TEXT]
"""
import json
import sys

SIZES = ["12MP", "24MP", "50MP"]
SHOWINGS = ["fit1280x800", "fit481x396", "original"]
KINDS = ["baseline", "restart", "progressive"]
COLOURS = {"baseline": "#1f77b4", "restart": "#d62728", "progressive": "#2ca02c"}
THREADS = [1, 2, 4, 8]


def load(path):
    """Returns the context, the median milliseconds of each variant (keyed
    SIZE/KIND/SHOWING/turbo and SIZE/KIND/SHOWING/path/T) and the median
    per-round ratio of each path variant to TurboJPEG (same keys)."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    med, ratio = {}, {}
    for b in data["benchmarks"]:
        # One benchmark per picture and showing, its variants in counters;
        # with repetitions, the median aggregate.
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if "turbo_ms" not in b:
            continue
        case = "/".join((b.get("run_name") or b["name"]).split("/")[:3])
        med[f"{case}/turbo"] = b["turbo_ms"]
        for t in THREADS:
            if f"path{t}_ms" in b:
                med[f"{case}/path/{t}"] = b[f"path{t}_ms"]
                ratio[f"{case}/path/{t}"] = b[f"path{t}_ratio"]
    return data.get("context", {}), med, ratio


def svg(med, out, note):
    pw, ph, ml, mt, gap = 250, 170, 50, 40, 30
    width = ml + 3 * (pw + gap) + 10
    height = mt + 3 * (ph + gap + 20) + 40
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
             'font-family="sans-serif" font-size="11">',
             f'<rect width="{width}" height="{height}" fill="white"/>',
             f'<text x="{ml}" y="18" font-size="13">Decode time (ms) against threads; dashed: '
             f'single-threaded TurboJPEG. {note}</text>']
    for r, size in enumerate(SIZES):
        for c, show in enumerate(SHOWINGS):
            x0 = ml + c * (pw + gap)
            y0 = mt + r * (ph + gap + 20)
            vals = [med.get(f"{size}/{k}/{show}/{v}") for k in KINDS
                    for v in ["turbo"] + [f"path/{t}" for t in THREADS]]
            vals = [v for v in vals if v is not None]
            if not vals:
                continue
            top = max(vals) * 1.1
            parts.append(f'<text x="{x0}" y="{y0 - 6}" font-weight="bold">{size}, {show}</text>')
            parts.append(f'<rect x="{x0}" y="{y0}" width="{pw}" height="{ph}" fill="none" '
                         'stroke="#888"/>')
            for i in range(5):
                v = top * i / 4
                y = y0 + ph - ph * i / 4
                parts.append(f'<text x="{x0 - 4}" y="{y + 4:.1f}" text-anchor="end">{v:.0f}</text>')
                parts.append(f'<line x1="{x0}" x2="{x0 + pw}" y1="{y:.1f}" y2="{y:.1f}" '
                             'stroke="#eee"/>')

            def px(i):
                return x0 + 15 + (pw - 30) * i / (len(THREADS) - 1)

            for i, t in enumerate(THREADS):
                parts.append(f'<text x="{px(i):.1f}" y="{y0 + ph + 14}" '
                             f'text-anchor="middle">{t}</text>')
            for k in KINDS:
                col = COLOURS[k]
                base = med.get(f"{size}/{k}/{show}/turbo")
                if base is not None:
                    y = y0 + ph - ph * base / top
                    parts.append(f'<line x1="{x0}" x2="{x0 + pw}" y1="{y:.1f}" y2="{y:.1f}" '
                                 f'stroke="{col}" stroke-dasharray="5,4"/>')
                pts = []
                for i, t in enumerate(THREADS):
                    v = med.get(f"{size}/{k}/{show}/path/{t}")
                    if v is not None:
                        pts.append(f"{px(i):.1f},{y0 + ph - ph * v / top:.1f}")
                if pts:
                    parts.append(f'<polyline points="{" ".join(pts)}" fill="none" '
                                 f'stroke="{col}" stroke-width="2"/>')
    ly = height - 18
    for i, k in enumerate(KINDS):
        x = ml + i * 160
        parts.append(f'<line x1="{x}" x2="{x + 30}" y1="{ly}" y2="{ly}" '
                     f'stroke="{COLOURS[k]}" stroke-width="2"/>')
        parts.append(f'<text x="{x + 36}" y="{ly + 4}">{k}</text>')
    parts.append("</svg>")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(parts) + "\n")


def table(med, ratio):
    print("| picture | kind | showing | TurboJPEG ms | " +
          " | ".join(f"{t} thr ms (ratio)" for t in THREADS) + " |")
    print("|---|---|---|---|" + "---|" * len(THREADS))
    for size in SIZES:
        for k in KINDS:
            for show in SHOWINGS:
                base = med.get(f"{size}/{k}/{show}/turbo")
                if base is None:
                    continue
                cells = []
                for t in THREADS:
                    key = f"{size}/{k}/{show}/path/{t}"
                    v = med.get(key)
                    cells.append("" if v is None else f"{v:.1f} ({ratio[key]:.2f})")
                print(f"| {size} | {k} | {show} | {base:.1f} | " + " | ".join(cells) + " |")


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    context, med, ratio = load(sys.argv[1])
    note = sys.argv[3] if len(sys.argv) > 3 else "load " + context.get("load_before", "?")
    svg(med, sys.argv[2], note)
    table(med, ratio)
    for k, v in sorted(context.items()):
        if k.startswith("psnr") or k.startswith("load") or k == "pool_threads":
            print(f"- {k}: {v}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
