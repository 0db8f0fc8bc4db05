#!/usr/bin/python3
"""Builds the program's pictures under assets/image/.

Icons come from the Tabler icon set (MIT), copied under the names the program
uses and recoloured so they can be tinted. The logo, the word marks, the score
badges, the genre tiles, the sign-in background and the placeholder are drawn
here. Text is turned into outlines from the shipped Vazirmatn font so the
result does not depend on the fonts of the machine.

Usage: generate.py [--icons DIR]   DIR = the package folder of @tabler/icons
Needs rsvg-convert (librsvg2-bin), python3-fonttools and python3-pil.
"""
import argparse
import io
import os
import re
import subprocess
import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
SVG_DIR = os.path.join(HERE, "image", "svg")
PNG_DIR = os.path.join(HERE, "image", "png")
FONT_BOLD = os.path.join(HERE, "fonts", "Vazirmatn-Bold.ttf")

WHITE = "#FFFFFF"
YELLOW = "#FEBF34"
GREY = "#AFAFAF"

# Program name -> (Tabler style, Tabler name, colour).
ICONS = {
    "arrow-left": ("outline", "arrow-left", WHITE),
    "back": ("outline", "chevron-left", WHITE),
    "bottom-nav-home": ("outline", "home", WHITE),
    "bottom-nav-search": ("outline", "search", WHITE),
    "bottom-nav-profile": ("outline", "user", WHITE),
    "bottom-nav-watching": ("outline", "bookmarks", WHITE),
    "bottom-nav-downloads": ("outline", "download", WHITE),
    "bottom-nav-exit": ("outline", "logout", WHITE),
    "clock": ("outline", "clock", WHITE),
    "close-circle": ("outline", "circle-x", WHITE),
    "country": ("outline", "world", WHITE),
    "downloads": ("outline", "download", WHITE),
    "favorite": ("filled", "heart", WHITE),
    "film": ("outline", "movie", WHITE),
    "filter": ("outline", "filter", WHITE),
    "heart": ("outline", "heart", WHITE),
    "logout": ("outline", "logout", WHITE),
    "message-text": ("outline", "message", WHITE),
    "messages-2": ("outline", "messages", WHITE),
    "music-note": ("outline", "music", WHITE),
    "notice": ("outline", "bell", WHITE),
    "oscar": ("outline", "trophy", YELLOW),
    "play": ("filled", "player-play", WHITE),
    "rate-empty": ("outline", "star", GREY),
    "rate-yellow": ("filled", "star", YELLOW),
    "search": ("outline", "search", WHITE),
    "settings": ("outline", "settings", WHITE),
    "star": ("filled", "star", YELLOW),
    "trash": ("outline", "trash", WHITE),
    "tv": ("outline", "device-tv", WHITE),
    "watchlist": ("filled", "bookmark", WHITE),
    "watchlist-line": ("outline", "bookmark", WHITE),
}

# Genre tile -> (top colour, bottom colour, Tabler icon).
GENRES = {
    "comedy": ("#FEBF34", "#FA6C1C", "mood-happy"),
    "imaginary": ("#158AFF", "#014A93", "planet"),
    "scary": ("#3A3B3E", "#060606", "ghost"),
    "action": ("#FE3440", "#7A0A12", "flame"),
    "drama": ("#6F6F6F", "#1F2326", "masks-theater"),
    "romantic": ("#FF5C8A", "#8E1B4A", "hearts"),
}


def text_path(text, size, font_path=FONT_BOLD):
    """SVG path data for `text` with its baseline at y=0, and its advance width."""
    font = TTFont(font_path)
    glyphs = font.getGlyphSet()
    cmap = font.getBestCmap()
    scale = size / font["head"].unitsPerEm
    x = 0.0
    parts = []
    for ch in text:
        name = cmap[ord(ch)]
        pen = SVGPathPen(glyphs)
        glyphs[name].draw(TransformPen(pen, (scale, 0, 0, -scale, x, 0)))
        parts.append(pen.getCommands())
        x += glyphs[name].width * scale
    return " ".join(parts), x


def svg_doc(width, height, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}"><defs>{defs}</defs>{body}</svg>\n')


def icon_body(path, colour):
    """The drawable elements of a Tabler icon with currentColor replaced."""
    with open(path, encoding="utf-8") as f:
        src = f.read()
    attrs = re.search(r"<svg([^>]*)>", src, re.S).group(1)
    inner = re.search(r"<svg[^>]*>(.*)</svg>", src, re.S).group(1)
    inner = re.sub(r'<path stroke="none" d="M0 0h24v24H0z" fill="none"\s*/>', "", inner)
    keep = []
    for key in ("fill", "stroke", "stroke-width", "stroke-linecap", "stroke-linejoin"):
        m = re.search(rf'\s{key}="([^"]*)"', attrs)
        if m:
            keep.append(f'{key}="{m.group(1)}"')
    group = " ".join(keep).replace("currentColor", colour)
    inner = inner.replace("currentColor", colour)
    inner = "\n".join(line.strip() for line in inner.strip().splitlines())
    return f"<g {group}>{inner}</g>"


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def render_png(svg_text, out_path, width=None, height=None):
    cmd = ["rsvg-convert", "--format=png"]
    if width:
        cmd += ["--width", str(width)]
    if height:
        cmd += ["--height", str(height)]
    png = subprocess.run(cmd, input=svg_text.encode(), stdout=subprocess.PIPE, check=True).stdout
    if out_path.endswith(".jpg"):
        Image.open(io.BytesIO(png)).convert("RGB").save(out_path, "JPEG", quality=85, optimize=True)
    else:
        img = Image.open(io.BytesIO(png))
        img.save(out_path, "PNG", optimize=True)


def copy_icons(icons_dir):
    for name, (style, source, colour) in ICONS.items():
        body = icon_body(os.path.join(icons_dir, style, source + ".svg"), colour)
        write(os.path.join(SVG_DIR, name + ".svg"), svg_doc(24, 24, body))


LOGO_DEFS = ('<linearGradient id="mark" x1="0" y1="0" x2="1" y2="1">'
             '<stop offset="0" stop-color="#158AFF"/><stop offset="1" stop-color="#014A93"/></linearGradient>')
# A rounded tile with a play triangle, 48 x 48.
LOGO_BODY = ('<rect x="0" y="0" width="48" height="48" rx="12" fill="url(#mark)"/>'
             '<path d="M19 14.5 L34 24 L19 33.5 Z" fill="#FFFFFF" stroke="#FFFFFF" '
             'stroke-width="3" stroke-linejoin="round"/>')


def draw_logo():
    write(os.path.join(SVG_DIR, "logo.svg"), svg_doc(48, 48, LOGO_BODY, LOGO_DEFS))


def draw_imdb():
    d, w = text_path("IMDb", 15)
    x = (64 - w) / 2
    body = (f'<rect x="0" y="0" width="64" height="32" rx="6" fill="{YELLOW}"/>'
            f'<path transform="translate({x:.2f} 21.5)" d="{d}" fill="#060606"/>')
    write(os.path.join(SVG_DIR, "imdb.svg"), svg_doc(64, 32, body))


def draw_word_mark(out_name, text_colour):
    d, w = text_path("Orlavo", 60)
    width = int(96 + 20 + w + 8)
    body = (f'<g transform="scale(2)">{LOGO_BODY}</g>'
            f'<path transform="translate(116 70)" d="{d}" fill="{text_colour}"/>')
    render_png(svg_doc(width, 96, body, LOGO_DEFS), os.path.join(PNG_DIR, out_name))


def draw_score_badge(out_name):
    d, w = text_path("M", 40)
    body = ('<circle cx="32" cy="32" r="31" fill="#12BE42"/>'
            '<circle cx="32" cy="32" r="26" fill="none" stroke="#FFFFFF" stroke-opacity="0.35" stroke-width="2"/>'
            f'<path transform="translate({32 - w / 2:.2f} 46)" d="{d}" fill="#FFFFFF"/>')
    render_png(svg_doc(64, 64, body), os.path.join(PNG_DIR, out_name))


def draw_genres(icons_dir):
    for name, (top, bottom, icon) in GENRES.items():
        defs = (f'<linearGradient id="g" x1="0" y1="0" x2="1" y2="1">'
                f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>'
                '<linearGradient id="shade" x1="0" y1="0" x2="0" y2="1">'
                '<stop offset="0.4" stop-color="#000000" stop-opacity="0"/>'
                '<stop offset="1" stop-color="#000000" stop-opacity="0.55"/></linearGradient>')
        glyph = icon_body(os.path.join(icons_dir, "outline", icon + ".svg"), "#FFFFFF")
        body = ('<rect width="320" height="180" fill="url(#g)"/>'
                f'<g transform="translate(20 10) scale(7.5)" opacity="0.28">{glyph}</g>'
                '<rect width="320" height="180" fill="url(#shade)"/>')
        render_png(svg_doc(320, 180, body, defs), os.path.join(PNG_DIR, name + ".png"))


def draw_login_background():
    defs = ('<linearGradient id="bg" x1="0" y1="0" x2="0.6" y2="1">'
            '<stop offset="0" stop-color="#014A93"/><stop offset="0.55" stop-color="#101010"/>'
            '<stop offset="1" stop-color="#060606"/></linearGradient>'
            '<radialGradient id="glow" cx="0.8" cy="0.15" r="0.6">'
            '<stop offset="0" stop-color="#158AFF" stop-opacity="0.45"/>'
            '<stop offset="1" stop-color="#158AFF" stop-opacity="0"/></radialGradient>')
    tiles = []
    # A tilted wall of poster-shaped cards fading into the dark.
    for row in range(6):
        for col in range(6):
            x = col * 150 - 60 + (row % 2) * 75
            y = row * 200 - 80
            opacity = max(0.02, 0.09 - row * 0.014)
            tiles.append(f'<rect x="{x}" y="{y}" width="120" height="175" rx="12" '
                         f'fill="#FFFFFF" fill-opacity="{opacity:.3f}"/>')
    body = ('<rect width="720" height="960" fill="url(#bg)"/>'
            f'<g transform="rotate(-12 360 480)">{"".join(tiles)}</g>'
            '<rect width="720" height="960" fill="url(#glow)"/>')
    out = os.path.join(PNG_DIR, "desktop-login-bg.png")
    render_png(svg_doc(720, 960, body, defs), out)
    # No transparency needed; true colour keeps the gradients free of bands.
    Image.open(out).convert("RGB").save(out, optimize=True)


def draw_placeholder(icons_dir):
    glyph = icon_body(os.path.join(icons_dir, "outline", "movie"  + ".svg"), "#383838")
    body = ('<rect width="300" height="450" fill="#1A1B1D"/>'
            f'<g transform="translate(102 177) scale(4)">{glyph}</g>')
    render_png(svg_doc(300, 450, body), os.path.join(PNG_DIR, "place.jpg"))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--icons", required=True, help="folder of the @tabler/icons package (holds icons/)")
    args = parser.parse_args()
    icons_dir = os.path.join(args.icons, "icons")
    if not os.path.isdir(icons_dir):
        sys.exit(f"no icons/ folder in {args.icons}")
    os.makedirs(SVG_DIR, exist_ok=True)
    os.makedirs(PNG_DIR, exist_ok=True)
    copy_icons(icons_dir)
    draw_logo()
    draw_imdb()
    draw_word_mark("logo-text-white.png", "#FFFFFF")
    draw_word_mark("logo-text.png", "#158AFF")
    draw_score_badge("meta.png")
    draw_score_badge("metacritic.png")
    draw_genres(icons_dir)
    draw_login_background()
    draw_placeholder(icons_dir)


if __name__ == "__main__":
    main()
