// A small strict pull scanner of XML in UTF-8, for the worksheet parts: the one kind of part
// that can be large, where a general reader spends most of a workbook's decoding time.
//
// It reads what a worksheet holds (elements, attributes in single or double quotes, text,
// the five predefined entities and character references, CDATA sections; comments and
// processing instructions are skipped) and refuses what is not well-formed XML 1.0 with
// namespaces: mismatched or unclosed tags, a second root, text outside the root, undeclared
// prefixes, a repeated attribute, bad UTF-8, characters XML does not allow, unknown entities,
// "]]>" in text, an XML declaration past the start. A document type is refused on its own
// (Failure::Dtd), as is one markup construct (tag, comment, processing instruction, CDATA
// section) longer than the limit it was built with (Failure::TooLarge): such a construct is
// held whole while it is read. Names are handed over without their prefix, as local names;
// xmlns attributes are declarations, not attributes.
//
// Data is added in blocks; a token that a block leaves incomplete is read once more data has
// come (next() answers NeedMore) or refused once finish() says there is none.
#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xlsx {

class XmlScanner {
public:
    enum Token { StartElement, EndElement, Characters, EndDocument, NeedMore };

    struct Failure {
        enum Kind { Malformed, Dtd, TooLarge };
        Kind kind;
        QString reason;  // for Malformed: what is wrong, in the words of XML readers
    };

    // maxConstruct: bytes of one tag, comment, processing instruction or CDATA section.
    explicit XmlScanner(qsizetype maxConstruct);

    // Whether a part that begins with these bytes is one this scanner reads: UTF-8 (with or
    // without a byte-order mark), its XML declaration, if any, naming no other encoding.
    static bool readsEncodingOf(std::string_view start);

    void addData(std::string_view block);
    void finish();  // no more data will come
    // The next token. Throws Failure.
    Token next();

    // Of the current StartElement or EndElement: the local name.
    std::string_view name() const { return name_; }
    // Of the current StartElement: the value of the attribute with this qualified name,
    // entities resolved and white space normalised; empty when there is none.
    std::string_view attribute(std::string_view qualifiedName) const;
    // Of the current StartElement: its attributes in document order, as qualified name and
    // value (xmlns declarations left out).
    std::vector<std::pair<std::string_view, std::string_view>> attributes() const;
    // Of the current Characters: the text, entities resolved and line ends normalised.
    QStringView text();

private:
    struct Attribute {
        std::string_view name;   // qualified
        std::string_view value;  // raw, or `decoded`
        std::string decoded;
        std::size_t colon = std::string_view::npos;  // where the prefix ends
        bool declaration = false;                    // xmlns or xmlns:prefix
        bool plain = true;                           // nothing to resolve or normalise
    };
    struct Declaration {
        std::string prefix;
        int depth;
    };

    [[noreturn]] void malformed(const QString& reason) const;
    void validateUtf8(std::size_t from, bool final);
    // What reading one construct came to: a token, nothing to hand over, or more data needed.
    enum Step { Done, Skipped, More };
    Step startTag();
    Step endTag();
    Step bang();
    Step processingInstruction();
    Step textRun();
    // The index past the name that starts at `at`, or npos when the data ends inside it;
    // *colon: where its prefix ends (npos: none).
    std::size_t readName(std::size_t at, std::string_view* name, std::size_t* colon) const;
    // 1: the bytes at `at` are `literal`; 0: they are not; -1: too few bytes to tell.
    int matches(std::size_t at, std::string_view literal) const;
    void checkPrefix(std::string_view qualifiedName, std::size_t colon) const;
    void popDeclarations();
    // Resolves the reference that starts at data[*i] ("&"), moving *i past its ";"; the
    // character it stands for.
    char32_t resolveReference(std::string_view data, std::size_t* i) const;
    void decodeText(std::string_view raw, bool references);
    void decodeAttribute(Attribute& a) const;

    qsizetype maxConstruct_;
    std::string buf_;
    std::size_t pos_ = 0;       // next byte to read
    std::size_t valid_ = 0;     // bytes checked as UTF-8 and XML characters
    std::size_t consumed_ = 0;  // bytes dropped from the front of buf_ so far
    std::size_t docStart_ = 0;  // where the document starts, after a byte-order mark
    bool bomChecked_ = false;
    bool eof_ = false;
    bool seenRoot_ = false;
    bool rootClosed_ = false;
    bool pendingEnd_ = false;  // an empty-element tag was handed over as its start
    std::string_view name_;
    std::vector<Attribute> attributes_;
    std::size_t attributeCount_ = 0;
    std::string stack_;                   // qualified names of the open elements, end to end
    std::vector<std::size_t> stackEnds_;  // where each one ends in stack_
    std::vector<Declaration> declarations_;
    // The current text: raw bytes, or already decoded into text_.
    std::string_view rawText_;
    bool textDecoded_ = false;
    std::u16string text_;
};

}  // namespace xlsx
