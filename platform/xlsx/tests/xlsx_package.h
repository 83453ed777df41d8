// Workbook packages put together in the test itself with libzip, for sheets whose XML is
// generated (thousands of rows, a cell of any size) rather than described row by row.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <zip.h>

#include <cstdio>

namespace xlsx_fixtures {

struct SheetXml {
    QByteArray name;
    QByteArray rows;        // the content of <sheetData>
    QByteArray whole = {};  // when not empty, the whole worksheet part instead
};

// The bytes of an .xlsx package with the given sheets in order and, when `shared` is not
// empty, a shared-string table holding it (the content of <sst>).
inline QByteArray package(const QList<SheetXml>& sheets, const QByteArray& shared = {}) {
    const QByteArray ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray pns = "http://schemas.openxmlformats.org/package/2006/relationships";
    QByteArray listed;
    QByteArray rels;
    QList<QPair<QByteArray, QByteArray>> parts;
    for (int i = 0; i < sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        listed += "<sheet name=\"" + sheets[i].name + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rns + "/worksheet\" Target=\"worksheets/sheet" + n +
                ".xml\"/>";
        parts.append(QPair<QByteArray, QByteArray>(
            "xl/worksheets/sheet" + n + ".xml",
            !sheets[i].whole.isEmpty() ? sheets[i].whole
                                       : "<?xml version=\"1.0\"?><worksheet xmlns=\"" + ns + "\"><sheetData>" +
                                             sheets[i].rows + "</sheetData></worksheet>"));
    }
    if (!shared.isEmpty()) {
        rels += "<Relationship Id=\"rIdS\" Type=\"" + rns + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts.append(QPair<QByteArray, QByteArray>(
            "xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst xmlns=\"" + ns + "\">" + shared + "</sst>"));
    }
    parts.append(QPair<QByteArray, QByteArray>(
        "[Content_Types].xml",
        "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "content-types\"/>"));
    parts.append(QPair<QByteArray, QByteArray>(
        "_rels/.rels", "<?xml version=\"1.0\"?><Relationships xmlns=\"" + pns + "\"><Relationship Id=\"rId1\" Type=\"" +
                           rns + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"));
    parts.append(QPair<QByteArray, QByteArray>("xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"" + ns +
                                                                      "\" xmlns:r=\"" + rns + "\"><sheets>" + listed +
                                                                      "</sheets></workbook>"));
    parts.append(QPair<QByteArray, QByteArray>(
        "xl/_rels/workbook.xml.rels",
        "<?xml version=\"1.0\"?><Relationships xmlns=\"" + pns + "\">" + rels + "</Relationships>"));

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(out);
    zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : parts) {
        const zip_int64_t at =
            zip_file_add(z, name.constData(), zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0), 0);
        zip_set_file_compression(z, zip_uint64_t(at), ZIP_CM_DEFLATE, 1);
    }
    zip_close(z);
    zip_source_open(out);
    zip_source_seek(out, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(out);
    zip_source_seek(out, 0, SEEK_SET);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    zip_source_read(out, bytes.data(), zip_uint64_t(size));
    zip_source_close(out);
    zip_source_free(out);
    zip_error_fini(&error);
    return bytes;
}

// An inline-string cell.
inline QByteArray textCell(const QByteArray& ref, const QByteArray& text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// Sixteen sheets whose empty rows run to the format's last row, 1,048,576 (every row on the
// first sheet, every sixteenth on the others), with `firstRows` (sheetData content) ahead of
// them on the first sheet and an analysis header in the very last row of the last sheet.
inline QByteArray emptyRowsWorkbook(const QByteArray& firstRows = {}) {
    QList<SheetXml> sheets;
    for (int s = 0; s < 16; ++s) {
        QByteArray rows = s == 0 ? firstRows : QByteArray();
        const int from = s == 0 ? 1000 : 16;
        const int step = s == 0 ? 1 : 16;
        rows.reserve(rows.size() + (1048576 / step) * 22);
        char element[32];
        for (int r = from; r < 1048576; r += step)  // no allocation per row: the test stays quick under ASan
            rows.append(element, std::snprintf(element, sizeof element, "<row r=\"%d\"/>", r));
        if (s == 15)
            rows += "<row r=\"1048576\">" + textCell("A1048576", "Z.9") + textCell("B1048576", "Ujung 1 m2") + "</row>";
        else
            rows += "<row r=\"1048576\" spans=\"1:7\"></row>";
        sheets.append({"S" + QByteArray::number(s + 1), rows});
    }
    return package(sheets);
}

}  // namespace xlsx_fixtures
