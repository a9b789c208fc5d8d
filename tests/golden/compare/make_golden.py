#!/usr/bin/env python3
"""Writes the golden files of the case comparison.

cases/*.WEA are saved cases as the analysis windows write them (Big5,
CR LF, two blanks between the values of a line). Each other folder is one
comparison: selection.txt names the case file of each column (empty: not
chosen), the ticked row groups and the two picture paths; expected.htm is the
page the comparison must write for it.

The expected pages are put together here from the comparison's own tables:
which line of a case file holds which value, and which rows, labels, units and
cells each row group gives. Run it from anywhere; it rewrites the files
beside it.
"""

import os
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))

WATERMARK = "/opt/QRV tools/Img/QRV.gif"
LOGO = "/opt/QRV tools/Img/qrv_logo_s.gif"
TITLE = "高速公路交織路段案例比較"

MOVEMENTS = ["A-C", "B-D", "A-D", "B-C"]


# ---------------------------------------------------------------------------
# Saved cases, line by line (line 1 first).

def case_lines(t, texts, geo, flows, mix, pce, fhv, eqflow, results, extra):
    """The lines of a case file: type, ten descriptive lines, lines 12-30,
    the ten result lines and, for the Chinese program, fw and the overall
    density (extra; None for an English program's file)."""
    lines = [str(t)] + texts
    nlan, wvlen, width, cross, obs, terr, grad, limit, fsp = geo
    lines += [f"{nlan}  {wvlen}", f"{width}  {cross}", obs, terr, f"{grad}  {limit}", f"{fsp} "]
    lines += ["  ".join(row) for row in flows]
    lines += ["  ".join(row) for row in mix]
    lines += ["  ".join(row) for row in pce]
    lines += ["  ".join(fhv), "  ".join(eqflow)]
    lines += results
    if extra is not None:
        lines += extra
    return lines


CASES = {
    # A calculated case: obstacle on one side, level terrain, limit 90.
    "caseA.WEA": case_lines(
        1,
        ["高速公路交織路段分析", "王小明", "QRV 工程", "2024/3/5", "07:00-09:00", "國道1號/北上", "五股-林口",
         "MXPL", "2030", "交織路段改善評估"],
        ["3", "400", "3.5", "1.0", "0", "0", "0", "90", "104"],
        [["1800", "1500", "600", "500"], ["0.9", "0.9", "0.85", "0.95"], ["2000", "1667", "706", "526"]],
        [["80", "70", "85", "90"], ["5", "10", "5", "5"], ["10", "15", "5", "5"], ["5", "5", "5", "0"]],
        [["1", "1", "1", "1"], ["1.5", "1.5", "1.5", "1.5"], ["2", "2", "2", "2"], ["3", "3", "3", "3"]],
        ["0.703", "0.635", "0.753", "0.856"],
        ["3049", "2813", "1005", "659"],
        ["不受限制", "50.681", "58.662", "32.816", "99.9", "E", "E", "56.69", "E", "7523"],
        ["0.93333", "44.24"]),
    # Obstacles on both sides, a grade, a typed limit of 95, descriptive
    # lines with blanks, and results holding markup characters.
    "caseB.WEA": case_lines(
        1,
        ["高速公路交織路段分析", "QRV  KALDORINE", "A  B  C", "2024/3/6", "???", "國道 3 號  南下", "???",
         "???", "???", "兩段  說明  文字"],
        ["4", "650", "3.75", "0.5", "1", "1", "3", "95", "99.5"],
        [["2200", "1900", "800", "700"], ["0.95", "0.9", "0.9", "0.88"], ["2316", "2111", "889", "795"]],
        [["70", "75", "80", "85"], ["10", "5", "5", "5"], ["15", "15", "10", "5"], ["5", "5", "5", "5"]],
        [["1", "1", "1", "1"], ["2.34", "2.275", "2.34", "2.34"], ["2.955", "2.923", "3.025", "3.025"],
         ["4.205", "4.205", "4.205", "4.35"]],
        ["0.7&1", "0.635", "0.753", "0.856"],
        ["3300", "3000", "1180", "930"],
        ["A&B <受限> \"型\"", "48.1", "55.2", "35.5", "102.3", "F", "E", "52.7", "F", "8100"],
        ["0.9", "47.9"]),
    # Saved straight after the window opened: no results, no PCEs.
    "caseNew.WEA": case_lines(
        1,
        ["高速公路交織路段分析", "???", "???", "2024/3/5", "???", "???", "???", "???", "???", "???"],
        ["2", "500", "3.75", "2.0", "0", "0", "0", "90", "97.0"],
        [["0"] * 4, ["0.9"] * 4, ["0"] * 4],
        [["25"] * 4] * 4,
        [[""] * 4] * 4,
        ["0.535"] * 4,
        ["0"] * 4,
        ["???"] * 9 + ["0"],
        ["1.0", "0"]),
    # An English program's file: 40 lines, no fw and no overall density.
    "caseEn.WEA": case_lines(
        1,
        ["Freeway Weaving Segment Analysis", "QRV", "MXPL", "3/5/2024", "AM peak", "???", "???", "???", "2030",
         "???"],
        ["3", "300", "3.6", "1.5", "1", "0", "0", "110", "100.5"],
        [["1500", "1400", "500", "450"], ["0.92", "0.92", "0.9", "0.9"], ["1630", "1522", "556", "500"]],
        [["85", "85", "90", "90"], ["5", "5", "5", "5"], ["5", "5", "5", "5"], ["5", "5", "0", "0"]],
        [["1", "1", "1", "1"], ["1.5", "1.5", "1.5", "1.5"], ["2.5", "2.5", "2.5", "2.5"],
         ["3.5", "3.5", "3.5", "3.5"]],
        ["0.8", "0.8", "0.85", "0.85"],
        ["2040", "1900", "654", "590"],
        ["Unconstrained", "51.2", "60.4", "30.1", "88.2", "D", "D", "57.3", "D", "6900"],
        None),
}


# ---------------------------------------------------------------------------
# Which line of a case file holds which value.

def split(line):
    return line.split("  ")


def line_of(lines, n):
    return lines[n - 1] if n <= len(lines) else ""


def value_at(lines, n, index):
    """Value `index` of line n split at its two-blank separators."""
    parts = split(line_of(lines, n))
    return parts[index] if index < len(parts) else ""


def geo_value(lines, field):
    at = {0: (12, 0), 1: (13, 0), 2: (12, 1), 3: (13, 1), 6: (16, 0), 7: (16, 1)}
    if field in at:
        return value_at(lines, *at[field])
    if field == 4:
        return line_of(lines, 14)
    if field == 5:
        return line_of(lines, 15)
    ff = line_of(lines, 17)  # the format puts one blank behind it
    return ff[:-1] if ff.endswith(" ") else ff


def result_value(lines, field):
    line = {0: 31, 1: 32, 2: 33, 3: 34, 4: 35, 5: 36, 6: 37, 7: 38, 8: 42, 9: 39, 10: 40, 11: 41}[field]
    return line_of(lines, line)


# ---------------------------------------------------------------------------
# The page.

def file_url(path):
    if not path:
        return ""
    return "file://" + ("" if path.startswith("/") else "/") + urllib.parse.quote(path.encode("utf-8"),
                                                                                 safe="/-._~")


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


CELL = '<td width=100 align="center">'


def row_groups():
    """(name, section, rows); each row (label, kind, unit, value(lines))."""
    g = []

    def plain(label, unit, value):
        return (label, "plain", unit, value)

    def open_row(label, unit, value):  # case 3 ends without </tr>
        return (label, "open", unit, value)

    def code(label, zero, other, field):
        return (label, "code", (zero, other), lambda l: geo_value(l, field))

    def per_movement(name, unit, value):
        return [plain(f"{MOVEMENTS[m]} {name}", unit, (lambda l, m=m: value(l, m))) for m in range(4)]

    g.append(("lannum", [plain("單向車道數(N)", "", lambda l: geo_value(l, 0))]))
    g.append(("width", [plain("車道寬", "m", lambda l: geo_value(l, 1))]))
    g.append(("cross", [plain("橫向淨距", "m", lambda l: geo_value(l, 3))]))
    g.append(("obs", [code("障礙物", "單邊", "雙邊", 4)]))
    g.append(("fw", [plain("橫向淨距調整因素(fw)", "", lambda l: result_value(l, 11))]))
    g.append(("terr", [code("地形", "平坦路段", "坡度路段", 5)]))
    g.append(("grad", [open_row("坡度", "%", lambda l: geo_value(l, 6))]))
    g.append(("wvlen", [plain("交織路段長度", "m", lambda l: geo_value(l, 2))]))
    g.append(("limit", [open_row("行車速限", "kph", lambda l: geo_value(l, 7))]))
    g.append(("flow", per_movement("尖峰小時流率(Q)", "vph", lambda l, m: value_at(l, 18, m))))
    g.append(("PHF", per_movement("尖峰小時係數(PHF)", "", lambda l, m: value_at(l, 19, m))))
    g.append(("p15", per_movement("尖峰15分鐘流率(q)", "vph", lambda l, m: value_at(l, 20, m))))
    mix_names = ["小客車比例", "大客車比例", "大貨車比例", "聯結車比例"]
    g.append(("percent", sum((per_movement(mix_names[k], "%", (lambda l, m, k=k: value_at(l, 21 + k, m)))
                              for k in range(4)), [])))
    pce_names = ["小客車當量值", "大客車小客車當量值", "大貨車小客車當量值", "聯結車小客車當量值"]
    g.append(("pce", sum((per_movement(pce_names[k], "", (lambda l, m, k=k: value_at(l, 25 + k, m)))
                          for k in range(4)), [])))
    g.append(("fhv", per_movement("車種調整因素", "", lambda l, m: value_at(l, 29, m))))
    g.append(("fsp", [plain("自由速率(FF)", "kph", lambda l: geo_value(l, 8))]))
    g.append(("adjflow", per_movement("尖峰15分鐘單方向對等流率(V)", "pcphpl", lambda l, m: value_at(l, 30, m))))
    g.append(("optype", [plain("運轉型態", "", lambda l: result_value(l, 0))]))
    g.append(("avs", [plain("非交織車流平均行車速率(S)", "kph", lambda l: result_value(l, 2)),
                      plain("交織車流平均行車速率(S)", "kph", lambda l: result_value(l, 1)),
                      plain("交織路段整體平均行車速率(S)", "kph", lambda l: result_value(l, 7))]))
    g.append(("den", [plain("非交織車流密度(D)", "vpkpl", lambda l: result_value(l, 4)),
                      plain("交織車流密度(D)", "vpkpl", lambda l: result_value(l, 3)),
                      plain("交織路段整體密度(D)", "vpkpl", lambda l: result_value(l, 8))]))
    g.append(("lev", [plain("非交織車流服務水準(LOS)", "級", lambda l: result_value(l, 6)),
                      plain("交織車流服務水準(LOS)", "級", lambda l: result_value(l, 5)),
                      plain("交織路段整體服務水準(LOS)", "級", lambda l: result_value(l, 9))]))
    g.append(("15cap", [plain("整體基本狀況下最大15分鐘流率", "vph", lambda l: result_value(l, 10))]))
    return g


GROUPS = row_groups()
GROUP_NAMES = [name for name, _ in GROUPS]
FIRST_OUTPUT = GROUP_NAMES.index("fsp")
assert len(GROUPS) == 22
assert sum(len(rows) for _, rows in GROUPS[:FIRST_OUTPUT]) == 57
assert sum(len(rows) for _, rows in GROUPS[FIRST_OUTPUT:]) == 16


def page(columns, ticks):
    """columns: three case-file names or None; ticks: set of group names."""
    cases = [CASES[c] if c else None for c in columns]
    chunks = []
    chunks.append('<html><style>table{font:12pt 標楷體}</style><body><img id="layer" src="' + file_url(WATERMARK) +
                  '" style="position:absolute;filter:alpha(opacity=35);   left:80; top:300;z-index:-5" '
                  'name="layer" width="510" height="250" ><table border="0" cellspacing=0 cellpadding=4>\n')
    chunks.append('<tr><th width=900 align="center" colspan=3>' + "\t" * 6 + "QRV MXPL " + TITLE +
                  '</th><td width=100 align="right"><img height="25" width="29" src="' + file_url(LOGO) +
                  '"></td></tr></table>\n\n')
    chunks.append('<table align="center" border="2" cellspacing=1 cellpadding=4>\n')
    chunks.append('<tr><td width=200 align="center"></td>\n')
    for i, name in enumerate(["案例一", "案例二", "案例三"]):
        if cases[i] is not None:
            chunks.append(f'<th width=100 align="center">{name}</td>\n')
    chunks.append("</tr>\n")
    for index, (name, rows) in enumerate(GROUPS):
        if index == 0:
            chunks.append('<tr><th width=200 align="center">輸入條件</th></tr>\n')
        if index == FIRST_OUTPUT:
            chunks.append('<tr><th width=200 align="center">輸出結果</th></tr>\n')
        if name not in ticks:
            continue
        for label, kind, unit, value in rows:
            chunks.append(f'<tr><td width=200 align="center">{label}</td>\n')
            for i, lines in enumerate(cases):
                if lines is None:
                    continue
                text = value(lines)
                if kind == "code":
                    chunks.append(CELL + (unit[0] if text == "0" else unit[1]) + "</td>\n")
                    continue
                cell = CELL + escape(text) + (" " * 10 + unit if unit else "") + "</td>"
                if kind == "plain" and i == 2:
                    cell += "</tr>"
                chunks.append(cell + "\n")
    return "".join(chunks)


def big5_crlf(text):
    return text.replace("\n", "\r\n").encode("cp950")


SELECTIONS = {
    "all_three": (["caseA.WEA", "caseB.WEA", "caseNew.WEA"], set(GROUP_NAMES)),
    "none_two": (["caseA.WEA", "caseB.WEA", None], set()),
    "only_case2": ([None, "caseB.WEA", None], set(GROUP_NAMES)),
    "cases_1_3": (["caseA.WEA", None, "caseEn.WEA"], set(GROUP_NAMES)),
    "some_rows": (["caseNew.WEA", "caseEn.WEA", "caseB.WEA"],
                  {"lannum", "obs", "fw", "terr", "grad", "limit", "pce", "den", "optype"}),
}


def main():
    os.makedirs(os.path.join(HERE, "cases"), exist_ok=True)
    for name, lines in CASES.items():
        with open(os.path.join(HERE, "cases", name), "wb") as f:
            f.write(big5_crlf("".join(line + "\n" for line in lines)))
    for name, (columns, ticks) in SELECTIONS.items():
        folder = os.path.join(HERE, name)
        os.makedirs(folder, exist_ok=True)
        tick_list = "all" if ticks == set(GROUP_NAMES) else ",".join(n for n in GROUP_NAMES if n in ticks)
        with open(os.path.join(folder, "selection.txt"), "w", encoding="utf-8", newline="\n") as f:
            for i, c in enumerate(columns):
                f.write(f"case{i + 1}={c or ''}\n")
            f.write(f"ticks={tick_list}\n")
            f.write(f"watermark={WATERMARK}\n")
            f.write(f"logo={LOGO}\n")
        with open(os.path.join(folder, "expected.htm"), "wb") as f:
            f.write(big5_crlf(page(columns, ticks)))


if __name__ == "__main__":
    main()
