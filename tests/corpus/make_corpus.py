#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes a corpus of real-world and broken JPEG files with Debian's tools
(cjpeg, djpeg and jpegtran of libjpeg-turbo-progs, ImageMagick's convert,
exiftool) and a manifest of what each file should give, as predicted by the
marker rule (a file of more than 4 bytes that begins FF D8 and ends FF D9) and
by libjpeg's djpeg.

usage: make_corpus.py OUTDIR

OUTDIR/files/ receives the corpus, OUTDIR/manifest.tsv one line per file:
name, marker rule (1 passes, 0 fails), djpeg's verdict (ok, warn, fail, or
huge when the header claims more than HUGE_PIXELS and djpeg is not run),
stored width and height from the frame header (0 when none is readable), the
EXIF orientation exiftool reads (1 when none), and what the file is.
Exits 77 when a tool is missing. Deterministic: the same tools give the same
files.
"""
import os
import random
import shutil
import struct
import subprocess
import sys

HUGE_PIXELS = 100_000_000  # djpeg would write gigabytes for such a header
TOOLS = ["cjpeg", "djpeg", "jpegtran", "convert", "exiftool"]
ICC_DIR = "/usr/share/color/icc/ghostscript"  # libgs-common

out = os.path.abspath(sys.argv[1])
files = os.path.join(out, "files")
work = os.path.join(out, "work")
for tool in TOOLS:
    if shutil.which(tool) is None:
        print(f"{tool} is not installed: no corpus", file=sys.stderr)
        sys.exit(77)
shutil.rmtree(out, ignore_errors=True)
os.makedirs(files)
os.makedirs(work)

notes = {}


def run(*cmd, stdin=None):
    return subprocess.run(cmd, check=True, stdin=stdin, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE).stdout


def w(path):
    return os.path.join(work, path)


def put(name, data, note):
    with open(os.path.join(files, name), "wb") as f:
        f.write(data)
    notes[name] = note


def read(path):
    with open(path, "rb") as f:
        return f.read()


def cjpeg(src, *args):
    return run("cjpeg", *args, src)


# ------------------------------------------------------------------ sources
run("convert", "-seed", "7", "-size", "320x240", "plasma:fractal", "-depth", "8", w("src.ppm"))
run("convert", "-seed", "8", "-size", "257x131", "plasma:fractal", "-depth", "8", w("odd.ppm"))
run("convert", "-size", "1x1", "xc:#336699", "-depth", "8", w("one.ppm"))
run("convert", w("src.ppm"), "-colorspace", "Gray", "-depth", "8", w("src.pgm"))
src = w("src.ppm")

# ------------------------------------------------------------------ encodings
base = cjpeg(src, "-quality", "90")
put("baseline.jpg", base, "baseline 4:2:0, quality 90")
put("baseline-q100.jpg", cjpeg(src, "-quality", "100"), "baseline, quality 100")
put("baseline-q5.jpg", cjpeg(src, "-quality", "5"), "baseline, quality 5")
put("optimized.jpg", cjpeg(src, "-optimize"), "optimised Huffman tables")
put("dct-float.jpg", cjpeg(src, "-dct", "float", "-smooth", "20"), "float DCT, smoothing")
prog = cjpeg(src, "-progressive")
put("progressive.jpg", prog, "progressive")
put("grey.jpg", cjpeg(w("src.pgm")), "greyscale from a grey source")
put("grey-from-colour.jpg", cjpeg(src, "-grayscale"), "greyscale")
put("grey-progressive.jpg", cjpeg(src, "-grayscale", "-progressive"), "greyscale progressive")
for s in ["1x1", "2x1", "1x2", "2x2", "4x1", "1x4", "4x2", "2x4", "3x1", "3x2"]:
    put(f"sampling-{s}.jpg", cjpeg(src, "-sample", s), f"luma sampling {s}")
put("sampling-2x2-odd-size.jpg", cjpeg(w("odd.ppm"), "-sample", "2x2"), "257x131, 4:2:0")
put("sampling-chroma-2x2.jpg", cjpeg(src, "-sample", "1x1,2x2,1x1"), "chroma sampled above luma")
put("one-pixel.jpg", cjpeg(w("one.ppm")), "1x1 picture")
put("restart-1-row.jpg", cjpeg(src, "-restart", "1"), "restart marker every MCU row")
put("restart-3-blocks.jpg", cjpeg(src, "-restart", "3B"), "restart marker every 3 MCUs")
put("restart-progressive.jpg", cjpeg(src, "-restart", "1", "-progressive"), "progressive with restarts")
arith = cjpeg(src, "-arithmetic")
put("arithmetic.jpg", arith, "arithmetic coding")
put("arithmetic-progressive.jpg", cjpeg(src, "-arithmetic", "-progressive"), "arithmetic progressive")
put("arithmetic-grey.jpg", cjpeg(src, "-arithmetic", "-grayscale"), "arithmetic greyscale")
put("arithmetic-restart.jpg", cjpeg(src, "-arithmetic", "-restart", "2"), "arithmetic with restarts")
with open(w("base.jpg"), "wb") as f:
    f.write(base)
put("transcoded-progressive.jpg", run("jpegtran", "-progressive", w("base.jpg")), "jpegtran to progressive")
put("transcoded-arithmetic.jpg", run("jpegtran", "-arithmetic", w("base.jpg")), "jpegtran to arithmetic")
put("transcoded-rotated.jpg", run("jpegtran", "-rotate", "90", "-trim", w("base.jpg")), "jpegtran rotated 90")
put("transcoded-restart.jpg", run("jpegtran", "-restart", "1", w("base.jpg")), "jpegtran adds restarts")

# ImageMagick: its own encoder settings, CMYK (Adobe, inverted) and profiles.
def magick(name, *args, note):
    run("convert", src, *args, w(name))
    put(name, read(w(name)), note)


magick("magick-q85.jpg", "-quality", "85", note="ImageMagick, quality 85")
magick("magick-422.jpg", "-sampling-factor", "2x1", note="ImageMagick 4:2:2")
magick("magick-interlaced.jpg", "-interlace", "Plane", note="ImageMagick progressive")
magick("cmyk.jpg", "-colorspace", "CMYK", note="Adobe CMYK")
magick("cmyk-progressive.jpg", "-colorspace", "CMYK", "-interlace", "Plane",
       note="Adobe CMYK progressive")
magick("magick-grey.jpg", "-colorspace", "Gray", note="ImageMagick greyscale")
srgb = os.path.join(ICC_DIR, "srgb.icc")
cmyk_icc = os.path.join(ICC_DIR, "default_cmyk.icc")
if os.path.exists(srgb):
    shutil.copy(w("base.jpg"), w("icc.jpg"))
    run("exiftool", "-q", "-overwrite_original", f"-ICC_Profile<={srgb}", w("icc.jpg"))
    put("icc-srgb.jpg", read(w("icc.jpg")), "sRGB ICC profile, one chunk")
    shutil.copy(w("base.jpg"), w("icc2.jpg"))
    a98 = os.path.join(ICC_DIR, "a98.icc")
    run("exiftool", "-q", "-overwrite_original", f"-ICC_Profile<={a98}", w("icc2.jpg"))
    put("icc-a98.jpg", read(w("icc2.jpg")), "Adobe RGB (1998) compatible ICC profile")
if os.path.exists(cmyk_icc):
    shutil.copy(w("cmyk.jpg"), w("cmyk-icc.jpg"))
    run("exiftool", "-q", "-overwrite_original", f"-ICC_Profile<={cmyk_icc}", w("cmyk-icc.jpg"))
    put("cmyk-icc-3-chunks.jpg", read(w("cmyk-icc.jpg")), "CMYK with a 187 kB profile in 3 chunks")


# ------------------------------------------------------------------ structure tools
def segments(data):
    """(marker, start, end) of each segment up to and including SOS."""
    out_ = []
    i = 2
    while i + 4 <= len(data):
        if data[i] != 0xFF:
            break
        m = data[i + 1]
        length = struct.unpack(">H", data[i + 2:i + 4])[0]
        out_.append((m, i, i + 2 + length))
        i += 2 + length
        if m == 0xDA:
            break
    return out_


def scan_start(data):
    return segments(data)[-1][2]


def after_app0(data):
    for m, s, e in segments(data):
        if m == 0xE0:
            return e
    return 2


def with_sof_size(data, width, height):
    for m, s, e in segments(data):
        if m in (0xC0, 0xC1, 0xC2, 0xC3, 0xC9, 0xCA, 0xCB):
            b = bytearray(data)
            b[s + 5:s + 9] = struct.pack(">HH", height, width)
            return bytes(b)
    raise ValueError("no frame header")


# ------------------------------------------------------------------ EXIF orientation
TYPES = {"short": (3, "H"), "byte": (1, "B"), "long": (4, "I"), "sshort": (8, "h"),
         "slong": (9, "i"), "undefined": (7, "B")}


def exif_app1(order, orientation, kind="short", count=1):
    e = "<" if order == "II" else ">"
    code, fmt = TYPES[kind]
    value = struct.pack(e + fmt, orientation)
    value = (value + b"\0\0\0\0")[:4]
    tiff = order.encode() + struct.pack(e + "HI", 42, 8)
    ifd = struct.pack(e + "H", 1) + struct.pack(e + "HHI", 0x0112, code, count) + value
    ifd += struct.pack(e + "I", 0)
    payload = b"Exif\0\0" + tiff + ifd
    return b"\xff\xe1" + struct.pack(">H", len(payload) + 2) + payload


def with_exif(data, app1):
    return data[:2] + app1 + data[2:]


for order in ("II", "MM"):
    for o in range(1, 9):
        put(f"exif-{order}-orientation-{o}.jpg", with_exif(base, exif_app1(order, o)),
            f"EXIF orientation {o}, {'little' if order == 'II' else 'big'}-endian SHORT")
    for kind in ("byte", "long", "sshort", "slong", "undefined"):
        put(f"exif-{order}-orientation-6-{kind}.jpg", with_exif(base, exif_app1(order, 6, kind)),
            f"EXIF orientation 6 stored as {kind.upper()}")
    put(f"exif-{order}-orientation-6-count-2.jpg",
        with_exif(base, exif_app1(order, 6, "short", 2)), "orientation SHORT with count 2")
    put(f"exif-{order}-orientation-9.jpg", with_exif(base, exif_app1(order, 9)),
        "orientation 9 (no such value)")
for o, order in ((6, "MM"), (8, "II"), (3, "MM")):
    name = f"exiftool-orientation-{o}-{order}.jpg"
    shutil.copy(w("base.jpg"), w(name))
    run("exiftool", "-q", "-overwrite_original", "-n", f"-ExifByteOrder={order}",
        f"-Orientation={o}", "-Make=Corpus", "-Model=Camera", "-DateTimeOriginal=2020:01:02 03:04:05",
        w(name))
    put(name, read(w(name)), f"exiftool's full EXIF block, orientation {o}, {order}")
shutil.copy(w("base.jpg"), w("exif-thumb.jpg"))
run("convert", src, "-resize", "80x60", w("thumb.jpg"))
run("exiftool", "-q", "-overwrite_original", "-n", "-Orientation=6",
    f"-ThumbnailImage<={w('thumb.jpg')}", w("exif-thumb.jpg"))
put("exif-with-thumbnail.jpg", read(w("exif-thumb.jpg")), "EXIF with an embedded JPEG thumbnail")

# ------------------------------------------------------------------ damage
put("trailing-1-byte.jpg", base + b"\0", "one byte after EOI")
put("trailing-text.jpg", base + b"appended by some tool\n" * 4, "text after EOI")
put("trailing-ending-ffd9.jpg", base + b"\x00" * 100 + b"\xff\xd9", "junk after EOI, ending FF D9")
put("trailing-second-picture.jpg", base + prog, "a second picture after the first")
put("trailing-zeros.jpg", base + b"\0" * 4096, "4 kB of zeros after EOI")
for source_name, data in (("baseline", base), ("progressive", prog), ("arithmetic", arith)):
    n = len(data)
    offsets = sorted(set([2, 3, 4, 10, 20, 100, scan_start(data) - 1, scan_start(data),
                          scan_start(data) + 1] + [n * k // 20 for k in range(2, 20)] + [n - 1]))
    for off in offsets:
        put(f"truncated-{source_name}-{off:06d}.jpg", data[:off], f"{source_name} cut at {off}")
        put(f"truncated-{source_name}-{off:06d}-eoi.jpg", data[:off] + b"\xff\xd9",
            f"{source_name} cut at {off}, EOI appended")
rng = random.Random(11)
for source_name, data in (("baseline", base), ("progressive", prog), ("restart", read(
        os.path.join(files, "restart-1-row.jpg"))), ("arithmetic", arith)):
    s = scan_start(data)
    for k in range(6):
        b = bytearray(data)
        for _ in range(1 + k * 3):
            p = rng.randrange(s, len(b) - 2)
            b[p] ^= rng.choice([0x01, 0x10, 0x55, 0xFF])
        put(f"corrupt-{source_name}-flips-{k}.jpg", bytes(b), f"{source_name}, bytes flipped in the scan")
    b = bytearray(data)
    mid = (s + len(b)) // 2
    b[mid:mid + 64] = b"\0" * 64
    put(f"corrupt-{source_name}-zeroed.jpg", bytes(b), f"{source_name}, 64 scan bytes zeroed")
    put(f"corrupt-{source_name}-early-eoi.jpg", data[:mid] + b"\xff\xd9" + data[mid:],
        f"{source_name}, EOI in the middle of the scan")
    put(f"corrupt-{source_name}-stray-marker.jpg", data[:mid] + b"\xff\xd3" + data[mid:],
        f"{source_name}, a restart marker out of place")
    put(f"corrupt-{source_name}-ff-run.jpg", data[:mid] + b"\xff" * 32 + data[mid:],
        f"{source_name}, a run of FF bytes in the scan")
a0 = after_app0(base)
for label, stray in (("zeros", b"\0\0\0"), ("text", b"garbage"), ("fill-ff", b"\xff\xff\xff"),
                     ("one-byte", b"\x42")):
    put(f"stray-{label}-after-app0.jpg", base[:a0] + stray + base[a0:],
        f"stray bytes between segments ({label})")
s = segments(base)[-1][1]
put("stray-before-sos.jpg", base[:s] + b"\0\0" + base[s:], "stray bytes before SOS")
sp = segments(prog)
put("stray-between-scans.jpg", prog[:sp[-1][1]] + b"\0" + prog[sp[-1][1]:],
    "progressive, stray byte before its first SOS")

# ------------------------------------------------------------------ not pictures
for ext, note in (("png", "a PNG"), ("gif", "a GIF"), ("bmp", "a BMP"), ("tif", "a TIFF")):
    run("convert", src, w("x." + ext))
    put(f"not-jpeg-{ext}.jpg", read(w("x." + ext)), f"{note} named .jpg")
put("not-jpeg-text.jpg", b"this is not a picture\n", "text named .jpg")
put("not-jpeg-html.jpg", b"<html><body>404</body></html>\n", "an error page named .jpg")
put("not-jpeg-framed.jpg", b"\xff\xd8 just text between the markers \xff\xd9",
    "text between SOI and EOI")
put("soi-eoi-only-4.jpg", b"\xff\xd8\xff\xd9", "SOI EOI, 4 bytes")
for n, data in enumerate([b"", b"\xff", b"\xff\xd8", b"\xff\xd8\xff", b"\xff\xd8\xff\xd9",
                          b"\xff\xd8\x00\xff\xd9"]):
    put(f"tiny-{n}-bytes.jpg", data, f"{n} bytes")

# ------------------------------------------------------------------ size claims
for label, data in (("baseline", base), ("progressive", prog), ("arithmetic", arith)):
    put(f"claims-60000x60000-{label}.jpg", with_sof_size(data, 60000, 60000),
        f"{label} header claiming 60000 x 60000")
put("claims-65535x65535.jpg", with_sof_size(base, 65535, 65535), "header claiming 65535 x 65535")
put("claims-60000x1.jpg", with_sof_size(base, 60000, 1), "header claiming 60000 x 1")
put("claims-0-height.jpg", with_sof_size(base, 320, 0), "header claiming height 0")
put("claims-60000x60000-cut.jpg", with_sof_size(base, 60000, 60000)[:scan_start(base) + 50]
    + b"\xff\xd9", "60000 x 60000 header, 50 bytes of data")


# ------------------------------------------------------------------ predictions
def frame_size(data):
    """The frame header's size, found as libjpeg finds markers: bytes that are
    no marker are skipped, and so are FF fill bytes."""
    i = 2
    while i + 4 <= len(data):
        if data[i] != 0xFF:
            i += 1
            continue
        m = data[i + 1]
        if m == 0xFF:
            i += 1
            continue
        if m == 0x00 or 0xD0 <= m <= 0xD9 or m == 0x01:
            i += 2
            continue
        length = struct.unpack(">H", data[i + 2:i + 4])[0]
        if m in (0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF):
            if i + 9 > len(data):
                return 0, 0
            h, wd = struct.unpack(">HH", data[i + 5:i + 9])
            return wd, h
        if m == 0xDA:
            return 0, 0
        i += 2 + length
    return 0, 0


def djpeg_verdict(path, pixels):
    if pixels > HUGE_PIXELS:
        return "huge"
    try:
        r = subprocess.run(["djpeg", "-scale", "1/8", "-outfile", os.devnull, path],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
    except subprocess.TimeoutExpired:
        return "timeout"
    return {0: "ok", 2: "warn"}.get(r.returncode, "fail")


names = sorted(notes)
orient = {}
# exiftool fails (status 1) on files it cannot read, and still lists the rest.
listing = subprocess.run(["exiftool", "-q", "-q", "-m", "-n", "-T", "-FileName", "-Orientation",
                          *[os.path.join(files, n) for n in names]],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode(
                             "utf-8", "replace")
for line in listing.splitlines():
    parts = line.split("\t")
    if len(parts) == 2:
        orient[parts[0]] = parts[1]
with open(os.path.join(out, "manifest.tsv"), "w") as m:
    m.write("name\tmarker\tdjpeg\twidth\theight\torientation\tnote\n")
    for n in names:
        data = read(os.path.join(files, n))
        marker = int(len(data) > 4 and data[:2] == b"\xff\xd8" and data[-2:] == b"\xff\xd9")
        wd, h = frame_size(data)
        # A tag with more than one value counts by its first.
        o = (orient.get(n, "-").split() or ["-"])[0]
        o = int(o) if o.isdigit() and 1 <= int(o) <= 8 else 1
        m.write(f"{n}\t{marker}\t{djpeg_verdict(os.path.join(files, n), wd * h)}\t{wd}\t{h}\t{o}\t"
                f"{notes[n]}\n")
shutil.rmtree(work)
print(f"{len(names)} files in {files}")
