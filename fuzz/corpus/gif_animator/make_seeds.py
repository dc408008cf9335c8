# Writes the GIF animator fuzz seeds into this folder: python3 make_seeds.py
# Small animations whose frames use offsets, see-through colours and disposal methods 0 to 3.
import struct

def raster(pixels):
    # Code size 2 (3-bit codes): a clear code before every pixel keeps the code width fixed.
    codes = []
    for p in pixels:
        codes += [4, p]
    codes.append(5)
    bits, count, out = 0, 0, bytearray()
    for c in codes:
        bits |= c << count
        count += 3
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits)
    return bytes([2, len(out)]) + bytes(out) + b"\0"

def gif(name, width, height, frames, background=3):
    out = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x81, background, 0)
    out += bytes((255, 0, 0, 0, 255, 0, 0, 0, 255, 128, 128, 128))
    for left, top, w, h, pixels, disposal, transparent in frames:
        flags = disposal << 2 | (transparent is not None)
        out += bytes((0x21, 0xF9, 4, flags, 5, 0, transparent or 0, 0))
        out += b"," + struct.pack("<HHHHB", left, top, w, h, 0) + raster(pixels)
    open(name, "wb").write(out + b";")

gif("three_frames.gif", 4, 3, [
    (0, 0, 4, 3, [0] * 12, 1, None),
    (1, 1, 2, 2, [1, 3, 3, 1], 2, 3),
    (2, 0, 2, 2, [2, 2, 3, 2], 3, 3),
])
gif("past_the_edge.gif", 3, 2, [
    (0, 0, 2, 2, [0, 1, 1, 0], 0, None),
    (2, 1, 3, 3, [2] * 9, 2, None),
    (5, 5, 1, 1, [1], 3, 1),
])
