#!/usr/bin/env python3
"""Mutated layouts, the way a careless tool or a broken disk makes them:
byte flips, truncations, inserted and deleted runs, numbers at and beyond the
ends of int, and structure changes in the INI body (sections repeated,
dropped, swapped or re-parented, [Head] lost, keys repeated, lines of
garbage).  The body of a container is unscrambled first, so the changes land
in the text the reader parses, and its size in the header follows it (mostly).

    mutate.py [--seed N] [--count K] OUTDIR SEED_LAYOUT...

The same seed and inputs give the same files, so a run can be repeated and a
finding kept: once fixed, copy it into fuzz/corpus/layout/ as a seed.
"""
import argparse, os, random, re, struct

MAGIC = b"\x08Kobalter"
HEADER = 256
EXTREMES = [b"2147483647", b"-2147483648", b"2147483648", b"-2147483649", b"-2147483299",
            b"4294967295", b"99999999999999999999", b"-1", b"0", b"1e308", b"-1e308",
            b"nan", b"inf", b"0x7fffffff", b""]
KINDS = [0, 1, 2, 3, 4, 5, 6, 7, 100, 110, 111, 120, 121, 130, 131, 141, 142, 151, 156,
         200, 210, 251, 256, 300, 310, 320, 321, 351, 352, 399, 400, -1]


def split(data):
    """(header, body text, tail) of a container, or None for plain INI."""
    if not data.startswith(MAGIC) or len(data) < HEADER:
        return None
    dm = struct.unpack_from("<H", data, 22)[0]
    pic = struct.unpack_from("<i", data, 24)[0]
    size = struct.unpack_from("<i", data, 104)[0]
    at = HEADER + dm + max(pic, 0)
    if pic < 0 or size < 0 or at > len(data):
        return None
    body = bytes((b - 89) & 0xFF for b in data[at:at + size])
    return data[:at], body, data[at + size:]


def join(head, body, tail, fix_size):
    head = bytearray(head)
    if fix_size:
        struct.pack_into("<i", head, 104, len(body))
    return bytes(head) + bytes((b + 89) & 0xFF for b in body) + tail


def sections(body):
    """[(name, [lines])] in file order; lines before the first section go first."""
    out, name, lines = [], None, []
    for line in body.split(b"\r\n"):
        m = re.match(rb"^\[(.*)\]$", line)
        if m:
            out.append((name, lines))
            name, lines = m.group(1), []
        else:
            lines.append(line)
    out.append((name, lines))
    return out


def unsections(secs):
    parts = []
    for name, lines in secs:
        if name is not None:
            parts.append(b"[" + name + b"]")
        parts.extend(lines)
    return b"\r\n".join(parts)


def structural(rng, body):
    secs = sections(body)
    named = [i for i, (n, _) in enumerate(secs) if n is not None]
    if not named:
        return body + b"\r\n[CT000000099]\r\nCtlNo=" + str(rng.choice(KINDS)).encode() + b"\r\n"
    i = rng.choice(named)
    name, lines = secs[i]
    op = rng.randrange(9)
    if op == 0:    # a section twice
        secs.insert(rng.choice(named), (name, list(lines)))
    elif op == 1:  # a section gone
        del secs[i]
    elif op == 2:  # two sections swapped (a child before its parent)
        j = rng.choice(named)
        secs[i], secs[j] = secs[j], secs[i]
    elif op == 3:  # another parent: itself, a later one, one that is no element
        other = secs[rng.choice(named)][0]
        lines[:] = [l for l in lines if not l.lower().startswith(b"parent=")]
        lines.insert(0, b"Parent=" + rng.choice([other, name, b"Head", b"NoSuchElement"]))
    elif op == 4:  # another kind
        lines[:] = [l for l in lines if not l.lower().startswith(b"ctlno=")]
        lines.insert(0, b"CtlNo=" + str(rng.choice(KINDS)).encode())
    elif op == 5:  # [Head] lost or its count wrong
        secs = [(n, ls) for n, ls in secs if (n or b"").lower() != b"head"]
        if rng.random() < 0.5:
            secs.append((b"Head", [b"ThumbCnt=" + rng.choice(EXTREMES)]))
    elif op == 6 and lines:  # a key twice, the second one different
        k = rng.randrange(len(lines))
        key = lines[k].split(b"=", 1)[0]
        lines.insert(k + 1, key + b"=" + rng.choice(EXTREMES))
    elif op == 7:  # garbage lines
        lines.insert(rng.randrange(len(lines) + 1), rng.choice(
            [b"=", b"[", b"]", b"[[x]]", b"no equals sign", b"\x00\xff\x81", b"Key" * 300 + b"=1", b"=value"]))
    else:          # a name of nine characters, or one far too long
        new = rng.choice([name[:9], name + b"X" * 300, b"", b"DesignBase"])
        secs[i] = (new, lines)
    return unsections(secs)


def oversize(rng, body):
    spots = [m for m in re.finditer(rb"(?m)^([A-Za-z_0-9]+)=(-?[0-9.eE+]*)\r?$", body)]
    if not spots:
        return body
    m = rng.choice(spots)
    return body[:m.start(2)] + rng.choice(EXTREMES) + body[m.end(2):]


def runs(rng, body):
    at = rng.randrange(len(body) + 1)
    if rng.random() < 0.5 or not body:
        return body[:at] + bytes(rng.randrange(256) for _ in range(rng.randrange(1, 64))) + body[at:]
    return body[:at] + body[at + rng.randrange(1, 64):]


def mutate_text(rng, body):
    for _ in range(rng.randrange(1, 4)):
        op = rng.random()
        if op < 0.45:
            body = structural(rng, body)
        elif op < 0.8:
            body = oversize(rng, body)
        else:
            body = runs(rng, body)
    return body


def mutate(rng, data):
    parts = split(data)
    if parts is None:  # plain INI: the text itself
        out = mutate_text(rng, data)
    else:
        head, body, tail = parts
        out = join(head, mutate_text(rng, body), tail, rng.random() < 0.9)
    op = rng.random()
    if op < 0.15 and out:      # bytes flipped anywhere, header included
        b = bytearray(out)
        for _ in range(rng.randrange(1, 8)):
            b[rng.randrange(len(b))] ^= 1 << rng.randrange(8)
        out = bytes(b)
    elif op < 0.25 and out:    # cut short
        out = out[:rng.randrange(len(out))]
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seed", type=int, default=32)
    ap.add_argument("--count", type=int, default=60)
    ap.add_argument("outdir")
    ap.add_argument("seeds", nargs="+")
    a = ap.parse_args()
    rng = random.Random(a.seed)
    seeds = [open(p, "rb").read() for p in sorted(a.seeds)]
    os.makedirs(a.outdir, exist_ok=True)
    for n in range(a.count):
        data = mutate(rng, seeds[n % len(seeds)])
        with open(os.path.join(a.outdir, "mutant-%04d.cp2" % n), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
