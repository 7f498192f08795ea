#pragma once

#include "zek/C_ZEKStringList.h"

#include <QString>

// The package editor of the scripts ("Editor"): named deployments of the
// running package, each with one stored text, kept in the package's own
// folder as "deploys.json" (the names, a JSON array) and "deploys_<n>.json"
// (the text of deployment n + 1). Scripts count deployments from 1. The list
// is read once when the editor is made and written only with a stored text;
// no other file is ever written. GUI thread only.
class C_ZEKEditor
{
public:
    C_ZEKEditor();
    C_ZEKEditor(const C_ZEKEditor&) = delete;
    C_ZEKEditor& operator=(const C_ZEKEditor&) = delete;
    virtual ~C_ZEKEditor() = default;

    void LoadDeployments();
    void SaveDeployments();

    C_ZEKStringList GetDeployments() const { return m_deployments; }
    // The index of the name, added at the end unless the list holds it.
    int AddDeployment(const QString& name);
    // An index outside the list changes nothing; stored texts keep their numbers.
    void RemoveDeployment(int index);
    // Writes the list, then the text of that deployment.
    void SavePackageToFile(int index, const QString& text);
    // The stored text up to its first zero byte; empty when there is none.
    QString LoadPackageFromFile(int index);

    static void RegisterZEKClass();

private:
    QString StoredTextFile(int index) const;
    bool IsListed(int index) const { return index >= 1 && index <= m_deployments.size(); }

    // "/"-terminated; empty when no package was current (nothing is read or written then).
    QString m_packageFolder;
    C_ZEKStringList m_deployments;
};
