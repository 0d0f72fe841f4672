"""What the icon generators share: vector helpers for their shading and a
PNG writer (rows of raw pixel bytes, no filter, one IDAT chunk)."""
import math
import struct
import zlib

INDEXED, TRUE_COLOUR, TRUE_COLOUR_ALPHA = 3, 2, 6  # PNG colour types


def normalised(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(size, rows, colour_type, bit_depth=8, extra_chunks=b""):
    """A square PNG image; extra_chunks (PLTE, tRNS) go before the pixels."""
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, bit_depth, colour_type, 0, 0, 0))
            + extra_chunks
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))
