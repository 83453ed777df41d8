#!/usr/bin/python3
"""Writes small .xlsx workbooks for the reader's and the importer's tests.

  make_workbook.py SPEC.json OUT.xlsx   one workbook described by SPEC
  make_workbook.py hostile OUTDIR       the damaged and oversized workbooks

SPEC: {"writer": "xml" | "openpyxl", "zip64": false, "fullCalcOnLoad": false, "sheets": [SHEET, ...]}
SHEET: {"name": "...", "part": "sheet3.xml" (optional), "rows": [ROW, ...]}
ROW: a list of cells from column A, or {"r": 7, "cells": [...]} for a row number of its own.
CELL: null (no cell), a string (shared string), a number, true/false, {"inline": "text"},
      {"f": "A5", "v": "A.1", "t": "str"} (formula with its cached value; t defaults to a number),
      {"ref": "XFD9", "v": "1"} (a cell at its own reference).

The "xml" writer writes every part by hand, so that cached formula values, inline strings and
the order of parts can be chosen; "fullCalcOnLoad" writes <calcPr fullCalcOnLoad="1"/> into
its workbook part, as writers that store no computed results do. The "openpyxl" writer saves
the same cells as openpyxl does (strings and numbers; a string starting with "=" is a formula,
stored without a result).
"""
import json
import sys
import zipfile
from xml.sax.saxutils import escape

NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
RNS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
PNS = 'http://schemas.openxmlformats.org/package/2006/relationships'


def col_name(i):
    s = ''
    i += 1
    while i:
        i, rem = divmod(i - 1, 26)
        s = chr(65 + rem) + s
    return s


def number_text(v):
    if isinstance(v, bool):
        return '1' if v else '0'
    if isinstance(v, int):
        return str(v)
    return repr(v).upper() if 'e' in repr(v) else repr(v)


def cell_xml(ref, cell, shared):
    if cell is None:
        return ''
    if isinstance(cell, bool):
        return '<c r="%s" t="b"><v>%s</v></c>' % (ref, '1' if cell else '0')
    if isinstance(cell, (int, float)):
        return '<c r="%s"><v>%s</v></c>' % (ref, number_text(cell))
    if isinstance(cell, str):
        if cell not in shared:
            shared[cell] = len(shared)
        return '<c r="%s" t="s"><v>%d</v></c>' % (ref, shared[cell])
    if 'inline' in cell:
        return '<c r="%s" t="inlineStr"><is><t xml:space="preserve">%s</t></is></c>' % (ref, escape(cell['inline']))
    if 'f' in cell:
        t = cell.get('t')
        typ = ' t="%s"' % t if t else ''
        v = '<v>%s</v>' % escape(str(cell['v'])) if cell.get('v') is not None else ''
        return '<c r="%s"%s><f>%s</f>%s</c>' % (ref, typ, escape(cell['f']), v)
    if 'ref' in cell:
        return '<c r="%s"><v>%s</v></c>' % (cell['ref'], escape(str(cell['v'])))
    raise ValueError('unknown cell %r' % (cell,))


def sheet_xml(rows, shared):
    out = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
           '<worksheet xmlns="%s" xmlns:r="%s"><sheetData>' % (NS, RNS)]
    number = 0
    for row in rows:
        cells = row
        if isinstance(row, dict):
            number = row['r']
            cells = row['cells']
        else:
            number += 1
        out.append('<row r="%d">' % number)
        for i, cell in enumerate(cells):
            out.append(cell_xml('%s%d' % (col_name(i), number), cell, shared))
        out.append('</row>')
    out.append('</sheetData></worksheet>')
    return ''.join(out)


def shared_xml(shared):
    items = ''.join('<si><t xml:space="preserve">%s</t></si>' % escape(s) for s in shared)
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><sst xmlns="%s" count="%d" uniqueCount="%d">%s</sst>'
            % (NS, len(shared), len(shared), items))


def package(path, sheets, shared_part=None, zip64=False, extra=None, full_calc=False):
    """sheets: list of (name, part file name, sheet xml). Writes the workbook, listing sheets
    in the given order while the parts are stored in file-name order."""
    content_types = ('<?xml version="1.0" encoding="UTF-8"?>'
                     '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                     '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                     '<Default Extension="xml" ContentType="application/xml"/></Types>')
    root_rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">'
                 '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % (PNS, RNS))
    wb = ['<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="%s"><sheets>' % (NS, RNS)]
    rels = ['<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">' % PNS]
    for i, (name, part, _) in enumerate(sheets):
        wb.append('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (escape(name, {'"': '&quot;'}), i + 1, i + 1))
        rels.append('<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/%s"/>' % (i + 1, RNS, part))
    if shared_part is not None:
        rels.append('<Relationship Id="rIdS" Type="%s/sharedStrings" Target="sharedStrings.xml"/>' % RNS)
    wb.append('</sheets>')
    if full_calc:
        wb.append('<calcPr calcId="124519" fullCalcOnLoad="1"/>')
    wb.append('</workbook>')
    rels.append('</Relationships>')
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        def put(name, text):
            with z.open(name, 'w', force_zip64=zip64) as f:
                f.write(text.encode('utf-8') if isinstance(text, str) else text)
        put('[Content_Types].xml', content_types)
        put('_rels/.rels', root_rels)
        put('xl/workbook.xml', ''.join(wb))
        put('xl/_rels/workbook.xml.rels', ''.join(rels))
        for _, part, xml in sorted(sheets, key=lambda s: s[1]):
            put('xl/worksheets/' + part, xml)
        if shared_part is not None:
            put('xl/sharedStrings.xml', shared_part)
        for name, data in (extra or {}).items():
            put(name, data)


def write_xml(spec, out):
    shared = {}
    sheets = []
    for i, s in enumerate(spec['sheets']):
        sheets.append((s['name'], s.get('part', 'sheet%d.xml' % (i + 1)), sheet_xml(s['rows'], shared)))
    ordered = [k for k, _ in sorted(shared.items(), key=lambda kv: kv[1])]
    package(out, sheets, shared_xml(ordered), zip64=spec.get('zip64', False), full_calc=spec.get('fullCalcOnLoad', False))


def write_openpyxl(spec, out):
    import openpyxl
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for s in spec['sheets']:
        ws = wb.create_sheet(s['name'])
        number = 0
        for row in s['rows']:
            cells = row
            if isinstance(row, dict):
                number = row['r']
                cells = row['cells']
            else:
                number += 1
            for i, cell in enumerate(cells):
                if cell is not None:
                    ws.cell(row=number, column=i + 1, value=cell)
    wb.save(out)


def stream_part(z, name, head, unit, count, tail):
    with z.open(name, 'w', force_zip64=True) as f:
        f.write(head)
        block = unit * ((1 << 20) // len(unit) or 1)
        written = 0
        while written < count:
            n = min(len(block) // len(unit), count - written)
            f.write(block[:n * len(unit)])
            written += n
        f.write(tail)


def hostile(outdir):
    ok_sheet = sheet_xml([['A.1', 'Pekerjaan']], {})
    head = ('<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="%s"><sheetData>' % NS).encode()
    tail = b'</sheetData></worksheet>'

    # A sheet part of 300 MB of blanks that packs into a few hundred kB.
    with zipfile.ZipFile(outdir + '/bomb.xlsx', 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        tmp = outdir + '/_bomb_parts.xlsx'
        package(tmp, [('Bom', 'sheet1.xml', ok_sheet)], shared_xml([]))
        with zipfile.ZipFile(tmp) as src:
            for info in src.infolist():
                if info.filename != 'xl/worksheets/sheet1.xml':
                    z.writestr(info.filename, src.read(info.filename))
        stream_part(z, 'xl/worksheets/sheet1.xml', head, b' ', 300 << 20, tail)

    # A shared-string table that declares four billion entries and holds two.
    package(outdir + '/declared_sst.xlsx', [('Teks', 'sheet1.xml', sheet_xml([['x']], {'x': 0}))],
            '<?xml version="1.0"?><sst xmlns="%s" count="4294967295" uniqueCount="4294967295">'
            '<si><t>pertama</t></si><si><r><t>ke</t></r><r><t>dua</t></r></si></sst>' % NS)

    # A shared-string table of three million entries.
    tmp = outdir + '/_sst_parts.xlsx'
    package(tmp, [('Teks', 'sheet1.xml', sheet_xml([['x']], {'x': 0}))], shared_xml([]))
    with zipfile.ZipFile(outdir + '/huge_sst.xlsx', 'w', zipfile.ZIP_DEFLATED) as z:
        with zipfile.ZipFile(tmp) as src:
            for info in src.infolist():
                if info.filename != 'xl/sharedStrings.xml':
                    z.writestr(info.filename, src.read(info.filename))
        stream_part(z, 'xl/sharedStrings.xml', ('<?xml version="1.0"?><sst xmlns="%s">' % NS).encode(),
                    b'<si><t>a</t></si>', 3000000, b'</sst>')

    # Cells at the far corner of the grid, and one beyond it.
    far = ('<?xml version="1.0"?><worksheet xmlns="%s"><sheetData>'
           '<row r="1048576"><c r="XFD1048576"><v>7</v></c><c r="A1048576" t="inlineStr"><is><t>ujung</t></is></c></row>'
           '</sheetData></worksheet>' % NS)
    package(outdir + '/far_ref.xlsx', [('Jauh', 'sheet1.xml', far)], None)
    beyond = far.replace('XFD1048576', 'XFE1048576')
    package(outdir + '/beyond_ref.xlsx', [('Jauh', 'sheet1.xml', beyond)], None)
    beyond_row = far.replace('r="1048576"', 'r="1048577"')
    package(outdir + '/beyond_row.xlsx', [('Jauh', 'sheet1.xml', beyond_row)], None)

    # A workbook that lists no sheet.
    package(outdir + '/no_sheets.xlsx', [], None)

    # A text file given the workbook's name.
    with open(outdir + '/text.xlsx', 'w') as f:
        f.write('Kode;Uraian\nA.1;Galian tanah\n')

    # A workbook saved with a password: an encrypted compound file, not a zip package.
    with open(outdir + '/password.xlsx', 'wb') as f:
        f.write(bytes.fromhex('D0CF11E0A1B11AE1') + b'\x00' * 504 + b'EncryptionInfo' + b'\x00' * 1024)

    # A zip64 package of an ordinary sheet.
    package(outdir + '/zip64.xlsx', [('Besar', 'sheet1.xml', sheet_xml([['A.1', 'Pekerjaan', None, None, 1.5]], {'A.1': 0, 'Pekerjaan': 1}))],
            shared_xml(['A.1', 'Pekerjaan']), zip64=True)

    # A cut-off package.
    with open(outdir + '/zip64.xlsx', 'rb') as f:
        data = f.read()
    with open(outdir + '/truncated.xlsx', 'wb') as f:
        f.write(data[:len(data) // 2])

    import os
    for name in ('_bomb_parts.xlsx', '_sst_parts.xlsx'):
        os.remove(outdir + '/' + name)


def main():
    if sys.argv[1] == 'hostile':
        hostile(sys.argv[2])
        return
    with open(sys.argv[1], encoding='utf-8') as f:
        spec = json.load(f)
    if spec.get('writer') == 'openpyxl':
        write_openpyxl(spec, sys.argv[2])
    else:
        write_xml(spec, sys.argv[2])


if __name__ == '__main__':
    main()
