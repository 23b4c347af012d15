#!/usr/bin/env python3
# Lists every character beyond ASCII in the engine's sources (its messages, questions and button
# labels are the only such text) into one UTF-8 file beside the browser build, which `vtpack web`
# reads so that a site's cut-down fonts keep the engine's own texts.
#   engine_texts.py SRC_DIR OUTPUT
import pathlib
import sys

src, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
chars = set()
for path in sorted(src.rglob("*.cpp")) + sorted(src.rglob("*.h")):
    chars.update(c for c in path.read_text(encoding="utf-8") if ord(c) > 0x7E)
output.parent.mkdir(parents=True, exist_ok=True)
text = "".join(sorted(chars)) + "\n"
if not output.exists() or output.read_text(encoding="utf-8") != text:
    output.write_text(text, encoding="utf-8")
