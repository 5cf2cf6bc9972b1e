#!/usr/bin/env python3
"""Records the runs a fresh game server is seeded with: server/seed/runs.jsonl.

The bot plays headless matches on fresh profiles (with the kit a match asks for), at every
stage asked for, several seeds each, against a stand-in that falls in its fourth round as the
server's own sparring partner does. Each kept line is the player's own record of the run, as
the upload would have sent it. A run is kept only when its record says what the run's result
line says (won or lost), at the stage it was played at.

    tools/seed/record_runs.py [--build build] [--stages 1-50] [--per-stage 3] [--out FILE]

Run it on purpose, when the game's records change; the build never runs it.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def stand_in(stage):
    # The server's sparring partner: 90 hit points, down to nothing over four rounds.
    end = 60.0 + 6.0 * stage
    hp = 90
    fd = [{"t": 0, "hp": hp, "rid": 0, "km": 0}, {"t": end * 0.25, "hp": hp, "rid": 1, "km": 0},
          {"t": end * 0.5, "hp": hp * 2 // 3, "rid": 2, "km": 0}, {"t": end * 0.75, "hp": hp // 3, "rid": 3, "km": 0},
          {"t": end, "hp": 0, "rid": 3, "km": 0}]
    return {"matchStage": stage, "nickname": "Stand-in", "fd": fd}


def play(game, work, stage, seed):
    profile = os.path.join(work, "profile-%d-%d" % (stage, seed))
    os.makedirs(profile)
    opponent = os.path.join(work, "stand-in-%d.json" % stage)
    with open(opponent, "w") as f:
        json.dump(stand_in(stage), f)
    record = os.path.join(work, "record-%d-%d.json" % (stage, seed))
    env = dict(os.environ, RINGFALL_DATA_DIR=profile)
    done = subprocess.run([game, "--headless", "--autoplay", "--mode", "match", "--opponent", opponent, "--grant-kit",
                           "--record-match", record, "--seed", str(seed), "--quiet"],
                          env=env, capture_output=True, text=True)
    if done.returncode != 0:
        return None, "exit %d: %s" % (done.returncode, done.stderr.strip().splitlines()[-1:] or "")
    line = json.loads(done.stdout.strip().splitlines()[-1])
    with open(record) as f:
        text = f.read().strip()
    run = json.loads(text)
    if run.get("matchStage") != stage or line.get("stage") != stage:
        return None, "played at another stage"
    if bool(run.get("isVictory")) != (line.get("result") == "win"):
        return None, "its record says %s, the run %s" % (run.get("isVictory"), line.get("result"))
    return json.dumps(run, separators=(",", ":"), ensure_ascii=False), line.get("result")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--stages", default="1-50")
    ap.add_argument("--per-stage", type=int, default=3)
    ap.add_argument("--out", default=os.path.join(ROOT, "server", "seed", "runs.jsonl"))
    args = ap.parse_args()
    game = os.path.join(args.build, "ringfall")
    if not os.access(game, os.X_OK):
        sys.exit("record_runs: no game at %s (build the ringfall target first)" % game)
    first, _, last = args.stages.partition("-")
    stages = range(int(first), int(last or first) + 1)
    lines = []
    with tempfile.TemporaryDirectory() as work:
        for stage in stages:
            results = []
            for i in range(1, args.per_stage + 1):
                text, said = play(game, work, stage, stage * 100 + i)
                if text is None:
                    print("record_runs: stage %d seed %d dropped: %s" % (stage, stage * 100 + i, said), file=sys.stderr)
                    continue
                lines.append(text)
                results.append(said)
            print("record_runs: stage %d: %s" % (stage, " ".join(results) or "nothing kept"), file=sys.stderr)
    with open(args.out + ".tmp", "w") as f:
        f.write("".join(line + "\n" for line in lines))
    os.replace(args.out + ".tmp", args.out)
    print("record_runs: wrote %d runs, %d bytes, to %s" % (len(lines), os.path.getsize(args.out), args.out),
          file=sys.stderr)


if __name__ == "__main__":
    main()
