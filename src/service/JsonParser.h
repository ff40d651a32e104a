#pragma once

#include <QString>
#include <QVariant>

// Reads JSON text into Qt variants: object -> QVariantMap, array ->
// QVariantList, string -> QString, number -> double (with a fraction or an
// exponent), qlonglong (negative) or qulonglong, true/false -> bool, null ->
// an invalid QVariant.
//
// The grammar is lenient: commas are skipped rather than required, text after
// the first value is ignored, and whitespace is " \t\n\r" only. A failure
// anywhere empties every enclosing object and array and clears `success`.
// Beyond JSON's own faults, these fail too:
// - nesting deeper than kMaxDepth objects and arrays;
// - a number that does not convert (such as "1-2" or "1.2.3");
// - a "\u" escape whose four characters are not hexadecimal.
// Integers beyond 64 bits are read as double.
namespace JsonParser {

constexpr int kMaxDepth = 512;

QVariant parse(const QString &text, bool &success);
QVariant parse(const QString &text);

} // namespace JsonParser
