#pragma once
// The application's colours: a Material-style scheme derived from a teal
// seed. Pages take colours from here instead of writing their own.

#include <QColor>

namespace ui::theme {

inline const QColor kSeed{0x00, 0x96, 0x88};             // teal
inline const QColor kPrimary{0x00, 0x6A, 0x64};
inline const QColor kOnPrimary{0xFF, 0xFF, 0xFF};
inline const QColor kPrimaryContainer{0x9E, 0xF2, 0xE8};
inline const QColor kOnPrimaryContainer{0x00, 0x20, 0x1D};
inline const QColor kDarkTeal{0x00, 0x4D, 0x40};          // selected navigation destination
inline const QColor kSurface{0xF4, 0xFB, 0xF9};
inline const QColor kSurfaceContainer{0xE9, 0xEF, 0xED};
inline const QColor kOnSurface{0x16, 0x1D, 0x1C};
inline const QColor kOnSurfaceVariant{0x3F, 0x49, 0x47};
inline const QColor kOutline{0x6F, 0x79, 0x77};
inline const QColor kOutlineVariant{0xBE, 0xC9, 0xC6};
inline const QColor kError{0xBA, 0x1A, 0x1A};
inline const QColor kScrim{0x00, 0x00, 0x00, 0x80};

// Snack bars.
inline const QColor kSnackDefault{0x32, 0x32, 0x32};
inline const QColor kSnackSuccess{0x2E, 0x7D, 0x32};
inline const QColor kSnackError{0xC6, 0x28, 0x28};

}  // namespace ui::theme
