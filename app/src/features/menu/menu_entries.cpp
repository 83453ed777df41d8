/*
 * Holds the menu's eleven fixed entries as one function-local static list built on first call, and
 * derives the ordered section headers from it. Sections are plain strings repeated in each entry,
 * so an entry appears under a header only when its section text matches that header exactly.
 */
#include "features/menu/menu_entries.h"

namespace venkora {

const QList<MenuData>& menuEntries() {
    // The lambda runs once, on the first call, and C++ makes that initialization thread-safe;
    // every later call returns a reference to the same list, so callers may keep the reference.
    static const QList<MenuData> entries = [] {
        // Each section name is spelled once here so every entry of one section carries an
        // identical string.
        const QString utama = QStringLiteral("UTAMA");
        const QString master = QStringLiteral("MASTER DATA");
        const QString alat = QStringLiteral("ALAT BANTU");
        const QString lain = QStringLiteral("LAINNYA");
        return QList<MenuData>{
            {utama, QStringLiteral("Proyek"), MenuIcon::SpecialFolder, QColor(0x21, 0x96, 0xF3),
             QStringLiteral("/projects"), QStringLiteral("Kelola Proyek & RAB")},
            {utama, QStringLiteral("Klien"), MenuIcon::Groups, QColor(0xFF, 0x98, 0x00), QStringLiteral("/clients"),
             QStringLiteral("Daftar Pemberi Kerja")},
            {master, QStringLiteral("Material"), MenuIcon::Inventory, QColor(0x4C, 0xAF, 0x50),
             QStringLiteral("/master/materials"), QStringLiteral("Harga & Data Bahan")},
            {master, QStringLiteral("Analisa SNI"), MenuIcon::Calculator, QColor(0x9C, 0x27, 0xB0),
             QStringLiteral("/analysis"), QStringLiteral("Resep Pekerjaan")},
            {master, QStringLiteral("Kategori"), MenuIcon::Category, QColor(0x00, 0x96, 0x88),
             QStringLiteral("/master/categories"), QStringLiteral("Kelompok Bahan")},
            {master, QStringLiteral("Satuan"), MenuIcon::Ruler, QColor(0x3F, 0x51, 0xB5),
             QStringLiteral("/master/units"), QStringLiteral("Unit Pengukuran")},
            {alat, QStringLiteral("Struktural"), MenuIcon::Architecture, QColor(0x79, 0x55, 0x48),
             QStringLiteral("/structural"), QStringLiteral("Kalkulator Sipil")},
            {alat, QStringLiteral("Galeri Template"), MenuIcon::OpenBook, QColor(0x44, 0x8A, 0xFF),
             QStringLiteral("/templates"), QStringLiteral("RAB Siap Pakai (10 Detik)")},
            {lain, QStringLiteral("Konsultasi Ahli"), MenuIcon::SupportAgent, QColor(0x4C, 0xAF, 0x50),
             QStringLiteral("/experts"), QStringLiteral("Tanya Jawab dengan Ahli")},
            {lain, QStringLiteral("Pengaturan"), MenuIcon::Settings, QColor(0x60, 0x7D, 0x8B),
             QStringLiteral("/settings"), QStringLiteral("PPN & Profil")},
            {lain, QStringLiteral("Backup & Restore"), MenuIcon::Backup, QColor(0x67, 0x3A, 0xB7),
             QStringLiteral("/backup"), QStringLiteral("Cadangkan Data")},
        };
    }();
    return entries;
}

// Sections come out in the order they first appear, and a later entry reusing a section adds
// nothing; the eleven entries here give four headers, UTAMA first and LAINNYA last.
QList<QString> menuSections() {
    QList<QString> out;
    for (const auto& e : menuEntries())
        if (!out.contains(e.section)) out << e.section;
    return out;
}

}  // namespace venkora
