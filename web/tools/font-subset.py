#!/usr/bin/python3
"""Cuts the UI's fonts down to the characters the game's texts can show.

    font-subset.py --sources DIR... --primary IN OUT --fallback IN OUT

The characters: printable ASCII (every label and number the game writes),
U+FFFD (what malformed UTF-8 becomes), and any other character that appears
in the game's C++ sources, so a new screen's text keeps its glyphs without
anyone editing a list. The primary face keeps all of those it has; the
fallback keeps only the ones the primary lacks. Hinting, glyph names and
layout features other than kerning go: stb_truetype reads none of them.
"""
import argparse
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def source_chars(dirs):
    chars = set(range(0x20, 0x7F)) | {0xFFFD}
    for d in dirs:
        for path in pathlib.Path(d).rglob("*"):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            chars.update(ord(c) for c in text if ord(c) > 0x7E and c != "\ufffd")
    return chars


def cut(src, dst, unicodes):
    options = subset.Options()
    options.layout_features = ["kern"]
    options.hinting = False
    options.glyph_names = False
    options.name_IDs = [1, 2]  # family and style: enough to tell the face
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]  # a font editor's timestamps
    font = TTFont(src)
    sub = subset.Subsetter(options)
    sub.populate(unicodes=sorted(unicodes))
    sub.subset(font)
    font.save(dst)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sources", nargs="+", required=True)
    ap.add_argument("--primary", nargs=2, required=True, metavar=("IN", "OUT"))
    ap.add_argument("--fallback", nargs=2, required=True, metavar=("IN", "OUT"))
    a = ap.parse_args()
    wanted = source_chars(a.sources)
    primary = set(TTFont(a.primary[0]).getBestCmap())
    cut(a.primary[0], a.primary[1], wanted & primary)
    rest = wanted - primary
    fallback = set(TTFont(a.fallback[0]).getBestCmap())
    missing = rest - fallback
    if missing:
        shown = ", ".join(f"U+{c:04X}" for c in sorted(missing)[:8])
        print(f"font-subset: no face has {shown}; those characters stay blank", file=sys.stderr)
    cut(a.fallback[0], a.fallback[1], rest & fallback)


if __name__ == "__main__":
    main()
