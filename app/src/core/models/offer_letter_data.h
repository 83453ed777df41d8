// The typed texts of one price offer letter: filled by the offer-letter dialog, read by the
// letter's report. Nine texts, never absent but possibly empty, taken exactly as typed.
#pragma once

#include <QString>

namespace venkora {

struct OfferLetterData {
    QString letterDate;
    QString letterNumber;
    QString attachment;
    QString subject;
    QString validityPeriod;
    QString paymentTerms;
    QString signerName;
    QString signerPosition;
    QString city;

    bool operator==(const OfferLetterData&) const = default;
};

}  // namespace venkora
