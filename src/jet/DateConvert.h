// Date conversions shared by the engine layer and the C++ side. Dates of
// the race data are 8-character texts "yyyymmdd"; they are shown as
// "yyyy/mm/dd"; date-time fields of the database hold
// "YYYY-MM-DD HH:MM:SS" (Catalog.h); the original date arithmetic counts
// days since 1899-12-30 as a double (the fraction is the time of day).
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace jet {

// "20040509" -> 2004-05-09; nullopt unless exactly eight digits of a valid date.
std::optional<QDate> dateFromYmd(const QString& text);
// 2004-05-09 -> "20040509".
QString ymdText(const QDate& date);
// 2004-05-09 -> "2004/05/09" (the "@@@@/@@/@@" display form).
QString displayText(const QDate& date);
// "2004/05/09" (also "2004/5/9", "2004-05-09") -> 2004-05-09.
std::optional<QDate> dateFromDisplay(const QString& text);

// Day numbers: days since 1899-12-30, time of day as the fraction.
double dayNumber(const QDateTime& dateTime);
QDateTime fromDayNumber(double days);

// The stored form of a date-time field: "YYYY-MM-DD HH:MM:SS".
QString storageText(const QDateTime& dateTime);

// Reads a value as a date-time the way the date functions of the SQL
// dialect do: a QDate/QDateTime; a number is a day number; a text in the
// stored form, "yyyy/mm/dd[ hh:mm[:ss]]", "yyyy-mm-dd[ ...]" or a bare time
// "hh:mm[:ss]" (on 1899-12-30). nullopt when it is none of these.
std::optional<QDateTime> toDateTime(const QVariant& value);

}  // namespace jet
