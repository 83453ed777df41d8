#include "core/services/pdf_report_service.h"

#include "pdf/document.h"

#include <QCoro/QCoroFuture>
#include <QLocale>

#include <cmath>
#include <map>

namespace venkora {

namespace {

using pdf::Align;
using pdf::BlockPtr;
using pdf::Cell;
using pdf::Color;
using pdf::Column;
using pdf::Row;
using pdf::Span;
using pdf::TextStyle;

constexpr Color kDarkBlue = Color::hex(0x0D47A1);
constexpr Color kLightBlue = Color::hex(0xE3F2FD);
constexpr Color kBorderGrey = Color::hex(0xBDBDBD);
constexpr Color kGridGrey = Color::hex(0xE0E0E0);
constexpr Color kOrange = Color::hex(0xFF9800);
constexpr Color kCyan = Color::hex(0xB2EBF2);
constexpr Color kLightYellow = Color::hex(0xFFF9C4);
constexpr Color kLightGrey = Color::hex(0xEEEEEE);
constexpr Color kMidGrey = Color::hex(0x616161);

constexpr double kBlockGap = 20;
constexpr double kWordsLimit = 1e12;

TextStyle style(double size, bool bold = false, Color color = pdf::kBlack) {
  TextStyle t;
  t.size = size;
  t.bold = bold;
  t.color = color;
  return t;
}

const TextStyle kHeaderBand = style(9, true, pdf::kWhite);

// The money format, built at its first use and only read afterwards.
struct CurrencyFormat {
  QString format(double amount) const {
    if (!std::isfinite(amount)) return prefix + QLatin1Char('0');
    const double rounded = std::round(amount);  // halves away from zero
    if (rounded == 0) return prefix + QLatin1Char('0');
    const QString digits = QString::number(std::fabs(rounded), 'f', 0);
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    const qsizetype lead = digits.size() % 3;
    for (qsizetype i = 0; i < digits.size(); ++i) {
      if (i > 0 && (i - lead) % 3 == 0) grouped += groupSeparator;
      grouped += digits[i];
    }
    return (rounded < 0 ? QStringLiteral("-") : QString()) + prefix + grouped;
  }
  QString prefix = QStringLiteral("Rp ");
  QChar groupSeparator = QLatin1Char('.');
};

const CurrencyFormat& _currencyFormat() {
  static const CurrencyFormat format;
  return format;
}

QString money(double v) { return _currencyFormat().format(v); }

// ---- shared blocks ----

Cell _buildTableCell(const QString& text, Align align = Align::Left, bool isHeader = false,
                     std::optional<TextStyle> cellStyle = std::nullopt) {
  Cell c;
  c.spans = {Span{text, cellStyle ? *cellStyle : style(9, isHeader)}};
  c.align = align;
  c.padding = {4, 6, 4, 6};
  return c;
}

Cell emptyCell() { return _buildTableCell(QString()); }

BlockPtr _buildHeader(const std::optional<CompanyProfile>& profile) {
  auto box = std::make_shared<pdf::Box>();
  box->children.append(pdf::text(profile ? profile->name : QStringLiteral("Nama Perusahaan"), style(16, true, kDarkBlue)));
  if (profile && profile->address) {
    box->children.append(pdf::gap(4));
    box->children.append(pdf::text(*profile->address, style(10)));
  }
  if (profile && (profile->phone || profile->email)) {
    QStringList parts;
    if (profile->phone) parts << QStringLiteral("Telp: ") + *profile->phone;
    if (profile->email) parts << QStringLiteral("Email: ") + *profile->email;
    box->children.append(pdf::gap(4));
    box->children.append(pdf::text(parts.join(QStringLiteral(" | ")), style(10)));
  }
  box->children.append(pdf::gap(8));
  box->children.append(pdf::rule(1.5, kDarkBlue));
  return box;
}

Row _buildInfoRow(const QString& label, const QString& value) {
  Cell l;
  l.spans = {Span{label, style(12, true)}};
  l.padding = {0, 2, 0, 2};
  Cell v;
  v.spans = {Span{QStringLiteral(": ") + value, style(12)}};
  v.padding = {0, 2, 0, 2};
  return Row{{l, v}, {}};
}

BlockPtr _buildProjectInfo(const Project& project, const Client& client) {
  auto rows = std::make_shared<pdf::Table>();
  rows->columns = {Column{100, 0}, Column{0, 1}};
  rows->gridWidth = 0;
  rows->verticalCenter = false;
  rows->rows = {_buildInfoRow(QStringLiteral("Nama Proyek"), project.name),
                _buildInfoRow(QStringLiteral("Klien"), client.name),
                _buildInfoRow(QStringLiteral("Tanggal"), PdfReportService::formatDate(project.createdAt))};
  auto box = std::make_shared<pdf::Box>();
  box->borderWidth = 1;
  box->borderColor = kBorderGrey;
  box->radius = 4;
  box->padding = {12, 12, 12, 12};
  box->children = {rows};
  return box;
}

Row _buildSummaryRow(const QString& label, const QString& amount) {
  return Row{{_buildTableCell(label, Align::Right), _buildTableCell(amount, Align::Right)}, {}};
}

BlockPtr _buildSummaryTable(double grandTotal, double overhead, double overheadRate, double ppn, double ppnRate,
                            double subtotal) {
  auto t = std::make_shared<pdf::Table>();
  t->width = 300;
  t->align = Align::Right;
  t->columns = {Column{0, 2}, Column{0, 1}};
  t->gridWidth = 1;
  t->gridColor = kBorderGrey;
  t->keepTogether = true;
  t->rows = {
      _buildSummaryRow(QStringLiteral("Subtotal"), money(subtotal)),
      _buildSummaryRow(QStringLiteral("PPN (") + PdfReportService::formatRate(ppnRate) + QStringLiteral("%)"), money(ppn)),
      _buildSummaryRow(QStringLiteral("Overhead & Profit (") + PdfReportService::formatRate(overheadRate) + QStringLiteral("%)"),
                       money(overhead)),
  };
  const TextStyle total = style(10, true, pdf::kWhite);
  t->rows.append(Row{{_buildTableCell(QStringLiteral("GRAND TOTAL"), Align::Right, false, total),
                      _buildTableCell(money(grandTotal), Align::Right, false, total)},
                     kDarkBlue});
  return t;
}

BlockPtr _buildTerbilang(double amount) {
  auto box = std::make_shared<pdf::Box>();
  box->borderWidth = 1;
  box->borderColor = kBorderGrey;
  box->padding = {8, 8, 8, 8};
  TextStyle words = style(12, true);
  words.italic = true;
  box->children = {pdf::text(QStringLiteral("TERBILANG:"), style(10, true)), pdf::gap(4),
                   pdf::text(PdfReportService::amountInWords(amount), words)};
  return box;
}

BlockPtr title(const QString& text, double size) { return pdf::text(text, style(size, true), Align::Center); }

// A table with a header band, its cells aligned like the columns unless given.
std::shared_ptr<pdf::Table> bandTable(QList<Column> columns, const QStringList& headers, QList<Align> headerAligns,
                                      Color band, const TextStyle& headerStyle, double gridWidth, Color gridColor) {
  auto t = std::make_shared<pdf::Table>();
  t->columns = std::move(columns);
  t->gridWidth = gridWidth;
  t->gridColor = gridColor;
  t->tooTallMessage = QStringLiteral("Tabel terlalu panjang untuk satu halaman");
  Row header;
  header.fill = band;
  for (qsizetype i = 0; i < headers.size(); ++i) header.cells.append(_buildTableCell(headers[i], headerAligns[i], true, headerStyle));
  t->rows.append(header);
  return t;
}

BlockPtr _buildRabTable(const ProjectDetailState& state, const QHash<qint64, QString>& unitNames) {
  auto t = bandTable({Column{25, 0}, Column{0, 1}, Column{55, 0}, Column{50, 0}, Column{50, 0}, Column{80, 0}, Column{80, 0}},
                     {QStringLiteral("No"), QStringLiteral("Uraian Pekerjaan"), QStringLiteral("Analisa"),
                      QStringLiteral("Volume"), QStringLiteral("Satuan"), QStringLiteral("Harga Satuan"),
                      QStringLiteral("Jumlah Harga")},
                     QList<Align>(7, Align::Center), kDarkBlue, kHeaderBand, 0.5, kGridGrey);
  bool sectioned = state.sections.size() >= 2;
  for (const ProjectSectionView& s : state.sections)
    if (s.group) sectioned = true;

  auto taskRow = [&](const ProjectTaskItemView& item, int number) {
    QString unit = QStringLiteral("-");
    if (item.analysis.unitId) {
      const auto it = unitNames.constFind(*item.analysis.unitId);
      if (it != unitNames.constEnd()) unit = *it;
    }
    return Row{{_buildTableCell(QString::number(number), Align::Center),
                _buildTableCell((sectioned ? QStringLiteral("   ") : QString()) + item.analysis.name),
                _buildTableCell(item.analysis.sniCode, Align::Center),
                _buildTableCell(PdfReportService::formatFixed(item.task.volume, 2), Align::Center),
                _buildTableCell(unit, Align::Center), _buildTableCell(money(item.unitPrice), Align::Right),
                _buildTableCell(money(item.total), Align::Right)},
               {}};
  };

  if (!sectioned) {
    int n = 0;
    for (const ProjectSectionView& s : state.sections)
      for (const ProjectTaskItemView& item : s.tasks) t->rows.append(taskRow(item, ++n));
    return t;
  }
  const TextStyle sectionStyle = style(12, true, kDarkBlue);
  int sectionNumber = 0;
  for (const ProjectSectionView& s : state.sections) {
    ++sectionNumber;
    Row row;
    row.fill = kLightBlue;
    row.cells = {_buildTableCell(PdfReportService::_toRoman(sectionNumber), Align::Center, false, sectionStyle),
                 _buildTableCell(s.group ? s.group->name : QStringLiteral("Pekerjaan Lain-lain"), Align::Left, false, sectionStyle),
                 emptyCell(), emptyCell(), emptyCell(), emptyCell(),
                 _buildTableCell(money(s.totalCost()), Align::Right, false, sectionStyle)};
    t->rows.append(row);
    int n = 0;
    for (const ProjectTaskItemView& item : s.tasks) t->rows.append(taskRow(item, ++n));
  }
  return t;
}

BlockPtr _buildRecapTable(const ProjectDetailState& state) {
  auto t = bandTable({Column{30, 0}, Column{0, 1}, Column{100, 0}},
                     {QStringLiteral("No"), QStringLiteral("Uraian Pekerjaan"), QStringLiteral("Jumlah Harga")},
                     {Align::Center, Align::Left, Align::Right}, kDarkBlue, kHeaderBand, 1, kBorderGrey);
  int n = 0;
  for (const ProjectTaskItemView& item : state.tasks())
    t->rows.append(Row{{_buildTableCell(QString::number(++n), Align::Center), _buildTableCell(item.analysis.name),
                        _buildTableCell(money(item.total), Align::Right)},
                       {}});
  return t;
}

// Document with the blocks separated by the standard gap.
class Flow {
 public:
  explicit Flow(double margin) : doc_(pdf::PageSetup{pdf::PageSetup::kA4Width, pdf::PageSetup::kA4Height, margin}) {}
  Flow& add(BlockPtr b, double gapBefore = kBlockGap) {
    if (!first_ && gapBefore > 0) doc_.add(pdf::gap(gapBefore));
    first_ = false;
    doc_.add(std::move(b));
    return *this;
  }
  QByteArray bytes() const { return doc_.toPdf(); }
  double width() const { return doc_.contentWidth(); }

 private:
  pdf::Document doc_;
  bool first_ = true;
};

template <class Row>
QHash<qint64, QString> namesById(const QList<Row>& rows) {
  QHash<qint64, QString> out;
  for (const Row& r : rows) out.insert(r.id, r.name);
  return out;
}

}  // namespace

// ---- number texts ----

QString PdfReportService::formatMoney(double amount) { return money(amount); }

QString PdfReportService::formatFixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

QString PdfReportService::formatRate(double rate) {
  QString s = QString::number(rate, 'g', QLocale::FloatingPointShortest);
  if (std::isfinite(rate) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'))) s += QStringLiteral(".0");
  return s;
}

QString PdfReportService::formatDate(const QDateTime& date) { return QLocale::c().toString(date, QStringLiteral("dd/MM/yyyy")); }

QString PdfReportService::_terbilang(qint64 n) {
  static const char* const kWords[] = {"",     "satu",  "dua",     "tiga",     "empat",   "lima",
                                       "enam", "tujuh", "delapan", "sembilan", "sepuluh", "sebelas"};
  if (n < 0) {
    if (n == std::numeric_limits<qint64>::min()) return QStringLiteral("minus ");
    return QStringLiteral("minus ") + _terbilang(-n);
  }
  if (n < 12) return QLatin1String(kWords[n]);
  if (n < 20) return _terbilang(n - 10) + QStringLiteral(" belas");
  if (n < 100) return _terbilang(n / 10) + QStringLiteral(" puluh ") + _terbilang(n % 10);
  if (n < 200) return QStringLiteral("seratus ") + _terbilang(n - 100);
  if (n < 1000) return _terbilang(n / 100) + QStringLiteral(" ratus ") + _terbilang(n % 100);
  if (n < 2000) return QStringLiteral("seribu ") + _terbilang(n - 1000);
  if (n < 1000000) return _terbilang(n / 1000) + QStringLiteral(" ribu ") + _terbilang(n % 1000);
  if (n < 1000000000) return _terbilang(n / 1000000) + QStringLiteral(" juta ") + _terbilang(n % 1000000);
  if (n < 1000000000000LL) return _terbilang(n / 1000000000) + QStringLiteral(" milyar ") + _terbilang(n % 1000000000);
  return QString();
}

QString PdfReportService::_toRoman(qint64 n) {
  QString out;
  // The recursion of the rule written as a loop: X while n >= 10, then IX, V, IV or I.
  while (n >= 1) {
    if (n >= 10) {
      out += QLatin1Char('X');
      n -= 10;
    } else if (n == 9) {
      out += QStringLiteral("IX");
      n = 0;
    } else if (n >= 5) {
      out += QLatin1Char('V');
      n -= 5;
    } else if (n == 4) {
      out += QStringLiteral("IV");
      n = 0;
    } else {
      out += QLatin1Char('I');
      n -= 1;
    }
  }
  return out;
}

double PdfReportService::snapNoise(double x) {
  if (!std::isfinite(x)) return x;
  const double r = std::round(x);
  return std::fabs(x - r) <= 1e-9 * std::max(1.0, std::fabs(x)) ? r : x;
}

double PdfReportService::roundUpToHundred(double x) {
  if (!std::isfinite(x)) return x;
  return std::ceil(snapNoise(x / 100.0)) * 100.0;
}

QString PdfReportService::amountInWords(double amount) {
  QString words;
  if (std::isfinite(amount)) {
    const double whole = std::ceil(snapNoise(amount));
    if (whole >= kWordsLimit)
      words = QString();
    else if (whole <= -kWordsLimit)
      words = QStringLiteral("minus ");
    else
      words = _terbilang(static_cast<qint64>(whole));
  }
  return words.toUpper() + QStringLiteral(" RUPIAH");
}

// ---- cost plan reports ----

QCoro::Task<QByteArray> PdfReportService::generateRabReport(Client client, std::optional<CompanyProfile> profile,
                                                            Project project, ProjectDetailState state,
                                                            std::shared_ptr<RabRepository> repository,
                                                            double overheadRate, double ppnRate) {
  auto unitsFuture = repository->getAllUnits();
  const QList<Unit> units = co_await unitsFuture;
  const QHash<qint64, QString> unitNames = namesById(units);
  const double subtotal = state.grandTotal;
  const double ppn = ppnRate / 100 * subtotal;
  const double overhead = overheadRate / 100 * subtotal;
  const double grandTotal = subtotal + ppn + overhead;

  Flow flow(40);
  flow.add(_buildHeader(profile))
      .add(title(QStringLiteral("RENCANA ANGGARAN BIAYA (RAB)"), 18))
      .add(_buildProjectInfo(project, client))
      .add(_buildRabTable(state, unitNames))
      .add(_buildSummaryTable(grandTotal, overhead, overheadRate, ppn, ppnRate, subtotal));
  co_return flow.bytes();
}

QCoro::Task<QByteArray> PdfReportService::generateRecapReport(Client client, std::optional<CompanyProfile> profile,
                                                              Project project, ProjectDetailState state,
                                                              double overheadRate, double ppnRate) {
  const double subtotal = state.grandTotal;
  const double ppn = ppnRate / 100 * subtotal;
  const double overhead = overheadRate / 100 * subtotal;
  const double grandTotal = subtotal + ppn + overhead;
  const double roundedTotal = roundUpToHundred(grandTotal);

  Flow flow(40);
  flow.add(_buildHeader(profile))
      .add(title(QStringLiteral("REKAPITULASI RENCANA ANGGARAN BIAYA"), 16))
      .add(_buildProjectInfo(project, client))
      .add(_buildRecapTable(state))
      .add(_buildSummaryTable(grandTotal, overhead, overheadRate, ppn, ppnRate, subtotal))
      .add(_buildTerbilang(roundedTotal));
  co_return flow.bytes();
}

}  // namespace venkora
