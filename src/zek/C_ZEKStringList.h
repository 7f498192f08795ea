#pragma once

#include <QStringList>

// The text list of the scripts ("StringList"). Scripts index it from 1: a
// position outside the list reads as the empty text and is never written,
// so indexing never makes the list grow.
class C_ZEKStringList : public QStringList
{
public:
    C_ZEKStringList() = default;
    C_ZEKStringList(const QStringList& texts)
        : QStringList(texts)
    {
    }
    virtual ~C_ZEKStringList() = default;

    QString get(int position) const;
    void set(int position, const QString& text);

    static void RegisterZEKClass();
};
