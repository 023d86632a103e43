#!/usr/bin/env python3
"""An independent FLIC writer for the tests: encodes animations from the
format's rules (header, frame chunks, colour packets, byte runs, line and
word deltas, copies, black frames) and writes, beside each animation, the
frames it meant (colour indices and colour tables), so that a reference
decoder and ours can both be held against the intent.

    flic_writer.py OUTDIR [CASE...]      (no CASE: every case)
    flic_writer.py --bench OUTDIR        (a 320x200 FLC of 500 frames)
    flic_writer.py --tour FILE           (the demo publication's animation)

Per case NAME it writes NAME.flc or NAME.fli, NAME.idx (every meant frame's
indices, width*height bytes each) and NAME.pal (every meant frame's colour
table, 768 bytes each, in the file's levels: 0..255 or 0..63), and a line
of manifest.txt: "NAME FILE WIDTH HEIGHT FRAMES LEVELS DELAY_MS REFERENCE"
(REFERENCE "ffmpeg", or "intent" where ffmpeg is known to read the file
differently from the format).
"""

import os
import struct
import sys

# ---------------------------------------------------------------- encoders


def colour_packets(old, new, first):
    """Packets (skip, count, rgb...) that change `old` into `new`; the first
    table is sent whole."""
    if first or old is None:
        return [(0, 0, new)]  # count 0 stands for 256
    packets = []
    index = 0
    last = 0
    while index < 256:
        if old[index * 3:index * 3 + 3] == new[index * 3:index * 3 + 3]:
            index += 1
            continue
        end = index
        while end < 256 and end - index < 255 and old[end * 3:end * 3 + 3] != new[end * 3:end * 3 + 3]:
            end += 1
        skip = index - last
        while skip > 255:  # a skip beyond one byte: resend one unchanged colour
            packets.append((255, 1, new[(last + 255) * 3:(last + 256) * 3]))
            last += 256
            skip = index - last
        packets.append((skip, end - index, new[index * 3:end * 3]))
        last = end
        index = end
    return packets


def colour_chunk(packets, kind):
    body = struct.pack("<H", len(packets))
    for skip, count, rgb in packets:
        body += bytes([skip, count & 0xFF]) + bytes(rgb)
    return chunk(kind, body)


def chunk(kind, body):
    return struct.pack("<IH", len(body) + 6, kind) + body


def byte_run_line(line):
    """One line of a BYTE_RUN chunk: packet count, then packets (positive
    count: repeat the next byte; negative: that many literal bytes)."""
    packets = []
    x = 0
    n = len(line)
    while x < n:
        run = 1
        while x + run < n and run < 127 and line[x + run] == line[x]:
            run += 1
        if run >= 3 or (run == 2 and x + run == n):
            packets.append(bytes([run, line[x]]))
            x += run
            continue
        start = x
        while x < n and x - start < 128:
            if x + 2 < n and line[x] == line[x + 1] == line[x + 2]:
                break
            x += 1
        if x == start:  # a pair that did not make a run: send it literally
            x += 1
        count = x - start
        packets.append(bytes([(-count) & 0xFF]) + bytes(line[start:x]))
    return bytes([min(len(packets), 255)]) + b"".join(packets)


def byte_run_chunk(frame, width, height):
    body = b"".join(byte_run_line(frame[y * width:(y + 1) * width]) for y in range(height))
    return chunk(15, body)


def line_packets(old, new, unit, limit_literal, limit_run):
    """Packets for one line in units of `unit` bytes: (skip in bytes, count,
    data). Positive counts are literal units, negative ones a repeated unit."""
    units = len(new) // unit
    get = lambda line, i: bytes(line[i * unit:(i + 1) * unit])
    packets = []
    position = 0  # in units
    i = 0
    while i < units:
        if get(old, i) == get(new, i):
            i += 1
            continue
        skip = (i - position) * unit
        while skip > 255:  # bridge a long gap with one unchanged literal unit
            step = 255 // unit
            packets.append((step * unit, 1, get(new, position + step)))
            position += step + 1
            skip = (i - position) * unit
        run = 1
        while i + run < units and run < limit_run and get(new, i + run) == get(new, i):
            run += 1
        if run >= 3:
            packets.append((skip, -run, get(new, i)))
            i += run
        else:
            start = i
            while i < units and i - start < limit_literal:
                if i + 2 < units and get(new, i) == get(new, i + 1) == get(new, i + 2):
                    break
                if i + 1 < units and get(old, i) == get(new, i) and get(old, i + 1) == get(new, i + 1):
                    break
                i += 1
            if i == start:
                i += 1
            packets.append((skip, i - start, bytes(new[start * unit:i * unit])))
        position = i
    return packets


def delta_fli_chunk(old, new, width, height):
    """DELTA_FLI (12): first line, line count, then per line a packet count
    and packets of (column skip, signed byte count)."""
    changed = [y for y in range(height) if old[y * width:(y + 1) * width] != new[y * width:(y + 1) * width]]
    if not changed:
        return None
    first, last = changed[0], changed[-1]
    body = struct.pack("<HH", first, last - first + 1)
    for y in range(first, last + 1):
        packets = line_packets(old[y * width:(y + 1) * width], new[y * width:(y + 1) * width], 1, 127, 128)
        assert len(packets) <= 255, "too many packets for one line"
        body += bytes([len(packets)])
        for skip, count, data in packets:
            body += bytes([skip, count & 0xFF]) + data
    return chunk(12, body)


def delta_flc_chunk(old, new, width, height):
    """DELTA_FLC (7): a count of coded lines; per line optional line-skip
    (0xC000 | -n) and last-byte (0x8000 | byte) words, then a packet count
    and packets of (column skip, signed word count)."""
    even = width - (width % 2)
    body = b""
    lines = 0
    skip_lines = 0
    for y in range(height):
        o = old[y * width:(y + 1) * width]
        n = new[y * width:(y + 1) * width]
        if o == n:
            skip_lines += 1
            continue
        if skip_lines:
            body += struct.pack("<H", (0x10000 - skip_lines) & 0xFFFF)
            skip_lines = 0
        if width % 2 and o[-1] != n[-1]:
            body += struct.pack("<H", 0x8000 | n[-1])
        packets = line_packets(o[:even], n[:even], 2, 127, 128)
        body += struct.pack("<H", len(packets))
        for skip, count, data in packets:
            body += bytes([skip, count & 0xFF]) + data
        lines += 1
    if lines == 0:
        return None
    return chunk(7, struct.pack("<H", lines) + body)


def frame_chunk(subchunks):
    body = b"".join(subchunks)
    return struct.pack("<IHHHHHH", len(body) + 16, 0xF1FA, len(subchunks), 0, 0, 0, 0) + body


def header(magic, frames, width, height, speed, first_frame_size, file_size):
    h = bytearray(128)
    struct.pack_into("<IHHHHHH", h, 0, file_size, magic, frames, width, height, 8, 3)
    if magic == 0xAF11:
        struct.pack_into("<H", h, 16, speed)
    else:
        struct.pack_into("<I", h, 16, speed)
        struct.pack_into("<II", h, 80, 128, 128 + first_frame_size)
    return bytes(h)


# ---------------------------------------------------------------- animations

def lcg(seed):
    state = seed
    while True:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        yield state >> 16


def palette(levels, shift):
    top = levels - 1
    table = bytearray()
    for i in range(256):
        table += bytes([(i * 7 + shift) % levels, (i * 3 + 2 * shift) % levels, (top - i) % levels])
    return bytes(table)


def scene(width, height, frames, seed):
    """Frames with a gradient, noise, a moving block, flat stripes and an
    edge column that changes alone, so every packet kind shows up."""
    rnd = lcg(seed)
    base = bytearray((x + 2 * y) % 256 for y in range(height) for x in range(width))
    for i in range(0, len(base), 5):
        base[i] = next(rnd) & 0xFF
    result = [bytes(base)]
    for f in range(1, frames):
        frame = bytearray(result[-1])
        bx, by = (f * 5) % max(1, width - 8), (f * 3) % max(1, height - 6)
        for y in range(by, min(height, by + 6)):
            for x in range(bx, min(width, bx + 8)):
                frame[y * width + x] = (f * 40 + 17) & 0xFF
        for x in range(width):  # a flat stripe: runs
            frame[((f * 2) % height) * width + x] = f & 0xFF
        frame[(f % height) * width + width - 1] = (f * 91) & 0xFF  # last column alone
        for _ in range(width // 3):  # scattered noise: literals
            p = next(rnd) % (width * height)
            frame[p] = next(rnd) & 0xFF
        result.append(bytes(frame))
    return result


def encode(name, magic, width, height, frames, palettes, codings, speed, levels, ring=False):
    """codings[i]: the pixel chunk of frame i ("brun", "delta", "copy",
    "black", "none"); palettes[i]: the table meant for frame i."""
    chunks = []
    previous = None
    previous_palette = None
    for i, frame in enumerate(frames):
        subs = []
        if palettes[i] != previous_palette:
            kind = 11 if levels == 64 else 4
            subs.append(colour_chunk(colour_packets(previous_palette, palettes[i], i == 0), kind))
        coding = codings[i]
        if coding == "brun":
            subs.append(byte_run_chunk(frame, width, height))
        elif coding == "copy":
            subs.append(chunk(16, bytes(frame)))
        elif coding == "black":
            assert frame == bytes(width * height)
            subs.append(chunk(13, b""))
        elif coding == "delta":
            encoder = delta_flc_chunk if magic == 0xAF12 else delta_fli_chunk
            delta = encoder(previous, frame, width, height)
            if delta is not None:
                subs.append(delta)
        chunks.append(frame_chunk(subs))
        previous = frame
        previous_palette = palettes[i]
    if ring:  # the loop frame: from the last frame back to the first
        subs = []
        delta = delta_flc_chunk(frames[-1], frames[0], width, height)
        if delta is not None:
            subs.append(delta)
        chunks.append(frame_chunk(subs))
    data = b"".join(chunks)
    return header(magic, len(frames), width, height, speed, len(chunks[0]), 128 + len(data)) + data


def case_flc_deltas(w=38):
    h, n = 23, 7
    frames = scene(w, h, n, 1)
    frames[4] = frames[3]  # a frame without any change: an empty frame chunk
    pal = palette(256, 0)
    pal2 = bytearray(pal)
    pal2[30:36] = bytes([250, 10, 10, 10, 250, 10])  # two colours changed alone
    palettes = [pal, pal, pal, pal, pal, bytes(pal2), bytes(pal2)]
    frames[5] = frames[4]  # a colour change alone
    codings = ["brun"] + ["delta"] * (n - 1)
    return "flc_deltas", 0xAF12, w, h, frames, palettes, codings, 40, 256, True


def case_flc_odd_width():
    # Odd width: the last pixel of a line travels in a last-byte word. ffmpeg
    # stores that byte at the end of its padded row instead of the last
    # pixel, so this case is held against the writer's intent only.
    case = list(case_flc_deltas(37))
    case[0] = "flc_odd_width"
    return tuple(case)


def case_fli_lines():
    w, h, n = 64, 40, 6
    frames = scene(w, h, n, 2)
    frames[3] = bytes(w * h)  # black
    frames[4] = scene(w, h, 2, 9)[1]  # a whole new picture, stored as is
    pal = palette(64, 5)
    pal2 = palette(64, 11)
    palettes = [pal, pal, pal, pal, pal2, pal2]
    codings = ["brun", "delta", "delta", "black", "copy", "delta"]
    return "fli_lines", 0xAF11, w, h, frames, palettes, codings, 4, 64, False


def case_flc_copy_black():
    # ffmpeg reads an uncompressed frame only when the width is a multiple of 4.
    w, h, n = 48, 30, 4
    frames = scene(w, h, n, 3)
    frames[1] = bytes(w * h)
    pal = palette(256, 3)
    codings = ["copy", "black", "copy", "brun"]
    return "flc_copy_black", 0xAF12, w, h, frames, [pal] * n, codings, 100, 256, False


def case_flc_wide():
    # Wider than 255 bytes: skips and runs longer than one packet allows.
    w, h, n = 600, 12, 4
    frames = [bytes((x // 50 + y) % 256 for y in range(h) for x in range(w))]
    for f in range(1, n):
        frame = bytearray(frames[-1])
        for x in list(range(3, 9)) + list(range(400, 410)) + [w - 2, w - 1]:
            frame[(f + 2) * w + x] = (f * 33) & 0xFF
        for x in range(100, 400):
            frame[5 * w + x] = f
        frames.append(bytes(frame))
    pal = palette(256, 7)
    return "flc_wide", 0xAF12, w, h, frames, [pal] * n, ["brun"] + ["delta"] * (n - 1), 10, 256, False


CASES = {
    "flc_deltas": case_flc_deltas,
    "fli_lines": case_fli_lines,
    "flc_copy_black": case_flc_copy_black,
    "flc_wide": case_flc_wide,
    "flc_odd_width": case_flc_odd_width,
}

# Cases whose files ffmpeg's flic decoder reads differently from the format.
INTENT_ONLY = {"flc_odd_width"}


def write_case(folder, make):
    name, magic, w, h, frames, palettes, codings, speed, levels, ring = make()
    data = encode(name, magic, w, h, frames, palettes, codings, speed, levels, ring)
    file = name + (".flc" if magic == 0xAF12 else ".fli")
    with open(os.path.join(folder, file), "wb") as out:
        out.write(data)
    with open(os.path.join(folder, name + ".idx"), "wb") as out:
        out.write(b"".join(frames))
    with open(os.path.join(folder, name + ".pal"), "wb") as out:
        out.write(b"".join(palettes))
    delay = speed * 15 if magic == 0xAF11 else speed
    reference = "intent" if name in INTENT_ONLY else "ffmpeg"
    return "%s %s %d %d %d %d %d %s\n" % (name, file, w, h, len(frames), levels, delay, reference)


def write_bench(folder):
    w, h, n = 320, 200, 500
    rnd = lcg(7)
    frame = bytearray((x ^ y) & 0xFF for y in range(h) for x in range(w))
    frames = [bytes(frame)]
    for f in range(1, n):
        for block in range(6):  # sprites moving over a busy picture
            bx = (f * (3 + block) + block * 50) % (w - 24)
            by = (f * (2 + block) + block * 30) % (h - 16)
            colour = (block * 40 + f) & 0xFF
            for y in range(by, by + 16):
                frame[y * w + bx:y * w + bx + 24] = bytes([colour]) * 24
        for _ in range(200):
            frame[next(rnd) % (w * h)] = next(rnd) & 0xFF
        frames.append(bytes(frame))
    pal = palette(256, 1)
    data = encode("bench", 0xAF12, w, h, frames, [pal] * n, ["brun"] + ["delta"] * (n - 1), 14, 256, True)
    with open(os.path.join(folder, "bench.flc"), "wb") as out:
        out.write(data)


def write_tour(path):
    """The demo's animation: a ball bouncing over a meadow under a sky."""
    w, h, n = 160, 100, 32
    pal = bytearray(768)
    for i in range(64):  # sky, light towards the horizon
        pal[i * 3:i * 3 + 3] = bytes([60 + i * 2, 120 + i * 2, 230])
    for i in range(16):  # meadow
        pal[(64 + i) * 3:(64 + i) * 3 + 3] = bytes([40 + i * 3, 140 + i * 4, 40])
    for i in range(16):  # ball, dark rim to bright centre
        pal[(96 + i) * 3:(96 + i) * 3 + 3] = bytes([150 + i * 6, 30 + i * 8, 20 + i * 3])
    pal[120 * 3:121 * 3] = bytes([40, 60, 40])  # shadow
    ground = 80
    frames = []
    for f in range(n):
        frame = bytearray(w * h)
        for y in range(h):
            for x in range(w):
                frame[y * w + x] = (y * 63 // ground) if y < ground else 64 + ((x // 6 + y) % 16)
        phase = f / n
        cx = 12 + int(phase * (w - 24))
        bounce = abs(((f % 16) - 8) / 8.0)
        cy = int(ground - 10 - (1 - bounce * bounce) * 50)
        for x in range(cx - 9, cx + 10):
            for y in range(ground + 1, ground + 4):
                if 0 <= x < w and (x - cx) ** 2 / 81 + (y - ground - 2) ** 2 / 3 <= 1:
                    frame[y * w + x] = 120
        for y in range(cy - 10, cy + 11):
            for x in range(cx - 10, cx + 11):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if 0 <= x < w and 0 <= y < h and d <= 100:
                    light = (x - cx + 4) ** 2 + (y - cy + 4) ** 2
                    frame[y * w + x] = 96 + max(0, 15 - light // 14)
        frames.append(bytes(frame))
    data = encode("tour", 0xAF12, w, h, frames, [bytes(pal)] * n, ["brun"] + ["delta"] * (n - 1), 60, 256, True)
    with open(path, "wb") as out:
        out.write(data)


def main(argv):
    if len(argv) >= 3 and argv[1] == "--tour":
        write_tour(argv[2])
        return 0
    if len(argv) >= 3 and argv[1] == "--bench":
        os.makedirs(argv[2], exist_ok=True)
        write_bench(argv[2])
        return 0
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    names = argv[2:] or list(CASES)
    with open(os.path.join(folder, "manifest.txt"), "w") as manifest:
        for name in names:
            manifest.write(write_case(folder, CASES[name]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
