#!/usr/bin/python3
"""A player's days on the ladder: challenges won by each day (the quick tenth, the median and the slow
tenth of the simulated players) and the minutes they waited for energy.

Usage: progress_plot.py DATA.json OUT.png
DATA.json is what `autoplay --progress --plot` writes:
{"label": L, "players": P, "minutesPerDay": M, "daysToFinish": [p10, p50, p90],
 "days": [{"day": 1, "challengesWon": [p10, p50, p90], "blockedMeanMinutes": B, "blockedMaxMinutes": X, ...}, ...]}
"""

import json
import sys

import matplotlib

matplotlib.use("Agg")  # files only, no display
import matplotlib.pyplot as plt  # noqa: E402


def plot(data, out_path):
    days = data["days"]
    xs = [d["day"] for d in days]
    fig, (won, waited) = plt.subplots(2, 1, figsize=(10, 7), dpi=100, sharex=True,
                                      gridspec_kw={"height_ratios": [3, 2]})
    colours = plt.get_cmap("viridis")
    for k, name in enumerate(["p10 (the slow tenth)", "p50", "p90 (the quick tenth)"]):
        won.plot(xs, [d["challengesWon"][k] for d in days], linewidth=2, color=colours(0.15 + 0.35 * k),
                 label=name)
    won.set_ylim(0, 26)
    won.set_ylabel("challenges won")
    finish = data["daysToFinish"]
    won.set_title("%d players, %d min a day: ladder finished in %s / %s / %s days (p10 / p50 / p90)"
                  % (data["players"], data["minutesPerDay"],
                     *[str(d) if d <= data["maxDays"] else ">%d" % data["maxDays"] for d in finish]))
    won.grid(True, alpha=0.3)
    won.legend(loc="lower right")
    waited.bar(xs, [d["blockedMeanMinutes"] for d in days], color=colours(0.6), label="mean")
    waited.plot(xs, [d["blockedMaxMinutes"] for d in days], color=colours(0.9), marker=".", label="most")
    waited.axhline(3, color="grey", linestyle="--", linewidth=1)
    waited.set_ylabel("minutes waited for energy")
    waited.set_xlabel("day")
    waited.grid(True, alpha=0.3)
    waited.legend(loc="upper right")
    fig.suptitle(data["label"], fontsize=9)
    fig.tight_layout()
    fig.savefig(out_path)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: progress_plot.py DATA.json OUT.png\n")
        return 2
    try:
        with open(argv[1], encoding="utf-8") as f:
            data = json.load(f)
        plot(data, argv[2])
    except (OSError, ValueError, KeyError, IndexError) as e:
        sys.stderr.write("progress_plot.py: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
