/*
 * Counts the attributes of start tags with a small state machine, without building a tree. Both
 * feed overloads push units into step, which passes those after a "<" to resolveOpen until it is
 * clear what the "<" opens. State, quote and line number stay in the scanner between calls, so
 * pieces must arrive in document order. For a document held in memory, scanEncodingOf chooses
 * between raw bytes and decoded text, and crowdedStartTagLine feeds the scanner accordingly.
 */
#include "StartTagScan.h"

#include "SourceExcerpt.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>

namespace etikora {

namespace {

constexpr char16_t kCommentOpening[] = u"!--";
constexpr char16_t kCDataOpening[] = u"![CDATA[";

// Looser than XML: every unit from 0x80 up passes, so bytes of a multi-byte character and UTF-16
// surrogates count without being decoded.
bool isNameStart(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u':'
        || c >= 0x80;
}

// Whether the units are the start of (or all of) the opening.
bool beginsOpening(const char16_t *units, int count, const char16_t *opening)
{
    // The test for the terminating zero keeps the loop inside the opening when count exceeds its
    // length. "!" begins both openings, "!-" only the comment's.
    for (int i = 0; i < count; ++i) {
        if (opening[i] == 0 || units[i] != opening[i])
            return false;
    }
    return true;
}

} // namespace

bool StartTagScanner::feed(QByteArrayView bytes)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size && !m_crowdedLine) {
        // Most of a document is text and attribute values: skip to the next
        // "<" or to the closing quote, counting lines.
        const char stop = m_state == State::Text ? '<'
            : m_state == State::Tag && m_quote   ? char(m_quote)
                                                 : '\0';
        if (stop) {
            const void *found = std::memchr(data + i, stop, size_t(size - i));
            const qsizetype end = found ? static_cast<const char *>(found) - data : size;
            m_line += int(std::count(data + i, data + end, '\n'));
            i = end;
            if (i == size)
                break;
        }
        // Through uchar, byte 0xC3 becomes unit 0x00C3; a signed char would widen to 0xFFC3.
        step(char16_t(uchar(data[i])));
        ++i;
    }
    return !m_crowdedLine;
}

bool StartTagScanner::feed(QStringView text)
{
    for (qsizetype i = 0; i < text.size() && !m_crowdedLine; ++i)
        step(text.at(i).unicode());
    return !m_crowdedLine;
}

void StartTagScanner::step(char16_t unit)
{
    // This comes before the line count: a line end right after "<" is rejected by resolveOpen and
    // replayed through step, which counts it then. Counting it here too would make it two lines.
    if (m_state == State::Open) {
        resolveOpen(unit);
        return;
    }
    if (unit == u'\n')
        ++m_line;
    switch (m_state) {
    case State::Text:
        if (unit == u'<') {
            m_state = State::Open;
            m_tagLine = m_line;
            m_pendingCount = 0;
        }
        break;
    case State::Comment:
    case State::CData: {
        const char16_t mark = m_state == State::Comment ? u'-' : u']';
        // The cap at 2 lets longer runs close as well: "--->" goes 1, 2, 2 and then ends at ">".
        if (unit == mark)
            m_closing = std::min(m_closing + 1, 2);
        else if (unit == u'>' && m_closing == 2)
            m_state = State::Text;
        else
            m_closing = 0;
        break;
    }
    case State::Instruction:
        if (unit == u'>' && m_closing)
            m_state = State::Text;
        else
            m_closing = unit == u'?' ? 1 : 0;
        break;
    case State::Tag:
        if (m_quote) {
            if (unit == m_quote)
                m_quote = 0;
        } else if (unit == u'"' || unit == u'\'') {
            m_quote = unit;
        } else if (unit == u'=') {
            // The 256th "=" still passes; the 257th sets m_crowdedLine. Lines start at 1, so the
            // value is nonzero and stops both feed loops for good.
            if (++m_attributes > kMaxAttributesPerTag)
                m_crowdedLine = m_tagLine;
        } else if (unit == u'>') {
            m_state = State::Text;
        } else if (unit == u'<') {
            // A "<" ends the tag without a ">" and opens the next.
            m_state = State::Open;
            m_tagLine = m_line;
            m_pendingCount = 0;
        }
        break;
    case State::Open:
        break;
    }
}

// Decides what a "<" opens once enough units after it have arrived.
void StartTagScanner::resolveOpen(char16_t unit)
{
    // Only the first unit can open an instruction or a tag. The "/" of an end tag matches nothing
    // and falls through to text, so end tags are never counted.
    if (m_pendingCount == 0) {
        if (unit == u'?') {
            m_state = State::Instruction;
            m_closing = 0;
            return;
        }
        if (isNameStart(unit)) {
            m_state = State::Tag;
            m_attributes = 0;
            m_quote = 0;
            return;
        }
    }
    // The index stays below 8: the longest opening has 8 units and is resolved as soon as the
    // eighth arrives, while a mismatch leaves this state at once.
    m_pending[m_pendingCount++] = unit;
    const bool comment = beginsOpening(m_pending, m_pendingCount, kCommentOpening);
    const bool cdata = beginsOpening(m_pending, m_pendingCount, kCDataOpening);
    if (comment && m_pendingCount == 3) {
        m_state = State::Comment;
        m_closing = 0;
    } else if (cdata && m_pendingCount == 8) {
        m_state = State::CData;
        m_closing = 0;
    } else if (!comment && !cdata) {
        // The "<" opens nothing: it is text, and so is what followed it,
        // which is scanned again as text.
        m_state = State::Text;
        // step may reset m_pendingCount during the replay, hence the local copies. Only the last
        // unit can be "<", as the earlier ones matched an opening: in "<!<a" the "!" becomes text
        // and the second "<" opens anew.
        char16_t again[8];
        const int count = m_pendingCount;
        std::copy(m_pending, m_pending + count, again);
        for (int i = 0; i < count && !m_crowdedLine; ++i)
            step(again[i]);
    }
}

ScanEncoding scanEncodingOf(const QByteArray &head)
{
    // The marks and the first "<" of each wide encoding, byte by byte: they
    // hold zero bytes, which a string literal would end at.
    const auto starts = [&head](std::initializer_list<unsigned char> prefix) {
        // std::equal reads as many bytes as the prefix has, so a shorter head must be turned away
        // first.
        if (head.size() < qsizetype(prefix.size()))
            return false;
        return std::equal(prefix.begin(), prefix.end(), head.constBegin(),
            [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
    };
    ScanEncoding scan;
    // UTF-32 is tested before UTF-16 because its little-endian prefixes begin with the UTF-16
    // ones: FF FE 00 00 also starts with FF FE.
    if (starts({ 0xFF, 0xFE, 0, 0 }) || starts({ '<', 0, 0, 0 }))
        scan.wide = QStringConverter::Utf32LE;
    else if (starts({ 0, 0, 0xFE, 0xFF }) || starts({ 0, 0, 0, '<' }))
        scan.wide = QStringConverter::Utf32BE;
    else if (starts({ 0xFF, 0xFE }) || starts({ '<', 0 }))
        scan.wide = QStringConverter::Utf16LE;
    else if (starts({ 0xFE, 0xFF }) || starts({ 0, '<' }))
        scan.wide = QStringConverter::Utf16BE;
    if (scan.wide)
        return scan;
    // declaredEncoding looks for a declaration in ASCII characters and would find none after this
    // prefix, so the converter's name is set directly.
    if (starts({ 0x4C, 0x6F, 0xA7, 0x94 })) {
        scan.whole = QByteArrayLiteral("IBM037");
        return scan;
    }
    const QByteArray encoding = declaredEncoding(head).toUpper();
    if (encoding.contains("UTF-7") || encoding.contains("UTF7"))
        scan.whole = encoding;
    return scan;
}

int crowdedStartTagLine(const QByteArray &bytes)
{
    // The results of feed can be ignored: the scanner stops by itself, and crowdedLine keeps the
    // line found, or 0.
    const ScanEncoding encoding = scanEncodingOf(bytes.left(ScanEncoding::kHeadBytes));
    StartTagScanner scanner;
    if (encoding.wide) {
        QStringDecoder decoder(*encoding.wide);
        scanner.feed(QString(decoder.decode(bytes)));
    } else if (!encoding.whole.isEmpty()) {
        scanner.feed(decodeWithXmlEncoding(bytes, encoding.whole));
    } else {
        scanner.feed(QByteArrayView(bytes));
    }
    return scanner.crowdedLine();
}

} // namespace etikora
