#!/usr/bin/env python3
"""Draws the sample site's dialog pictures (1000 x 500 PNG): a bowl of meatball soup on a
coloured ground. Usage: draw_dialog_image.py OUT.png [R G B] (the ground colour)."""
import struct
import sys
import zlib

W, H = 1000, 500


def png(path, rows):
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    out = sys.argv[1]
    ground = tuple(int(v) for v in sys.argv[2:5]) if len(sys.argv) >= 5 else (240, 180, 60)
    balls = [(420, 250), (500, 235), (580, 250), (460, 275), (545, 275)]
    rows = []
    for y in range(H):
        row = bytearray()
        for x in range(W):
            c = tuple(max(0, v - y // 8) for v in ground)
            dx, dy = (x - 500) / 260.0, (y - 260) / 170.0
            if y >= 260 and dx * dx + dy * dy <= 1.0:
                c = (250, 250, 245) if dy < 0.12 else (200, 60, 40)  # broth rim, bowl
            for bx, by in balls:
                if (x - bx) ** 2 + (y - by) ** 2 <= 34 ** 2 and y <= 270:
                    c = (140, 90, 60)
            if 120 <= y < 210 and any(abs(x - sx - 12 * ((y // 15) % 2)) < 5 for sx in (440, 500, 560)):
                c = (255, 255, 255)  # steam
            row += bytes(c)
        rows.append(row)
    png(out, rows)


if __name__ == "__main__":
    main()
