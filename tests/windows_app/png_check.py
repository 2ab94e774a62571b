#!/usr/bin/env python3
"""Reads the PNG files the Windows program writes (8-bit RGB or RGBA, not interlaced), and the
binary PPM files of the editor suites, and answers the questions of app_under_wine.sh and
editor_pixels_against_linux.sh. Standard library only.

  png_check.py size FILE                      prints "WIDTH HEIGHT"
  png_check.py same FILE_A FILE_B L T R B     every pixel outside the rectangle equal; the
                                              rectangle's pixels equal too unless --outside-only
  png_check.py differ FILE_A FILE_B L T R B   some pixel inside the rectangle differs
  png_check.py unlit FILE L T R B             prints how many pixels of the rectangle are the
                                              display's unlit colour and how many there are
  png_check.py near FILE REFERENCE X Y ...    each (X, Y) within 8 per channel of the reference
  png_check.py overlay FILE ROW               reads the level overlay whose top is display row
                                              ROW: prints the meter's count (-1: nothing lit)
                                              and the ten bars' heights; no when those rows do
                                              not hold a meter
Exit status 0 when the answer is yes, 1 when no, 2 on an unreadable file.
"""
import struct
import sys
import zlib

UNLIT = (4, 6, 9)


def read_ppm(path, data):
    # Binary PPM as the editor suites write it: "P6", width, height, 255, then RGB bytes.
    fields, at = [], 2
    while len(fields) < 3:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(int(data[at:end]))
        at = end
    width, height, depth = fields
    pixels = data[at + 1:]
    if depth != 255 or len(pixels) != width * height * 3:
        raise ValueError(path + ": not a whole 8-bit PPM picture")
    rows = [pixels[y * width * 3:(y + 1) * width * 3] for y in range(height)]
    return width, height, [[tuple(r[x * 3:x * 3 + 3]) for x in range(width)] for r in rows]


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] == b"P6":
        return read_ppm(path, data)
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG file")
    pos, width, height, channels, idat = 8, 0, 0, 0, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(path + ": not 8-bit RGB(A) without interlacing")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, [[tuple(r[x * channels:x * channels + 3]) for x in range(width)] for r in rows]


# The display's rectangle in the window and the size of one of its 128 x 128 pixels.
DISPLAY_LEFT, DISPLAY_TOP = 40.318447, 81.70097
DISPLAY_PIXEL = (255.68155 - 40.318447) / 128


def display_pixels(p):
    """The display's pixels, lit or not, read at the middle of each pixel's lit part (the first
    three of its four texel rows and columns; the fourth is its dimmer edge)."""
    def level(x, y):
        wx = int(DISPLAY_LEFT + (x + 0.375) * DISPLAY_PIXEL)
        wy = int(DISPLAY_TOP + (y + 0.375) * DISPLAY_PIXEL)
        return sum(p[wy][wx])
    levels = [[level(x, y) for x in range(128)] for y in range(128)]
    brightest = max(max(row) for row in levels)
    threshold = (brightest + sum(UNLIT)) / 2
    return [[v > threshold for v in row] for row in levels]


def read_overlay(lit, r):
    """(count, heights) of the overlay at row r, or None when its meter rows are not a meter:
    row r+7 lit from column 48 through 48+count, the two ticks lit beyond the fill and dark
    inside it; row r+8 the same fill over a dotted line (even offsets lit)."""
    ticks = (30, 68)
    if not all(lit[r + 6][48 + t] for t in ticks):
        return None
    count = -1
    while count < 79 and (lit[r + 7][48 + count + 1] if count + 1 not in ticks else not lit[r + 7][48 + count + 1]):
        count += 1
    for x in range(80):
        inside = x <= count
        fill = (not inside) if x in ticks else inside
        if lit[r + 7][48 + x] != fill or lit[r + 8][48 + x] != (fill or (x % 2 == 0 and x not in ticks)):
            return None
    heights = []
    for j in range(10):
        x0 = 48 + 8 * j
        n = 0
        while n < 6 and lit[r + 5 - n][x0] and lit[r + 5 - n][x0 + 6]:
            n += 1
        if n == 0 and not lit[r + 5][x0 + 3]:
            return None  # neither a bar nor its dot
        heights.append(n)
    return count, heights


def main(argv):
    command = argv[1]
    if command == "size":
        w, h, _ = read_png(argv[2])
        print(w, h)
        return 0
    if command in ("same", "differ"):
        wa, ha, a = read_png(argv[2])
        wb, hb, b = read_png(argv[3])
        if (wa, ha) != (wb, hb):
            print("sizes differ: %dx%d and %dx%d" % (wa, ha, wb, hb))
            return 1
        l, t, r, bottom = (int(v) for v in argv[4:8])
        inside = [(x, y) for y in range(t, bottom) for x in range(l, r)]
        changed_inside = sum(a[y][x] != b[y][x] for x, y in inside)
        if command == "differ":
            print("%d of %d pixels differ" % (changed_inside, len(inside)))
            return 0 if changed_inside else 1
        outside_only = "--outside-only" in argv
        changed = [(x, y) for y in range(ha) for x in range(wa)
                   if a[y][x] != b[y][x] and (outside_only is False or not (l <= x < r and t <= y < bottom))]
        if outside_only:
            print("%d pixels outside the rectangle differ" % len(changed))
        else:
            print("%d pixels differ" % len(changed))
        for x, y in changed[:5]:
            print("  (%d, %d): %s against %s" % (x, y, a[y][x], b[y][x]))
        return 0 if not changed else 1
    if command == "unlit":
        _, _, p = read_png(argv[2])
        l, t, r, bottom = (int(v) for v in argv[3:7])
        pixels = [p[y][x] for y in range(t, bottom) for x in range(l, r)]
        print(sum(px == UNLIT for px in pixels), len(pixels))
        return 0
    if command == "near":
        _, _, p = read_png(argv[2])
        _, _, ref = read_png(argv[3])
        points = [int(v) for v in argv[4:]]
        ok = True
        for x, y in zip(points[0::2], points[1::2]):
            if any(abs(c - d) > 8 for c, d in zip(p[y][x], ref[y][x])):
                print("(%d, %d): %s, the reference %s" % (x, y, p[y][x], ref[y][x]))
                ok = False
        return 0 if ok else 1
    if command == "overlay":
        _, _, p = read_png(argv[2])
        found = read_overlay(display_pixels(p), int(argv[3]))
        if found is None:
            print("no level overlay at row " + argv[3])
            return 1
        count, heights = found
        print(count, *heights)
        return 0
    print("unknown command " + command)
    return 2


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (OSError, ValueError, zlib.error) as e:
        print(e)
        sys.exit(2)
