// Feeds arbitrary text to the number readers of the money fields, the calculators and the two
// importers: none may crash or answer NaN; the money reader answers finite values or none; and
// an amount the money formatter writes reads back as the same amount to the cent.
#include "core/services/csv_import_service.h"
#include "core/services/excel_import_service.h"
#include "core/utils/currency_input_formatter.h"
#include "features/structural/calc_common.h"
#include "fuzz_support.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace venkora;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    if (const auto money = CurrencyInputFormatter::tryParse(text); money && !std::isfinite(*money))
        fuzz::fail(QStringLiteral("CurrencyInputFormatter::tryParse is not finite for ") + text);
    if (const auto v = parseCalcNumber(text); v && std::isnan(*v))
        fuzz::fail(QStringLiteral("parseCalcNumber gave NaN for ") + text);
    (void)parseCalcWhole(text);
    if (const auto p = CsvImportService::parsePrice(text); p && !std::isfinite(*p))
        fuzz::fail(QStringLiteral("parsePrice is not finite for ") + text);
    if (std::isnan(ExcelImportService::_parseDouble(text)))
        fuzz::fail(QStringLiteral("_parseDouble gave NaN for ") + text);

    // The first eight bytes as an amount: written with two decimals, read back to the cent.
    if (size >= sizeof(double)) {
        double amount;
        std::memcpy(&amount, data, sizeof amount);
        if (std::isfinite(amount) && std::fabs(amount) < 1e13) {
            const QString shown = CurrencyInputFormatter::format(amount);
            const double back =
                CurrencyInputFormatter::tryParse(shown, 2).value_or(std::numeric_limits<double>::quiet_NaN());
            if (!(std::fabs(back - amount) <= 0.005 + 1e-9 * std::fabs(amount)))
                fuzz::fail(QStringLiteral("%1 is written as %2 and read back as %3")
                               .arg(amount, 0, 'g', 17)
                               .arg(shown)
                               .arg(back, 0, 'g', 17));
        }
    }
    return 0;
}
