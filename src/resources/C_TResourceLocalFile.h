#pragma once

#include "resources/C_TResource.h"

// A resource backed by a file: a relative path read by the location's rule,
// and the participant who shared it (0: none).
//
// Full paths of the package, library, theme and cache locations stay inside
// their folder: an absolute relative path, or one that leaves the folder once
// resolved, answers an empty path (logged), so nothing outside is read.
class C_TResourceLocalFile : public C_TResource
{
public:
    C_TResourceLocalFile(I_TResourceManager* resources, eResourceType type, eResourceLocation location);

    bool IsLocalFile() const override { return true; }
    bool FromSynchItem(C_TSynchResource* item) override;
    void Dump(QString& text) override;

    virtual void SetPath(const QString& path) { m_path = path; }
    // The full path by the location's rule; empty when refused or unknown.
    virtual QString GetPath();
    virtual QString GetRelativePath() const { return m_path; }
    virtual unsigned long long GetOwner() const { return m_owner; }
    virtual void SetOwner(unsigned long long owner) { m_owner = owner; }

protected:
    void WriteProperties(C_TSynchResource* item) override;

    QString m_path;
    unsigned long long m_owner = 0;
    // The last GetPath refused the relative path.
    bool m_pathRefused = false;
};
