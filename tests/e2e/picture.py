"""Screenshots: taken with ImageMagick's `import`, examined and saved as PNG here."""

import struct
import subprocess
import zlib
from collections import Counter


class Picture:
    def __init__(self, width, height, pixels):
        self.width = width
        self.height = height
        self.pixels = pixels  # RGB, 3 bytes a pixel, rows top to bottom

    @staticmethod
    def of_window(display, window_id):
        ppm = subprocess.run(["import", "-display", display, "-window", "0x%x" % window_id, "-depth", "8", "ppm:-"],
                             capture_output=True, check=True, timeout=120).stdout
        return Picture.from_ppm(ppm)

    @staticmethod
    def from_ppm(data):
        fields, position = [], 2
        if data[:2] != b"P6":
            raise ValueError("not a binary PPM")
        while len(fields) < 3:
            while data[position:position + 1].isspace():
                position += 1
            if data[position:position + 1] == b"#":
                position = data.index(b"\n", position)
                continue
            start = position
            while not data[position:position + 1].isspace():
                position += 1
            fields.append(int(data[start:position]))
        width, height, maximum = fields
        if maximum != 255:
            raise ValueError("expected 8 bits a channel, got a maximum of %d" % maximum)
        pixels = data[position + 1:position + 1 + width * height * 3]
        if len(pixels) != width * height * 3:
            raise ValueError("truncated PPM")
        return Picture(width, height, pixels)

    def save_png(self, path):
        rows = b"".join(b"\0" + self.pixels[y * self.width * 3:(y + 1) * self.width * 3] for y in range(self.height))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as stream:
            stream.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 6))
                         + chunk(b"IEND", b""))

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]

    def crop(self, x, y, width, height):
        x, y = max(0, x), max(0, y)
        width, height = min(width, self.width - x), min(height, self.height - y)
        rows = [self.pixels[((y + r) * self.width + x) * 3:((y + r) * self.width + x + width) * 3]
                for r in range(height)]
        return Picture(width, height, b"".join(rows))

    def halved(self):
        """The picture at half its width and height, each pixel the mean of four."""
        width, height, source, row = self.width // 2, self.height // 2, self.pixels, self.width * 3
        pixels = bytearray(width * height * 3)
        for y in range(height):
            top, bottom = 2 * y * row, (2 * y + 1) * row
            for x in range(width):
                for channel in range(3):
                    i = 6 * x + channel
                    pixels[(y * width + x) * 3 + channel] = (source[top + i] + source[top + i + 3] + source[bottom + i]
                                                             + source[bottom + i + 3] + 2) // 4
        return Picture(width, height, bytes(pixels))

    def colours(self):
        return Counter(self.pixels[i:i + 3] for i in range(0, len(self.pixels), 3))

    def share_of_commonest_colour(self):
        return self.colours().most_common(1)[0][1] / (self.width * self.height)

    def count(self, rgb):
        wanted = bytes(rgb)
        return sum(1 for i in range(0, len(self.pixels), 3) if self.pixels[i:i + 3] == wanted)

    def ink(self, x, y):
        """A dark grey pixel: text drawn on a light background."""
        r, g, b = self.pixel(x, y)
        return max(r, g, b) - min(r, g, b) < 24 and (r + g + b) / 3 < 170

    def ink_count(self):
        return sum(self.ink(x, y) for y in range(self.height) for x in range(self.width))

    def strokes_per_column(self):
        """For each column holding ink, how many separate runs of ink cross it.

        Outlines of missing-glyph boxes give one or two runs a column; Chinese
        characters, with their stacked horizontal strokes, give many more.
        """
        counts = []
        for x in range(self.width):
            runs, inside = 0, False
            for y in range(self.height):
                here = self.ink(x, y)
                runs += here and not inside
                inside = here
            if runs:
                counts.append(runs)
        return counts

    def blobs(self, rgb, minimum_size):
        """Connected areas of exactly `rgb` with at least `minimum_size` pixels."""
        wanted = bytes(rgb)
        seen = bytearray(self.width * self.height)
        sizes = []
        for start in range(self.width * self.height):
            if seen[start] or self.pixels[start * 3:start * 3 + 3] != wanted:
                continue
            seen[start], stack, size = 1, [start], 0
            while stack:
                here = stack.pop()
                size += 1
                x, y = here % self.width, here // self.width
                for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                    other = ny * self.width + nx
                    if 0 <= nx < self.width and 0 <= ny < self.height and not seen[other] \
                            and self.pixels[other * 3:other * 3 + 3] == wanted:
                        seen[other] = 1
                        stack.append(other)
            if size >= minimum_size:
                sizes.append(size)
        return sizes

    def differing_share(self, other):
        """The share of pixels that differ from the same place in `other` (same size)."""
        if (self.width, self.height) != (other.width, other.height):
            return 1.0
        different = sum(1 for i in range(0, len(self.pixels), 3) if self.pixels[i:i + 3] != other.pixels[i:i + 3])
        return different / (self.width * self.height)
