#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct s_TPackageInfo;

// The interface themes: packages "<name>_THEME.dat" in the user folder's
// "Themes/", each holding ":/Vorlequin/Themes/<name>/". One is current,
// kept in the setting "CurrentTheme" and mounted; a switch unmounts the
// previous one and rebuilds the interface from the new one. At each sign-in
// the installed themes are brought up to date from the backend's catalogue.
// GUI thread only.
class C_TThemesManager
{
public:
    // Lists the installed themes and makes the stored one current.
    void Init();
    // An empty name means "Default". An unknown name leaves everything as
    // it was, with an error line.
    void SetCurrentTheme(const QString& name);
    QStringList GetThemesList() const { return m_themes; }
    QString GetCurrentTheme() const { return m_currentTheme; }
    void UnloadCurrent();
    // Mounts the current theme and rebuilds the interface from it.
    void ReloadCurrent();
    // After a theme change, outside meetings and once the window is set up:
    // the script package shut, the resource index rebuilt, the window
    // restyled and the home script run again.
    static void ResetCusto();
    // Downloads every catalogued theme newer than the installed one; false
    // when the last download could not be installed.
    bool TestUpgradePackagesThemes(const QList<s_TPackageInfo>& catalogue);

    // "<user folder>/Themes/<name>_THEME.dat".
    static QString PackageFile(const QString& theme);

private:
    // Checks the downloaded theme (written beside the installed files)
    // mounts with its version file, then swaps it in
    // for the installed file; false, with the installed file kept and the
    // download removed, whenever the new one fails.
    bool Install(const QString& key, const QString& theme, bool wasMounted);

    QStringList m_themes;
    QString m_currentTheme;
};
