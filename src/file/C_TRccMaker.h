#pragma once

#include <QFile>
#include <QString>

// Builds a resource package from a folder: writes the resource list
// "tmp.qrc" in the root folder, raises the patch number of the package's
// "version.info" and runs Qt's resource compiler on the list. One builder
// makes one package: after the compiler ran, the list file is closed for
// good and a second build fails. GUI thread; the build blocks until the
// compiler ends.
class C_TRccMaker
{
public:
    // root ends with "/": file names are appended to it directly.
    explicit C_TRccMaker(const QString& root);
    ~C_TRccMaker();
    C_TRccMaker(const C_TRccMaker&) = delete;
    C_TRccMaker& operator=(const C_TRccMaker&) = delete;

    // Packs root + folder ("Main" builds the main package) into output.
    bool CreateRccPackage(const QString& folder, const QString& output);
    // The main package: "Main/" and "TLibraries/" under the prefix "/Vorlequin".
    bool CreateRccMain(const QString& output);
    // Reads the version file (path relative to the root), adds one to its
    // patch number and writes it back without a line end.
    bool IncVersion(const QString& relativePath);
    // One "<qresource>" section of the list for a folder relative to the root.
    void scan(const QString& relativeFolder);
    void scanRecurse(const QString& relativeFolder);
    void writeInQrc(const QString& text);
    // Closes the list and runs the compiler; true when it ran and succeeded.
    bool makeRcc(const QString& output);

    QString GetVersion() const { return m_version; }
    QString GetPrefix() const { return m_prefix; }

    // X.Y.Z of a version text's first line: fewer than two parts give
    // 0.0.0, a missing third part and parts that are no decimal number 0.
    static void ParseVersion(const QString& text, unsigned int& x, unsigned int& y, unsigned int& z);
    // The compiler: "rcc" in the application folder when it ships one, else Qt's own.
    static QString CompilerPath();

private:
    QString m_root;
    QString m_prefix;
    QString m_version = QStringLiteral("0.0.0");
    QFile m_qrcFile;
    bool m_open = false;
};
