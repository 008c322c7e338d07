#!/usr/bin/python3
"""Draws the editor's three bitmaps: background.png, knob.png and handle.png.

The control rectangles come from undulo.xml beside this script, so the labels, value boxes and
the fader slot painted into the background always sit under the controls that the document
places. Run it again after moving a control:

    /usr/bin/python3 resources/draw_bitmaps.py

Needs python3-cairo (Debian) and fonts-liberation. Every file is written as 8-bit RGBA PNG by the
small writer below, since cairo's own writer drops the alpha channel of opaque pictures.
"""

import math
import os
import struct
import sys
import xml.dom.minidom
import zlib

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
DOCUMENT = os.path.join(HERE, "undulo.xml")
BITMAPS = os.path.join(HERE, "bitmaps")

WIDTH, HEIGHT = 189, 250
KNOB_SIZE, KNOB_IMAGES = 49, 91
HANDLE_WIDTH, HANDLE_HEIGHT = 42, 12
FONT = "Liberation Sans"
LABEL_SIZE = 9

# Knob travel: 270 degrees clockwise from lower left, in cairo angles (0 = right, clockwise).
SWEEP_START = math.radians(135.0)
SWEEP = math.radians(270.0)

TITLE_BOTTOM = 22  # the about box covers the title band
FOOTER_TOP = 188  # the native buttons sit on a light strip of the system's button colour
CARD_PAD = 3  # between a card's edge and the controls in it

# Value boxes: the number edit draws its text right-aligned inside its rectangle less one pixel,
# so the painted box reaches VALUE_PAD pixels further right. A box whose number format has no unit
# gets the unit painted at its right end, and its edit ends a blank before the unit, so that
# every box reads "number unit" the same way. The font is the edits' (Arial 9 pt, 12 px).
VALUE_BOX_WIDTH = 53
VALUE_PAD = 2
VALUE_FONT_SIZE = 12
PAINTED_UNITS = {"EditLfoRate": "Hz", "EditWet": "%"}


def rgb(r, g, b, a=255):
    return (r / 255.0, g / 255.0, b / 255.0, a / 255.0)


PANEL_TOP = rgb(50, 54, 62)
PANEL_BOTTOM = rgb(36, 39, 46)
TITLE_BAND = rgb(22, 24, 29)
CARD = rgb(58, 63, 72)
CARD_EDGE = rgb(78, 84, 95)
LABEL = rgb(214, 219, 226)
SUBTLE = rgb(140, 148, 160)
SUBTITLE = rgb(176, 184, 196)
ACCENT = rgb(88, 200, 255)
VALUE_BOX = rgb(14, 17, 22)
VALUE_EDGE = rgb(92, 99, 110)
VALUE_TEXT = rgb(150, 225, 255)  # the edits' fgColor in undulo.xml
FOOTER = rgb(240, 240, 240)  # the system's button face, which the native buttons paint
FOOTER_BASE = rgb(226, 228, 232)
FOOTER_CARD_EDGE = rgb(192, 196, 203)
FOOTER_LABEL = rgb(64, 68, 76)


def read_controls(path):
    """Name -> (type, x, y, width, height) of every control of the document's template."""
    document = xml.dom.minidom.parse(path)
    controls = {}
    for template in document.getElementsByTagName("template"):
        for node in template.childNodes:
            if node.nodeType != node.ELEMENT_NODE:
                continue
            x, y, w, h = (int(v) for v in node.getAttribute("size").split(","))
            controls[node.getAttribute("name")] = (node.tagName, x, y, w, h)
    return controls


def write_rgba_png(surface, path):
    """Writes an ARGB32 cairo surface as an 8-bit RGBA PNG (colour type 6), alpha kept."""
    surface.flush()
    width, height, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    data = bytes(surface.get_data())
    little = sys.byteorder == "little"
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        row = data[y * stride : y * stride + width * 4]
        for x in range(0, width * 4, 4):
            if little:
                b, g, r, a = row[x], row[x + 1], row[x + 2], row[x + 3]
            else:
                a, r, g, b = row[x], row[x + 1], row[x + 2], row[x + 3]
            if a not in (0, 255):  # cairo stores premultiplied colour
                r, g, b = ((c * 255 + a // 2) // a for c in (r, g, b))
            elif a == 0:
                r = g = b = 0
            rows += bytes((r, g, b, a))

    def chunk(kind, body):
        return (
            struct.pack(">I", len(body))
            + kind
            + body
            + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
        )

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def set_font(cr, size, bold=True):
    cr.select_font_face(
        FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL
    )
    cr.set_font_size(size)
    options = cairo.FontOptions()
    options.set_antialias(cairo.ANTIALIAS_GRAY)
    options.set_hint_style(cairo.HINT_STYLE_SLIGHT)
    options.set_hint_metrics(cairo.HINT_METRICS_ON)
    cr.set_font_options(options)


def text_width(cr, text, spacing):
    return cr.text_extents(text).x_advance + spacing * (len(text) - 1)


def advance(cr, text):
    """Width in whole pixels per letter, as the toolkit's text drawing advances."""
    return sum(round(cr.text_extents(letter).x_advance) for letter in text)


def draw_text(cr, text, x, baseline, colour, spacing=0.0, align="left"):
    """Draws text with optional letter spacing; x is the left edge, centre or right edge."""
    width = text_width(cr, text, spacing)
    if align == "centre":
        x -= width / 2.0
    elif align == "right":
        x -= width
    x = round(x)
    cr.set_source_rgba(*colour)
    if spacing == 0.0:
        # Whole words keep the font's own letter placement.
        cr.move_to(x, baseline)
        cr.show_text(text)
        return
    for letter in text:
        cr.move_to(x, baseline)
        cr.show_text(letter)
        x += cr.text_extents(letter).x_advance + spacing


def rounded_rect(cr, x, y, w, h, r):
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()


def fill_rounded(cr, x, y, w, h, r, fill, edge=None):
    rounded_rect(cr, x, y, w, h, r)
    cr.set_source_rgba(*fill)
    if edge is None:
        cr.fill()
        return
    cr.fill_preserve()
    cr.set_source_rgba(*edge)
    cr.set_line_width(1.0)
    cr.stroke()


# --- background ---------------------------------------------------------------------------


def draw_title(cr):
    cr.rectangle(0, 0, WIDTH, TITLE_BOTTOM)
    cr.set_source_rgba(*TITLE_BAND)
    cr.fill()
    cr.rectangle(0, TITLE_BOTTOM - 1, WIDTH, 1)
    cr.set_source_rgba(*ACCENT)
    cr.fill()

    # A short sine before the name: the sweep that the effect is made of.
    cr.set_source_rgba(*ACCENT)
    cr.set_line_width(1.6)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    for step in range(0, 33):
        x = 10 + step * 0.5
        y = 10.5 - 4.0 * math.sin(step / 32.0 * 2 * math.pi)
        if step == 0:
            cr.move_to(x, y)
        else:
            cr.line_to(x, y)
    cr.stroke()

    set_font(cr, 15)
    draw_text(cr, "Undulo", 31, 16, rgb(244, 246, 250), spacing=0.4)
    set_font(cr, 11, bold=False)
    draw_text(cr, "modulated delay", WIDTH - 8, 15, SUBTITLE, align="right")


def draw_panel(cr):
    gradient = cairo.LinearGradient(0, TITLE_BOTTOM, 0, FOOTER_TOP)
    gradient.add_color_stop_rgba(0, *PANEL_TOP)
    gradient.add_color_stop_rgba(1, *PANEL_BOTTOM)
    cr.rectangle(0, TITLE_BOTTOM, WIDTH, FOOTER_TOP - TITLE_BOTTOM)
    cr.set_source(gradient)
    cr.fill()


def draw_card(cr, left, top, right, bottom):
    fill_rounded(cr, left + 0.5, top + 0.5, right - left - 1, bottom - top - 1, 4, CARD, CARD_EDGE)


def draw_label(cr, text, centre_x, baseline, colour=LABEL, spacing=0.9):
    set_font(cr, LABEL_SIZE)
    draw_text(cr, text, centre_x, baseline, colour, spacing=spacing, align="centre")


def value_box(name, x, y, w, h):
    """The painted box of a number edit: x, y, width and height (one row less than the edit)."""
    return x, y, VALUE_BOX_WIDTH, h - 1


def draw_value_box(cr, name, x, y, w, h):
    bx, by, bw, bh = value_box(name, x, y, w, h)
    fill_rounded(cr, bx + 0.5, by + 0.5, bw - 1, bh - 1, 2.5, VALUE_BOX, VALUE_EDGE)
    cr.rectangle(bx + 2, by + 1, bw - 4, 1)
    cr.set_source_rgba(0, 0, 0, 0.5)
    cr.fill()

    # Right-aligned text ends where the edit's inner rectangle does.
    text_right = bx + bw - 1 - VALUE_PAD
    set_font(cr, VALUE_FONT_SIZE, bold=False)
    unit = PAINTED_UNITS.get(name)
    expected = text_right - x + 1
    if unit:
        expected -= advance(cr, " " + unit)
        # Vertically centred in the edit's inner rectangle, as the toolkit places text.
        extents = cr.font_extents()
        ascent, descent = round(extents[0]), round(extents[1])
        baseline = y + int((h - 1 - (ascent + descent)) / 2) + ascent
        draw_text(cr, unit, text_right, baseline, VALUE_TEXT, align="right")
    if w != expected:
        raise SystemExit(f"{name}: the edit's width in undulo.xml must be {expected}, not {w}")


def draw_fader_slot(cr, x, y, w, h):
    centre = x + w / 2.0
    top, bottom = y + HANDLE_HEIGHT / 2.0, y + h - HANDLE_HEIGHT / 2.0
    for tick in range(11):
        ty = round(bottom - (bottom - top) * tick / 10.0) + 0.5
        long_tick = tick % 5 == 0
        reach = 11 if long_tick else 7
        cr.set_source_rgba(*(LABEL if long_tick else SUBTLE))
        cr.set_line_width(1.0)
        cr.move_to(centre - 6 - reach, ty)
        cr.line_to(centre - 6, ty)
        cr.move_to(centre + 6, ty)
        cr.line_to(centre + 6 + reach, ty)
        cr.stroke()
    fill_rounded(cr, centre - 2.5, top - 3, 5, bottom - top + 6, 2.5, rgb(8, 10, 13), rgb(96, 102, 112))


def draw_footer(cr):
    # A light tray under the dark panel, set off by the accent line that also ends the title.
    cr.rectangle(0, FOOTER_TOP, WIDTH, HEIGHT - FOOTER_TOP)
    cr.set_source_rgba(*FOOTER_BASE)
    cr.fill()
    cr.rectangle(0, FOOTER_TOP, WIDTH, 1)
    cr.set_source_rgba(*ACCENT)
    cr.fill()


def draw_footer_card(cr, left, top, right, bottom, title):
    # The cards of the tray continue the columns of the panel's cards, in the button face's colour
    # so that the native buttons on them blend in.
    fill_rounded(cr, left + 0.5, top + 0.5, right - left - 1, bottom - top - 1, 4, FOOTER,
                 FOOTER_CARD_EDGE)
    # Two clear pixels or more between the letters and the card's edges, above and at the sides,
    # as the panel's titles have: set as whole words, without the panel labels' letter spacing,
    # so that "DEFAULTS" fits so in the narrow card.
    draw_label(cr, title, (left + right) / 2.0, top + 9, FOOTER_LABEL, spacing=0.0)


def draw_background(controls, path):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, WIDTH, HEIGHT)
    cr = cairo.Context(surface)
    draw_panel(cr)
    draw_title(cr)
    draw_footer(cr)

    def rect(name):
        kind, x, y, w, h = controls[name]
        return x, y, w, h

    def painted(name):
        kind, x, y, w, h = controls[name]
        return value_box(name, x, y, w, h) if kind == "edit" else (x, y, w, h)

    # Cards group the controls: delay and blend, the oscillator's rate and depth, the wet fader.
    def card_around(names):
        boxes = [painted(n) for n in names]
        left = min(b[0] for b in boxes) - CARD_PAD
        right = max(b[0] + b[2] for b in boxes) + CARD_PAD
        top = min(b[1] for b in boxes) - 11
        bottom = max(b[1] + b[3] for b in boxes) + CARD_PAD
        draw_card(cr, left, top, right, bottom)
        return left, right

    columns = [
        card_around(["KnobDelay", "EditDelay", "KnobBlend", "EditBlend"]),
        card_around(["KnobLfoRate", "EditLfoRate", "KnobLfoDepth", "EditLfoDepth"]),
        card_around(["FaderWet", "EditWet"]),
    ]

    knob_labels = {
        "KnobDelay": "DELAY",
        "KnobBlend": "BLEND",
        "KnobLfoRate": "RATE",
        "KnobLfoDepth": "DEPTH",
        "FaderWet": "WET",
    }
    for name, text in knob_labels.items():
        x, y, w, h = rect(name)
        draw_label(cr, text, x + w / 2.0, y - 2)

    for name in ("EditDelay", "EditBlend", "EditLfoRate", "EditLfoDepth", "EditWet"):
        draw_value_box(cr, name, *rect(name))

    draw_fader_slot(cr, *rect("FaderWet"))

    # Footer: one card under the knob columns for the shape's radio group, one under the wet
    # column for the reset button; the buttons bring their own captions.
    top, bottom = FOOTER_TOP + 2, HEIGHT - 3
    left, right = columns[0]
    draw_footer_card(cr, left, top, right, bottom, "LFO SHAPE")
    left, right = columns[2]
    draw_footer_card(cr, left, top, right, bottom, "DEFAULTS")

    write_rgba_png(surface, path)


# --- knob film strip --------------------------------------------------------------------


def draw_knob_image(cr, top, position):
    cx, cy = KNOB_SIZE / 2.0, top + KNOB_SIZE / 2.0
    angle = SWEEP_START + SWEEP * position

    # Value ring: the whole travel dim, the part up to the value lit.
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_width(3.0)
    cr.set_source_rgba(*rgb(20, 23, 28))
    cr.arc(cx, cy, 21.0, SWEEP_START, SWEEP_START + SWEEP)
    cr.stroke()
    if position > 0:
        cr.set_source_rgba(*ACCENT)
        cr.arc(cx, cy, 21.0, SWEEP_START, angle)
        cr.stroke()

    # Soft shadow under the body.
    shadow = cairo.RadialGradient(cx, cy + 1.5, 12.0, cx, cy + 1.5, 18.5)
    shadow.add_color_stop_rgba(0, 0, 0, 0, 0.55)
    shadow.add_color_stop_rgba(1, 0, 0, 0, 0)
    cr.arc(cx, cy + 1.5, 18.5, 0, 2 * math.pi)
    cr.set_source(shadow)
    cr.fill()

    # Body: a rim lit from above, then a slightly domed cap.
    rim = cairo.LinearGradient(0, cy - 16, 0, cy + 16)
    rim.add_color_stop_rgba(0, *rgb(120, 126, 138))
    rim.add_color_stop_rgba(1, *rgb(34, 37, 43))
    cr.arc(cx, cy, 16.0, 0, 2 * math.pi)
    cr.set_source(rim)
    cr.fill()
    cap = cairo.LinearGradient(0, cy - 14, 0, cy + 14)
    cap.add_color_stop_rgba(0, *rgb(84, 90, 101))
    cap.add_color_stop_rgba(1, *rgb(50, 54, 62))
    cr.arc(cx, cy, 14.2, 0, 2 * math.pi)
    cr.set_source(cap)
    cr.fill()

    # Pointer from near the centre to the rim.
    dx, dy = math.cos(angle), math.sin(angle)
    cr.set_line_width(2.4)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_source_rgba(*rgb(246, 248, 252))
    cr.move_to(cx + 3.5 * dx, cy + 3.5 * dy)
    cr.line_to(cx + 13.2 * dx, cy + 13.2 * dy)
    cr.stroke()


def draw_knob_strip(path):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, KNOB_SIZE, KNOB_SIZE * KNOB_IMAGES)
    cr = cairo.Context(surface)
    for image in range(KNOB_IMAGES):
        cr.save()
        cr.rectangle(0, image * KNOB_SIZE, KNOB_SIZE, KNOB_SIZE)
        cr.clip()
        draw_knob_image(cr, image * KNOB_SIZE, image / (KNOB_IMAGES - 1.0))
        cr.restore()
    write_rgba_png(surface, path)


# --- fader handle ---------------------------------------------------------------------------


def draw_handle(path):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, HANDLE_WIDTH, HANDLE_HEIGHT)
    cr = cairo.Context(surface)
    body = cairo.LinearGradient(0, 0, 0, HANDLE_HEIGHT)
    body.add_color_stop_rgba(0, *rgb(232, 236, 242))
    body.add_color_stop_rgba(0.5, *rgb(196, 201, 209))
    body.add_color_stop_rgba(1, *rgb(140, 146, 156))
    rounded_rect(cr, 0.5, 0.5, HANDLE_WIDTH - 1, HANDLE_HEIGHT - 1, 2.5)
    cr.set_source(body)
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(20, 22, 26))
    cr.set_line_width(1.0)
    cr.stroke()
    # The reading line across the middle.
    cr.rectangle(3, HANDLE_HEIGHT / 2.0 - 1, HANDLE_WIDTH - 6, 2)
    cr.set_source_rgba(*rgb(24, 120, 170))
    cr.fill()
    write_rgba_png(surface, path)


def main():
    controls = read_controls(DOCUMENT)
    os.makedirs(BITMAPS, exist_ok=True)
    draw_background(controls, os.path.join(BITMAPS, "background.png"))
    draw_knob_strip(os.path.join(BITMAPS, "knob.png"))
    draw_handle(os.path.join(BITMAPS, "handle.png"))


if __name__ == "__main__":
    main()
