#!/usr/bin/env python3
"""Makes the demo's opening movie with the system's ffmpeg: three seconds of a moving test
picture with a rising tone, fading in and out, as an MPEG-1 file (the format most games ship
their openings in). Without ffmpeg the demo goes straight to its title.
Usage: make_movie.py OUT_DIR"""
import os
import shutil
import subprocess
import sys


def make_opening_movie(out_dir):
    if shutil.which("ffmpeg") is None:
        print("make_movie: no ffmpeg; the demo runs without its opening movie", file=sys.stderr)
        return False
    path = os.path.join(out_dir, "opening.mpg")
    cmd = [
        "ffmpeg", "-nostdin", "-v", "error", "-y",
        "-f", "lavfi", "-i", "testsrc2=size=400x300:rate=25",
        "-f", "lavfi", "-i", "sine=frequency=440:beep_factor=2:sample_rate=44100",
        "-t", "3",
        "-vf", "fade=in:0:12,fade=out:63:12",
        "-af", "afade=in:d=0.5,afade=out:st=2.5:d=0.5",
        "-c:v", "mpeg1video", "-q:v", "4", "-c:a", "mp2", "-b:a", "128k",
        "-f", "mpeg", path,
    ]
    ok = subprocess.run(cmd).returncode == 0
    if not ok:
        print("make_movie: ffmpeg could not write the opening movie", file=sys.stderr)
    return ok


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    sys.exit(0 if make_opening_movie(out) else 1)
