/*
 * Gives gtest PrintTo overloads so failed expectations show QString in quotes, QUrl in angle
 * brackets and QStringList comma-joined in square brackets.
 */
#pragma once
// Readable failure messages for Qt values in tests.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QUrl& url, std::ostream* os)
{
    *os << '<' << url.toString().toStdString() << '>';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
