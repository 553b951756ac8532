#!/usr/bin/env python3
"""Regenerates every committed image from the SVG sources in this directory.

The logos are copied as they are; the application icons and the Svelte favicon are
rendered with rsvg-convert and re-encoded as plain 8-bit RGBA PNGs (only IHDR, IDAT and
IEND, so the bytes depend on the pixels alone); icon.ico and icon.icns wrap PNG payloads.
The normal build never runs this script: run it by hand after editing a source, then
commit the outputs.
"""
import os
import shutil
import struct
import subprocess
import sys
import zlib

ART = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(ART)
ASSETS = os.path.join(ROOT, "templates", "_assets_")
ICONS = os.path.join(ROOT, "templates", "_base_", "src-kodra", "icons")
VANILLA_ASSETS = os.path.join(ROOT, "templates", "template-vanilla", "src", "assets")

LOGOS = {
    "kodra.svg": ASSETS,
    "vite.svg": ASSETS,
    "vue.svg": ASSETS,
    "react.svg": ASSETS,
    "solid.svg": ASSETS,
    "preact.svg": ASSETS,
    "svelte.svg": ASSETS,
    "javascript.svg": VANILLA_ASSETS,
}

# Logos kept in web/ that belong to one template each.
WEB_LOGOS = {
    "typescript.svg": os.path.join(ROOT, "templates", "template-vanilla-ts", "src", "assets"),
    "angular.svg": os.path.join(ROOT, "templates", "template-angular", "src", "assets"),
}

ICON_PNGS = {
    "32x32.png": 32,
    "128x128.png": 128,
    "128x128@2x.png": 256,
    "icon.png": 512,
    "Square30x30Logo.png": 30,
    "Square44x44Logo.png": 44,
    "Square71x71Logo.png": 71,
    "Square89x89Logo.png": 89,
    "Square107x107Logo.png": 107,
    "Square142x142Logo.png": 142,
    "Square150x150Logo.png": 150,
    "Square284x284Logo.png": 284,
    "Square310x310Logo.png": 310,
    "StoreLogo.png": 50,
}
ICO_SIZES = (16, 32, 128, 256)
ICNS_SIZE = 512  # the ic09 entry holds a 512 by 512 PNG

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(png):
    if not png.startswith(PNG_SIGNATURE):
        sys.exit("not a PNG")
    at = len(PNG_SIGNATURE)
    while at < len(png):
        (length,) = struct.unpack(">I", png[at:at + 4])
        kind = png[at + 4:at + 8]
        yield kind, png[at + 8:at + 8 + length]
        at += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode_rgba(png):
    """Returns (width, height, rows of RGBA bytes) for an 8-bit, non-interlaced PNG."""
    header = None
    palette = b""
    alpha = b""
    data = b""
    for kind, body in chunks(png):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            alpha = body
        elif kind == b"IDAT":
            data += body
    width, height, depth, color, _, _, interlace = header
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(color)
    if depth != 8 or channels is None or interlace != 0:
        sys.exit("unsupported PNG layout: depth %d, colour type %d, interlace %d"
                 % (depth, color, interlace))
    raw = zlib.decompress(data)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + paeth(left, up, corner)) & 0xFF
        previous = line
        rgba = bytearray()
        for x in range(width):
            px = line[x * channels:(x + 1) * channels]
            if color == 6:
                rgba += px
            elif color == 2:
                rgba += px + b"\xff"
            elif color == 4:
                rgba += bytes((px[0], px[0], px[0], px[1]))
            elif color == 0:
                rgba += bytes((px[0], px[0], px[0], 255))
            else:
                i = px[0]
                rgba += palette[i * 3:i * 3 + 3] + bytes((alpha[i] if i < len(alpha) else 255,))
        rows.append(bytes(rgba))
    return width, height, rows


def encode_rgba(width, height, rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    raw = b"".join(b"\x00" + row for row in rows)
    return (PNG_SIGNATURE
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def render(source, size):
    png = subprocess.run(
        ["rsvg-convert", "--width", str(size), "--height", str(size), "--format", "png",
         os.path.join(ART, source)],
        check=True, stdout=subprocess.PIPE).stdout
    width, height, rows = decode_rgba(png)
    if (width, height) != (size, size):
        sys.exit("%s rendered as %dx%d, wanted %d square" % (source, width, height, size))
    return encode_rgba(width, height, rows)


def ico(pngs):
    """A Windows icon directory whose images are PNG streams (width 0 stands for 256)."""
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = len(header) + 16 * len(pngs)
    entries = b""
    for size, png in pngs:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    return header + entries + b"".join(png for _, png in pngs)


def icns(kind, png):
    entry = kind + struct.pack(">I", 8 + len(png)) + png
    return b"icns" + struct.pack(">I", 8 + len(entry)) + entry


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def main():
    for logo, target in LOGOS.items():
        os.makedirs(target, exist_ok=True)
        shutil.copyfile(os.path.join(ART, logo), os.path.join(target, logo))
    for logo, target in WEB_LOGOS.items():
        shutil.copyfile(os.path.join(ART, "web", logo), os.path.join(target, logo))
    write(os.path.join(ASSETS, "svelte.png"), render("svelte-favicon.svg", 128))

    for name, size in ICON_PNGS.items():
        write(os.path.join(ICONS, name), render("icon.svg", size))
    write(os.path.join(ICONS, "icon.ico"), ico([(s, render("icon.svg", s)) for s in ICO_SIZES]))
    write(os.path.join(ICONS, "icon.icns"), icns(b"ic09", render("icon.svg", ICNS_SIZE)))

    # The Rust and .NET templates' logos have a script of their own; one command does all.
    subprocess.run(["sh", os.path.join(ART, "native", "regenerate.sh")], check=True)


if __name__ == "__main__":
    main()
