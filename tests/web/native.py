"""What the native program shows for the same run: its headless snapshots,
exit code and output, and the pictures the tests compare the page with."""
import os
import re
import struct
import subprocess
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The default palette, as the machine's settings page gives it.
PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]

TEXT_COLUMNS, TEXT_ROWS = 80, 25


class Run:
    def __init__(self, code, stdout, stderr, folder):
        self.code = code
        self.stdout = stdout
        self.stderr = stderr
        self.folder = folder

    def screen(self, number):
        return read_palette_png(os.path.join(self.folder, f"screen-{number:04d}.png"))

    def text_lines(self):
        """The text screen at the end: text.txt, or, with the graphics screen
        still up, the console output the page's text screen shows instead."""
        path = os.path.join(self.folder, "text.txt")
        if os.path.exists(path):
            with open(path, encoding="latin-1") as f:
                lines = f.read().split("\n")[:TEXT_ROWS]
        else:
            lines = self.stdout.split("\n")
        lines = (lines + [""] * TEXT_ROWS)[:TEXT_ROWS]
        return [line.rstrip(" ") for line in lines]


def run_native(scfview, folder, sprite=None, env=None):
    """scfview headless in folder, with sprite (bytes, or None: no test.SCF)."""
    snapshots = os.path.join(folder, "snapshots")
    os.makedirs(snapshots, exist_ok=True)
    if sprite is not None:
        with open(os.path.join(folder, "test.SCF"), "wb") as f:
            f.write(sprite)
    environment = {k: v for k, v in os.environ.items() if not k.startswith("SCFVIEW_")}
    environment.update({"SCFVIEW_DISPLAY": "headless", "SCFVIEW_SNAPSHOT": snapshots})
    environment.update(env or {})
    done = subprocess.run([scfview], cwd=folder, env=environment, capture_output=True,
                          timeout=60, stdin=subprocess.DEVNULL)
    return Run(done.returncode, done.stdout.decode("latin-1"), done.stderr.decode("latin-1"),
               snapshots)


def read_png(path, kinds):
    """(width, height, channels, unfiltered bytes) of an 8-bit PNG whose
    colour type is one of kinds (2 RGB, 3 palette, 6 RGBA)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    position, compressed = 8, b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour_type in kinds, f"{path}: colour type {colour_type}"
        elif kind == b"IDAT":
            compressed += body
        position += 12 + length
    channels = {2: 3, 3: 1, 6: 4}[colour_type]
    raw = zlib.decompress(compressed)
    stride = width * channels
    pixels = bytearray()
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + guess) & 255
        pixels += line
        previous = line
    return width, height, channels, bytes(pixels)


def read_palette_png(path):
    """(width, height, colour numbers) of an 8-bit palette PNG."""
    width, height, _, pixels = read_png(path, (3,))
    return width, height, pixels


def png_palette(data):
    """The PLTE chunk's colours of PNG bytes, as 0xRRGGBB."""
    position = 8
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        if kind == b"PLTE":
            body = data[position + 8:position + 8 + length]
            return [(body[i] << 16) | (body[i + 1] << 8) | body[i + 2] for i in range(0, length, 3)]
        position += 12 + length
    return None


def font_rows():
    """The machine's 8 x 8 font from its source: code -> eight row bytes."""
    with open(os.path.join(ROOT, "src", "platform", "core", "Font8x8.cpp")) as f:
        source = f.read()
    rows = re.findall(r'"([#.]{8})"', source[source.index("kGlyphs["):])
    glyphs = {}
    for index in range(len(rows) // 8):
        glyphs[32 + index] = [int(row.replace("#", "1").replace(".", "0"), 2)
                              for row in rows[index * 8:index * 8 + 8]]
    return glyphs


def text_picture(lines, foreground=7, background=0):
    """(width, height, colour numbers) of the 80 x 25 text screen drawn in the font."""
    glyphs = font_rows()
    width, height = TEXT_COLUMNS * 8, TEXT_ROWS * 8
    pixels = bytearray([background]) * (width * height)
    for row, line in enumerate(lines[:TEXT_ROWS]):
        for column, character in enumerate(line[:TEXT_COLUMNS]):
            glyph = glyphs.get(ord(character), [0] * 8)
            for y in range(8):
                for x in range(8):
                    if glyph[y] & (0x80 >> x):
                        pixels[(row * 8 + y) * width + column * 8 + x] = foreground
    return width, height, bytes(pixels)


def temporary_folder():
    return tempfile.TemporaryDirectory(prefix="scfview-web-")
