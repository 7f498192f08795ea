#pragma once

#include <QString>

// The customised resources: files of the current theme and of the site's
// customisation, found by file name.
class C_TCustoResMgr
{
public:
    virtual ~C_TCustoResMgr() = default;

    // The full path of that file among the theme's resources (the themes
    // folder of the path manager); empty without a path manager.
    virtual QString GetResPath(const QString& name) const;
    // The current theme's folder, ending in "/": its "Style/gui.css" and "Fonts/".
    virtual QString GetThemePath() const;
};
