#pragma once

// The description of a package as scripts see it ("Package"): handed out by
// the application object and carried in "PackageList"s; scripts cannot make
// one. The package manager owns every description.
class C_ZEKPackage
{
public:
    C_ZEKPackage() = default;
    C_ZEKPackage(const C_ZEKPackage&) = delete;
    C_ZEKPackage& operator=(const C_ZEKPackage&) = delete;
    virtual ~C_ZEKPackage() = default;

    static void RegisterZEKClass();
};
