#pragma once

#include "zek/C_TListCharge.h"

#include <QList>

#include <memory>
#include <vector>

class C_ZEKPackage;

// The package list of the scripts ("PackageList"). It points to packages;
// a list handed out by the application object, and every copy of it, keeps
// the packages it was made with alive, so it outlives the object that made
// it. Scripts index it from 1: a position outside the list reads as nil and
// is never written.
class C_ZEKPackageList : public QList<C_ZEKPackage*>
{
public:
    C_ZEKPackageList() = default;
    C_ZEKPackageList(const QList<C_ZEKPackage*>& packages)
        : QList<C_ZEKPackage*>(packages)
    {
    }
    // The list of the packages that it keeps alive.
    explicit C_ZEKPackageList(const std::vector<std::shared_ptr<C_ZEKPackage>>& packages);
    virtual ~C_ZEKPackageList() = default;

    C_ZEKPackage* get(int position) const;
    void set(int position, C_ZEKPackage* package);
    // What the script added to the list, counted against its package.
    C_TListCharge& Charge() { return m_charge; }

    static void RegisterZEKClass();

private:
    std::vector<std::shared_ptr<C_ZEKPackage>> m_kept;
    C_TListCharge m_charge;
};
