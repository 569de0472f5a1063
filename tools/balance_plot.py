#!/usr/bin/python3
"""The balance picture: the batting bot's win rate per challenge at each timing-noise level.

Usage: balance_plot.py DATA.json OUT.png
DATA.json is what `autoplay --challenges --plot` writes:
{"innings": K, "policy": P, "saveMes": S, "levels": [{"noiseMs": N, "challenges": [{"challenge": 1, "title": T,
 "winRate": R, "winRateWithSaveMe": R2}, ...]}, ...]}
Solid lines: the save-me offer declined; dashed: the S save-mes an innings allows paid.
"""

import json
import sys

import matplotlib

matplotlib.use("Agg")  # files only, no display
import matplotlib.pyplot as plt  # noqa: E402


def plot(data, out_path):
    levels = data["levels"]
    fig, ax = plt.subplots(figsize=(12, 6.5), dpi=100)
    colours = plt.get_cmap("viridis")
    for k, level in enumerate(levels):
        rows = level["challenges"]
        xs = [r["challenge"] for r in rows]
        ys = [100.0 * r["winRate"] for r in rows]
        colour = colours(k / max(1, len(levels) - 1) * 0.85)
        ax.plot(xs, ys, marker="o", linewidth=2, color=colour, label="touches spread %d ms" % level["noiseMs"])
        if data.get("saveMes", 0) > 0 and any("winRateWithSaveMe" in r for r in rows):
            saved = [100.0 * r.get("winRateWithSaveMe", r["winRate"]) for r in rows]
            ax.plot(xs, saved, linestyle="--", linewidth=1, color=colour)
    first = levels[0]["challenges"] if levels else []
    ax.set_xticks([r["challenge"] for r in first])
    ax.set_xticklabels(["%d  %s" % (r["challenge"], r["title"]) for r in first], rotation=60,
                       ha="right", fontsize=8)
    ax.set_ylim(-3, 103)
    ax.set_ylabel("innings won (%)")
    title = "Challenge win rate of the batting bot (policy %s), %d innings each" % (
        data.get("policy", "safe"), data["innings"])
    if data.get("saveMes", 0) > 0:
        title += "; dashed: paying %d save-me(s)" % data["saveMes"]
    ax.set_title(title)
    ax.grid(True, axis="y", alpha=0.3)
    ax.legend(loc="lower left")
    fig.tight_layout()
    fig.savefig(out_path)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: balance_plot.py DATA.json OUT.png\n")
        return 2
    try:
        with open(argv[1], encoding="utf-8") as f:
            data = json.load(f)
        plot(data, argv[2])
    except (OSError, ValueError, KeyError) as e:
        sys.stderr.write("balance_plot.py: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
