#!/usr/bin/env python3
"""Makes the program's fonts: the glyphs of Noto Sans CJK SC that its texts use, under a family name
of its own, as OpenType for the window and as WOFF2 for the web page.

The characters are those of every string literal in the C++ sources given (files, or directories
and all they hold), with printable ASCII (what the user types into the number boxes, and every
digit the program writes).
The window's font adds Latin-1 and the full-width forms of ASCII, which the number boxes read too.
The page's font adds the characters of the page's own files (.js, .html) and, of the full-width
forms, those that make a number, so that the font the page loads stays small; any other character
the user types shows through the system's fonts.
Texts added to the sources later are covered by the next build.

The page's font comes in two files: the glyphs of what the page shows at first (the window), and,
after the sources that follow "--later" (the sheet, the estate, the rarer refusals), the glyphs only
those use, in a second file with the list of its characters as a CSS unicode-range, which a browser
downloads only once one of them is to be shown.

Usage: make_font_subset.py window|page SOURCE.ttc FONT_NUMBER OUT.txt OUT.otf|OUT.woff2 SOURCE...
       [--later LATER.woff2 LATER.range SOURCE...]
OUT.txt receives the characters, one line, in code point order; the font's suffix picks its format.
"""
import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Tarnvik Sans"
POSTSCRIPT_NAME = "TarnvikSans-Regular"
# Qt writes an ellipsis where it elides a text that does not fit. With Latin-1 the font covers
# English in fontconfig's eyes, and Qt then loads one font engine for all the scripts of a text, not
# one for each script: a faster start.
# The number boxes also read the full-width forms a Chinese input method types ("８００") and the
# ideographic space, so that what the user types shows in the program's own font. The page, which
# every visitor downloads, keeps of those the forms of a number.
EXTRA_CHARACTERS = {
    "window": (
        "\u2026"
        + "".join(chr(code) for code in range(0xA0, 0x100))
        + "\u3000"
        + "".join(chr(code) for code in range(0xFF01, 0xFF5F))
    ),
    # The page's loading line (index.html, whose other texts are the later file's) shows before
    # anything else.
    "page": "\u2026\u3000０１２３４５６７８９＋－．，Ｅｅ加载中",
}

# A string literal (with an optional encoding prefix), a raw string literal, a character literal, or a
# comment, which is skipped; scanned left to right, so quotes inside comments and the other way
# round are read as the compiler reads them.
TOKEN = re.compile(
    r'(?P<raw>(?:u8|[uUL])?R"(?P<delimiter>[^()\\\s]{0,16})\((?P<raw_body>.*?)\)(?P=delimiter)")'
    r'|(?P<string>(?:u8|[uUL])?"(?P<body>(?:[^"\\\n]|\\.)*)")'
    r"|(?P<char>'(?:[^'\\\n]|\\.)*')"
    r"|(?P<comment>//[^\n]*|/\*.*?\*/)",
    re.DOTALL,
)


def literal_characters(source: str) -> set[str]:
    characters: set[str] = set()
    for token in TOKEN.finditer(source):
        if token.group("raw"):
            characters.update(token.group("raw_body"))
        elif token.group("string"):
            # Escapes (\r, \n, \\, \") stand for ASCII; the rest is the text itself.
            characters.update(re.sub(r"\\.", "", token.group("body")))
    return characters


def program_characters(kind: str, sources: list[str], extras: bool = True) -> str:
    characters: set[str] = set()
    if extras:
        characters = {chr(code) for code in range(0x20, 0x7F)} | set(EXTRA_CHARACTERS[kind])
    for source in sources:
        given = pathlib.Path(source)
        for path in [given] if given.is_file() else sorted(given.rglob("*")):
            if path.suffix in (".cpp", ".h"):
                characters |= literal_characters(path.read_text(encoding="utf-8"))
            elif kind == "page" and path.suffix in (".js", ".html"):
                # The page's own texts; its code and comments are ASCII.
                characters |= set(path.read_text(encoding="utf-8"))
    return "".join(sorted(c for c in characters if c.isprintable()))


def rename(font: TTFont) -> None:
    """A family name of its own, so that the font never stands in for the system's full Noto Sans
    CJK SC, nor the other way round."""
    names = font["name"]
    names.names = [r for r in names.names if r.nameID not in (1, 2, 3, 4, 6, 16, 17, 18, 21, 22)]
    for name_id, text in ((1, FAMILY), (2, "Regular"), (3, POSTSCRIPT_NAME), (4, FAMILY),
                          (6, POSTSCRIPT_NAME)):
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)
    font["CFF "].cff.fontNames = [POSTSCRIPT_NAME]


def unicode_range(text: str) -> str:
    """The characters as a CSS unicode-range, runs of consecutive code points joined."""
    codes = sorted(ord(c) for c in text)
    runs: list[list[int]] = []
    for code in codes:
        if runs and code == runs[-1][1] + 1:
            runs[-1][1] = code
        else:
            runs.append([code, code])
    return ",".join(f"U+{a:X}" if a == b else f"U+{a:X}-{b:X}" for a, b in runs)


def main() -> None:
    kind, source, font_number, text_path, font_path, *sources = sys.argv[1:]
    later_path = range_path = None
    later_sources: list[str] = []
    if "--later" in sources:
        at = sources.index("--later")
        later_path, range_path, *later_sources = sources[at + 1:]
        sources = sources[:at]
    text = program_characters(kind, sources)
    save_subset(kind, source, font_number, text, font_path)
    pathlib.Path(text_path).write_text(text + "\n", encoding="utf-8")
    if later_path:
        later = "".join(c for c in program_characters(kind, later_sources, extras=False)
                        if c not in text)
        save_subset(kind, source, font_number, later or "\u3002", later_path)
        pathlib.Path(range_path).write_text(unicode_range(later or "\u3002") + "\n",
                                            encoding="utf-8")


def save_subset(kind: str, source: str, font_number: str, text: str, font_path: str) -> None:
    options = subset.Options()
    options.font_number = int(font_number)
    options.name_IDs = ["*"]
    options.notdef_outline = True
    # No layout features: with the Latin kerning kept, Qt's PDF writer loses the digits of a run
    # such as "200L/人*d" from the text a reader copies or searches.
    options.layout_features = []
    if kind == "page":
        # Every visitor downloads the page's font: without its hints and with its outlines written
        # out in full (which WOFF2 compresses better than shared subroutines), it is a fifth
        # smaller. Browsers draw CJK outlines unhinted on most systems anyway.
        options.hinting = False
        options.desubroutinize = True
    # Qt writes a PDF's text map from the font's character map, taking the lowest character of each
    # glyph. The full Noto Sans CJK maps the Kangxi radicals onto the glyphs of the common
    # ideographs (a copied "日" would read U+2F47); the subset maps only the program's characters.
    font = subset.load_font(source, options)
    if font["name"].getDebugName(1) != "Noto Sans CJK SC":
        sys.exit(f"font {font_number} of {source} is not Noto Sans CJK SC")
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    rename(font)

    missing = [c for c in text if ord(c) not in font.getBestCmap()]
    if missing:
        sys.exit(f"the source font lacks {''.join(missing)!r}")

    pathlib.Path(font_path).parent.mkdir(parents=True, exist_ok=True)
    font.flavor = "woff2" if font_path.endswith(".woff2") else None
    font.save(font_path)


if __name__ == "__main__":
    main()
