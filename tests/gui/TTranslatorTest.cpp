/*
 * Checks that brand placeholders such as $PRODUCT are replaced at three levels: the static
 * Substitute alone, an installed translator with no text loaded, and a translator that has loaded
 * a compiled .qm file. The last test builds its own .qm through the external lrelease tool, so it
 * is skipped where that tool is absent.
 */
#include "gui/TTranslator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// $PRODUCT is a prefix of $PRODUCT_UPPER, so the longer name has to win wherever it stands: the
// result is CORVALE, not corvale_UPPER. Lower-case $product stays as written, while $product_upper
// is replaced.
TEST(TTranslator, PutsTheBrandValuesIn)
{
    const struct
    {
        const char* source;
        const char* expected;
    } cases[] = {
        {"$PRODUCT_UPPER", "CORVALE"},
        {"$product_upper", "CORVALE"},
        {"$product", "$product"},
        {"$PRODUCT et $PRODUCT_UPPER", "corvale et CORVALE"},
        {"$PRODUCT_UPPER puis $PRODUCT", "CORVALE puis corvale"},
        {"$WEBSITE $EULA_LINK", "corvale.app https://corvale.app/legal"},
        {"$SUPPORT_EMAIL / $CONTACT_EMAIL", "support@corvale.app / contact@corvale.app"},
        {"sans marque", "sans marque"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TTranslator::Substitute(QString::fromLatin1(c.source)), QString::fromLatin1(c.expected)) << c.source;
}

// An installed translator without the text still answers a source holding a
// placeholder substituted, and leaves every other source to the framework.
TEST(TTranslator, UntranslatedPlaceholdersAreSubstituted)
{
    TTranslator translator;
    // An empty translator is installed all the same (the framework answers false).
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(QCoreApplication::translate("VorlequinClass", "$PRODUCT EST ACTUELLEMENT HORS LIGNE."),
              QStringLiteral("corvale EST ACTUELLEMENT HORS LIGNE."));
    EXPECT_EQ(QCoreApplication::translate("VorlequinClass", "CHARGEMENT"), QStringLiteral("CHARGEMENT"));
    // A null result, unlike an empty string, makes QCoreApplication::translate fall back to the
    // source text, which is why the line above sees CHARGEMENT.
    EXPECT_TRUE(translator.translate("VorlequinClass", "CHARGEMENT").isNull());
    QCoreApplication::removeTranslator(&translator);
}

// A translation from a real .qm file gets the substitution too.
TEST(TTranslator, TranslatedTextsAreSubstituted)
{
    const QString lrelease =
        QStandardPaths::findExecutable(QStringLiteral("lrelease"), {QStringLiteral("/usr/lib/qt5/bin")});
    if (lrelease.isEmpty())
        GTEST_SKIP() << "lrelease is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile ts(dir.filePath(QStringLiteral("t.ts")));
    ASSERT_TRUE(ts.open(QIODevice::WriteOnly));
    ts.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" language=\"en\">\n"
             "<context><name>VorlequinClass</name><message><source>Salle de %1</source>"
             "<translation>$PRODUCT_UPPER room %1</translation></message></context></TS>\n");
    // Closing flushes the buffered XML; lrelease is a separate process and could otherwise read an
    // incomplete file.
    ts.close();
    const QString qm = dir.filePath(QStringLiteral("t.qm"));
    ASSERT_EQ(QProcess::execute(lrelease, {ts.fileName(), QStringLiteral("-qm"), qm}), 0);
    TTranslator translator;
    ASSERT_TRUE(translator.load(qm));
    // %1 comes through untouched, so a caller can still fill it in with arg().
    EXPECT_EQ(translator.translate("VorlequinClass", "Salle de %1"), QStringLiteral("CORVALE room %1"));
}

} // namespace
