// Reading a PDF back for tests with poppler's command line tools (pdftotext, pdfinfo, pdffonts,
// pdftoppm). The bytes go to a temporary file; the tool's standard output comes back.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QFile>

namespace pdfprobe {

inline QString run(const QString& tool, QStringList args, const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.pdf"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(pdf);
    f.close();
    for (QString& a : args) a.replace(QStringLiteral("%PDF%"), path).replace(QStringLiteral("%DIR%"), dir.path());
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    return out;
}

// The text in reading order, lines as laid out.
inline QString text(const QByteArray& pdf, bool layout = true) {
    QStringList args;
    if (layout) args << QStringLiteral("-layout");
    args << QStringLiteral("-enc") << QStringLiteral("UTF-8") << QStringLiteral("%PDF%") << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args, pdf);
}

// The text of one page (from 1).
inline QString pageText(const QByteArray& pdf, int page) {
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("%PDF%"),
                QStringLiteral("-")},
               pdf);
}

inline QString info(const QByteArray& pdf) { return run(QStringLiteral("pdfinfo"), {QStringLiteral("%PDF%")}, pdf); }
inline QString fonts(const QByteArray& pdf) { return run(QStringLiteral("pdffonts"), {QStringLiteral("%PDF%")}, pdf); }

inline int pages(const QByteArray& pdf) {
    for (const QString& line : info(pdf).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

// Page `page` rendered at `dpi` as an image (72 dpi: one pixel per point).
inline QImage render(const QByteArray& pdf, int page = 1, int dpi = 72) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.pdf"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(pdf);
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
             QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), path,
             dir.filePath(QStringLiteral("page"))});
    p.waitForFinished(60000);
    return QImage(dir.filePath(QStringLiteral("page.png")));
}

// Collapses runs of blanks to one space, for matching text laid out in columns.
inline QString squeezed(const QString& s) {
    QString out;
    bool blank = false;
    for (QChar c : s) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty() && out.back() != QLatin1Char('\n') && c != QLatin1Char('\n'))
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return out;
}

}  // namespace pdfprobe
