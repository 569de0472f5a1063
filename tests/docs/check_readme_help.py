"""The README's options section is the game's --help text: fails when the two differ."""
import subprocess
import sys

# Usage: check_readme_help.py README [EMULATOR] CRICKET (an emulator runs the game of a cross build)
readme, cricket = sys.argv[1], sys.argv[2:]
text = open(readme, encoding="utf-8").read()
marker = "`build/bin/cricket --help` prints:\n\n```\n"
start = text.find(marker)
if start < 0:
    sys.exit("README.md: no block after \"`build/bin/cricket --help` prints:\"")
start += len(marker)
block = text[start:text.index("```", start)]
shown = subprocess.run([*cricket, "--help"], capture_output=True, text=True, check=True).stdout
if block.rstrip("\n") != shown.rstrip("\n"):
    sys.exit("README.md's options section differs from cricket --help:\n--- README\n%s\n--- --help\n%s"
             % (block, shown))
print("README.md shows cricket --help as it is")
