/*
 * Turns JSON text into QVariant values. Objects become QVariantMap, arrays QVariantList, strings
 * QString, negative integers qlonglong, other integers qulonglong, other numbers double, true and
 * false bool, and null an invalid QVariant. A Reader walks the text once. nextToken classifies
 * what comes next, often on a copy of the position so it can look ahead, and the parse routines
 * then consume what they matched. Objects and arrays recurse through parseValue, with depth
 * counted against JsonParser::kMaxDepth. Any failure clears one flag that every caller checks
 * before going on.
 */
#include "JsonParser.h"

namespace {

// The kinds of token nextToken tells apart. String and Number mark only where one begins;
// parseString and parseNumber read the rest.
enum class Token
{
    End, // also an invalid character
    ObjectOpen,
    ObjectClose,
    ArrayOpen,
    ArrayClose,
    Colon,
    Comma,
    String,
    Number,
    True,
    False,
    Null,
};

bool isWhitespace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Characters that may stand inside a number once one has started. numberFromText decides whether
// their run is a valid number.
bool isNumberChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e'
           || c == u'E';
}

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// A recursive-descent reader over UTF-16 code units. Every routine leaves
// m_pos just after what it consumed; a failure clears m_ok and the callers
// give up on the way out.
class Reader
{
public:
    // Reads the string's UTF-16 buffer in place, so the QString must stay alive and unchanged
    // while the Reader is in use.
    explicit Reader(const QString &text)
        : m_data(reinterpret_cast<const char16_t *>(text.constData()))
        , m_size(text.size())
    {
    }

    QVariant parseValue();
    bool ok() const { return m_ok; }

private:
    void skipWhitespace(qsizetype &pos) const
    {
        while (pos < m_size && isWhitespace(m_data[pos]))
            ++pos;
    }
    // True when the `length` code units at `pos` equal `literal`; text that ends before then is no
    // match.
    bool matchesLiteral(qsizetype pos, const char16_t *literal, qsizetype length) const;
    Token nextToken(qsizetype &pos) const;
    Token peekToken() const
    {
        qsizetype pos = m_pos;
        return nextToken(pos);
    }
    // Marks the whole parse as failed. Callers see m_ok false and stop, so the returned value is
    // not used further.
    QVariant fail()
    {
        m_ok = false;
        return QVariant();
    }

    QVariant parseObject();
    QVariant parseArray();
    QVariant parseString();
    QVariant parseNumber();
    QVariant numberFromText(QStringView text);

    const char16_t *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    // The current nesting of objects and arrays. It rises on each opening and falls only on a
    // successful close.
    int m_depth = 0;
    bool m_ok = true;
};

bool Reader::matchesLiteral(qsizetype pos, const char16_t *literal, qsizetype length) const
{
    if (m_size - pos < length)
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        if (m_data[pos + i] != literal[i])
            return false;
    }
    return true;
}

// Skips blanks, then classifies one token at `pos` and advances `pos` past it. For a String or
// Number it steps over only the first character, such as the opening quote.
Token Reader::nextToken(qsizetype &pos) const
{
    skipWhitespace(pos);
    if (pos >= m_size)
        return Token::End;
    const char16_t c = m_data[pos];
    // A minus sign or a digit starts a number. A leading plus or dot does not, so "+1" and ".5"
    // read as End.
    if (c == u'-' || (c >= u'0' && c <= u'9')) {
        ++pos;
        return Token::Number;
    }
    switch (c) {
    case u'{': ++pos; return Token::ObjectOpen;
    case u'}': ++pos; return Token::ObjectClose;
    case u'[': ++pos; return Token::ArrayOpen;
    case u']': ++pos; return Token::ArrayClose;
    case u':': ++pos; return Token::Colon;
    case u',': ++pos; return Token::Comma;
    case u'"': ++pos; return Token::String;
    default: break;
    }
    // What follows a literal is not checked: "trueX" reads as true, then X.
    if (matchesLiteral(pos, u"true", 4)) {
        pos += 4;
        return Token::True;
    }
    if (matchesLiteral(pos, u"false", 5)) {
        pos += 5;
        return Token::False;
    }
    if (matchesLiteral(pos, u"null", 4)) {
        pos += 4;
        return Token::Null;
    }
    return Token::End;
}

// Looks at the next token through a copy of m_pos. The object, array, string and number routines
// re-read their opening character themselves; for the literals, the copy is committed here.
QVariant Reader::parseValue()
{
    qsizetype pos = m_pos;
    switch (nextToken(pos)) {
    case Token::ObjectOpen: return parseObject();
    case Token::ArrayOpen: return parseArray();
    case Token::String: return parseString();
    case Token::Number: return parseNumber();
    case Token::True: m_pos = pos; return true;
    case Token::False: m_pos = pos; return false;
    case Token::Null: m_pos = pos; return QVariant();
    default: return fail();
    }
}

// Reads members until the closing brace. Example: { "a" : 1 , "b" : [true] } yields a map with a →
// 1 and b → [true], with m_pos just past the brace and m_depth back where it started.
QVariant Reader::parseObject()
{
    nextToken(m_pos); // "{"
    // Depth is checked on entry, so deeply nested input fails before it recurses further. m_depth
    // stays raised, but the parse is given up anyway.
    if (++m_depth > JsonParser::kMaxDepth) {
        m_ok = false;
        return QVariantMap();
    }
    QVariantMap map;
    while (true) {
        qsizetype pos = m_pos;
        const Token token = nextToken(pos);
        // Text that ends before the closing brace, or a character no token matches, fails the
        // object.
        if (token == Token::End) {
            m_ok = false;
            return QVariantMap();
        }
        if (token == Token::Comma) {
            m_pos = pos;
            continue;
        }
        if (token == Token::ObjectClose) {
            m_pos = pos;
            --m_depth;
            return map;
        }
        // Whatever stands here is read as a key.
        const QVariant key = parseString();
        if (!m_ok)
            return QVariantMap();
        if (nextToken(m_pos) != Token::Colon) {
            m_ok = false;
            return QVariantMap();
        }
        QVariant value = parseValue();
        if (!m_ok)
            return QVariantMap();
        // A repeated key keeps the later value, because QVariantMap::insert replaces.
        map.insert(key.toString(), std::move(value));
    }
}

// Reads elements until the closing bracket, in the same way as parseObject: "[1, -2, 3.5]" gives
// qulonglong 1, qlonglong -2 and double 3.5.
QVariant Reader::parseArray()
{
    nextToken(m_pos); // "["
    if (++m_depth > JsonParser::kMaxDepth) {
        m_ok = false;
        return QVariantList();
    }
    QVariantList list;
    while (true) {
        qsizetype pos = m_pos;
        const Token token = nextToken(pos);
        if (token == Token::End) {
            m_ok = false;
            return QVariantList();
        }
        if (token == Token::Comma) {
            m_pos = pos;
            continue;
        }
        if (token == Token::ArrayClose) {
            m_pos = pos;
            --m_depth;
            return list;
        }
        QVariant value = parseValue();
        if (!m_ok)
            return QVariantList();
        list.append(std::move(value));
    }
}

// Reads from m_pos through the closing quote. Plain characters are not copied one by one: a run is
// tracked from runStart and appended whole when an escape or the closing quote ends it.
QVariant Reader::parseString()
{
    skipWhitespace(m_pos);
    ++m_pos; // the opening quote, taken unchecked

    QString result;
    qsizetype runStart = m_pos;
    // Appends the code units from runStart up to runEnd, leaving out the backslash or quote that
    // stands at runEnd.
    const auto appendRun = [&](qsizetype runEnd) {
        if (runEnd > runStart)
            result.append(reinterpret_cast<const QChar *>(m_data + runStart), runEnd - runStart);
    };
    while (true) {
        if (m_pos >= m_size)
            return fail();
        const char16_t c = m_data[m_pos++];
        if (c == u'"') {
            appendRun(m_pos - 1);
            return result;
        }
        if (c != u'\\')
            continue;

        // The run before the backslash is saved first; the escape then adds its own character.
        appendRun(m_pos - 1);
        if (m_pos >= m_size)
            return fail();
        switch (m_data[m_pos++]) {
        case u'"': result += QLatin1Char('"'); break;
        case u'\\': result += QLatin1Char('\\'); break;
        case u'/': result += QLatin1Char('/'); break;
        case u'b': result += QChar(0x08); break;
        case u'f': result += QChar(0x0c); break;
        case u'n': result += QChar(0x0a); break;
        case u'r': result += QChar(0x0d); break;
        case u't': result += QChar(0x09); break;
        case u'u': {
            if (m_size - m_pos < 4)
                return fail();
            char16_t unit = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = hexDigit(m_data[m_pos + i]);
                if (digit < 0)
                    return fail();
                // Each digit shifts the unit left by four bits: "00e9" goes 0, 0, 14, then 14*16+9
                // = 233.
                unit = char16_t(unit * 16 + digit);
            }
            m_pos += 4;
            result += QChar(unit);
            break;
        }
        default:
            // An unknown escape drops both the backslash and the character.
            break;
        }
        // The next run of plain characters starts after the escape.
        runStart = m_pos;
    }
}

// Takes the longest run of number characters and leaves the checking to numberFromText, so a run
// such as "1-2" fails there.
QVariant Reader::parseNumber()
{
    skipWhitespace(m_pos);
    const qsizetype start = m_pos;
    while (m_pos < m_size && isNumberChar(m_data[m_pos]))
        ++m_pos;
    return numberFromText(
        QStringView(reinterpret_cast<const QChar *>(m_data + start), m_pos - start));
}

QVariant Reader::numberFromText(QStringView text)
{
    bool converted = false;
    const bool negative = text.startsWith(u'-');
    // An integer here has no point and no exponent: "-7" and "12345" count as integers, but "1e3"
    // does not, even though its value is whole.
    const bool isInteger = !text.contains(u'.') && !text.contains(u'e') && !text.contains(u'E');
    if (isInteger) {
        // Up to 18 digits cannot overflow; the common case skips Qt's
        // general conversion.
        const QStringView digits = negative ? text.mid(1) : text;
        // Example: for "-42", digits is "42" and value becomes 42, which is returned as qlonglong
        // -42.
        if (!digits.isEmpty() && digits.size() <= 18) {
            quint64 value = 0;
            bool allDigits = true;
            for (const QChar c : digits) {
                const char16_t unit = c.unicode();
                if (unit < u'0' || unit > u'9') {
                    allDigits = false;
                    break;
                }
                value = value * 10 + (unit - u'0');
            }
            if (allDigits) {
                if (negative)
                    return qlonglong(-qint64(value));
                return qulonglong(value);
            }
        }
        // Longer integers go through Qt's conversion. "18446744073709551615" still fits a
        // qulonglong; one more than that fails here and falls through to double.
        if (negative) {
            const qlonglong value = text.toLongLong(&converted);
            if (converted)
                return value;
        } else {
            const qulonglong value = text.toULongLong(&converted);
            if (converted)
                return value;
        }
    }
    // Fractions, exponents, and integers beyond 64 bits.
    const double value = text.toDouble(&converted);
    // Text that no conversion accepts, such as "-" alone or "1.2.3", fails the parse.
    if (converted)
        return value;
    return fail();
}

} // namespace

namespace JsonParser {

// Parses one value from the start of `text`. `success` reports whether the Reader ended without a
// failure.
QVariant parse(const QString &text, bool &success)
{
    success = true;
    // A null QString reads as null with success. An empty but non-null string reaches the reader,
    // finds End and fails.
    if (text.isNull())
        return QVariant();
    Reader reader(text);
    QVariant value = reader.parseValue();
    success = reader.ok();
    return value;
}

// The same as the two-argument form, with the outcome dropped.
QVariant parse(const QString &text)
{
    bool success = true;
    return parse(text, success);
}

} // namespace JsonParser
