/*
 * Builds, for each platform library, a Texts value filled with the application's wording. Each
 * builder starts from a default-constructed Texts, so any field it leaves unset keeps the
 * library's default. The builders are independent of each other and of any state, so callers may
 * take them in any combination or order. Being inline, they can appear in every program and plugin
 * that includes this header without clashing at link time.
 */
#pragma once
// The application's own names and Indonesian texts for the platform
// libraries, which carry neutral English ones. configurePlatform()
// (platform_setup.h) hands them all over at start; code that links only some
// libraries (the host program and its plugins) takes the parts it needs.
// Header-only, so that each of those programs and plugins can use it without
// linking the application.

#include "csv/texts.h"
#include "engine/texts.h"
#include "net/texts.h"
#include "orm/texts.h"
#include "os/texts.h"
#include "pdf/texts.h"
#include "prefs/texts.h"
#include "router/texts.h"
#include "state/texts.h"
#include "ui/texts.h"
#include "xlsx/texts.h"

namespace venkora {

// The routine app.so exports (extern "C") and the host calls.
inline constexpr char kEntryRoutineName[] = "venkora_app_main";

// Sets three fields. tooManyRedirects keeps a single placeholder, %1, for the redirect limit, and
// any replacement wording needs the same placeholder.
inline router::Texts routerTexts() {
    router::Texts t;
    t.notFoundTitle = QStringLiteral("Halaman tidak ditemukan");
    t.errorTitle = QStringLiteral("Terjadi kesalahan");
    t.tooManyRedirects = QStringLiteral("Terlalu banyak pengalihan halaman (lebih dari %1).");
    return t;
}

// Gives the labels for going back, an empty match, and the unsaved-changes question, which has its
// two answers, stay and leave.
inline ui::Texts uiTexts() {
    ui::Texts t;
    t.back = QStringLiteral("Kembali");
    t.noMatch = QStringLiteral("Tidak ditemukan");
    t.unsavedQuestion = QStringLiteral("Perubahan belum disimpan. Keluar tanpa menyimpan?");
    t.stay = QStringLiteral("Batal");
    t.leave = QStringLiteral("Keluar");
    return t;
}

// Only unknownError is replaced; every other state field keeps its default.
inline state::Texts stateTexts() {
    state::Texts t;
    t.unknownError = QStringLiteral("Kesalahan tidak dikenal");
    return t;
}

// Several database texts carry placeholders: noRow and idsExhausted take the table as %1.
// severalRows has two placeholders, with %1 before %2 in the sentence, so a rewording that swaps
// their order changes which value lands where.
inline orm::Texts ormTexts() {
    orm::Texts t;
    t.noRow = QStringLiteral("Data tidak ditemukan di tabel %1");
    t.severalRows = QStringLiteral("Ditemukan %1 baris di tabel %2, padahal seharusnya satu");
    t.closed = QStringLiteral("Koneksi database sudah ditutup");
    t.busy = QStringLiteral("Database sedang dipakai program lain; tutup program itu lalu coba lagi");
    t.notADatabase = QStringLiteral("Berkas ini bukan database yang valid atau sudah rusak");
    t.cantOpen = QStringLiteral("Berkas database tidak dapat dibuka; periksa folder dan hak aksesnya");
    t.full = QStringLiteral("Disk penuh: kosongkan sebagian ruang disk lalu coba lagi");
    t.readOnly = QStringLiteral("Database hanya dapat dibaca; periksa hak akses berkasnya");
    t.corrupt = QStringLiteral("Berkas database rusak");
    t.ioError = QStringLiteral("Kesalahan baca/tulis disk pada berkas database");
    t.moved = QStringLiteral(
        "Berkas database dipindahkan atau dihapus saat program berjalan; tutup lalu buka lagi program ini");
    t.idsExhausted = QStringLiteral("Nomor urut data di tabel %1 sudah habis; data baru tidak dapat ditambahkan");
    return t;
}

// Both tempFolderName and protectedDataDescription are set to the same name. The first is used as
// a folder name, so it avoids characters that are not allowed in file names.
inline os::Texts osTexts() {
    os::Texts t;
    t.tempFolderName = QStringLiteral("venkora");
    t.protectedDataDescription = QStringLiteral("venkora");
    t.defaultPdfFileName = QStringLiteral("dokumen.pdf");
    t.emptyPdf = QStringLiteral("Dokumen PDF kosong.");
    t.tempFolderNotCreated = QStringLiteral("Folder sementara tidak dapat dibuat: %1");
    // %1 is the folder in question. Reading the text, the folder is refused when it is a link or
    // belongs to another user.
    t.tempFolderNotPrivate =
        QStringLiteral("Folder sementara %1 adalah tautan atau milik pengguna lain, sehingga tidak dipakai.");
    t.pdfNotWritten = QStringLiteral("Berkas PDF tidak dapat ditulis (%1): %2");
    t.noPdfViewer = QStringLiteral("Tidak ada aplikasi untuk membuka berkas PDF: %1");
    t.otherInstanceNotAnswering = QStringLiteral(
        "Venkora sudah berjalan tetapi tidak menjawab. Tutup jendela Venkora yang lain, lalu jalankan lagi.");
    t.invalidStoreName = QStringLiteral("Nama penyimpanan tidak valid.");
    t.storeFolderNotCreated = QStringLiteral("Folder %1 tidak dapat dibuat.");
    // The message names the Windows call CryptProtectData and keeps the failure code as %1.
    t.protectFailed = QStringLiteral("Data tidak dapat dilindungi (CryptProtectData gagal, kode %1).");
    // These key texts end in a colon and a space with no placeholder, so they read as prefixes for
    // a further reason; keyNotOwned and keyDamaged instead place the key as %1.
    t.keyUnreadable = QStringLiteral("Kunci perlindungan data tidak dapat dibaca: ");
    t.keyNotOwned = QStringLiteral("Kunci perlindungan data %1 bukan milik pengguna ini.");
    t.keyNotRestricted = QStringLiteral("Hak akses kunci perlindungan data tidak dapat dibatasi: ");
    t.keyDamaged = QStringLiteral("Kunci perlindungan data %1 rusak.");
    t.cryptoUnavailable = QStringLiteral("Pustaka kriptografi tidak dapat dimulai.");
    t.keyFolderNotCreated = QStringLiteral("Folder kunci perlindungan data tidak dapat dibuat: %1");
    t.keyNotCreated = QStringLiteral("Kunci perlindungan data tidak dapat dibuat: ");
    t.keyNotSaved = QStringLiteral("Kunci perlindungan data tidak dapat disimpan: ");
    t.keyNotOpened = QStringLiteral("Kunci perlindungan data tidak dapat dibuka: ");
    return t;
}

// Many preference texts begin in lower case, and keptAsIs starts with "; ". That makes them clause
// fragments rather than whole sentences. Only locked is written as a complete sentence.
inline prefs::Texts prefsTexts() {
    prefs::Texts t;
    t.locked = QStringLiteral(
        "Pengaturan tidak dapat disimpan: berkas %1 sedang dikunci program lain. Tutup program itu, lalu coba lagi.");
    t.folderNotCreated = QStringLiteral("folder %1 tidak dapat dibuat");
    t.notRead = QStringLiteral("berkas %1 tidak dapat dibaca: %2");
    t.keptAsIs = QStringLiteral("; berkas dibiarkan apa adanya dan pengaturan tidak disimpan");
    t.notJsonObject = QStringLiteral("isinya bukan objek JSON");
    // %1 and %2 stand before and after "pada posisi" ("at position"), so the second placeholder is
    // the position.
    t.parseError = QStringLiteral("%1 pada posisi %2");
    t.notFinite = QStringLiteral("pengaturan tidak dapat menyimpan nilai yang tidak terhingga");
    t.notCreatedBeside = QStringLiteral("berkas baru di samping %1 tidak dapat dibuat: %2");
    t.notWritten = QStringLiteral("berkas %1 tidak dapat ditulis: %2");
    t.writeFailed = QStringLiteral("penulisan gagal");
    t.notSynced = QStringLiteral("data tidak dapat disimpan ke disk");
    t.notReplaced = QStringLiteral("berkas %1 tidak dapat diganti: %2");
    return t;
}

// Network texts mix whole messages with fragments: portInUse and portNotPermitted are short
// clauses that fit the %2 slot of portUnavailable's sentence, and bodyShort fits responseCut's %1.
inline net::Texts netTexts() {
    net::Texts t;
    t.responseTooLarge = QStringLiteral("Jawaban server lebih besar dari %1 byte");
    t.responseCut = QStringLiteral("Jawaban server terputus: %1");
    t.bodyShort = QStringLiteral("baru %1 dari %2 byte yang diterima");
    // The text says the request is not sent again because the server may already have received it.
    t.answerLost = QStringLiteral(
        "Koneksi terputus sebelum server menjawab; permintaan tidak dikirim ulang karena mungkin sudah "
        "diterima server");
    t.timedOut = QStringLiteral("Waktu tunggu koneksi habis (%1 detik): %2");
    // The text states the rule it reports: the Google login page address must use http or https.
    t.invalidAuthorizationUrl = QStringLiteral("Alamat halaman login Google tidak valid (harus http atau https).");
    t.portUnavailable = QStringLiteral(
        "Port %1 di komputer ini tidak dapat dipakai untuk login (%2). "
        "Tutup program lain yang memakainya, lalu coba lagi.");
    t.portInUse = QStringLiteral("sedang dipakai program lain");
    t.portNotPermitted = QStringLiteral("pengguna ini tidak diizinkan memakainya");
    t.browserNotOpened = QStringLiteral("Browser tidak dapat dibuka untuk login Google.");
    return t;
}

// notUtf8 and fileNotUtf8 differ only in naming the file as %1; cannotRead takes the file and the
// reason, in that order in the sentence.
inline csv::Texts csvTexts() {
    csv::Texts t;
    t.notUtf8 = QStringLiteral("File bukan teks UTF-8 yang valid. Simpan ulang file sebagai CSV UTF-8.");
    t.fileNotUtf8 = QStringLiteral("File %1 bukan teks UTF-8 yang valid. Simpan ulang file sebagai CSV UTF-8.");
    t.cannotRead = QStringLiteral("Gagal membaca file %1: %2");
    return t;
}

// damaged and cannotOpen end in ": ", ready to be followed by a reason. Most other workbook texts
// are lower-case fragments that read as such reasons.
inline xlsx::Texts xlsxTexts() {
    xlsx::Texts t;
    t.damaged = QStringLiteral("File workbook rusak: ");
    t.partUnreadable = QStringLiteral("%1 tidak dapat dibaca");
    t.passwordLocked = QStringLiteral("isi file terkunci kata sandi");
    t.partNotOpened = QStringLiteral("%1 tidak dapat dibuka (%2)");
    t.invalidXml = QStringLiteral("XML tidak valid di %1: %2");
    t.dtdNotAllowed = QStringLiteral("XML tidak valid di %1: DTD tidak diizinkan");
    t.partUnreadableBecause = QStringLiteral("%1 tidak dapat dibaca (%2)");
    t.partTooLarge = QStringLiteral("bagian %1 terlalu besar setelah dibuka");
    t.tooManyRelationships = QStringLiteral("terlalu banyak relasi di %1");
    t.partMissing = QStringLiteral("%1 tidak ditemukan");
    t.tooManySheets = QStringLiteral("terlalu banyak sheet");
    t.sheetWithoutRelationship = QStringLiteral("sheet \"%1\" tidak memiliki relasi");
    t.noSheets = QStringLiteral("Workbook tidak memiliki sheet");
    t.sharedStringsTooLarge = QStringLiteral("tabel teks bersama terlalu besar");
    // The advice in the text is to save again as .xlsx without a password.
    t.encryptedOrOldFormat = QStringLiteral(
        "file dilindungi kata sandi atau berformat .xls lama; simpan ulang sebagai .xlsx tanpa kata sandi");
    t.archiveUnreadable = QStringLiteral("arsip tidak dapat dibaca");
    t.notXlsxArchive = QStringLiteral("bukan arsip .xlsx yang valid (%1)");
    t.tooManyEntries = QStringLiteral("terlalu banyak berkas di dalam arsip (%1)");
    t.cannotOpen = QStringLiteral("File workbook tidak dapat dibuka: ");
    t.sheetMissing = QStringLiteral("sheet \"%1\" tidak ditemukan (%2)");
    t.invalidCellReference = QStringLiteral("referensi sel tidak valid \"%1\" di sheet \"%2\"");
    t.tooManyRows = QStringLiteral("sheet \"%1\" terlalu banyak baris");
    // column holds only "kolom %1", a short label rather than a sentence.
    t.column = QStringLiteral("kolom %1");
    t.sharedStringMissing = QStringLiteral("indeks teks bersama %1 tidak ada");
    t.cellTooLarge = QStringLiteral("sel %1 di sheet \"%2\" berisi lebih dari %3 karakter");
    t.sharedStringTooLarge = QStringLiteral("teks bersama ke-%1 berisi lebih dari %2 karakter");
    t.textTooLarge = QStringLiteral("teks di %1 lebih panjang dari isi sel yang diizinkan");
    t.tooManyCells = QStringLiteral("workbook berisi lebih dari %1 sel");
    return t;
}

// producer is a name, not a message; the remaining PDF texts are messages, and the four step texts
// are short phrases.
inline pdf::Texts pdfTexts() {
    pdf::Texts t;
    t.producer = QStringLiteral("Venkora");
    t.tooTall = QStringLiteral("Sebagian dokumen terlalu tinggi untuk satu halaman");
    // Three placeholders: the step as %1, a code as %2 after a literal "0x", and details as %3.
    // The step fields below are phrases that fit the %1 slot.
    t.writerFailed = QStringLiteral("Penulis PDF gagal saat %1 (kode 0x%2, rincian %3)");
    t.stepFonts = QStringLiteral("memuat huruf");
    t.stepPage = QStringLiteral("menambah halaman");
    t.stepDrawing = QStringLiteral("menggambar");
    t.stepWriting = QStringLiteral("menulis dokumen");
    t.outOfMemory = QStringLiteral("Penulis PDF kehabisan memori");
    t.fontMissing = QStringLiteral("Huruf %1 tidak tersedia untuk PDF");
    t.notReadBack = QStringLiteral("Dokumen PDF tidak dapat dibaca kembali");
    t.cancelled = QStringLiteral("Pembuatan dokumen PDF dibatalkan");
    return t;
}

// noEntryRoutine takes a routine name as %1 and a location as %2; startFailedWith and startFailed
// differ only in whether a reason is appended.
inline engine::Texts engineTexts() {
    engine::Texts t;
    t.cannotLoad = QStringLiteral("kode aplikasi tidak dapat dimuat dari %1: %2");
    t.noEntryRoutine = QStringLiteral("rutin masuk \"%1\" tidak ada di %2");
    t.alreadyRun = QStringLiteral("kode aplikasi sudah dijalankan");
    t.startFailedWith = QStringLiteral("kode aplikasi gagal dimulai: %1");
    t.startFailed = QStringLiteral("kode aplikasi gagal dimulai");
    t.noView = QStringLiteral("kode aplikasi tidak menghasilkan tampilan");
    return t;
}

}  // namespace venkora
