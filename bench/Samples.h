#pragma once

#include <QList>
#include <QString>

// Figures of one measure over several runs, summarised as the median with
// the smallest and largest.
class Samples
{
public:
    void add(double value) { m_values.append(value); }
    bool isEmpty() const { return m_values.isEmpty(); }
    double median() const;

    // "median (min–max)" with the given decimals, or "—" without figures.
    QString summary(int decimals = 0) const;

private:
    QList<double> m_values;
};
