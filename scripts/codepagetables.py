#!/usr/bin/env python3
# Writes platform/codepagetables.cpp: for each OS/2 single-byte code page,
# the character of each byte above 127 and the capital OS/2 files it under.
# Run from the repository's top: python3 scripts/codepagetables.py
import codecs

PAGES = [437, 850, 852, 857, 860, 863, 865, 866]


def characters(page):
    out = []
    for b in range(128, 256):
        try:
            out.append(ord(bytes([b]).decode("cp%d" % page)))
        except UnicodeDecodeError:
            out.append(0)
    return out


def capitals(page, chars):
    # A byte's capital is another byte above 127 of the same page; letters
    # whose capital the page lacks (or is plain ASCII) stay as they are.
    out = []
    for b, c in zip(range(128, 256), chars):
        upper = chr(c).upper() if c else ""
        capital = b
        if len(upper) == 1 and ord(upper) != c:
            try:
                encoded = upper.encode("cp%d" % page)
                if encoded[0] >= 128:
                    capital = encoded[0]
            except UnicodeEncodeError:
                pass
        out.append(capital)
    return out


def rows(values, width, fmt):
    lines = []
    for k in range(0, len(values), width):
        lines.append("        " + ", ".join(fmt % v for v in values[k:k + width]) + ",")
    return "\n".join(lines)


with open("platform/codepagetables.cpp", "w") as f:
    f.write("// Written by scripts/codepagetables.py; change that, not this.\n")
    f.write('#include "platform/codepagetables.h"\n\n')
    f.write("const CodePageTable CodePageTables[CodePageTableCount] = {\n")
    for page in PAGES:
        chars = characters(page)
        f.write("    {%d,\n     {\n%s\n     },\n     {\n%s\n     }},\n" %
                (page, rows(chars, 8, "0x%04X"), rows(capitals(page, chars), 12, "0x%02X")))
    f.write("};\n")
