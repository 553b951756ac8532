"""Parses every TOML or XML file named on the command line and names each one that fails;
exits 1 when any did. The native template tests hand it the files a render wrote."""
import sys
import tomllib
import xml.etree.ElementTree as ElementTree

failed = 0
for path in sys.argv[1:]:
    try:
        if path.endswith(".toml"):
            with open(path, "rb") as f:
                tomllib.load(f)
        else:
            ElementTree.parse(path)
    except Exception as error:
        print(path + ": " + str(error))
        failed = 1
sys.exit(failed)
