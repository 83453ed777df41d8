#include "xlsx/workbook.h"

#include "xlsx/texts.h"
#include "xlsx/xml_scanner.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>

namespace xlsx {

namespace {

constexpr qint64 kChunk = 64 * 1024;
constexpr int kMaxColumns = 16384;  // XFD
constexpr int kMaxRow = 1048576;

[[noreturn]] void fail(const QString& detail) { throw Error(texts().damaged + detail); }

// The folder of a part ("xl/workbook.xml" gives "xl/").
QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship target resolved against the folder of its source part, "." and ".." applied.
QString resolveTarget(const QString& sourcePart, const QString& target) {
    const QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1) : folderOf(sourcePart) + target;
    QStringList out;
    for (const QString& seg : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (seg == QLatin1String(".")) continue;
        if (seg == QLatin1String("..")) {
            if (!out.isEmpty()) out.removeLast();
            continue;
        }
        out << seg;
    }
    return out.join(QLatin1Char('/'));
}

// The relationships part of a part ("xl/workbook.xml" gives "xl/_rels/workbook.xml.rels").
QString relsOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

QString attr(const QXmlStreamReader& xml, QLatin1String name) { return xml.attributes().value(name).toString(); }

// The r:id of an element: the attribute "id" in the relationships namespace, whatever its prefix.
QString relationshipId(const QXmlStreamReader& xml) {
    for (const QXmlStreamAttribute& a : xml.attributes()) {
        if (a.name() == QLatin1String("id") && a.namespaceUri().endsWith(QLatin1String("/relationships")))
            return a.value().toString();
    }
    return {};
}

// The letters of a 0-based column ("A", "Z", "AA", ...).
QString columnName(int column) {
    QString out;
    for (int n = column + 1; n > 0; n = (n - 1) / 26) out.prepend(QChar(u'A' + (n - 1) % 26));
    return out;
}

// Where an empty row element that starts at `at` ("<row") ends (one past its last byte), or
// -1 when there is none there: "<row ... />" or "<row ...></row>", its attributes outside any
// quotes, nothing between its tags but white space.
qsizetype emptyRowEnd(const QByteArray& b, qsizetype at) {
    if (at + 5 > b.size() || std::memcmp(b.constData() + at, "<row ", 5) != 0) return -1;
    qsizetype i = at + 4;
    bool inDouble = false;
    bool inSingle = false;
    for (; i < b.size(); ++i) {
        const char c = b[i];
        if (c == '"' && !inSingle)
            inDouble = !inDouble;
        else if (c == '\'' && !inDouble)
            inSingle = !inSingle;
        else if (c == '>' && !inDouble && !inSingle)
            break;
        else if (c == '<' && !inDouble && !inSingle)
            return -1;
    }
    if (i >= b.size()) return -1;
    if (b[i - 1] == '/') return i + 1;
    qsizetype j = i + 1;
    while (j < b.size() && (b[j] == ' ' || b[j] == '\n' || b[j] == '\r' || b[j] == '\t')) ++j;
    return j + 6 <= b.size() && std::memcmp(b.constData() + j, "</row>", 6) == 0 ? j + 6 : -1;
}

// Where the next "<row" starts at or after `from`, or -1. A skipping search passes the many
// other tags of a sheet far faster than one that stops at every "<".
qsizetype findRow(const QByteArray& b, qsizetype from) {
    static constexpr std::string_view needle = "<row";
    static const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
    if (from >= b.size()) return -1;
    const char* end = b.constData() + b.size();
    const char* hit = std::search(b.constData() + from, end, searcher);
    return hit == end ? -1 : hit - b.constData();
}

// The block with every empty row element dropped that is followed directly (white space
// aside) by another one: a run of them keeps only its last, so a following row without a
// number still counts on from it, and nothing of a row with cells changes.
QByteArray collapseEmptyRows(const QByteArray& b) {
    QByteArray out;
    qsizetype copied = 0;
    qsizetype at = findRow(b, 0);
    while (at >= 0) {
        const qsizetype end = emptyRowEnd(b, at);
        if (end < 0) {
            at = findRow(b, at + 4);
            continue;
        }
        qsizetype next = end;
        while (next < b.size() && (b[next] == ' ' || b[next] == '\n' || b[next] == '\r' || b[next] == '\t')) ++next;
        if (emptyRowEnd(b, next) > 0) {
            if (out.isEmpty()) out.reserve(b.size());
            out.append(b.constData() + copied, at - copied);
            copied = next;
        }
        at = findRow(b, next);
    }
    if (copied == 0) return b;
    out.append(b.constData() + copied, b.size() - copied);
    return out;
}

bool isCompoundFile(const QByteArray& bytes) {
    static const QByteArray magic = QByteArray::fromHex("D0CF11E0A1B11AE1");
    return bytes.startsWith(magic);
}

}  // namespace

struct Workbook::Impl {
    QByteArray bytes;
    Limits limits;
    zip_t* zip = nullptr;
    qint64 totalRead = 0;
    qint64 cellsDecoded = 0;
    struct SheetRef {
        QString name;
        QString part;
    };
    QList<SheetRef> sheets;
    // The workbook's calcPr asks for a full calculation on load (fullCalcOnLoad): the results
    // stored with its formulas were not computed (writers that cannot compute store 0 or none).
    bool recalculatesOnLoad = false;
    // The shared strings end to end in one buffer, and where each one ends: far less memory than
    // one string object per entry when a table holds millions of short texts.
    QString sharedPool;
    QList<quint32> sharedEnds;
    qsizetype sharedCount() const { return sharedEnds.size(); }
    QString sharedAt(qsizetype i) const {
        const quint32 start = i == 0 ? 0 : sharedEnds[i - 1];
        return sharedPool.mid(start, sharedEnds[i] - start);
    }

    ~Impl() {
        if (zip) zip_discard(zip);
    }

    std::optional<zip_uint64_t> locate(const QString& part) const {
        const zip_int64_t i = zip_name_locate(zip, part.toUtf8().constData(), ZIP_FL_NOCASE);
        if (i < 0) return std::nullopt;
        return zip_uint64_t(i);
    }

    struct Relationship {
        QString type;
        QString target;  // resolved part name
    };
    QHash<QString, Relationship> relationships(const QString& sourcePart);
    void readWorkbook();
    void readSharedStrings(const QString& part);
};

// One XML part, decompressed in chunks as the XML reader asks for more.
class PartReader {
public:
    // `worksheet`: runs of empty rows are dropped before the XML reader sees them (they carry
    // nothing, and a sheet may hold a million of them).
    PartReader(Workbook::Impl& d, zip_uint64_t index, QString part, bool worksheet = false)
        : d_(d), part_(std::move(part)), worksheet_(worksheet) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(d_.zip, index, 0, &st) != 0) fail(texts().partUnreadable.arg(part_));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            fail(texts().passwordLocked);
        if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(d_.limits.maxPartBytes)) tooLarge();
        file_ = zip_fopen_index(d_.zip, index, 0);
        if (!file_) {
            const int code = zip_error_code_zip(zip_get_error(d_.zip));
            if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD) fail(texts().passwordLocked);
            fail(texts().partNotOpened.arg(part_, QString::fromUtf8(zip_strerror(d_.zip))));
        }
        xml.setNamespaceProcessing(true);
    }
    ~PartReader() {
        if (file_) zip_fclose(file_);
    }
    PartReader(const PartReader&) = delete;
    PartReader& operator=(const PartReader&) = delete;

    // The next token; more bytes are read whenever the reader runs out. Throws on bad XML.
    QXmlStreamReader::TokenType next() {
        for (;;) {
            const auto t = xml.readNext();
            if (t == QXmlStreamReader::Invalid) {
                if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && feed()) continue;
                fail(texts().invalidXml.arg(part_, xml.errorString()));
            }
            // A document type may declare entities; a workbook part never has one.
            if (t == QXmlStreamReader::DTD) fail(texts().dtdNotAllowed.arg(part_));
            return t;
        }
    }
    bool atEnd() const { return xml.tokenType() == QXmlStreamReader::EndDocument; }
    const QString& part() const { return part_; }

    QXmlStreamReader xml;

    // The next bytes of the part, as they are to be parsed; false at its end. A worksheet's
    // come in whole elements, runs of empty rows dropped, whatever follows the last ">" kept
    // for the next block.
    bool nextBlock(QByteArray* block) {
        for (;;) {
            if (eof_) return false;
            QByteArray chunk(kChunk, Qt::Uninitialized);
            const zip_int64_t n = zip_fread(file_, chunk.data(), zip_uint64_t(chunk.size()));
            if (n < 0) fail(texts().partUnreadableBecause.arg(part_, QString::fromUtf8(zip_file_strerror(file_))));
            if (n == 0) {
                eof_ = true;
                if (held_.isEmpty()) return false;
                *block = std::move(held_);
                held_.clear();
                return true;
            }
            partRead_ += n;
            d_.totalRead += n;
            if (partRead_ > d_.limits.maxPartBytes || d_.totalRead > d_.limits.maxTotalBytes) tooLarge();
            // An XML reader keeps a text node whole until its end: a run of bytes without any
            // "<" is bounded here, before it is handed over, so one endless cell cannot fill
            // the memory.
            qsizetype lastTag = qsizetype(n) - 1;
            while (lastTag >= 0 && chunk[lastTag] != '<') --lastTag;
            if (lastTag < 0) {
                textRun_ += n;
                if (textRun_ > d_.limits.maxTextBytes) fail(texts().textTooLarge.arg(part_));
            } else {
                textRun_ = n - 1 - lastTag;
            }
            chunk.truncate(qsizetype(n));
            if (!worksheet_) {
                *block = std::move(chunk);
                return true;
            }
            held_ += chunk;
            const qsizetype cut = held_.lastIndexOf('>') + 1;
            if (cut == 0) continue;
            *block = collapseEmptyRows(held_.left(cut));
            held_.remove(0, cut);
            return true;
        }
    }

private:
    bool feed() {
        QByteArray block;
        if (!nextBlock(&block)) return false;
        xml.addData(block);
        return true;
    }
    [[noreturn]] void tooLarge() { fail(texts().partTooLarge.arg(part_)); }

    Workbook::Impl& d_;
    QString part_;
    zip_file_t* file_ = nullptr;
    qint64 partRead_ = 0;
    qint64 textRun_ = 0;  // bytes since the last "<"
    bool worksheet_ = false;
    QByteArray held_;  // bytes after the last ">" read, not yet given to the XML reader
    bool eof_ = false;
};

QHash<QString, Workbook::Impl::Relationship> Workbook::Impl::relationships(const QString& sourcePart) {
    QHash<QString, Relationship> out;
    const QString relsPart = relsOf(sourcePart);
    const auto index = locate(relsPart);
    if (!index) return out;
    PartReader r(*this, *index, relsPart);
    while (!r.atEnd()) {
        if (r.next() != QXmlStreamReader::StartElement || r.xml.name() != QLatin1String("Relationship")) continue;
        if (attr(r.xml, QLatin1String("TargetMode")) == QLatin1String("External")) continue;
        if (out.size() >= limits.maxEntries) fail(texts().tooManyRelationships.arg(relsPart));
        out.insert(attr(r.xml, QLatin1String("Id")), {attr(r.xml, QLatin1String("Type")),
                                                      resolveTarget(sourcePart, attr(r.xml, QLatin1String("Target")))});
    }
    return out;
}

void Workbook::Impl::readWorkbook() {
    // The main part, from the package relationships; the usual name when they do not say.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    for (const Relationship& rel : relationships(QString())) {
        if (rel.type.endsWith(QLatin1String("/officeDocument"))) workbookPart = rel.target;
    }
    const auto index = locate(workbookPart);
    if (!index) fail(texts().partMissing.arg(workbookPart));
    const auto rels = relationships(workbookPart);

    struct Listed {
        QString name;
        QString rid;
    };
    QList<Listed> listed;
    {
        PartReader r(*this, *index, workbookPart);
        bool inSheets = false;
        while (!r.atEnd()) {
            const auto t = r.next();
            if (t == QXmlStreamReader::StartElement) {
                if (r.xml.name() == QLatin1String("sheets")) {
                    inSheets = true;
                } else if (r.xml.name() == QLatin1String("calcPr")) {
                    const QString full = attr(r.xml, QLatin1String("fullCalcOnLoad")).trimmed();
                    recalculatesOnLoad = full == QLatin1String("1") || full == QLatin1String("true");
                } else if (inSheets && r.xml.name() == QLatin1String("sheet")) {
                    if (listed.size() >= limits.maxSheets) fail(texts().tooManySheets);
                    listed.append({attr(r.xml, QLatin1String("name")), relationshipId(r.xml)});
                }
            } else if (t == QXmlStreamReader::EndElement && r.xml.name() == QLatin1String("sheets")) {
                inSheets = false;
            }
        }
    }
    for (const Listed& l : listed) {
        const auto it = rels.constFind(l.rid);
        if (it == rels.constEnd()) fail(texts().sheetWithoutRelationship.arg(l.name));
        // Chart sheets and dialog sheets hold no cells.
        if (!it->type.endsWith(QLatin1String("/worksheet"))) continue;
        sheets.append({l.name, it->target});
    }
    if (sheets.isEmpty()) throw Error(texts().noSheets);

    QString sharedPart;
    for (const Relationship& rel : rels) {
        if (rel.type.endsWith(QLatin1String("/sharedStrings"))) sharedPart = rel.target;
    }
    if (!sharedPart.isEmpty()) readSharedStrings(sharedPart);
}

void Workbook::Impl::readSharedStrings(const QString& part) {
    const auto index = locate(part);
    if (!index) fail(texts().partMissing.arg(part));
    PartReader r(*this, *index, part);
    // The declared count is not trusted for allocation: entries are appended as they come.
    int depthInPhonetic = 0;
    bool inItem = false;
    bool inText = false;
    qsizetype itemStart = 0;
    while (!r.atEnd()) {
        const auto t = r.next();
        if (t == QXmlStreamReader::StartElement) {
            const auto name = r.xml.name();
            if (name == QLatin1String("si")) {
                if (sharedEnds.size() >= limits.maxSharedStrings) fail(texts().sharedStringsTooLarge);
                inItem = true;
                itemStart = sharedPool.size();
            } else if (name == QLatin1String("rPh")) {
                ++depthInPhonetic;
            } else if (name == QLatin1String("t") && inItem && depthInPhonetic == 0) {
                inText = true;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            const auto name = r.xml.name();
            if (name == QLatin1String("si")) {
                sharedEnds.append(quint32(sharedPool.size()));
                inItem = false;
            } else if (name == QLatin1String("rPh")) {
                --depthInPhonetic;
            } else if (name == QLatin1String("t")) {
                inText = false;
            }
        } else if (t == QXmlStreamReader::Characters && inText) {
            if (sharedPool.size() - itemStart + r.xml.text().size() > limits.maxCellChars)
                fail(texts().sharedStringTooLarge.arg(sharedEnds.size()).arg(limits.maxCellChars));
            if (sharedPool.size() + r.xml.text().size() > limits.maxSharedStringChars)
                fail(texts().sharedStringsTooLarge);
            sharedPool += r.xml.text();
        }
    }
}

Workbook::Workbook(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

Workbook Workbook::fromBytes(QByteArray bytes, Limits limits) {
    if (isCompoundFile(bytes)) fail(texts().encryptedOrOldFormat);
    auto d = std::make_unique<Impl>();
    d->bytes = std::move(bytes);
    d->limits = limits;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(d->bytes.constData(), zip_uint64_t(d->bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        fail(texts().archiveUnreadable);
    }
    d->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!d->zip) {
        zip_source_free(source);
        const QString why = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        fail(texts().notXlsxArchive.arg(why));
    }
    zip_error_fini(&error);
    const zip_int64_t entries = zip_get_num_entries(d->zip, 0);
    if (entries > d->limits.maxEntries) fail(texts().tooManyEntries.arg(entries));
    d->readWorkbook();
    return Workbook(std::move(d));
}

Workbook Workbook::fromFile(const QString& path, Limits limits) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw Error(texts().cannotOpen + f.errorString());
    return fromBytes(f.readAll(), limits);
}

QStringList Workbook::sheetNames() const {
    QStringList out;
    for (const auto& s : d_->sheets) out << s.name;
    return out;
}

Sheet Workbook::readSheet(int index, int columns) {
    Sheet sheet;
    if (index >= 0 && index < d_->sheets.size()) sheet.name = d_->sheets[index].name;
    readSheet(index, columns, [&sheet](const Row& row) { sheet.rows.append(row); });
    return sheet;
}

namespace {

// A worksheet part as elements and text, read by QXmlStreamReader (a part in an encoding other
// than UTF-8) or by XmlScanner (every other part). SheetRows reads either through the same few
// calls: next(), is(name), attribute(name), text().
enum class Item { Start, End, Text, Done };

class StreamedPart {
public:
    explicit StreamedPart(PartReader& r) : r_(r) {}
    Item next() {
        for (;;) {
            switch (r_.next()) {
                case QXmlStreamReader::StartElement:
                    return Item::Start;
                case QXmlStreamReader::EndElement:
                    return Item::End;
                case QXmlStreamReader::Characters:
                    return Item::Text;
                case QXmlStreamReader::EndDocument:
                    return Item::Done;
                default:
                    break;
            }
        }
    }
    bool is(std::string_view name) const { return r_.xml.name() == QLatin1String(name.data(), qsizetype(name.size())); }
    QStringView attribute(std::string_view name) const {
        return r_.xml.attributes().value(QLatin1String(name.data(), qsizetype(name.size())));
    }
    QStringView text() const { return r_.xml.text(); }

private:
    PartReader& r_;
};

class ScannedPart {
public:
    ScannedPart(PartReader& r, const Limits& limits, const QByteArray& first, bool any)
        : r_(r), scanner_(limits.maxTextBytes) {
        guarded([&] {
            if (any)
                scanner_.addData(std::string_view(first.constData(), std::size_t(first.size())));
            else
                scanner_.finish();
        });
    }
    Item next() {
        for (;;) {
            XmlScanner::Token t = XmlScanner::NeedMore;
            guarded([&] { t = scanner_.next(); });
            switch (t) {
                case XmlScanner::StartElement:
                    return Item::Start;
                case XmlScanner::EndElement:
                    return Item::End;
                case XmlScanner::Characters:
                    return Item::Text;
                case XmlScanner::EndDocument:
                    return Item::Done;
                case XmlScanner::NeedMore: {
                    QByteArray block;
                    const bool more = r_.nextBlock(&block);
                    guarded([&] {
                        if (more)
                            scanner_.addData(std::string_view(block.constData(), std::size_t(block.size())));
                        else
                            scanner_.finish();
                    });
                    break;
                }
            }
        }
    }
    bool is(std::string_view name) const { return scanner_.name() == name; }
    std::string_view attribute(std::string_view name) const { return scanner_.attribute(name); }
    QStringView text() { return scanner_.text(); }

private:
    // Runs f, turning the scanner's refusal into the reader's Error.
    template <class F>
    void guarded(F&& f) {
        try {
            f();
        } catch (const XmlScanner::Failure& failure) {
            switch (failure.kind) {
                case XmlScanner::Failure::Dtd:
                    fail(texts().dtdNotAllowed.arg(r_.part()));
                case XmlScanner::Failure::TooLarge:
                    fail(texts().textTooLarge.arg(r_.part()));
                case XmlScanner::Failure::Malformed:
                    fail(texts().invalidXml.arg(r_.part(), failure.reason));
            }
            throw;
        }
    }

    PartReader& r_;
    XmlScanner scanner_;
};

QString toText(QStringView v) { return v.toString(); }
QString toText(std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); }

bool equals(QStringView v, std::string_view literal) {
    return v == QLatin1String(literal.data(), qsizetype(literal.size()));
}
bool equals(std::string_view v, std::string_view literal) { return v == literal; }

int toInt(QStringView v, bool* ok) { return v.toInt(ok); }
// As QString::toInt reads it; plain digits, the usual row number, without making a string.
int toInt(std::string_view v, bool* ok) {
    if (!v.empty() && v.size() <= 9 && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int n = 0;
        for (const char c : v) n = n * 10 + (c - '0');
        *ok = true;
        return n;
    }
    return toText(v).toInt(ok);
}

// Column index (0-based) and row number (1-based) of a reference in either text form.
template <class View>
bool referenceOf(View ref, int* column, int* row) {
    auto code = [&](qsizetype i) -> char32_t {
        if constexpr (std::is_same_v<View, QStringView>)
            return ref[i].unicode();
        else
            return static_cast<unsigned char>(ref[i]);
    };
    const qsizetype size = qsizetype(ref.size());
    qsizetype i = 0;
    int col = 0;
    auto isLetter = [](char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); };
    while (i < size && isLetter(code(i))) {
        const char32_t c = code(i) & ~char32_t(0x20);  // upper case
        if (c < U'A' || c > U'Z' || i >= 3) return false;
        col = col * 26 + int(c - U'A' + 1);
        ++i;
    }
    if (i == 0 || col > kMaxColumns) return false;
    const qsizetype digitsStart = i;
    qint64 number = 0;
    while (i < size && code(i) >= U'0' && code(i) <= U'9') {
        number = number * 10 + (code(i) - U'0');
        if (number > kMaxRow) return false;
        ++i;
    }
    if (i != size || i == digitsStart || number < 1) return false;
    *column = col - 1;
    *row = int(number);
    return true;
}

enum class CellKind { Number, Shared, Inline, Text, Boolean, ErrorValue };

// Whether a number cell's stored value is a number ("12.5", "-1E-05"); not "" or text.
bool isNumberText(const QString& v) {
    bool ok = false;
    const QString t = v.trimmed();
    if (t.isEmpty()) return false;
    t.toDouble(&ok);
    return ok;
}

template <class View>
CellKind kindOf(View t) {
    if (equals(t, "s")) return CellKind::Shared;
    if (equals(t, "inlineStr")) return CellKind::Inline;
    if (equals(t, "str") || equals(t, "d")) return CellKind::Text;
    if (equals(t, "b")) return CellKind::Boolean;
    if (equals(t, "e")) return CellKind::ErrorValue;
    return CellKind::Number;  // "n", none, and any type this reader does not know
}

// The rows of one worksheet part, handed to onRow as they complete.
template <class Part>
void readRows(Part& r, Workbook::Impl& d, const QString& sheetName, int columns,
              const std::function<void(const Row&)>& onRow) {
    const Limits& limits = d.limits;
    auto badReference = [&](const QString& text) { fail(texts().invalidCellReference.arg(text, sheetName)); };

    bool inData = false;
    bool inRow = false;
    int lastRow = 0;
    int lastColumn = -1;
    qint64 rowsGiven = 0;
    // One row, reused: an element without values costs no allocation at all.
    Row row;
    row.cells.resize(columns);
    bool rowHasValue = false;
    // The cell being read.
    bool inCell = false;
    int column = 0;
    CellKind kind = CellKind::Number;
    bool hasFormula = false;
    bool hasValue = false;
    bool inValue = false;
    bool inInline = false;
    bool inInlineText = false;
    int phonetic = 0;
    QString value;
    QString inlineText;

    auto cellTooLarge = [&] {
        fail(texts()
                 .cellTooLarge.arg(columnName(column) + QString::number(row.number), sheetName)
                 .arg(limits.maxCellChars));
    };

    for (;;) {
        const Item t = r.next();
        if (t == Item::Done) break;
        if (t == Item::Start) {
            if (r.is("sheetData")) {
                inData = true;
            } else if (!inData) {
                continue;
            } else if (r.is("row")) {
                const auto rText = r.attribute("r");
                int number = lastRow + 1;
                if (!rText.empty()) {
                    bool ok = false;
                    number = toInt(rText, &ok);
                    if (!ok) badReference(toText(rText));
                }
                if (number < 1 || number > kMaxRow)
                    badReference(rText.empty() ? QString::number(number) : toText(rText));
                lastRow = number;
                lastColumn = -1;
                row.number = number;
                inRow = true;
            } else if (r.is("c") && inRow) {
                const auto cText = r.attribute("r");
                if (cText.empty()) {
                    column = lastColumn + 1;
                    if (column >= kMaxColumns) badReference(texts().column.arg(column + 1));
                } else {
                    int refRow = 0;
                    if (!referenceOf(cText, &column, &refRow)) badReference(toText(cText));
                }
                lastColumn = column;
                inCell = true;
                hasFormula = false;
                hasValue = false;
                inValue = inInline = inInlineText = false;
                phonetic = 0;
                if (column < columns) {
                    kind = kindOf(r.attribute("t"));
                    value.resize(0);
                    inlineText.resize(0);
                }
            } else if (inCell) {
                if (r.is("f"))
                    hasFormula = true;
                else if (r.is("v"))
                    inValue = hasValue = true;
                else if (r.is("is"))
                    inInline = hasValue = true;
                else if (r.is("rPh"))
                    ++phonetic;
                else if (r.is("t") && inInline && phonetic == 0)
                    inInlineText = true;
            }
        } else if (t == Item::End) {
            if (r.is("sheetData")) {
                inData = false;
            } else if (!inData) {
                continue;
            } else if (r.is("row") && inRow) {
                inRow = false;
                if (!rowHasValue) continue;
                if (++rowsGiven > limits.maxRowsPerSheet) fail(texts().tooManyRows.arg(sheetName));
                onRow(row);
                for (Cell& c : row.cells) c = Cell{};
                rowHasValue = false;
            } else if (r.is("c") && inCell) {
                inCell = false;
                if (column >= columns) continue;
                Cell cell;
                cell.formula = hasFormula;
                // A formula's stored value is its result only when the workbook does not ask for
                // a full calculation on load and, for a number cell, when it is a number.
                cell.cached = hasValue && !(hasFormula && d.recalculatesOnLoad) &&
                              !(hasFormula && kind == CellKind::Number && !isNumberText(value));
                switch (kind) {
                    case CellKind::Shared: {
                        bool ok = false;
                        const qsizetype i = value.trimmed().toLongLong(&ok);
                        if (!ok || i < 0 || i >= d.sharedCount())
                            fail(texts().sharedStringMissing.arg(value.trimmed()));
                        cell.type = Cell::String;
                        cell.text = d.sharedAt(i);
                        break;
                    }
                    case CellKind::Inline:
                        cell.type = Cell::String;
                        cell.text = inlineText;
                        break;
                    case CellKind::Text:
                        cell.type = Cell::String;
                        cell.text = value;
                        break;
                    case CellKind::Boolean:
                        cell.type = Cell::Boolean;
                        cell.text =
                            value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                        break;
                    case CellKind::ErrorValue:
                        cell.type = Cell::ErrorValue;
                        cell.text = value;
                        break;
                    case CellKind::Number: {
                        const QString v = value.trimmed();
                        if (!v.isEmpty()) {
                            cell.type = Cell::Number;
                            cell.text = plainDecimal(v);
                        }
                        break;
                    }
                }
                if (cell.text.isEmpty() && cell.type != Cell::Boolean) cell.type = Cell::Empty;
                if (cell.type == Cell::Empty && !cell.formula) {
                    row.cells[column] = Cell{};
                    continue;
                }
                if (++d.cellsDecoded > limits.maxCells) fail(texts().tooManyCells.arg(limits.maxCells));
                row.cells[column] = std::move(cell);
                rowHasValue = true;
            } else if (inCell) {
                if (r.is("v"))
                    inValue = false;
                else if (r.is("is"))
                    inInline = false;
                else if (r.is("rPh"))
                    --phonetic;
                else if (r.is("t"))
                    inInlineText = false;
            }
        } else if (inCell && column < columns && (inValue || inInlineText)) {
            const QStringView text = r.text();
            if (inValue) {
                if (value.size() + text.size() > limits.maxCellChars) cellTooLarge();
                value += text;
            } else {
                if (inlineText.size() + text.size() > limits.maxCellChars) cellTooLarge();
                inlineText += text;
            }
        }
    }
}

}  // namespace

void Workbook::readSheet(int index, int columns, const std::function<void(const Row&)>& onRow) {
    if (index < 0 || index >= d_->sheets.size()) throw std::out_of_range("sheet index");
    columns = qBound(0, columns, kMaxColumns);
    const auto& ref = d_->sheets[index];
    const auto entry = d_->locate(ref.part);
    if (!entry) fail(texts().sheetMissing.arg(ref.name, ref.part));
    PartReader r(*d_, *entry, ref.part, true);
    // The part's first bytes tell its encoding: UTF-8, as every spreadsheet program writes it,
    // goes through the scanner; anything else through QXmlStreamReader, which decodes it.
    QByteArray first;
    const bool any = r.nextBlock(&first);
    if (XmlScanner::readsEncodingOf(std::string_view(first.constData(), std::size_t(first.size())))) {
        ScannedPart part(r, d_->limits, first, any);
        readRows(part, *d_, ref.name, columns, onRow);
    } else {
        r.xml.addData(first);
        StreamedPart part(r);
        readRows(part, *d_, ref.name, columns, onRow);
    }
}

QString plainDecimal(const QString& number) {
    // Only a text with an exponent changes; the usual cell is returned without a look at it.
    if (!number.contains(QLatin1Char('e')) && !number.contains(QLatin1Char('E'))) return number;
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?[eE]([+-]?\\d{1,6})$"));
    const auto m = re.match(number);
    if (!m.hasMatch()) return number;
    const QString intPart = m.captured(2);
    const QString fracPart = m.captured(3);
    if (intPart.isEmpty() && fracPart.isEmpty()) return number;
    const int exponent = m.captured(4).toInt();
    // Beyond any double: leave it as written rather than write hundreds of zeros.
    if (exponent > 400 || exponent < -400) return number;
    QString digits = intPart + fracPart;
    qsizetype point = intPart.size() + exponent;  // digits before the decimal point
    // Leading zeros carry nothing.
    qsizetype lead = 0;
    while (lead < digits.size() && digits[lead] == QLatin1Char('0')) ++lead;
    digits.remove(0, lead);
    point -= lead;
    if (digits.isEmpty()) return QStringLiteral("0");
    QString whole;
    QString frac;
    if (point <= 0) {
        whole = QStringLiteral("0");
        frac = QString(-point, QLatin1Char('0')) + digits;
    } else if (point >= digits.size()) {
        whole = digits + QString(point - digits.size(), QLatin1Char('0'));
    } else {
        whole = digits.left(point);
        frac = digits.mid(point);
    }
    while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
    QString out = m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString();
    out += whole;
    if (!frac.isEmpty()) out += QLatin1Char('.') + frac;
    return out;
}

bool parseReference(QStringView ref, int* column, int* row) { return referenceOf(ref, column, row); }

}  // namespace xlsx
