/*
 * Reduces the collected figures of one measure to a median and a "median (min–max)" text; the
 * median sorts a copy, so the stored order is kept.
 */
#include "Samples.h"

#include <algorithm>

double Samples::median() const
{
    if (m_values.isEmpty())
        return 0;
    QList<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    const qsizetype middle = sorted.size() / 2;
    // An odd count takes the middle value, an even count averages the two middle ones: {3,1,2,10}
    // sorts to {1,2,3,10} and gives 2.5.
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

QString Samples::summary(int decimals) const
{
    if (m_values.isEmpty())
        return QStringLiteral("—");
    const auto [smallest, largest] = std::minmax_element(m_values.begin(), m_values.end());
    // A single figure is printed without a range.
    if (m_values.size() == 1)
        return QString::number(median(), 'f', decimals);
    return QStringLiteral("%1 (%2–%3)")
        .arg(QString::number(median(), 'f', decimals), QString::number(*smallest, 'f', decimals),
             QString::number(*largest, 'f', decimals));
}
