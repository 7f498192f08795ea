#pragma once

#include <QString>
#include <QStringList>

// Collects the log lines written while it is alive (the lines the log keeps
// for its recent-lines list). Lines written before construction are dropped.
class LogCapture
{
public:
    LogCapture();

    // Every line captured so far, oldest first.
    const QStringList& Lines();
    // Whether some captured line contains the text.
    bool Contains(const QString& text);
    // The number of captured lines that contain the text.
    int Count(const QString& text);
    // The captured lines as one text, for assertion messages.
    QString Text();
    void Clear();

private:
    QStringList m_lines;
};
