# Writes the BMP fuzz seeds into this folder: python3 make_seeds.py
# Each is a small picture in one of the layouts the reader takes.
import struct

def bmp(name, width, height, bits, pixels, palette=(), compression=0, extra=b"", header=40):
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    if header == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
        table = b"".join(bytes((b, g, r)) for r, g, b in palette)
    else:
        info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression,
                           len(pixels), 0, 0, len(palette), 0)
    offset = 14 + len(info) + len(extra) + len(table)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    open(name, "wb").write(head + info + extra + table + pixels)

four = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]
bmp("1bit.bmp", 8, 2, 1, bytes((0xA5, 0, 0, 0, 0x5A, 0, 0, 0)), four[:2])
bmp("core.bmp", 2, 2, 1, bytes((0x40, 0, 0, 0, 0x80, 0, 0, 0)), four[:2], header=12)
bmp("rle8.bmp", 4, 3, 8, bytes((2, 1, 2, 2, 0, 0, 0, 2, 1, 1, 0, 3, 2, 3, 1, 0, 0, 1)),
    four, compression=1)
bmp("rle4.bmp", 4, 3, 4, bytes((2, 0x11, 2, 0x22, 0, 0, 0, 2, 1, 1, 0, 3, 0x23, 0x10, 0, 1)),
    four, compression=2)
bmp("565.bmp", 2, 1, 16, bytes((0x1F, 0, 0xE0, 0x07)), compression=3,
    extra=struct.pack("<III", 0xF800, 0x07E0, 0x001F))
bmp("topdown24.bmp", 2, -2, 24, bytes(range(16)))
bmp("32bit.bmp", 1, 2, 32, bytes((1, 2, 3, 4, 5, 6, 7, 8)))
