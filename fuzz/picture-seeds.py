#!/usr/bin/python3
"""Makes the picture_import seeds in fuzz/corpus/picture_import: each kind
of file the decoders take apart differently, a few KB at most, so that the
fuzzer starts from every path rather than having to find it in the bytes.

PNGs and GIFs are written here (interlacing, every colour type, eXIf,
colour tables); JPEGs by cjpeg and jpegtran and Pillow, WebPs by cwebp and
img2webp, installed when missing (scripts/packages.sh FUZZ_SEED_PACKAGES).
A seed is a file made, cut short or with one field changed. Run again after
a decoder learns a new kind of file:
    fuzz/picture-seeds.py
"""

import io
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "fuzz", "corpus", "picture_import")
subprocess.run(["bash", "-c", 'source scripts/packages.sh && scripts/deps.sh "${FUZZ_SEED_PACKAGES[@]}"'],
               cwd=ROOT, check=True)

from PIL import Image  # noqa: E402  (installed just above when missing)


def picture(width, height):
    """Four colour bands, a clear corner: something that dithers and fits."""
    image = Image.new("RGBA", (width, height))
    for y in range(height):
        for x in range(width):
            colour = [(200, 30, 30), (30, 160, 40), (40, 60, 220), (240, 230, 40)][(x * 4) // width]
            alpha = 0 if x < width // 4 and y < height // 4 else 255
            image.putpixel((x, y), colour + (alpha,))
    return image


def save(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


# PNG ------------------------------------------------------------------------


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(width, height, colour_type, depth, pixels, interlaced=False, before=b"", idat_parts=1):
    """pixels(x, y) gives the samples of a pixel; rows are packed as depth says."""
    def row_bytes(xs, y):
        bits = []
        for x in xs:
            for sample in pixels(x, y):
                bits.append(sample)
        if depth == 16:
            return b"".join(struct.pack(">H", s) for s in bits)
        if depth == 8:
            return bytes(bits)
        packed, acc, n = bytearray(), 0, 0
        for s in bits:
            acc, n = acc << depth | s, n + depth
            if n == 8:
                packed.append(acc)
                acc, n = 0, 0
        if n:
            packed.append(acc << (8 - n))
        return bytes(packed)

    raw = bytearray()
    passes = ADAM7 if interlaced else [(0, 0, 1, 1)]
    for x0, y0, dx, dy in passes:
        xs = list(range(x0, width, dx))
        if not xs:
            continue
        for y in range(y0, height, dy):
            raw += b"\x00" + row_bytes(xs, y)
    data = zlib.compress(bytes(raw), 9)
    step = -(-len(data) // idat_parts)
    idats = b"".join(chunk(b"IDAT", data[i:i + step]) for i in range(0, len(data), step))
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 1 if interlaced else 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + before + idats + chunk(b"IEND", b"")


def exif(orientation, little=True):
    """A TIFF block with one entry, the orientation."""
    order = "<" if little else ">"
    return (b"II" if little else b"MM") + struct.pack(order + "HIH", 42, 8, 1) + \
        struct.pack(order + "HHIHH", 0x0112, 3, 1, orientation, 0) + struct.pack(order + "I", 0)


def pngs():
    pic = picture(12, 10).convert("RGBA")
    rgba = lambda x, y: pic.getpixel((x, y))
    grey = lambda x, y: (sum(pic.getpixel((x, y))[:3]) // 3,)
    # 3 x 3: some of the seven passes have no columns, or no rows.
    save("png-grey-interlaced", png(3, 3, 0, 8, grey, interlaced=True))
    save("png-grey-4bit", png(12, 10, 0, 4, lambda x, y: (grey(x, y)[0] >> 4,),
                              before=chunk(b"tRNS", struct.pack(">H", 3))))
    save("png-rgb-16bit-exif", png(12, 10, 2, 16, lambda x, y: tuple(c * 257 for c in rgba(x, y)[:3]),
                                   before=chunk(b"eXIf", exif(6, little=False))))
    save("png-grey-alpha-exif", png(12, 10, 4, 8, lambda x, y: grey(x, y) + (rgba(x, y)[3],),
                                    before=chunk(b"eXIf", exif(8))))
    save("png-rgba-interlaced-2idat", png(40, 36, 6, 8, lambda x, y: (x * 6, y * 7, 90, 255),
                                          interlaced=True, idat_parts=2))
    palette = [(0, 0, 0), (200, 30, 30), (30, 160, 40), (40, 60, 220)]
    index = lambda x, y: (palette.index(rgba(x, y)[:3]) if rgba(x, y)[:3] in palette else 0,)
    palette_chunks = chunk(b"PLTE", b"".join(bytes(c) for c in palette)) + chunk(b"tRNS", b"\x00\x80")
    save("png-palette-2bit-trns", png(12, 10, 3, 2, index, before=palette_chunks))
    # Three pixels whose data inflates to many more rows than they have.
    bomb = zlib.compress(b"\x00\x00\x00\x00" * 4000, 9)
    header = struct.pack(">IIBBBBB", 3, 1, 8, 0, 0, 0, 0)
    save("png-too-much-data", b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", bomb) +
         chunk(b"IEND", b""))
    # The same with a second header after the data, which must not count.
    late = struct.pack(">IIBBBBB", 4000, 4000, 8, 6, 0, 0, 0)
    save("png-late-header", b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", bomb) +
         chunk(b"IHDR", late) + chunk(b"IEND", b""))
    whole = png(12, 10, 6, 8, rgba)
    save("png-cut-short", whole[:len(whole) - 30])
    # The image data whole, the end chunk cut; and image data of no bytes.
    save("png-end-cut-short", whole[:len(whole) - 6])
    save("png-empty-data", whole[:33] + chunk(b"IDAT", b"") + chunk(b"IEND", b""))


# GIF ------------------------------------------------------------------------


def gif(width, height, indices, table=None, local=None, control=None, frame=None):
    """A GIF of one frame. Its LZW codes are each one pixel, the table
    cleared after every two so that each code stays three bits."""
    def colours(entries):  # 2 ** (size + 1) entries, size in the flags
        size = max(len(entries).bit_length() - 2, 0)
        return size, b"".join(bytes(c) for c in entries) + b"\x00" * 3 * (2 ** (size + 1) - len(entries))
    out = b"GIF89a" + struct.pack("<HH", width, height)
    if table:
        size, packed = colours(table)
        out += bytes([0x80 | size, 0, 0]) + packed
    else:
        out += b"\x00\x00\x00"
    if control is not None:
        out += b"\x21\xf9" + bytes([len(control)]) + control + b"\x00"
    left, top, w, h = frame or (0, 0, width, height)
    out += b"\x2c" + struct.pack("<HHHH", left, top, w, h)
    if local:
        size, packed = colours(local)
        out += bytes([0x80 | size]) + packed
    else:
        out += b"\x00"
    codes = []
    for k, index in enumerate(indices):
        if k % 2 == 0:
            codes.append(4)  # clear
        codes.append(index)
    codes.append(5)  # end
    bits = 0
    for k, code in enumerate(codes):
        bits |= code << (3 * k)
    data = bits.to_bytes((3 * len(codes) + 7) // 8, "little")
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    return out + b"\x02" + blocks + b"\x00" + b";"


def gifs():
    four = [(200, 30, 30), (30, 160, 40), (40, 60, 220), (240, 230, 40)]
    pixels = [(x + y) % 4 for y in range(6) for x in range(8)]
    # The colours in the frame's own table; index 2 transparent.
    save("gif-local-table", gif(8, 6, pixels, local=four, control=b"\x01\x00\x00\x02"))
    save("gif-no-table", gif(8, 6, pixels))
    # Indices up to 3 in a table of two colours.
    save("gif-index-past-table", gif(8, 6, pixels, table=four[:2]))
    # A control block too short to hold the transparent index.
    save("gif-short-control", gif(8, 6, pixels, table=four, control=b"\x01\x00"))
    # A frame reaching past the screen, and one with no columns.
    save("gif-frame-past-screen", gif(8, 6, pixels, table=four, frame=(4, 3, 8, 6),
                                      control=b"\x00\x00\x00\x00"))
    save("gif-empty-frame", gif(8, 6, [], table=four, frame=(0, 0, 0, 6)))
    save("gif-flat-frame", gif(8, 6, [], table=four, frame=(0, 0, 8, 0)))
    whole = gif(8, 6, pixels, table=four)
    save("gif-cut-short", whole[:len(whole) - 8])
    # A comment of two blocks before the frame; no frame at all.
    comment = b"\x21\xfe\x03abc\x02de\x00"
    save("gif-comment", whole[:25] + comment + whole[25:])
    save("gif-no-frame", whole[:25] + b";")
    save("gif-huge", gif(20000, 6, pixels, table=four, frame=(0, 0, 8, 6)))


# JPEG -----------------------------------------------------------------------


def run(*command, stdin=None):
    return subprocess.run(command, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          check=True).stdout


def segments(jpeg):
    """The markers of a JPEG up to its first scan, and what follows."""
    at, found = 2, []
    while jpeg[at + 1] != 0xDA:
        length = struct.unpack(">H", jpeg[at + 2:at + 4])[0]
        found.append((jpeg[at + 1], at))
        at += 2 + length
    return found, at


def with_field(jpeg, marker, offset, value):
    """The JPEG with bytes of the first segment of the marker replaced."""
    for kind, at in segments(jpeg)[0]:
        if kind == marker:
            return jpeg[:at + offset] + value + jpeg[at + offset + len(value):]
    raise SystemExit(f"no marker {marker:#x}")


def without(jpeg, marker):
    for kind, at in segments(jpeg)[0]:
        if kind == marker:
            length = struct.unpack(">H", jpeg[at + 2:at + 4])[0]
            return jpeg[:at] + jpeg[at + 2 + length:]
    raise SystemExit(f"no marker {marker:#x}")


def many_scans(count):
    """One grey 8 x 8 block of mid grey, progressive, in count scans: the
    DC and then AC coefficients one at a time, each from bit 13 down, every
    scan coded by the same one-symbol tables."""
    sof = struct.pack(">BHHBBBB", 8, 8, 8, 1, 1, 0x11, 0)
    dqt = b"\x00" + bytes([1] * 64)
    one_symbol = lambda table: bytes([table]) + bytes([1] + [0] * 15) + b"\x00"
    body = b"\xff\xd8" + b"\xff\xdb" + struct.pack(">H", 2 + len(dqt)) + dqt
    body += b"\xff\xc2" + struct.pack(">H", 2 + len(sof)) + sof
    dht = one_symbol(0x00) + one_symbol(0x10)
    body += b"\xff\xc4" + struct.pack(">H", 2 + len(dht)) + dht
    scans = []
    for k in range(64):
        scans.append((k, 13, 0))
        scans += [(k, al, al + 1) for al in range(12, -1, -1)]
    for k, al, ah in scans[:count]:
        sos = struct.pack(">BBBBBB", 1, 1, 0x00, k, k, ah << 4 | al)
        # The one symbol's code, 0, then ones to the byte's end; a DC
        # refinement's one bit, 0, likewise.
        body += b"\xff\xda" + struct.pack(">H", 2 + len(sos)) + sos + b"\x7f"
    return body + b"\xff\xd9"


def jpegs(folder):
    pic = picture(40, 36).convert("RGB")
    ppm = os.path.join(folder, "in.ppm")
    pic.save(ppm)
    save("jpeg-progressive", run("cjpeg", "-quality", "60", "-progressive", ppm))
    save("jpeg-grey", run("cjpeg", "-quality", "60", "-grayscale", ppm))
    baseline = run("cjpeg", "-quality", "60", ppm)
    save("jpeg-cut-short", baseline[:len(baseline) // 2])
    save("jpeg-arithmetic-restarts", run("jpegtran", "-arithmetic", "-restart", "1", stdin=baseline))
    # SOF0's height and width, far past what import takes.
    save("jpeg-huge", with_field(baseline, 0xC0, 5, struct.pack(">HH", 40000, 50000)))
    small = picture(12, 10).convert("RGB")
    for orientation in [6, 3]:
        data = Image.Exif()
        data[0x0112] = orientation
        out = io.BytesIO()
        small.save(out, "JPEG", quality=50, exif=data.tobytes())
        save(f"jpeg-exif-{orientation}", out.getvalue())
    out = io.BytesIO()
    small.convert("CMYK").save(out, "JPEG", quality=50)
    adobe = out.getvalue()
    save("jpeg-cmyk-adobe", adobe)
    # The Adobe marker's transform (its last byte) 2: YCCK.
    length = struct.unpack(">H", adobe[[at for kind, at in segments(adobe)[0] if kind == 0xEE][0] + 2:][:2])[0]
    save("jpeg-ycck", with_field(adobe, 0xEE, 2 + length - 1, b"\x02"))
    save("jpeg-cmyk-plain", without(adobe, 0xEE))
    save("jpeg-many-scans", many_scans(520))


# WebP -----------------------------------------------------------------------


def bad_alpha(webp):
    at = webp.index(b"ALPH") + 8
    return webp[:at] + bytes([webp[at] | 3]) + webp[at + 1:]


def webps(folder):
    pic = picture(12, 10)
    frames = []
    for k, colour in enumerate([(200, 30, 30, 255), (30, 160, 40, 128)]):
        path = os.path.join(folder, f"frame{k}.png")
        (pic if k == 0 else Image.new("RGBA", (12, 10), colour)).save(path)
        frames.append(path)
    out = os.path.join(folder, "out.webp")
    run("cwebp", "-quiet", "-q", "50", "-alpha_q", "50", frames[0], "-o", out)
    alpha = open(out, "rb").read()
    save("webp-alpha", alpha)
    save("webp-alpha-cut-short", alpha[:len(alpha) * 2 // 3])
    # The alpha's compression method (its first byte's low bits) one that
    # does not exist: the colours decode, the alpha does not.
    save("webp-alpha-broken", bad_alpha(alpha))
    run("cwebp", "-quiet", "-q", "50", "-noalpha", frames[0], "-o", out)
    lossy = open(out, "rb").read()
    # Past the frame's header, into its partitions.
    save("webp-lossy-cut-short", lossy[:len(lossy) - 40])
    # The partitions' bytes overwritten, and too few of them for what the
    # frame's header says.
    save("webp-lossy-broken", lossy[:40] + b"\xff" * (len(lossy) - 40))
    # The frame's start code wrong; a file that ends inside the frame's header.
    save("webp-lossy-bad-start", lossy[:23] + b"\x00" + lossy[24:])
    save("webp-header-only", lossy[:24])
    run("img2webp", "-q", "50", "-lossy", frames[0], "-lossless", "-d", "50", frames[1], "-o", out)
    animated = open(out, "rb").read()
    save("webp-animated", animated)
    save("webp-animated-cut-short", animated[:len(animated) - 20])
    save("webp-animated-broken", bad_alpha(animated))
    # VP8X's canvas (24-bit width and height less one) far past import's.
    save("webp-animated-huge", animated[:24] + struct.pack("<I", 19999)[:3] * 2 + animated[30:])


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        pngs()
        gifs()
        jpegs(folder)
        webps(folder)
    large = [name for name in os.listdir(OUT) if os.path.getsize(os.path.join(OUT, name)) > 8192]
    if large:
        sys.exit(f"seeds past the fuzzers' 8192 bytes: {large}")


main()
