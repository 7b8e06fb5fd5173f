#!/bin/sh
# Makes res/tarvex.ico from the drawing in res/icon/draw_icon.py. The .ico is
# kept in the repository, so the build itself needs neither this script nor
# Python. Pass a folder as the first argument to also get PNG previews.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
python3 "$here/icon/draw_icon.py" "$here/tarvex.ico" "$@"
echo "written: $here/tarvex.ico"
