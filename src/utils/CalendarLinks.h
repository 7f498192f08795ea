#pragma once

#include <QDateTime>
#include <QString>

// New-event links of three web calendars: the user's browser opens the link
// and the user confirms the entry there; nothing is stored or sent by us.

// The link for service "google", "outlook" or "yahoo" (any case), or the
// empty text for any other service. Texts are percent-encoded UTF-8 (up to a
// first NUL), times are UTC with the seconds written as 00.
QString CreateAgendaLink(const QString& service, const QString& title, const QString& location,
                         const QString& description, const QDateTime& start, const QDateTime& end);

// Opens that link with OsOpenUrl; an unknown service or a link the system
// cannot open does nothing.
void CreateAgenda(const QString& service, const QString& title, const QString& location, const QString& description,
                  const QDateTime& start, const QDateTime& end);
