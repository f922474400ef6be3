#!/usr/bin/env python3
"""Random play: writes a replay of seeded random input for vornix --replay.

Taps, drags, two-finger touches, the back key, trips to the background and back, the odd touch
outside the window or lifted without being put down, and now and then a flood of touches in one
frame. The same seed always gives the same file.

Usage: tools/monkey.py SEED FRAMES [WIDTHxHEIGHT] > monkey.replay
"""
import random
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    seed, frames = int(sys.argv[1]), int(sys.argv[2])
    width, height = (int(v) for v in (sys.argv[3] if len(sys.argv) > 3 else "512x768").split("x"))
    rng = random.Random(seed)
    out = [f"# frames {frames}", f"# monkey seed {seed}, window {width}x{height} points"]

    def point(spread=1.0):
        # Mostly inside the window; sometimes a little outside it.
        x = rng.uniform(-0.05, 1.05) if rng.random() < 0.05 else rng.random()
        y = rng.uniform(-0.05, 1.05) if rng.random() < 0.05 else rng.random()
        return round(x * width * spread, 1), round(y * height * spread, 1)

    def touch(frame, kind, finger, xy):
        out.append(f"{frame} {kind} {finger} {xy[0]} {xy[1]}")

    frame = 70  # after the loading screen's hand-over
    while frame < frames:
        roll = rng.random()
        if roll < 0.55:  # a tap
            xy = point()
            touch(frame, "down", 0, xy)
            frame += rng.randint(1, 12)
            touch(frame, "up", 0, xy)
        elif roll < 0.80:  # a drag
            xy = point()
            touch(frame, "down", 0, xy)
            for _ in range(rng.randint(2, 40)):
                frame += rng.randint(0, 3)
                xy = (round(xy[0] + rng.uniform(-25, 25), 1), round(xy[1] + rng.uniform(-25, 25), 1))
                touch(frame, "move", 0, xy)
            touch(frame, "up", 0, xy)
        elif roll < 0.86:  # two fingers at once
            a, b = point(), point()
            touch(frame, "down", 1, a)
            touch(frame, "down", 2, b)
            frame += rng.randint(1, 20)
            touch(frame, "move", 2, point())
            touch(frame, "up", 1, a)
            touch(frame, "up", 2, b)
        elif roll < 0.92:
            out.append(f"{frame} key back")
        elif roll < 0.95:  # to the background and back
            out.append(f"{frame} background")
            frame += rng.randint(1, 90)
            out.append(f"{frame} foreground")
        elif roll < 0.98:  # a lift or a move of a touch that never began
            touch(frame, rng.choice(["up", "move"]), rng.randint(3, 9), point())
        else:  # a flood: many fingers down and up within one frame
            fingers = rng.randint(10, 60)
            for f in range(fingers):
                touch(frame, "down", 10 + f, point())
            for f in range(fingers):
                touch(frame, "up", 10 + f, point())
        frame += rng.randint(1, 40)
    print("\n".join(out))


if __name__ == "__main__":
    main()
