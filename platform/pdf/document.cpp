#include "pdf/document.h"

#include "pdf/texts.h"

#include <hpdf.h>

#include <memory>

namespace pdf {

namespace {

struct ErrorState {
    HPDF_STATUS error = HPDF_OK;
    HPDF_STATUS detail = 0;
};

// libharu reports through this callback; throwing through C code is not allowed, so the error is
// kept and checked after each step.
void HPDF_STDCALL keepError(HPDF_STATUS error, HPDF_STATUS detail, void* user) {
    auto* state = static_cast<ErrorState*>(user);
    if (state->error == HPDF_OK) {
        state->error = error;
        state->detail = detail;
    }
}

void check(const ErrorState& state, const QString& step) {
    if (state.error != HPDF_OK)
        throw Error(texts()
                        .writerFailed.arg(step)
                        .arg(static_cast<unsigned>(state.error), 4, 16, QLatin1Char('0'))
                        .arg(state.detail));
}

struct DocDeleter {
    void operator()(HPDF_Doc d) const { HPDF_Free(d); }
};

}  // namespace

Document::Document(PageSetup setup) : setup_(setup) {}

void Document::add(BlockPtr block) { blocks_.append(std::move(block)); }

QByteArray Document::toPdf() const {
    ErrorState state;
    std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, DocDeleter> doc(HPDF_New(&keepError, &state));
    const Texts words = texts();
    if (!doc) throw Error(words.outOfMemory);
    HPDF_Doc d = doc.get();
    HPDF_SetCompressionMode(d, HPDF_COMP_ALL);
    const QByteArray producer = words.producer.toUtf8();
    HPDF_SetInfoAttr(d, HPDF_INFO_PRODUCER, producer.constData());
    void* fonts[4];
    for (int f = 0; f < 4; ++f) fonts[f] = HPDF_GetFont(d, faceName(static_cast<Face>(f)), "WinAnsiEncoding");
    check(state, words.stepFonts);

    const double width = contentWidth();
    const double top = setup_.margin;
    const double bottom = setup_.height - setup_.margin;
    const double contentHeight = bottom - top;

    HPDF_Page page = nullptr;
    std::unique_ptr<Painter> painter;
    double y = top;
    pages_ = 0;
    auto newPage = [&] {
        page = HPDF_AddPage(d);
        HPDF_Page_SetWidth(page, setup_.width);
        HPDF_Page_SetHeight(page, setup_.height);
        check(state, words.stepPage);
        painter = std::make_unique<Painter>(page, fonts, setup_.height);
        y = top;
        ++pages_;
    };
    newPage();
    QList<Slice> slices;
    for (const BlockPtr& block : blocks_) slices += block->layout(width);
    for (qsizetype i = 0; i < slices.size(); ++i) {
        const Slice s = slices[i];
        if (s.isGap) {
            if (y == top) continue;
            if (y + s.height > bottom + 1e-6) {
                newPage();
                continue;
            }
            y += s.height;
            continue;
        }
        if (s.height > contentHeight + 1e-6) {
            // Taller than a page: it runs on between its lines or rows when it can.
            const QList<Slice> pieces = s.split ? s.split(contentHeight) : QList<Slice>{};
            if (pieces.size() > 1) {
                slices.remove(i);
                for (qsizetype k = 0; k < pieces.size(); ++k) slices.insert(i + k, pieces[k]);
                --i;
                continue;
            }
            throw Error(s.tooTallMessage.isEmpty() ? words.tooTall : s.tooTallMessage);
        }
        if (s.keepWithNext && y > top) {
            // The piece and the ones it keeps with move on together when they fit on one page.
            double chain = s.height;
            for (qsizetype j = i + 1; j < slices.size(); ++j) {
                chain += slices[j].height;
                if (!slices[j].isGap && !slices[j].keepWithNext) break;
            }
            if (chain <= contentHeight + 1e-6 && y + chain > bottom + 1e-6) newPage();
        }
        if (y + s.height > bottom + 1e-6 && y > top) newPage();
        if (s.draw) s.draw(*painter, setup_.margin, y);
        y += s.height;
        check(state, words.stepDrawing);
    }

    HPDF_SaveToStream(d);
    check(state, words.stepWriting);
    const HPDF_UINT32 size = HPDF_GetStreamSize(d);
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    HPDF_UINT32 read = size;
    HPDF_ReadFromStream(d, reinterpret_cast<HPDF_BYTE*>(out.data()), &read);
    if (read != size) throw Error(words.notReadBack);
    return out;
}

}  // namespace pdf
