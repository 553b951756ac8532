"""Prints every TOML file named on the command line as one line of JSON, so that the native
template tests can read what a TOML parser makes of the manifests a render wrote."""
import json
import sys
import tomllib

for path in sys.argv[1:]:
    with open(path, "rb") as f:
        print(json.dumps(tomllib.load(f)))
