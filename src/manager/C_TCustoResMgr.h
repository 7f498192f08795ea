#pragma once

#include <QHash>
#include <QString>

// The index of customised resources: every file of the current theme's
// folder once, by bare file name, so the whole interface finds a picture,
// style sheet or sound of the theme by name. Filled by Initialize at start
// and on every theme change; read on the GUI thread only.
class C_TCustoResMgr
{
public:
    virtual ~C_TCustoResMgr() = default;

    // Empties the index and lists the theme folder again; false when the
    // folder is missing or holds two files of one name (the first stays).
    bool Initialize();
    // Adds the folder's files, depth first, skipping names that begin with
    // "."; false when the folder is missing or a name comes twice.
    bool ListRecurse(const QString& folder);

    // The indexed path of that bare file name (exact, case-sensitive); empty,
    // with a warning and a script error event, when the index lacks it.
    virtual QString GetResPath(const QString& name) const;
    // Whether the index holds the name; silent.
    bool ResExists(const QString& name) const;
    // The folder the index lists: the path manager's theme folder (its
    // "Style/gui.css" and "Fonts/"); a test theme names its own.
    virtual QString GetThemePath() const;

private:
    QHash<QString, QString> m_index;
};
