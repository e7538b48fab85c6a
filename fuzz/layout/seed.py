#!/usr/bin/env python3
"""Writes a small seed corpus for fuzz_layout: well-formed containers with a
few elements of each family, a picture record and a device-mode block."""
import os, struct, sys

out = sys.argv[1] if len(sys.argv) > 1 else "fuzz-out-layout/corpus"
os.makedirs(out, exist_ok=True)

def container(body, records=(), devmode=b"", page=b"", version=350, ftype=1):
    b = "".join(body).encode("cp932")
    b = bytes((x + 89) & 0xFF for x in b)
    h = bytearray(256)
    h[0:9] = b"\x08Kobalter"
    struct.pack_into("<HhHHi", h, 16, version, ftype, 256, len(devmode), len(page))
    h[28] = 2; h[29:31] = b"A4"
    struct.pack_into("<ihhh", h, 80, 0xFFFFFF, 100, 2, 9)
    h[100] = 0xFF
    struct.pack_into("<hi", h, 102, 1, len(b))
    data = bytes(h) + devmode + page + b
    for name, jpeg in records:
        r = bytearray(16); r[0] = len(name); r[1:1 + len(name)] = name
        struct.pack_into("<i", r, 12, len(jpeg)); data += bytes(r) + jpeg
    return data

jpeg = b"\xff\xd8\xff\xd9"
sections = [
    "[CT000000001]\r\nCtlNo=6\r\nLeft=10\r\nTop=10\r\nWidth=80\r\nHeight=60\r\nColor=255\r\n",
    "[CT000000002]\r\nCtlNo=2\r\nParent=CT000000001\r\nCaption=A~^~^B\r\nExifItem=SYTR\r\n",
    "[CT000000003]\r\nCtlNo=1\r\nFileName=SampleImage\\a.jpg\r\nMAKERNM=NIKON\r\nGPS_ALTREF=1\r\n",
    "[CT000000004]\r\nCtlNo=5\r\nLeft=3\r\nHeight=30\r\nLineWidth=6\r\n",
    "[CT000000005]\r\nCtlNo=3\r\nBoxControlType=1\r\n",
    "[CT000000006]\r\nCtlNo=100\r\n[CT000000007]\r\nCtlNo=130\r\nParent=CT000000006\r\nKomaNo=1\r\n",
    "[CT000000008]\r\nCtlNo=131\r\nParent=CT000000007\r\n[CT000000009]\r\nCtlNo=151\r\nParent=CT000000008\r\n",
    "[PT000000010]\r\nCtlNo=300\r\n[PT000000011]\r\nCtlNo=310\r\nParent=PT000000010\r\n",
    "[CT000000012]\r\nCtlNo=351\r\nParent=PT000000011\r\n[CT1234567]\r\nCtlNo=4\r\n",
    "[CT000000013]\r\nCtlNo=200\r\n[CT000000014]\r\nCtlNo=210\r\nParent=CT000000013\r\n",
]
files = {
    "full": container(sections + ["[Head]\r\nThumbCnt=2\r\n"],
                      [(b"CT000000003", jpeg), (b"CT000000009", jpeg)], b"PDF".ljust(128, b"\0"), jpeg),
    "v300": container(sections[:3] + ["[Head]\r\nThumbCnt=0\r\n"], version=300),
    "template": container(sections[5:8] + ["[Head]\r\nThumbCnt=0\r\n"], ftype=-1),
    "plain": b"[ZOdoVo]\r\nScale=75\r\n",
    # Findings of the mutated-layout runs (mutate.py), kept as seeds: a kind
    # number whose arithmetic overflowed, a frame number that overflowed while
    # the strip was drawn.
    "ctlno-min": container(sections[:2] + ["[CT000000020]\r\nCtlNo=-2147483300\r\nKomaNo=-2147483648\r\n",
                                           "[Head]\r\nThumbCnt=0\r\n"]),
    "startkomano-max": container([
        "[CT000000013]\r\nCtlNo=200\r\nWidth=150\r\nHeight=30\r\nStartKomaNo=2147483647\r\nKomaKankaku=0\r\n",
        "[CT000000014]\r\nCtlNo=210\r\nParent=CT000000013\r\n",
        "[CT000000015]\r\nCtlNo=200\r\nTop=50\r\nWidth=150\r\nHeight=30\r\nStartKomaNo=2147483647\r\n"
        "StartParfolationNo=-2147483648\r\n",
        "[CT000000016]\r\nCtlNo=210\r\nParent=CT000000015\r\n",
        "[Head]\r\nThumbCnt=0\r\n"]),
}
for name, data in files.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
