#pragma once

#include <QByteArray>
#include <QStringConverter>
#include <QStringView>

#include <optional>

namespace etikora {

// The most attributes a start tag of a product file may carry. The format
// needs three at most; libxml2 checks each attribute against all the earlier
// ones of its tag, so a tag of a few hundred thousand would hold the parse
// for minutes.
inline constexpr int kMaxAttributesPerTag = 256;

// Looks for a start tag with more than kMaxAttributesPerTag attributes in
// text that arrives in pieces, before the parser sees it. The text is either
// bytes of an encoding that writes the markup characters as ASCII bytes, or
// decoded UTF-16 characters; a piece may end anywhere, even inside "<!--".
// Attributes are counted as the "=" outside quoted values; comments, CDATA
// sections and processing instructions are skipped. Linear in the text.
class StartTagScanner
{
public:
    // Both return false once a crowded tag has been seen; nothing more is
    // scanned after it.
    bool feed(QByteArrayView bytes);
    bool feed(QStringView text);

    // The 1-based line (lines end at LF) of the crowded tag's "<", or 0.
    int crowdedLine() const { return m_crowdedLine; }
    // Whether the text so far ends inside a quoted attribute value.
    bool insideAttributeValue() const { return m_state == State::Tag && m_quote != 0; }

private:
    enum class State { Text, Open, Comment, CData, Instruction, Tag };

    void step(char16_t unit);
    void resolveOpen(char16_t unit);

    State m_state = State::Text;
    int m_line = 1;
    int m_tagLine = 0;
    // The units after a "<" while they could still begin "<!--" or
    // "<![CDATA[".
    char16_t m_pending[8] = {};
    int m_pendingCount = 0;
    // Dashes, brackets or a question mark just seen, towards "-->", "]]>", "?>".
    int m_closing = 0;
    char16_t m_quote = 0;
    int m_attributes = 0;
    int m_crowdedLine = 0;
};

// How the scan reads a document, judged from its first kHeadBytes bytes:
// UTF-16 and UTF-32 are decoded as they arrive; UTF-7 and EBCDIC, which no
// product uses, only as a whole, with libxml2's converter of that name; any
// other encoding writes markup as ASCII bytes and is scanned as bytes.
struct ScanEncoding
{
    static constexpr qsizetype kHeadBytes = 256;
    std::optional<QStringConverter::Encoding> wide;
    QByteArray whole;
};

ScanEncoding scanEncodingOf(const QByteArray &head);

// The line of the first start tag of a whole document with too many
// attributes, or 0. Documents in an encoding whose markup characters are not
// single ASCII bytes (UTF-16 and UTF-32, UTF-7, EBCDIC) are decoded for the
// scan.
int crowdedStartTagLine(const QByteArray &bytes);

} // namespace etikora
