/*
 * Checks JsonParser::parse with a data-driven Qt test. parse_data lists input texts with the
 * expected success flag and the expected result. parse runs each text through the two-argument
 * form, then compares the flag and a typed rendering of the returned QVariant built by describe.
 * The rows fix a lenient grammar: skipped commas, ignored trailing text, and the later of two
 * duplicate keys wins. On failure, every enclosing container comes back empty, and a top-level
 * failure gives an invalid variant. Two more slots check a null QString, which succeeds with no
 * value, and the one-argument form, which must give the same value as the flagged form.
 */
#include "JsonParser.h"
#include "TestProfile.h"

#include <QtTest>

namespace {

// A canonical text of a variant tree that shows each value's type:
// u = qulonglong, i = qlonglong, d = double, "..." = string, null = invalid.
QString describe(const QVariant &value)
{
    // Dispatches on the stored type instead of converting, so a parsed 12 renders as u12 and
    // cannot pass for i12 or d12.
    switch (value.typeId()) {
    case QMetaType::UnknownType: return QStringLiteral("null");
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::ULongLong: return QLatin1Char('u') + QString::number(value.toULongLong());
    case QMetaType::LongLong: return QLatin1Char('i') + QString::number(value.toLongLong());
    // Seventeen significant digits let any double round-trip, so 2^64 = 18446744073709551616
    // renders as d1.8446744073709552e+19 rather than a shorter rounded form.
    case QMetaType::Double: return QLatin1Char('d') + QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QString: {
        QString text;
        for (const QChar c : value.toString()) {
            // Control and non-ASCII characters become four hex digits of their UTF-16 unit in
            // angle brackets. A newline shows as <000a> and 中 as <4e2d>, and a surrogate pair
            // shows as two separate units.
            if (c.unicode() < 0x20 || c.unicode() > 0x7e)
                text += QStringLiteral("<%1>").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                text += c;
        }
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    case QMetaType::QVariantList: {
        QStringList items;
        for (const QVariant &item : value.toList())
            items << describe(item);
        return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case QMetaType::QVariantMap: {
        QStringList members;
        const QVariantMap map = value.toMap();
        // QVariantMap iterates in key order, so members always appear sorted whatever order the
        // text gave them in.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            members << it.key() + QLatin1Char(':') + describe(it.value());
        return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    // Any other type renders as ? plus its type name, which no expected string contains, so an
    // unexpected type fails the comparison.
    default: return QStringLiteral("?") + QString::fromLatin1(value.typeName());
    }
}

// Wraps inner in depth opening and closing brackets; nested(2, "1") gives [[1]].
QString nested(int depth, const QString &inner)
{
    return QString(depth, QLatin1Char('[')) + inner + QString(depth, QLatin1Char(']'));
}

} // namespace

class TestJsonParser : public QObject
{
    Q_OBJECT

public:
    // Qt Test calls initMain before the application object exists, so the profile is in place
    // before any test runs.
    static void initMain() { TestProfile::setUp(); }

private slots:
    void parse_data();
    void parse();
    void nullTextIsNotAFailure();
    void formWithoutFlagGivesTheSameValue();
};

// Each row gives the input, whether parse must report success, and describe's rendering of the
// value it must return.
void TestJsonParser::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("expected");

    // Top level and lenient separators.
    QTest::newRow("empty text") << "" << false << "null";
    // Text holding nothing but blanks fails with no value, just as the empty text does.
    QTest::newRow("only blanks") << " \t\r\n" << false << "null";
    // Parsing stops after the first complete value, so text after it is ignored and the parse
    // still succeeds.
    QTest::newRow("object between blanks and other text")
        << "  \n{\"a\":1} and then more" << true << "{a:u1}";
    // Empty slots between commas are skipped rather than producing null items.
    QTest::newRow("doubled and trailing commas") << "[1,,2,]" << true << "[u1,u2]";
    QTest::newRow("missing comma") << "[1 2]" << true << "[u1,u2]";
    QTest::newRow("members without commas") << "{\"a\":1 \"b\":2}" << true << "{a:u1,b:u2}";
    // Inserting into the map replaces the earlier value, so {"a":1,"a":2} gives {a:u2}.
    QTest::newRow("duplicate key keeps the later") << "{\"a\":1,\"a\":2}" << true << "{a:u2}";
    QTest::newRow("keys in sorted order") << "{\"b\":1,\"a\":[]}" << true << "{a:[],b:u1}";
    // Only space, tab, CR and LF count as blanks; a form feed is an unexpected character in value
    // position.
    QTest::newRow("other whitespace is not skipped") << "\f1" << false << "null";

    // Failures propagate outwards as empty containers.
    QTest::newRow("unclosed object") << "{\"a\":1" << false << "{}";
    // A failure inside a container still returns that container, but emptied: {} rather than
    // {a:u1}.
    QTest::newRow("array closed by brace") << "{\"a\":[1}" << false << "{}";
    // Every enclosing level is emptied, so the outer array comes back as [] and keeps no partial
    // object.
    QTest::newRow("nested failure empties every level")
        << "[{\"a\":{\"b\":[1,x]}}]" << false << "[]";
    QTest::newRow("key without quotes") << "{a:1}" << false << "{}";
    QTest::newRow("missing value") << "{\"a\":}" << false << "{}";
    QTest::newRow("missing colon") << "{\"a\" 1}" << false << "{}";
    // With no container opened, a failure at top level gives an invalid variant.
    QTest::newRow("close in value position") << "]" << false << "null";
    QTest::newRow("non-ASCII instead of a value") << QString::fromUtf8("中") << false << "null";

    // Literals.
    QTest::newRow("literals") << "[true,false,null]" << true << "[true,false,null]";
    // Literals are matched case-sensitively.
    QTest::newRow("literal in wrong case") << "[True]" << false << "[]";
    // Only the literal's own letters are read; the X is left over like any other trailing text.
    QTest::newRow("literal followed by letters") << "trueX" << true << "true";
    QTest::newRow("truncated literal") << "[nul" << false << "[]";

    // Numbers.
    QTest::newRow("negative integer") << "-12" << true << "i-12";
    // A leading minus gives qlonglong (i), no sign gives qulonglong (u), and a point or exponent
    // gives double (d).
    QTest::newRow("positive integer") << "12" << true << "u12";
    QTest::newRow("fraction") << "1.5" << true << "d1.5";
    QTest::newRow("negative fraction") << "-0.25" << true << "d-0.25";
    // Both 64-bit extremes keep their integer type.
    QTest::newRow("largest unsigned") << "18446744073709551615" << true << "u18446744073709551615";
    QTest::newRow("smallest signed") << "-9223372036854775808" << true << "i-9223372036854775808";
    // One past qulonglong's range becomes a double instead of failing.
    QTest::newRow("beyond 64 bits") << "18446744073709551616" << true << "d1.8446744073709552e+19";
    QTest::newRow("exponent without point") << "1e5" << true << "d100000";
    QTest::newRow("exponent with point") << "[2.5E-1]" << true << "[d0.25]";
    // A minus inside the run of number characters invalidates the whole token rather than
    // splitting it into 1 and -2.
    QTest::newRow("sign inside the run") << "[1-2]" << false << "[]";
    QTest::newRow("two points") << "1.2.3" << false << "null";
    QTest::newRow("lone minus") << "[-]" << false << "[]";

    // Strings.
    QTest::newRow("plain string") << "\"abc\"" << true << "\"abc\"";
    QTest::newRow("empty string") << "\"\"" << true << "\"\"";
    // An unknown escape drops both the backslash and its letter: a\qb gives ab.
    QTest::newRow("unknown escape dropped") << "\"a\\qb\"" << true << "\"ab\"";
    // Quote, backslash and slash come out as themselves; \b, \f, \n, \r and \t become the control
    // characters 8, 12, 10, 13 and 9.
    QTest::newRow("simple escapes")
        << "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"" << true << "\"\"\\/<0008><000c><000a><000d><0009>\"";
    QTest::newRow("unicode escape") << "\"\\u4e2d\"" << true << "\"<4e2d>\"";
    // Surrogate escapes are stored as two UTF-16 units, and describe prints each unit on its own.
    QTest::newRow("surrogate pair") << "\"\\ud83d\\ude00\"" << true << "\"<d83d><de00>\"";
    QTest::newRow("truncated unicode escape") << "\"\\u4e\"" << false << "null";
    QTest::newRow("non-hex unicode escape") << "[\"\\u12G4\"]" << false << "[]";
    QTest::newRow("backslash at the end") << "\"ab\\" << false << "null";
    QTest::newRow("unterminated string") << "[\"abc" << false << "[]";
    // A raw line break inside quotes is accepted and kept.
    QTest::newRow("raw line break kept") << "\"a\nb\"" << true << "\"a<000a>b\"";
    QTest::newRow("non-ASCII kept") << QString::fromUtf8("\"中文\"") << true << "\"<4e2d><6587>\"";

    // Depth.
    QTest::newRow("deepest allowed nesting")
        << nested(JsonParser::kMaxDepth, QStringLiteral("1")) << true
        << nested(JsonParser::kMaxDepth, QStringLiteral("u1"));
    // kMaxDepth levels of arrays parse; one more level fails, and the outermost array comes back
    // empty.
    QTest::newRow("one level too deep")
        << nested(JsonParser::kMaxDepth + 1, QStringLiteral("1")) << false << "[]";
    // 200000 unclosed brackets must still fail cleanly at the depth limit, returning one empty
    // outer array.
    QTest::newRow("hostile depth") << QString(200000, QLatin1Char('[')) << false << "[]";
    // kMaxDepth + 1 nested objects fail the same way as arrays do, returning an empty outer
    // object.
    QTest::newRow("deep objects") << QStringLiteral("{\"a\":").repeated(JsonParser::kMaxDepth + 1)
                                  << false << "{}";
}

void TestJsonParser::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, success);
    QFETCH(QString, expected);

    // The flag starts opposite to the expected result, so the comparison passes only if parse
    // actually wrote it.
    bool parsed = !success;
    const QVariant value = JsonParser::parse(text, parsed);
    QCOMPARE(parsed, success);
    QCOMPARE(describe(value), expected);
}

void TestJsonParser::nullTextIsNotAFailure()
{
    bool parsed = false;
    // A null QString is treated differently from the empty-text row, which fails: here parse
    // reports success and returns an invalid value.
    const QVariant value = JsonParser::parse(QString(), parsed);
    QVERIFY(parsed);
    QVERIFY(!value.isValid());
}

void TestJsonParser::formWithoutFlagGivesTheSameValue()
{
    // A reply with nested object, array, negative integer and fraction, so the two forms are
    // compared on every value type.
    const QString reply = QStringLiteral("{\"result\":\"success\",\"data\":{\"n\":[1,-2,3.5]}}");
    bool parsed = false;
    QCOMPARE(describe(JsonParser::parse(reply)), describe(JsonParser::parse(reply, parsed)));
    // The form without a flag gives no failure signal, but an unfinished object still comes back
    // as an empty map.
    QCOMPARE(describe(JsonParser::parse(QStringLiteral("{\"a\":"))), QStringLiteral("{}"));
}

QTEST_GUILESS_MAIN(TestJsonParser)
#include "tst_jsonparser.moc"
