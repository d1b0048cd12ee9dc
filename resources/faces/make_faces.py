#!/usr/bin/env python3
"""Draws the add-in's 16 x 16 button faces, one .bmp per picture control, into a folder per holder
form (frmTimerForm, frmTimerForm2, frmTaskTracker) beside this script, and the Standards Monitor's
control icons, one per control class, into frmStandardsMonitor.

The list of faces comes from addin/host/ButtonFaces.cpp and .h, and the control classes from
addin/analysis/frmStandardsMonitor.cpp, so the pictures and the tables cannot drift apart. Each face shows the initials of its face name in the colour of its picture
set, framed the way that set's look of Windows draws buttons, over a row of dots that keeps every
picture distinct. Run it again after the table changes; it rewrites every picture.
"""
import hashlib
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
HOST = os.path.join(HERE, "..", "..", "addin", "host")
ANALYSIS = os.path.join(HERE, "..", "..", "addin", "analysis")

# 16-colour palette (the VGA colours), as B, G, R, 0.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DKRED, DKGREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GREY, RED, GREEN, YELLOW, BLUE, MAGENTA, AQUA, WHITE = range(16)
INK = [NAVY, DKRED, DKGREEN, PURPLE, TEAL, BLACK, OLIVE, BLUE, RED]

# 3 x 5 letters and digits.
FONT = {
    "A": "010101111101101", "B": "110101110101110", "C": "011100100100011", "D": "110101101101110",
    "E": "111100110100111", "F": "111100110100100", "G": "011100101101011", "H": "101101111101101",
    "I": "111010010010111", "J": "001001001101010", "K": "101101110101101", "L": "100100100100111",
    "M": "101111111101101", "N": "110101101101101", "O": "010101101101010", "P": "110101110100100",
    "Q": "010101101110011", "R": "110101110101101", "S": "011100010001110", "T": "111010010010010",
    "U": "101101101101111", "V": "101101101101010", "W": "101101111111101", "X": "101101010101101",
    "Y": "101101010010010", "Z": "111001010100111", "0": "111101101101111", "1": "010110010010111",
    "2": "110001010100111", "3": "110001010001110", "4": "101101111001001", "5": "111100110001110",
    "6": "011100110101010", "7": "111001010010010", "8": "010101010101010", "9": "010101011001110",
}


def read_faces():
    """(holder folder, control name, label) for every picture, each control once."""
    source = open(os.path.join(HOST, "ButtonFaces.cpp"), encoding="utf-8").read()
    header = open(os.path.join(HOST, "ButtonFaces.h"), encoding="utf-8").read()
    pictures = {}
    row = re.compile(r'\{"([^"]*)", "(\w+)", "(\w+)", "(\w+)"(?:, FaceHolder::(\w+))?\}')
    folders = {None: "frmTimerForm", "TimerForm": "frmTimerForm", "TimerForm2": "frmTimerForm2",
               "TaskTracker": "frmTaskTracker"}
    for face, xp, w2k, w95, holder in row.findall(source):
        for control, look in ((xp, "XP"), (w2k, "2000"), (w95, "95")):
            pictures.setdefault((folders[holder or None], control), (face, look))
    dirty = re.compile(r'DirtyFaces(\w+)\{"(\w+)", "(\w+)"\}')
    for look, clean, soiled in dirty.findall(header):
        pictures[("frmTimerForm", clean)] = ("Dirty Project", look)
        pictures[("frmTimerForm", soiled)] = ("Dirty Project Changed", look)
    return pictures


def read_control_icons():
    """(folder, class) -> (class, "Icon") for every class of the Standards Monitor's icon list."""
    source = open(os.path.join(ANALYSIS, "frmStandardsMonitor.cpp"), encoding="utf-8").read()
    block = re.search(r"kControlIconKeys\{(.*?)\};", source, re.S).group(1)
    return {("frmStandardsMonitor", key): (key, "Icon") for key in re.findall(r'"(\w+)"', block)}


def label_of(face):
    if face[0].isupper() and not re.search(r"[^A-Za-z]", face):  # a control class: its capitals
        capitals = re.findall(r"[A-Z]", face)
        if len(capitals) >= 2:
            return "".join(capitals)[:3]
    words = re.findall(r"[A-Za-z0-9]+", face)
    if len(words) == 1:
        return words[0][:3].upper()
    return "".join(w[0] for w in words)[:3].upper()


def draw(folder, control, face, look):
    seed = hashlib.sha1((folder + "/" + control).encode()).digest()
    paper = {"XP": WHITE, "2000": SILVER, "95": WHITE, "Icon": WHITE}[look]
    frame = {"XP": BLUE, "2000": GREY, "95": None, "Icon": TEAL}[look]
    ink = INK[seed[0] % len(INK)]
    if face.startswith("Dirty Project"):
        ink = RED if face.endswith("Changed") else DKGREEN
    px = [[paper] * 16 for _ in range(16)]
    if frame is not None:
        for i in range(16):
            px[0][i] = px[15][i] = px[i][0] = px[i][15] = frame
        if look == "XP":  # rounded corners
            for y, x in ((0, 0), (0, 15), (15, 0), (15, 15)):
                px[y][x] = paper
    label = label_of(face)
    width = len(label) * 4 - 1
    left = (16 - width) // 2
    for n, ch in enumerate(label):
        glyph = FONT.get(ch, "111111111111111")
        for gy in range(5):
            for gx in range(3):
                if glyph[gy * 3 + gx] == "1":
                    px[3 + gy][left + n * 4 + gx] = ink
    # A row of dots from the name: two faces with the same initials still differ.
    bits = int.from_bytes(seed[1:4], "big")
    for i in range(12):
        if bits >> i & 1:
            px[11][2 + i] = ink
    px[13][2:14] = [{"XP": AQUA, "2000": GREY, "95": BLACK, "Icon": SILVER}[look]] * 12
    return px


def bmp(px):
    rows = b""
    for y in range(15, -1, -1):  # bottom-up
        line = bytes((px[y][x] << 4) | px[y][x + 1] for x in range(0, 16, 2))
        rows += line
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, 16, 16, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    return struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset) + info + palette + rows


def main():
    seen = {}
    pictures = read_faces()
    pictures.update(read_control_icons())
    for (folder, control), (face, look) in sorted(pictures.items()):
        os.makedirs(os.path.join(HERE, folder), exist_ok=True)
        data = bmp(draw(folder, control, face, look))
        if data in seen:
            sys.exit("pictures %s and %s/%s came out alike" % (seen[data], folder, control))
        seen[data] = folder + "/" + control
        with open(os.path.join(HERE, folder, control + ".bmp"), "wb") as out:
            out.write(data)
    print("%d pictures" % len(seen))


if __name__ == "__main__":
    main()
