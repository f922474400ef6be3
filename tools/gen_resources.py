#!/usr/bin/python3
# Builds every image and sound the game loads into resources/, plus the review contact sheet.
# Deterministic: fixed seeds, no timestamps, so a second run reproduces the same bytes.
import argparse
import multiprocessing as mp
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from resgen import (audio, backgrounds, companions, fx, pilots, sheet, ships, ui_parts,  # noqa: E402
                    ui_screens)
from resgen.common import save  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Independent drawing jobs; the slow full-screen panels run one per job so they spread over cores.
JOBS = [("ships", None), ("fx", None), ("companions", None), ("pilots", None), ("backgrounds", None),
        ("ui_parts", None)] + [("ui_screens", n) for n in ui_screens.BUILDERS]
MODULES = {"ships": ships, "fx": fx, "companions": companions, "pilots": pilots, "backgrounds": backgrounds,
           "ui_parts": ui_parts, "ui_screens": ui_screens}


def run_job(job):
    mod, only = job
    m = MODULES[mod]
    imgs = m.generate(only) if only else m.generate()
    return {n: im.copy() for n, im in imgs.items()}


def run_audio(out_dir):
    audio.generate(out_dir)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", default=os.path.join(ROOT, "resources"), help="resource directory to write")
    ap.add_argument("--sheet", default=os.path.join(ROOT, "tools", "out", "contact_sheet.png"))
    ap.add_argument("--no-sound", action="store_true", help="skip the music and effects")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    args = ap.parse_args()

    t0 = time.time()
    ctx = mp.get_context("fork")
    images = {}
    with ctx.Pool(args.jobs) as pool:
        snd = None if args.no_sound else pool.apply_async(run_audio, (args.out,))
        for part in pool.imap_unordered(run_job, JOBS):
            dup = set(part) & set(images)
            if dup:
                raise SystemExit(f"two jobs drew {sorted(dup)}")
            images.update(part)
        if snd:
            snd.get()
    for name, img in sorted(images.items()):
        save(img, os.path.join(args.out, name))
    save(sheet.build(images), args.sheet)
    print(f"{len(images)} images, sounds {'skipped' if args.no_sound else 'written'}, "
          f"{time.time() - t0:.0f} s", file=sys.stderr)


if __name__ == "__main__":
    main()
