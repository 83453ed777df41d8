#include "pdf/document.h"

#include "pdf/texts.h"

#include <hpdf.h>
// libharu's own records of a document, a page and a stream: the writer compresses each finished
// page's content itself and hands the document's bytes straight to its own buffer.
#include <hpdf_doc.h>
#include <hpdf_objects.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>
#include <zlib.h>

#include <algorithm>
#include <deque>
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

// The filter entry libharu writes for a compressed stream, at the place it writes it: after the
// stream dictionary's own entries.
HPDF_STATUS writeFlateFilter(HPDF_Dict, HPDF_Stream stream) {
    return HPDF_Stream_WriteStr(stream, "/Filter [ /FlateDecode ]\012");
}

// Once written, a page's compressed content is not needed again: freed while the rest is written.
HPDF_STATUS releaseContent(HPDF_Dict dict) {
    HPDF_MemStream_FreeData(dict->stream);
    return HPDF_OK;
}

// Compresses a finished page's content now, exactly as libharu would when saving (one deflate
// stream at the default level over the whole content), and leaves the compressed bytes in its
// place, to be copied as they are. The uncompressed content is freed.
bool packPage(HPDF_Page page) {
    auto* attr = static_cast<HPDF_PageAttr>(page->attr);
    HPDF_Dict contents = attr->contents;
    HPDF_Stream stream = attr->stream;
    if (!contents || !stream || contents->stream != stream || stream->type != HPDF_STREAM_MEMORY) return false;
    if (!(contents->filter & HPDF_STREAM_FILTER_FLATE_DECODE) || contents->write_fn) return false;
    // Saving would close an open path or text object first; the painter leaves none.
    if (attr->gmode != HPDF_GMODE_PAGE_DESCRIPTION) return false;
    const HPDF_UINT32 size = HPDF_Stream_Size(stream);
    if (size == 0) return true;  // an empty stream is written empty, without compression

    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    QByteArray packed(static_cast<qsizetype>(deflateBound(&z, size)), Qt::Uninitialized);
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    for (HPDF_UINT i = 0, n = HPDF_MemStream_GetBufCount(stream); i < n; ++i) {
        HPDF_UINT length = 0;
        HPDF_BYTE* chunk = HPDF_MemStream_GetBufPtr(stream, i, &length);
        z.next_in = chunk;
        z.avail_in = length;
        while (z.avail_in > 0)
            if (deflate(&z, Z_NO_FLUSH) != Z_OK) {
                deflateEnd(&z);
                return false;
            }
    }
    int result = Z_OK;
    while ((result = deflate(&z, Z_FINISH)) == Z_OK) {
    }
    const qsizetype written = static_cast<qsizetype>(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END) return false;

    // The compressed bytes in one buffer of their own size rather than in the stream's chunks.
    HPDF_MemStream_FreeData(stream);
    auto* memory = static_cast<HPDF_MemStreamAttr>(stream->attr);
    memory->buf_siz = static_cast<HPDF_UINT>(std::max<qsizetype>(written, 1));
    memory->w_pos = memory->buf_siz;
    if (HPDF_Stream_Write(stream, reinterpret_cast<const HPDF_BYTE*>(packed.constData()),
                          static_cast<HPDF_UINT>(written)) != HPDF_OK)
        return false;
    contents->filter = HPDF_STREAM_FILTER_NONE;
    contents->write_fn = &writeFlateFilter;
    contents->after_write_fn = &releaseContent;
    return true;
}

// libharu's document bytes go straight into out.
HPDF_STATUS HPDF_STDCALL appendTo(HPDF_Stream stream, const HPDF_BYTE* data, HPDF_UINT size) {
    static_cast<QByteArray*>(stream->attr)->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    return HPDF_OK;
}

}  // namespace

Cancelled::Cancelled() : Error(texts().cancelled) {}

Document::Document(PageSetup setup) : setup_(setup) {}

void Document::add(BlockPtr block) { entries_.append(Entry{std::move(block), 0, {}}); }

void Document::addEach(qsizetype count, std::function<QList<BlockPtr>(qsizetype)> make) {
    if (count > 0) entries_.append(Entry{nullptr, count, std::move(make)});
}

QByteArray Document::toPdf(const Cancellation& cancel) const {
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
    qsizetype packedBytes = 0;
    auto finishPage = [&] {
        if (!page) return;
        packPage(page);
        packedBytes += static_cast<qsizetype>(HPDF_Stream_Size(static_cast<HPDF_PageAttr>(page->attr)->stream));
    };
    auto newPage = [&] {
        finishPage();
        page = HPDF_AddPage(d);
        HPDF_Page_SetWidth(page, setup_.width);
        HPDF_Page_SetHeight(page, setup_.height);
        check(state, words.stepPage);
        painter = std::make_unique<Painter>(page, fonts, setup_.height);
        y = top;
        ++pages_;
    };
    newPage();

    // The slices laid out and not yet placed, in order; more are laid out only as the page
    // needs them (a piece that keeps with the next looks ahead until the chain ends).
    std::deque<Slice> pending;
    qsizetype entry = 0, item = 0;
    QList<BlockPtr> itemBlocks;  // the blocks of the item being laid out, kept while it is
    qsizetype itemBlock = 0;
    std::function<QList<Slice>()> parts;  // the block being laid out
    auto layMore = [&]() -> bool {
        for (;;) {
            if (parts) {
                QList<Slice> part = parts();
                if (!part.isEmpty()) {
                    for (Slice& s : part) pending.push_back(std::move(s));
                    return true;
                }
                parts = nullptr;
            }
            if (itemBlock < itemBlocks.size()) {
                parts = itemBlocks[itemBlock++]->layoutInParts(width);
                continue;
            }
            itemBlocks.clear();
            itemBlock = 0;
            if (entry >= entries_.size()) return false;
            const Entry& e = entries_[entry];
            if (e.block) {
                itemBlocks = {e.block};
                ++entry;
            } else {
                itemBlocks = e.make(item);
                if (++item >= e.count) {
                    item = 0;
                    ++entry;
                }
            }
        }
    };
    auto have = [&](std::size_t n) {
        while (pending.size() < n)
            if (!layMore()) return false;
        return true;
    };

    while (have(1)) {
        if (cancel.isCancelled()) throw Cancelled();
        Slice s = std::move(pending.front());
        pending.pop_front();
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
                for (qsizetype k = pieces.size(); k-- > 0;) pending.push_front(pieces[k]);
                continue;
            }
            throw Error(s.tooTallMessage.isEmpty() ? words.tooTall : s.tooTallMessage);
        }
        if (s.keepWithNext && y > top) {
            // The piece and the ones it keeps with move on together when they fit on one page.
            double chain = s.height;
            for (std::size_t j = 0; have(j + 1); ++j) {
                chain += pending[j].height;
                if (!pending[j].isGap && !pending[j].keepWithNext) break;
            }
            if (chain <= contentHeight + 1e-6 && y + chain > bottom + 1e-6) newPage();
        }
        if (y + s.height > bottom + 1e-6 && y > top) newPage();
        if (s.draw) s.draw(*painter, setup_.margin, y);
        y += s.height;
        check(state, words.stepDrawing);
    }
    finishPage();
    painter.reset();
    parts = nullptr;
    itemBlocks.clear();

    // The bytes go into out as libharu writes them, so the document is not kept twice.
    QByteArray out;
    out.reserve(packedBytes + 4096 + pages_ * qsizetype(512));
    HPDF_Stream sink = HPDF_CallbackWriter_New(d->mmgr, &appendTo, &out);
    if (!sink) throw Error(words.outOfMemory);
    if (d->stream) HPDF_Stream_Free(d->stream);
    d->stream = sink;
    HPDF_SaveToStream(d);
    check(state, words.stepWriting);
    if (static_cast<qsizetype>(HPDF_Stream_Size(sink)) != out.size()) throw Error(words.notReadBack);
    return out;
}

}  // namespace pdf
