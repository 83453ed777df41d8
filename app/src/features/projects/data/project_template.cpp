/*
 * Defines the three built-in templates as a constant list built during static initialization;
 * every task in them starts with a volume of 1.0 and carries only a keyword.
 */
#include "features/projects/data/project_template.h"

namespace venkora {

namespace {
// Each keyword becomes one task of volume 1.0, so group("Pekerjaan Cat", {"Pengecatan Tembok"})
// gives a group holding one task, and an empty keyword list gives a group with no tasks.
TemplateGroup group(const QString& name, const QStringList& keywords) {
    TemplateGroup g{name, {}};
    for (const auto& k : keywords) g.tasks.append(TemplateTask{k, 1.0});
    return g;
}
}  // namespace

// Each brace fills ProjectTemplate in field order: id, name, description, icon name, then the
// groups in section order.
const QList<ProjectTemplate> kDefaultTemplates{
    {"pagar_minimalis",
     "Pagar Minimalis / Keliling",
     "Template struktur pondasi, dinding bata, acian dan pengecatan pagar proyek.",
     "fence",
     {group("Pekerjaan Tanah & Pondasi", {"Galian Tanah Biasa", "Pondasi Batu Belah"}),
      group("Pekerjaan Beton", {"Sloof", "Kolom Praktis", "Ring Balok"}),
      group("Pekerjaan Dinding", {"Pasang Bata Merah", "Plesteran 1 SP", "Acian"}),
      group("Pekerjaan Cat", {"Pengecatan Tembok"})}},
    {"renovasi_kamar_mandi",
     "Renovasi Kamar Mandi",
     "Termasuk bongkaran, keramik lantai & dinding, dinding kedap air, sanitair.",
     "bathtub_outlined",
     {group("Pekerjaan Persiapan & Bongkaran", {"Bongkaran Dinding Bata", "Bongkaran Keramik Lantai"}),
      group("Pekerjaan Lantai & Dinding", {"Kedap", "Keramik Lantai", "Keramik Dinding"}),
      group("Sanitair & Aksesoris", {"Kloset Duduk", "Kran", "Floor Drain"})}},
    {"atap_baja_ringan",
     "Pekerjaan Atap Baja Ringan",
     "Sudah termasuk rangka baja ringan, atap genteng metal & bubungan.",
     "roofing",
     {group("Pekerjaan Atap Utama", {"Rangka Atap", "Genteng Metal", "Bunbungan Genteng Metal", "Lisplank"})}},
};

}  // namespace venkora
