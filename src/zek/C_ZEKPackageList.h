#pragma once

#include <QList>

class C_ZEKPackage;

// The package list of the scripts ("PackageList"). It points to packages and
// never owns them. Scripts index it from 1: a position outside the list reads
// as nil and is never written.
class C_ZEKPackageList : public QList<C_ZEKPackage*>
{
public:
    C_ZEKPackageList() = default;
    C_ZEKPackageList(const QList<C_ZEKPackage*>& packages)
        : QList<C_ZEKPackage*>(packages)
    {
    }
    virtual ~C_ZEKPackageList() = default;

    C_ZEKPackage* get(int position) const;
    void set(int position, C_ZEKPackage* package);

    static void RegisterZEKClass();
};
