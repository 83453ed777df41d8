/*
 * Pull-style XML scanner over UTF-8 bytes that arrive in blocks: addData appends a block to buf_,
 * drops the part already consumed and validates the new bytes up to valid_, and finish marks the
 * end of the data. next() returns one token at a time and parses a construct only once all of it
 * lies inside valid_; otherwise it returns NeedMore, and the caller must call addData or finish
 * before calling next() again. Names, attribute values and raw text are views into buf_, which
 * addData shifts, so they must be read before the next block is added. Errors are thrown as
 * Failure: Malformed with a reason, TooLarge when one markup construct passes maxConstruct_, and
 * Dtd for a DOCTYPE. Prefixed namespace declarations are kept together with the depth that
 * declared them, so every prefix used can be checked against the ones in scope.
 */
#include "xlsx/xml_scanner.h"

#include <cstdint>
#include <cstring>

namespace xlsx {

namespace {

// Used as "not found", as "no colon in the name", and as readName's answer when the name runs into
// unread data.
constexpr std::size_t kNone = std::string_view::npos;
// startTag refuses a deeper element as Malformed, which also bounds stack_ and stackEnds_.
constexpr std::size_t kMaxDepth = 1000;        // open elements; a worksheet needs a handful
// resolveReference refuses a longer name as a missing ';'.
constexpr std::size_t kMaxReferenceName = 32;  // bytes between "&" and ";"

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// OR-ing with 0x20 folds ASCII upper case onto lower case ('Q' 0x51 becomes 'q' 0x71). Every byte
// from 0x80 up is accepted, so a name in multi-byte UTF-8 passes without being decoded.
bool isNameStart(unsigned char c) { return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_' || c >= 0x80; }
bool isNameChar(unsigned char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}
// The XML Char production; only character references are checked against it, because validateUtf8
// already screens literal bytes.
bool isXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Folds bit 0x20 of each byte, which compares ASCII letters without regard to case; used for "xml"
// and "UTF-8".
bool equalsAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    return true;
}

// The encoding an XML declaration's content names ("" for none).
std::string_view declaredEncoding(std::string_view declaration) {
    // Takes the first "encoding" in the text (8 is its length). For ` version="1.0"
    // encoding='UTF-8'` this gives UTF-8; a missing '=', a missing quote or an unclosed quote
    // gives "", the same as no encoding.
    const std::size_t at = declaration.find("encoding");
    if (at == kNone) return {};
    std::size_t i = at + 8;
    while (i < declaration.size() && isSpace(declaration[i])) ++i;
    if (i >= declaration.size() || declaration[i] != '=') return {};
    ++i;
    while (i < declaration.size() && isSpace(declaration[i])) ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) return {};
    const std::size_t close = declaration.find(declaration[i], i + 1);
    if (close == kNone) return {};
    return declaration.substr(i + 1, close - i - 1);
}

// Code points from U+10000 up become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, 0xF600 >>
// 10 is 0x3D giving 0xD83D, and 0xF600 & 0x3FF is 0x200 giving 0xDE00.
void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(char16_t(c));
    } else {
        c -= 0x10000;
        out.push_back(char16_t(0xD800 + (c >> 10)));
        out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    }
}

// Used by decodeAttribute, whose values stay UTF-8; for example U+00E9 gives 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// The code point of the (already checked) UTF-8 sequence at s[*i], moving *i past it.
char32_t decodeUtf8(const unsigned char* s, std::size_t* i) {
    // The lead byte alone decides the length and nothing is bounds-checked, so only bytes before
    // valid_ may be passed.
    const unsigned char c = s[*i];
    if (c < 0x80) {
        ++*i;
        return c;
    }
    if (c < 0xE0) {
        const char32_t v = (char32_t(c & 0x1F) << 6) | (s[*i + 1] & 0x3F);
        *i += 2;
        return v;
    }
    if (c < 0xF0) {
        const char32_t v = (char32_t(c & 0x0F) << 12) | (char32_t(s[*i + 1] & 0x3F) << 6) | (s[*i + 2] & 0x3F);
        *i += 3;
        return v;
    }
    const char32_t v = (char32_t(c & 0x07) << 18) | (char32_t(s[*i + 1] & 0x3F) << 12) |
                       (char32_t(s[*i + 2] & 0x3F) << 6) | (s[*i + 3] & 0x3F);
    *i += 4;
    return v;
}

}  // namespace

// maxConstruct_ bounds the bytes of one tag, comment, CDATA section or processing instruction.
XmlScanner::XmlScanner(qsizetype maxConstruct) : maxConstruct_(maxConstruct) {}

// Tells from the first bytes whether this scanner can read the document. An empty start, no
// declaration, or a declaration without "?>" in these bytes gives true, leaving the check to
// processingInstruction. A zero byte among the first two bytes or a 0xFE/0xFF lead (UTF-16 or
// UTF-32) gives false, as does any named encoding other than UTF-8, such as encoding="ISO-8859-1".
bool XmlScanner::readsEncodingOf(std::string_view start) {
    if (start.substr(0, 3) == "\xEF\xBB\xBF") start.remove_prefix(3);
    if (start.empty()) return true;
    const unsigned char first = static_cast<unsigned char>(start[0]);
    // UTF-16 and UTF-32, with or without a byte-order mark.
    if (first == 0x00 || first == 0xFE || first == 0xFF || (start.size() > 1 && start[1] == '\0')) return false;
    // White space must follow "<?xml", so a target such as "<?xml-stylesheet" is not taken for a
    // declaration.
    if (start.substr(0, 5) != "<?xml" || start.size() < 6 || !isSpace(start[5])) return true;
    const std::size_t end = start.find("?>");
    if (end == kNone) return true;
    const std::string_view encoding = declaredEncoding(start.substr(5, end - 5));
    return encoding.empty() || equalsAsciiNoCase(encoding, "UTF-8");
}

// Never returns; callers rely on this to stop at the throw.
void XmlScanner::malformed(const QString& reason) const { throw Failure{Failure::Malformed, reason}; }

// Dropping the consumed prefix keeps buf_ near the size of one construct. consumed_ keeps the
// absolute offset needed for the declaration check, and validation resumes at valid_, so a
// sequence that the last block cut off is checked again together with the new bytes.
void XmlScanner::addData(std::string_view block) {
    if (pos_ > 0) {
        buf_.erase(0, pos_);
        consumed_ += pos_;
        valid_ -= pos_;
        pos_ = 0;
    }
    buf_.append(block);
    validateUtf8(valid_, eof_);
}

// Sets eof_ before validating, so a multi-byte sequence still cut off now becomes an error instead
// of waiting for more data.
void XmlScanner::finish() {
    eof_ = true;
    validateUtf8(valid_, true);
}

// Checks buf_ from `from` on; valid_ ends before a sequence that the data cuts off (unless
// `final`, where that is an error).
void XmlScanner::validateUtf8(std::size_t from, bool final) {
    const auto* s = reinterpret_cast<const unsigned char*>(buf_.data());
    const std::size_t n = buf_.size();
    std::size_t i = from;
    const QString badEncoding = QStringLiteral("Encountered incorrectly encoded content.");
    while (i < n) {
        // Eight ASCII bytes at a time while none is a control character.
        while (i + 8 <= n) {
            std::uint64_t v;
            std::memcpy(&v, s + i, 8);
            constexpr std::uint64_t high = 0x8080808080808080ULL;
            if ((v & high) || ((v - 0x2020202020202020ULL) & ~v & high)) break;
            i += 8;
        }
        if (i >= n) break;
        const unsigned char c = s[i];
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') malformed(QStringLiteral("Invalid XML character."));
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t cp = 0;
        // C0 and C1 are refused because they would only start overlong two-byte forms, F5 to FF
        // because they would start values above U+10FFFF, and 80 to BF because they are
        // continuation bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            cp = c & 0x07;
        } else {
            malformed(badEncoding);
        }
        // A sequence cut off by the end of the buffer ends valid_ before its lead byte, and the
        // next addData checks it again.
        if (i + length > n) {
            if (final) malformed(badEncoding);
            break;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) malformed(badEncoding);
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong three- and four-byte forms, surrogates and values above U+10FFFF are refused;
        // E0 80 80 gives cp 0, below 0x800.
        if ((length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            malformed(badEncoding);
        // Two-byte sequences need no overlong check because their lead bytes start at C2.
        if (cp == 0xFFFE || cp == 0xFFFF) malformed(QStringLiteral("Invalid XML character."));
        i += length;
    }
    // Every byte before valid_ has been checked, so the parsing steps and decodeUtf8 never look
    // past it.
    valid_ = i;
}

// An empty element is given as a StartElement and then, from pendingEnd_, as an EndElement. The
// byte-order-mark check waits for three checked bytes unless the data has ended, and docStart_
// moves to 3 so that an XML declaration right after the mark still counts as the document's start.
XmlScanner::Token XmlScanner::next() {
    if (pendingEnd_) {
        pendingEnd_ = false;
        return EndElement;
    }
    attributeCount_ = 0;
    textDecoded_ = false;
    if (!bomChecked_) {
        if (valid_ < 3 && !eof_) return NeedMore;
        if (buf_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = docStart_ = 3;
        bomChecked_ = true;
    }
    for (;;) {
        // At the end of the checked bytes: without finish this is NeedMore, and after finish the
        // root must have closed.
        if (pos_ >= valid_) {
            if (!eof_) return NeedMore;
            if (!rootClosed_) malformed(QStringLiteral("Premature end of document."));
            return EndDocument;
        }
        const std::size_t start = pos_;
        const bool markup = buf_[pos_] == '<';
        Step step;
        Token token = Characters;
        if (!markup) {
            step = textRun();
        } else if (pos_ + 1 >= valid_) {
            step = More;
        } else if (buf_[pos_ + 1] == '/') {
            step = endTag();
            token = EndElement;
        } else if (buf_[pos_ + 1] == '?') {
            step = processingInstruction();
        } else if (buf_[pos_ + 1] == '!') {
            step = bang();
        } else {
            step = startTag();
            token = StartElement;
        }
        // The size check applies only to markup. An unfinished construct already longer than
        // maxConstruct_ is refused at once, so with 1000 as the bound, a start tag at 1500 bytes
        // with no '>' throws TooLarge instead of growing buf_.
        if (step == More) {
            if (markup && valid_ - start > std::size_t(maxConstruct_)) throw Failure{Failure::TooLarge, {}};
            if (eof_) malformed(QStringLiteral("Premature end of document."));
            return NeedMore;
        }
        if (markup && pos_ - start > std::size_t(maxConstruct_)) throw Failure{Failure::TooLarge, {}};
        // Skipped (a comment, a processing instruction, or white space outside the root) makes the
        // loop go on to the next construct.
        if (step == Done) return token;
    }
}

// 1 for a full match, 0 for a mismatch, and -1 when the checked bytes are a proper prefix of the
// literal: "<!-" against "<!--" gives -1 and "<!D" gives 0.
int XmlScanner::matches(std::size_t at, std::string_view literal) const {
    const std::size_t available = valid_ - at;
    if (available < literal.size())
        return std::string_view(buf_.data() + at, available) == literal.substr(0, available) ? -1 : 0;
    return std::string_view(buf_.data() + at, literal.size()) == literal ? 1 : 0;
}

// Returns the index just past the name, or kNone when the name reaches valid_ and its end is not
// yet known. *colon is the offset of the colon within the name, so "x:row " gives the name "x:row"
// and colon 1.
std::size_t XmlScanner::readName(std::size_t at, std::string_view* name, std::size_t* colon) const {
    if (at >= valid_) return kNone;
    const char* b = buf_.data();
    if (!isNameStart(static_cast<unsigned char>(b[at]))) malformed(QStringLiteral("Invalid XML name."));
    std::size_t i = at + 1;
    std::size_t firstColon = kNone;
    int colons = 0;
    for (; i < valid_ && isNameChar(static_cast<unsigned char>(b[i])); ++i) {
        if (b[i] == ':') {
            if (colons++ == 0) firstColon = i - at;
        }
    }
    if (i >= valid_) return kNone;
    *name = std::string_view(b + at, i - at);
    // With namespaces, a name is a local name with at most one prefix.
    if (colons > 1 || (colons == 1 && (firstColon + 1 == name->size() ||
                                       !isNameStart(static_cast<unsigned char>((*name)[firstColon + 1])))))
        malformed(QStringLiteral("Invalid XML name."));
    *colon = firstColon;
    return i;
}

// The xml prefix is always bound. Other prefixes are searched from the innermost declaration
// outwards, and only prefixed declarations are ever recorded.
void XmlScanner::checkPrefix(std::string_view qualifiedName, std::size_t colon) const {
    if (colon == kNone) return;
    const std::string_view prefix = qualifiedName.substr(0, colon);
    if (prefix == "xml") return;
    for (auto it = declarations_.rbegin(); it != declarations_.rend(); ++it)
        if (it->prefix == prefix) return;
    malformed(QStringLiteral("Namespace prefix '%1' not declared")
                  .arg(QString::fromUtf8(prefix.data(), qsizetype(prefix.size()))));
}

// Drops the declarations made by elements deeper than the current stack; it must run after
// stackEnds_ shrinks or the element is known to be empty.
void XmlScanner::popDeclarations() {
    while (!declarations_.empty() && declarations_.back().depth > int(stackEnds_.size())) declarations_.pop_back();
}

// Nothing outside the tag's attribute slots changes until the whole tag has been read, so a More
// result lets the next call parse it again from pos_.
XmlScanner::Step XmlScanner::startTag() {
    std::string_view qualified;
    std::size_t colon = kNone;
    std::size_t p = readName(pos_ + 1, &qualified, &colon);
    if (p == kNone) return More;
    attributeCount_ = 0;
    bool empty = false;
    for (;;) {
        // Attributes must be separated from the name and from each other by white space.
        bool space = false;
        while (p < valid_ && isSpace(buf_[p])) {
            ++p;
            space = true;
        }
        if (p >= valid_) return More;
        const char c = buf_[p];
        if (c == '>') {
            ++p;
            break;
        }
        if (c == '/') {
            if (p + 1 >= valid_) return More;
            if (buf_[p + 1] != '>') malformed(QStringLiteral("Expected '>'."));
            p += 2;
            empty = true;
            break;
        }
        if (!space) malformed(QStringLiteral("Expected white space, '>' or '/'."));
        std::string_view attributeName;
        std::size_t attributeColon = kNone;
        p = readName(p, &attributeName, &attributeColon);
        if (p == kNone) return More;
        while (p < valid_ && isSpace(buf_[p])) ++p;
        if (p >= valid_) return More;
        if (buf_[p] != '=') malformed(QStringLiteral("Expected '='."));
        ++p;
        while (p < valid_ && isSpace(buf_[p])) ++p;
        if (p >= valid_) return More;
        const char quote = buf_[p];
        if (quote != '"' && quote != '\'') malformed(QStringLiteral("Expected ''' or '\"'."));
        ++p;
        const char* from = buf_.data() + p;
        // A '<' inside a value is refused even before the closing quote arrives.
        const auto* close = static_cast<const char*>(std::memchr(from, quote, valid_ - p));
        const std::size_t length = close ? std::size_t(close - from) : valid_ - p;
        if (std::memchr(from, '<', length)) malformed(QStringLiteral("Unexpected '<'."));
        if (!close) return More;
        // attributes_ only grows; attributeCount_ decides how many slots belong to the current
        // tag.
        if (attributeCount_ == attributes_.size()) attributes_.emplace_back();
        Attribute& a = attributes_[attributeCount_++];
        a.name = attributeName;
        a.value = std::string_view(from, length);
        a.colon = attributeColon;
        // "xmlns" and "xmlns:p" are declarations and are hidden from attribute() and attributes().
        a.declaration = attributeColon == kNone ? attributeName == "xmlns" : attributeName.substr(0, 6) == "xmlns:";
        // A value without '&', tab or line ends needs no normalising and stays a view into buf_
        // with no copy.
        a.plain = true;
        for (std::size_t k = 0; k < length; ++k) {
            const char v = from[k];
            if (v == '&' || v == '\t' || v == '\n' || v == '\r') {
                a.plain = false;
                break;
            }
        }
        p += length + 1;
    }

    // The whole tag is there: namespaces, attributes, nesting.
    if (stackEnds_.empty() && seenRoot_) malformed(QStringLiteral("Extra content at end of document."));
    if (stackEnds_.size() >= kMaxDepth) malformed(QStringLiteral("Elements are nested too deeply."));
    const int depth = int(stackEnds_.size()) + 1;
    // Duplicates are compared by the names as written, ignoring declarations, in quadratic time
    // over one tag's attributes.
    for (std::size_t i = 0; i < attributeCount_; ++i) {
        Attribute& a = attributes_[i];
        for (std::size_t j = 0; j < i && !a.declaration; ++j) {
            if (!attributes_[j].declaration && attributes_[j].name == a.name)
                malformed(QStringLiteral("Attribute '%1' redefined.")
                              .arg(QString::fromUtf8(a.name.data(), qsizetype(a.name.size()))));
        }
        if (!a.plain) decodeAttribute(a);
        // Only prefixed declarations are recorded, at the new element's depth, and "xmlns:p=''" is
        // refused.
        if (a.declaration && a.name.size() > 6) {
            if (a.value.empty()) malformed(QStringLiteral("Illegal namespace declaration."));
            declarations_.push_back({std::string(a.name.substr(6)), depth});
        }
    }
    // The checks come after this tag's own declarations are recorded, so `<p:a xmlns:p="…">`
    // passes.
    checkPrefix(qualified, colon);
    for (std::size_t i = 0; i < attributeCount_; ++i)
        if (!attributes_[i].declaration) checkPrefix(attributes_[i].name, attributes_[i].colon);

    seenRoot_ = true;
    // name_ is the local name, without the prefix.
    name_ = colon == kNone ? qualified : qualified.substr(colon + 1);
    pos_ = p;
    // An empty element never enters the stack. Its declarations go at once because depth is above
    // the stack size, and at top level it closes the root.
    if (empty) {
        popDeclarations();
        if (stackEnds_.empty()) rootClosed_ = true;
        pendingEnd_ = true;
    } else {
        // stack_ joins the open qualified names and stackEnds_ holds where each one ends:
        // "worksheet" then "sheetData" give "worksheetsheetData" and {9, 18}.
        stack_.append(qualified);
        stackEnds_.push_back(stack_.size());
    }
    return Done;
}

XmlScanner::Step XmlScanner::endTag() {
    std::string_view qualified;
    std::size_t colon = kNone;
    std::size_t p = readName(pos_ + 2, &qualified, &colon);
    if (p == kNone) return More;
    while (p < valid_ && isSpace(buf_[p])) ++p;
    if (p >= valid_) return More;
    if (buf_[p] != '>') malformed(QStringLiteral("Expected '>'."));
    if (stackEnds_.empty())
        malformed(seenRoot_ ? QStringLiteral("Extra content at end of document.")
                            : QStringLiteral("Start tag expected."));
    // The innermost name starts where the previous one ends: with {9, 18} the slice is
    // stack_[9..], "sheetData".
    const std::size_t start = stackEnds_.size() > 1 ? stackEnds_[stackEnds_.size() - 2] : 0;
    if (std::string_view(stack_).substr(start) != qualified)
        malformed(QStringLiteral("Opening and ending tag mismatch."));
    stack_.resize(start);
    stackEnds_.pop_back();
    popDeclarations();
    if (stackEnds_.empty()) rootClosed_ = true;
    name_ = colon == kNone ? qualified : qualified.substr(colon + 1);
    pos_ = p + 1;
    return Done;
}

// A comment ends at its first "--", which must be followed by '>', so "<!-- a -- b -->" is
// refused.
XmlScanner::Step XmlScanner::bang() {
    const int comment = matches(pos_, "<!--");
    if (comment < 0) return More;
    if (comment > 0) {
        const std::size_t dashes = std::string_view(buf_.data(), valid_).find("--", pos_ + 4);
        // The '>' after the dashes has not arrived yet.
        if (dashes == kNone || dashes + 2 >= valid_) return More;
        if (buf_[dashes + 2] != '>') malformed(QStringLiteral("'--' is not allowed inside a comment."));
        pos_ = dashes + 3;
        return Skipped;
    }
    const int cdata = matches(pos_, "<![CDATA[");
    if (cdata < 0) return More;
    if (cdata > 0) {
        if (stackEnds_.empty()) malformed(QStringLiteral("CDATA outside the root element."));
        const std::size_t close = std::string_view(buf_.data(), valid_).find("]]>", pos_ + 9);
        if (close == kNone) return More;
        rawText_ = std::string_view(buf_.data() + pos_ + 9, close - pos_ - 9);
        // CDATA content is given as Characters without resolving references; only line ends are
        // normalised, and only when a '\r' is present.
        if (rawText_.find('\r') != kNone) decodeText(rawText_, false);
        pos_ = close + 3;
        return Done;
    }
    const int doctype = matches(pos_, "<!DOCTYPE");
    if (doctype < 0) return More;
    // DOCTYPE stops the scan with Dtd, so no entity declaration is ever read.
    if (doctype > 0) throw Failure{Failure::Dtd, {}};
    malformed(QStringLiteral("Expected '--', '[CDATA[' or 'DOCTYPE'."));
}

XmlScanner::Step XmlScanner::processingInstruction() {
    std::string_view target;
    std::size_t colon = kNone;
    const std::size_t p = readName(pos_ + 2, &target, &colon);
    if (p == kNone) return More;
    // p is below valid_ here because readName returned kNone for a name that reaches it.
    if (!isSpace(buf_[p]) && buf_[p] != '?') malformed(QStringLiteral("Invalid processing instruction."));
    const std::size_t close = std::string_view(buf_.data(), valid_).find("?>", p);
    if (close == kNone) return More;
    // Other processing instructions are skipped. The declaration must be lower-case "xml", sit at
    // absolute offset docStart_ (0, or 3 after a byte-order mark), and name no encoding other than
    // UTF-8.
    if (equalsAsciiNoCase(target, "xml")) {
        if (target != "xml" || consumed_ + pos_ != docStart_)
            malformed(QStringLiteral("XML declaration not at start of document."));
        const std::string_view encoding = declaredEncoding(std::string_view(buf_.data() + p, close - p));
        if (!encoding.empty() && !equalsAsciiNoCase(encoding, "UTF-8"))
            malformed(QStringLiteral("Unsupported encoding."));
    }
    pos_ = close + 2;
    return Skipped;
}

// Without a '<' the run waits for more data until finish, so one Characters token holds the whole
// text between two pieces of markup.
XmlScanner::Step XmlScanner::textRun() {
    const char* from = buf_.data() + pos_;
    const auto* lt = static_cast<const char*>(std::memchr(from, '<', valid_ - pos_));
    if (!lt && !eof_) return More;
    const std::size_t end = lt ? std::size_t(lt - buf_.data()) : valid_;
    const std::string_view raw(from, end - pos_);
    // Outside the root only white space is allowed, and it is skipped.
    if (stackEnds_.empty()) {
        for (const char c : raw) {
            if (!isSpace(c))
                malformed(seenRoot_ ? QStringLiteral("Extra content at end of document.")
                                    : QStringLiteral("Start tag expected."));
        }
        pos_ = end;
        return Skipped;
    }
    bool plain = true;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '&' || c == '\r') {
            plain = false;
        } else if (c == '>' && i >= 2 && raw[i - 1] == ']' && raw[i - 2] == ']') {
            malformed(QStringLiteral("Sequence ']]>' not allowed in content."));
        }
    }
    // rawText_ is kept as a view into buf_; text() decodes it only when asked.
    rawText_ = raw;
    if (!plain) decodeText(raw, true);
    pos_ = end;
    return Done;
}

// *i points at '&' and is moved past ';'. "&#65;" and "&#x41;" both give 'A'; only a lower-case x
// marks hex, and the value is refused as soon as it passes 0x10FFFF, which also rules out
// overflow. Only the five predefined entities are known.
char32_t XmlScanner::resolveReference(std::string_view data, std::size_t* i) const {
    const std::size_t semicolon = data.find(';', *i + 1);
    if (semicolon == kNone || semicolon - *i - 1 > kMaxReferenceName) malformed(QStringLiteral("Expected ';'."));
    const std::string_view name = data.substr(*i + 1, semicolon - *i - 1);
    *i = semicolon + 1;
    if (!name.empty() && name[0] == '#') {
        const bool hex = name.size() > 1 && name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) malformed(QStringLiteral("Invalid character reference."));
        char32_t value = 0;
        for (const char d : digits) {
            int v = -1;
            if (d >= '0' && d <= '9')
                v = d - '0';
            else if (hex && (d | 0x20) >= 'a' && (d | 0x20) <= 'f')
                v = (d | 0x20) - 'a' + 10;
            if (v < 0) malformed(QStringLiteral("Invalid character reference."));
            value = value * (hex ? 16 : 10) + char32_t(v);
            if (value > 0x10FFFF) malformed(QStringLiteral("Invalid character reference."));
        }
        if (!isXmlChar(value)) malformed(QStringLiteral("Invalid character reference."));
        return value;
    }
    if (name == "lt") return '<';
    if (name == "gt") return '>';
    if (name == "amp") return '&';
    if (name == "apos") return '\'';
    if (name == "quot") return '"';
    malformed(QStringLiteral("Entity '%1' not declared.").arg(QString::fromUtf8(name.data(), qsizetype(name.size()))));
}

// With references false (CDATA) a '&' is copied as it is. Lone CR and CR LF both become LF, so
// "a\r\nb" gives "a\nb".
void XmlScanner::decodeText(std::string_view raw, bool references) {
    text_.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(raw.data());
    std::size_t i = 0;
    while (i < raw.size()) {
        const unsigned char c = s[i];
        if (c == '&' && references) {
            appendUtf16(text_, resolveReference(raw, &i));
        } else if (c == '\r') {
            // Line ends read as one line feed, whatever the file used.
            text_.push_back(u'\n');
            ++i;
            if (i < raw.size() && raw[i] == '\n') ++i;
        } else {
            appendUtf16(text_, decodeUtf8(s, &i));
        }
    }
    textDecoded_ = true;
}

// Tab, LF and CR read as spaces, and CR LF as one space, so "a&amp;\r\nb" gives "a& b". A
// character from a reference is appended unchanged, so "&#9;" stays a tab. The decoded UTF-8 lives
// in the slot's own string, and value is pointed at it.
void XmlScanner::decodeAttribute(Attribute& a) const {
    a.decoded.clear();
    const std::string_view raw = a.value;
    for (std::size_t i = 0; i < raw.size();) {
        const char c = raw[i];
        if (c == '&') {
            appendUtf8(a.decoded, resolveReference(raw, &i));
            continue;
        }
        // White space in a value reads as spaces, a line end as one.
        if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        a.decoded.push_back(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
        ++i;
    }
    a.value = a.decoded;
}

// Matches the name as written, prefix included; a missing attribute and an empty one both give an
// empty view.
std::string_view XmlScanner::attribute(std::string_view qualifiedName) const {
    for (std::size_t i = 0; i < attributeCount_; ++i) {
        const Attribute& a = attributes_[i];
        if (!a.declaration && a.name == qualifiedName) return a.value;
    }
    return {};
}

// In tag order, without namespace declarations; the views are valid only until the next token.
std::vector<std::pair<std::string_view, std::string_view>> XmlScanner::attributes() const {
    std::vector<std::pair<std::string_view, std::string_view>> out;
    for (std::size_t i = 0; i < attributeCount_; ++i) {
        if (!attributes_[i].declaration) out.emplace_back(attributes_[i].name, attributes_[i].value);
    }
    return out;
}

// A run without references or carriage returns is decoded only here, on first request. The view
// points into text_, which the next decoding overwrites.
QStringView XmlScanner::text() {
    if (!textDecoded_) {
        // Plain UTF-8 without references or carriage returns.
        text_.clear();
        const auto* s = reinterpret_cast<const unsigned char*>(rawText_.data());
        std::size_t i = 0;
        while (i < rawText_.size()) {
            if (s[i] < 0x80)
                text_.push_back(char16_t(s[i++]));
            else
                appendUtf16(text_, decodeUtf8(s, &i));
        }
        textDecoded_ = true;
    }
    return QStringView(text_.data(), qsizetype(text_.size()));
}

}  // namespace xlsx
