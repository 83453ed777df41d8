// The analysis of the reference set that each keyword of the built-in templates is meant to
// find first (the template matches analysis names by LIKE '%keyword%', in row order).
#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Pairs each template keyword with the full name of the analysis it must resolve to. The seeder
// test compares the names its project tasks resolve to against the second members as one list, so
// the pairs must stay in the order the templates yield their tasks.
inline QList<QPair<QString, QString>> templateTargets() {
    // Row order decides overlaps: "Genteng Metal" also occurs in "Pasang Bunbungan Genteng Metal",
    // so the roof-covering analysis must come first in the reference set for this pair to hold.
    return {
        {"Galian Tanah Biasa", "Galian Tanah Biasa sedalam 1 m"},
        {"Pondasi Batu Belah", "Pasang Pondasi Batu Belah 1 SP : 4 PP"},
        {"Sloof", "Sloof Beton Bertulang 15/20 K-175 (Besi 150 kg + Bekisting)"},
        {"Kolom Praktis", "Kolom Praktis Beton Bertulang 11/11 K-175 (Besi 120 kg + Bekisting)"},
        {"Ring Balok", "Ring Balok Beton Bertulang 15/20 K-175 (Besi 150 kg + Bekisting)"},
        {"Pasang Bata Merah", "Pasang Bata Merah tebal 1/2 Bata 1 SP : 4 PP"},
        {"Plesteran 1 SP", "Plesteran 1 SP : 4 PP tebal 15 mm"},
        {"Acian", "Acian Semen"},
        {"Pengecatan Tembok", "Pengecatan Tembok Baru (1 Lapis Plamir, 1 Lapis Cat Dasar, 2 Lapis Cat Penutup)"},
        {"Bongkaran Dinding Bata", "Bongkaran Dinding Bata"},
        {"Bongkaran Keramik Lantai", "Bongkaran Keramik Lantai"},
        {"Kedap", "Plesteran Dinding Kedap Air 1 SP : 2 PP tebal 15 mm"},
        {"Keramik Lantai", "Pasang Keramik Lantai 40x40 cm"},
        {"Keramik Dinding", "Pasang Keramik Dinding 20x25 cm"},
        {"Kloset Duduk", "Pasang Kloset Duduk Monoblok"},
        {"Kran", "Pasang Kran Air 1/2 inci"},
        {"Floor Drain", "Pasang Floor Drain Stainless"},
        {"Rangka Atap", "Pasang Rangka Atap Baja Ringan Kanal C 75"},
        {"Genteng Metal", "Pasang Atap Genteng Metal Pasir"},
        {"Bunbungan Genteng Metal", "Pasang Bunbungan Genteng Metal"},
        {"Lisplank", "Pasang Lisplank Kayu 2/20"},
    };
}
