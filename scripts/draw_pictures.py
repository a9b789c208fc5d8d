#!/usr/bin/env python3
"""Draws the report and form pictures into data/ with ImageMagick's convert.

  weav1.bmp       the weaving-segment diagram of the report (24-bit BMP)
  road.png        the same diagram for the geometry group of the window
  QRV.gif         the faint watermark behind the report
  qrv_logo_s.gif  the small logo of the report's title row
  about_program.jpg, about_hidden.jpg, about_icon.jpg
                  the about box's program picture, the picture its update
                  record uncovers, and the update record's icon
  pellworth.png   the programs' icon in the desktop menus

The diagram is drawn at twice the size the report shows it (121 x 81), so it
stays sharp when printed. Run from anywhere: python3 scripts/draw_pictures.py
"""
import math
import os
import subprocess

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data')
FONT = 'DejaVu-Sans-Bold'
ROAD = '#9A9A9A'
NON_WEAVING = '#0000FF'  # the grid's colour of A-C and B-D
WEAVING = '#008000'      # the grid's colour of A-D and B-C


def head(tip, came_from, colour):
    """A filled arrowhead at `tip`, pointing away from `came_from`."""
    (x0, y0), (x1, y1) = came_from, tip
    a = math.atan2(y1 - y0, x1 - x0)
    size, spread = 10, 0.42
    left = (x1 - size * math.cos(a - spread), y1 - size * math.sin(a - spread))
    right = (x1 - size * math.cos(a + spread), y1 - size * math.sin(a + spread))
    pts = ' '.join('%.1f,%.1f' % p for p in (left, (x1, y1), right))
    return ['-fill', colour, '-stroke', 'none', '-draw', 'polygon ' + pts]


def bezier(p0, p1, p2, p3, steps=24):
    """Points along a cubic Bezier curve, p0 excluded."""
    pts = []
    for i in range(1, steps + 1):
        t = i / steps
        u = 1 - t
        pts.append(tuple(u ** 3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t ** 3 * d
                         for a, b, c, d in zip(p0, p1, p2, p3)))
    return pts


def movement(pieces, tip, colour):
    """A movement from a start point through straight ('L', point) and curved
    ('C', c1, c2, point) pieces, ending in an arrowhead at `tip`. Drawn as
    separate round-capped segments: convert closes a stroked polyline."""
    points = [pieces[0]]
    for piece in pieces[1:]:
        if piece[0] == 'L':
            points.append(piece[1])
        else:
            points += bezier(points[-1], piece[1], piece[2], piece[3])
    cmd = ['-fill', 'none', '-stroke', colour, '-strokewidth', '3']
    for a, b in zip(points, points[1:]):
        cmd += ['-draw', 'stroke-linecap round line %.1f,%.1f %.1f,%.1f' % (a + b)]
    return cmd + head(tip, points[-1], colour)


def diagram():
    w, h = 242, 162
    cmd = ['convert', '-size', '%dx%d' % (w, h), 'xc:white']
    # Road: the two main lanes, the auxiliary lane of the weaving section, the
    # on-ramp (B) and the off-ramp (D).
    cmd += ['-fill', ROAD, '-stroke', 'none',
            '-draw', 'rectangle 0,34 241,82',
            '-draw', 'rectangle 44,82 198,102',
            '-draw', 'polygon 0,122 0,144 64,102 44,102',
            '-draw', 'polygon 241,122 241,144 178,102 198,102']
    # Edge and lane lines.
    cmd += ['-fill', 'none', '-stroke', '#404040', '-strokewidth', '2',
            '-draw', 'line 0,34 241,34',
            '-draw', 'line 0,82 44,82', '-draw', 'line 198,82 241,82',
            '-draw', 'line 0,122 44,102', '-draw', 'line 0,144 64,102',
            '-draw', 'line 64,102 178,102',
            '-draw', 'line 241,122 198,102', '-draw', 'line 241,144 178,102',
            '-stroke', 'white', '-strokewidth', '2',
            '-draw', 'stroke-dasharray 8 6 line 0,58 241,58',
            '-draw', 'stroke-dasharray 8 6 line 64,82 178,82']
    # Movements: non-weaving blue, weaving green; the two weaving ones cross.
    cmd += movement([(4, 46), ('L', (226, 46))], (236, 46), NON_WEAVING)               # A-C
    cmd += movement([(8, 133), ('C', (36, 114), (52, 93), (84, 93)), ('L', (158, 93)),
                     ('C', (190, 93), (204, 112), (224, 126))], (232, 131), NON_WEAVING)  # B-D
    cmd += movement([(4, 70), ('C', (90, 70), (150, 82), (222, 114))], (231, 119), WEAVING)  # A-D
    cmd += movement([(8, 121), ('C', (60, 84), (110, 70), (226, 70))], (236, 70), WEAVING)   # B-C
    # Weaving length between the merge and the diverge gores.
    cmd += ['-fill', 'none', '-stroke', 'black', '-strokewidth', '1.5',
            '-draw', 'line 64,110 64,132', '-draw', 'line 178,110 178,132',
            '-draw', 'line 70,121 172,121',
            '-fill', 'black', '-draw', 'polygon 65,121 73,117 73,125',
            '-draw', 'polygon 177,121 169,117 169,125']
    # Leg names and the length.
    cmd += ['-stroke', 'none', '-fill', 'black', '-font', FONT, '-pointsize', '17',
            '-draw', "text 4,27 'A'", '-draw', "text 224,27 'C'",
            '-draw', "text 6,161 'B'", '-draw', "text 222,161 'D'",
            '-font', 'DejaVu-Serif-Bold-Italic', '-draw', "text 116,150 'L'"]
    return cmd


def run(cmd):
    subprocess.run(cmd, check=True)


def main():
    base = diagram()
    run(base + ['-alpha', 'off', '-type', 'TrueColor', 'BMP3:' + os.path.join(DATA, 'weav1.bmp')])
    run(base + ['-alpha', 'off', '-depth', '8', '-define', 'png:exclude-chunks=date,time', os.path.join(DATA, 'road.png')])

    # Watermark: pale enough to read the tables through it, since only some
    # browsers honour the report's own opacity setting.
    pale = '#E6ECF5'
    run(['convert', '-size', '510x250', 'xc:none',
         '-fill', 'none', '-stroke', pale, '-strokewidth', '10', '-draw', 'circle 125,125 125,22',
         '-strokewidth', '4', '-draw', 'circle 125,125 125,40',
         '-stroke', 'none', '-fill', pale, '-font', FONT, '-pointsize', '50',
         '-gravity', 'West', '-draw', "text 70,0 'QRV'",
         '-pointsize', '80', '-draw', "text 250,-10 'MXPL'",
         '-pointsize', '20', '-draw', "text 254,50 'WEAVING ANALYSIS'",
         os.path.join(DATA, 'QRV.gif')])

    # Logo: the two weaving movements crossing, drawn at twice the 29 x 25 it
    # is shown at.
    run(['convert', '-size', '58x50', 'xc:none',
         '-fill', '#1F4E8C', '-stroke', 'none', '-draw', 'roundrectangle 1,1 56,48 9,9',
         '-fill', 'none', '-strokewidth', '7',
         '-stroke', '#8FD18F', '-draw', 'stroke-linecap round line 13,13 45,37',
         '-stroke', 'white', '-draw', 'stroke-linecap round line 13,37 45,13',
         os.path.join(DATA, 'qrv_logo_s.gif')])

    about_pictures()


def about_pictures():
    """The about box's three JPEG pictures, drawn at twice the size the box
    shows them, without metadata so that redrawing gives the same bytes."""
    jpeg = ['-strip', '-quality', '92', '-sampling-factor', '4:4:4']

    # Program picture (60 x 57, stretched): the two weaving movements crossing
    # on the product's blue, with the product's short name.
    run(['convert', '-size', '120x114', 'xc:white',
         '-fill', '#1F4E8C', '-stroke', 'none', '-draw', 'roundrectangle 2,2 117,111 16,16',
         '-fill', 'none', '-strokewidth', '12',
         '-stroke', '#8FD18F', '-draw', 'stroke-linecap round line 26,20 94,70',
         '-stroke', 'white', '-draw', 'stroke-linecap round line 26,70 94,20',
         '-stroke', 'none', '-fill', 'white', '-font', FONT, '-pointsize', '24',
         '-gravity', 'South', '-draw', "text 0,8 'MXPL'"]
        + jpeg + [os.path.join(DATA, 'about_program.jpg')])

    # Hidden picture (73 x 65, in proportion): a yellow warning sign of a
    # weaving section with the team's name under it.
    run(['convert', '-size', '146x130', 'xc:white',
         '-fill', '#FFD21F', '-stroke', 'black', '-strokewidth', '4',
         '-draw', 'polygon 73,4 126,52 73,100 20,52',
         '-fill', 'none', '-strokewidth', '6',
         '-stroke', '#1F4E8C', '-draw', 'stroke-linecap round line 52,70 94,34',
         '-stroke', '#008000', '-draw', 'stroke-linecap round line 52,34 94,70',
         '-stroke', 'none', '-fill', '#1F4E8C', '-font', FONT, '-pointsize', '22',
         '-gravity', 'South', '-draw', "text 0,2 'QRV'"]
        + jpeg + [os.path.join(DATA, 'about_hidden.jpg')])

    # Icon of the update record (73 x 73, in proportion): a sheet with lines
    # and a tick.
    run(['convert', '-size', '146x146', 'xc:white',
         '-fill', '#F4F4F4', '-stroke', '#606060', '-strokewidth', '4',
         '-draw', 'roundrectangle 28,10 118,136 8,8',
         '-stroke', '#0080C0', '-strokewidth', '6',
         '-draw', 'line 44,40 102,40', '-draw', 'line 44,62 102,62', '-draw', 'line 44,84 84,84',
         '-fill', 'none', '-stroke', '#008000', '-strokewidth', '10',
         '-draw', 'stroke-linecap round stroke-linejoin round polyline 66,110 82,124 114,92']
        + jpeg + [os.path.join(DATA, 'about_icon.jpg')])

    # Desktop icon: the program picture, square and on a clear ground.
    run(['convert', '-size', '128x128', 'xc:none',
         '-fill', '#1F4E8C', '-stroke', 'none', '-draw', 'roundrectangle 4,4 123,123 18,18',
         '-fill', 'none', '-strokewidth', '13',
         '-stroke', '#8FD18F', '-draw', 'stroke-linecap round line 30,24 98,78',
         '-stroke', 'white', '-draw', 'stroke-linecap round line 30,78 98,24',
         '-stroke', 'none', '-fill', 'white', '-font', FONT, '-pointsize', '25',
         '-gravity', 'South', '-draw', "text 0,10 'MXPL'",
         '-depth', '8', '-define', 'png:exclude-chunks=date,time', os.path.join(DATA, 'pellworth.png')])


if __name__ == '__main__':
    main()
