#!/usr/bin/python3
# Builds every image and sound the game loads into resources/, the manifest that lists them
# (resources/manifest.json) and the application icon installed for the desktop (packaging/icons)
# and by the web page (src/web/page/icons).
# The review contact sheet is not committed: --sheet FILE writes it, --sheet-only draws it from the
# images already in resources/ (the build's `contact_sheet` target puts it in the build tree).
# Deterministic: fixed seeds, no timestamps, so a second run reproduces the same bytes.
import argparse
import json
import multiprocessing as mp
import os
import sys
import time

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from resgen import (audio, backgrounds, companions, fx, icons, pilots, sheet, ships,  # noqa: E402
                    ui_parts, ui_screens)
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


def write_manifest(images, path):
    """Every resource by name: images with their pixel size and whether no pixel lets anything
    show through (the renderer draws those without blending), then sounds as music or effect."""
    entries = []
    for name, img in sorted(images.items()):
        opaque = img.mode == "RGB" or (img.mode == "RGBA" and img.getchannel("A").getextrema()[0] == 255)
        entries.append({"name": name, "width": img.width, "height": img.height, "opaque": opaque})
    sounds = [{"name": n, "music": True} for n in audio.MUSIC] + \
             [{"name": n, "music": False} for n in audio.EFFECTS]
    def rows(items):  # one resource a line, so a change shows as that line in a diff
        return ",\n".join("  " + json.dumps(i) for i in items)
    with open(path, "w", encoding="utf-8") as f:
        f.write('{"images": [\n' + rows(entries) + '\n],\n"sounds": [\n' + rows(sounds) + "\n]}\n")


def load_images(res_dir):
    """The images the manifest lists, as the game would load them."""
    with open(os.path.join(res_dir, "manifest.json"), encoding="utf-8") as f:
        names = [e["name"] for e in json.load(f)["images"]]
    images = {}
    for n in names:
        with Image.open(os.path.join(res_dir, n)) as im:
            images[n] = im.convert("RGBA")
    return images


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", default=os.path.join(ROOT, "resources"), help="resource directory to write")
    ap.add_argument("--sheet", metavar="FILE", help="also write the review contact sheet to FILE")
    ap.add_argument("--sheet-only", action="store_true",
                    help="only draw the contact sheet (to --sheet) from the images in --out")
    ap.add_argument("--no-sound", action="store_true", help="skip the music and effects")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    ap.add_argument("--icons", default=os.path.join(ROOT, "packaging", "icons"),
                    help="where the application icon's PNGs and SVG go")
    ap.add_argument("--web-icons", default=os.path.join(ROOT, "src", "web", "page", "icons"),
                    help="where the web page's home-screen icons go")
    ap.add_argument("--icons-only", action="store_true", help="draw the application icon alone")
    args = ap.parse_args()

    t0 = time.time()
    if args.sheet_only:
        if not args.sheet:
            ap.error("--sheet-only needs --sheet FILE")
        images = load_images(args.out)
        save(sheet.build(images), args.sheet)
        print(f"contact sheet of {len(images)} images: {args.sheet}", file=sys.stderr)
        return
    icons.write(args.icons)
    icons.write_web(args.web_icons)
    if args.icons_only:
        print(f"icons written, {time.time() - t0:.0f} s", file=sys.stderr)
        return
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
    write_manifest(images, os.path.join(args.out, "manifest.json"))
    if args.sheet:
        save(sheet.build(images), args.sheet)
    print(f"{len(images)} images, sounds {'skipped' if args.no_sound else 'written'}, "
          f"{time.time() - t0:.0f} s", file=sys.stderr)


if __name__ == "__main__":
    main()
