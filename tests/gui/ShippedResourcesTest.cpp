/*
 * Opens the shipped resource packages and the translation sources, and fails when a picture, font,
 * style variable or text is absent or unreadable. The ShippedTheme tests share a fixture that
 * registers the theme package before a test and unregisters it afterwards, so paths under kTheme
 * resolve during that span. The first ShippedLanguages test registers the main package itself and
 * loads its .qm files, while the other two parse the .ts files from disk and need no package. Text
 * goes through Read, which turns a file it cannot open into empty bytes, so the tests check
 * separately that something was really read.
 */
#include "file/C_TRccManager.h"
#include "gui/C_TStyleTemplate.h"
#include "gui/TTranslator.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <iterator>

#include <gtest/gtest.h>

// The theme and the main package as the build ships them beside the client.
namespace {

const QString kShipped = QStringLiteral(CORVALE_SHIPPED);
// Ends in a slash because the tests append relative names straight to it, as in kTheme + "UI/" +
// name.
const QString kTheme = QStringLiteral(":/Vorlequin/Themes/Default/");

// Gives the whole file, or no bytes when it cannot be opened. A missing file and an empty one look
// the same to the caller.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The translations of a translation source by context, source and comment
// joined with "|".
QMap<QString, QString> Translations(const char* code)
{
    // An unreadable source gives the parser no input, so the result is an empty map and callers
    // have to test for that.
    QXmlStreamReader xml(Read(QStringLiteral(CORVALE_TRANSLATIONS "/full_translation_%1.ts").arg(code)));
    QMap<QString, QString> translations;
    QString context;
    QString source;
    QString comment;
    // atEnd() is also true after a parse error, so a malformed source ends the loop with just the
    // entries read up to there.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
            // The comment element is optional and follows the source. Without this reset, a
            // message that has none would be filed under the comment of the message before it.
            comment.clear();
        } else if (xml.name() == QLatin1String("comment")) {
            comment = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The key of a message without a comment ends in a bare bar, as in
            // "SettingsPanel|Settings|". A repeated key replaces the earlier text, so this map
            // cannot reveal duplicates.
            translations.insert(context + QLatin1Char('|') + source + QLatin1Char('|') + comment,
                                xml.readElementText());
        }
    }
    return translations;
}

class ShippedTheme : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so a missing package is reported once
    // and not as a series of missing pictures.
    void SetUp() override { ASSERT_TRUE(C_TRccManager::Register(m_file)); }
    void TearDown() override { C_TRccManager::Unregister(m_file); }
    const QString m_file = kShipped + QStringLiteral("/Themes/Default_THEME.dat");
};

TEST_F(ShippedTheme, HoldsItsVersionStyleFontAndSplash)
{
    // Three dotted numbers and nothing else, though trailing white space is accepted so that a
    // final line break does not matter: "1.2.3" passes, "1.2" does not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\s*$"))
                    .match(QString::fromUtf8(Read(kTheme + "version.info")))
                    .hasMatch());

    // Filled by Build below, then read for the colours the window looks up by name.
    C_TStyleTemplate::T_Variables variables;
    const QString sheet = C_TStyleTemplate::Build(Read(kTheme + "Style/gui.css"), kTheme, variables);
    EXPECT_FALSE(sheet.isEmpty());
    // Variables are written @NAME@, so an at sign left in the built sheet marks one that was not
    // replaced. For the same reason the sheet cannot hold an at sign for another purpose.
    EXPECT_FALSE(sheet.contains(QLatin1Char('@'))) << "every variable the sheet uses is defined above its use";
    // The variables the window's code reads.
    for (const char* name : {"@LINK_COLOR@", "@CHAT_COLOR_ME_FG@", "@CHAT_COLOR_OTHER_FG@", "@CHAT_COLOR_ME_BG@",
                             "@CHAT_COLOR_OTHER_BG@", "@CHAT_COLOR_NOTIFICATION@", "@CHAT_COLOR_NOTIFICATION_BG@",
                             "@CHAT_COLOR_NOTIF_HIGHLIGHTED@", "@CHAT_COLOR_NOTIFIER_TXT@"})
        EXPECT_TRUE(QColor(variables.value(QString::fromLatin1(name))).isValid()) << name;

    // The style sheet's font, and those the boards ask for by file name.
    const struct
    {
        const char* file;
        // The family is what the font file itself declares, which need not resemble the file name:
        // segoeui.ttf has to answer to "Roboto".
        const char* family;
    } fonts[] = {
        {"DejaVuSans.ttf", "DejaVu Sans"},
        {"LiberationMono-Regular.ttf", "Liberation Mono"},
        {"segoeui.ttf", "Roboto"},
    };
    // An exact count, so a font added to the theme fails here until it has a row in the table
    // above.
    EXPECT_EQ(QDir(kTheme + "Fonts/").entryList(QDir::Files).size(), static_cast<int>(std::size(fonts)));
    for (const auto& font : fonts) {
        const int id = QFontDatabase::addApplicationFont(kTheme + "Fonts/" + QLatin1String(font.file));
        // addApplicationFont returns -1 for a file it cannot load, and the family lookup below
        // needs a valid id.
        ASSERT_NE(id, -1) << font.file;
        // value(0) gives an empty string when the font lists no family, so that case fails the
        // comparison and does not index past the end.
        EXPECT_EQ(QFontDatabase::applicationFontFamilies(id).value(0), QLatin1String(font.family));
        // Application fonts are registered for the whole process; removing each one keeps it from
        // affecting the text drawn by later tests.
        QFontDatabase::removeApplicationFont(id);
    }
    EXPECT_FALSE(QImage(kTheme + "Background/splash.png").isNull());
}

// Every picture the window, its panels, pop-ups and tiles ask the theme for
// by name is in the shipped theme and reads as a picture.
TEST_F(ShippedTheme, HoldsEveryPictureTheWindowAsksFor)
{
    const char* const pictures[] = {
        // Window, rating, side panel, contacts, sign-in and settings panels.
        "icon.png", "options.png", "close_qt_ui.png", "ico_advice.png", "contact.png", "ico-table.png", "sit-up.png",
        "sit-up_d.png", "ico_join.png", "loading.png", "updating.png", "offline.png", "online.png", "busy.png",
        "unknown.png", "ico_room.png", "ico_chat_private.png", "hand-ressources.png", "ico_country.png", "ico_mail.png",
        "ico_connect.png", "ico_mic.png", "ico_sound.png", "ico_account.png", "ico_phone.png", "ico_company.png",
        "ico_webcam.png", "close_settings.png", "toEnglish.png", "toFrench.png",
        // The settings panel's tabs.
        "ico_audio.png", "ico_video.png", "ico_application.png", "ico_settings_account.png", "home.png",
        "ico_proxy.png", "ico_support.png", "ico_dev.png",
        // Docking, webcam tiles and panel, media switches, saved meetings.
        "dedock.png", "dedock_hover.png", "redock.png", "redock_hover.png", "button_context.png", "wavform.png",
        "ico_owner.png", "ico_master.png", "ico_animator.png", "ico_follow.png", "ico_user_mute.png", "give_mic_d.png",
        "self-take-mic.png", "webcam_on_disabled.png", "mic_on_disabled.png", "minmax.png", "mosaiciconselected.png",
        "selectiveicon.png", "recording.png", "ico_agenda_loadmeeting.png", "ico_users_loadmeeting.png",
        "capture_move.png", "capture_resize.png"};
    // QImage is null both for a missing file and for one that cannot be decoded. EXPECT lets the
    // loop go on, so one run lists every bad name.
    for (const char* name : pictures)
        EXPECT_FALSE(QImage(kTheme + "UI/" + QLatin1String(name)).isNull()) << name;
}

// A ticked box must look ticked on the theme's dark panels: the sign-in's
// "Sign in automatically" looked empty while it was ticked.
TEST_F(ShippedTheme, ATickedBoxShowsTheAccentAndAnEmptyOneDoesNot)
{
    C_TStyleTemplate::T_Variables variables;
    const QString sheet = C_TStyleTemplate::Build(Read(kTheme + "Style/gui.css"), kTheme, variables);
    const QColor accent(variables.value(QStringLiteral("@ACCENT_COLOR@")));
    ASSERT_TRUE(accent.isValid());
    // Draws one check box under the theme's sheet, without showing a window, and counts the pixels
    // close to the accent colour. Both states go through the same code, so the tick is the only
    // difference between the two counts.
    const auto accentPixels = [&](bool ticked) {
        // The panel is declared before its child so that the box is destroyed first and detaches
        // itself. In the other order the panel would try to delete a box that lives on the stack.
        QWidget panel;
        panel.setStyleSheet(sheet);
        QCheckBox box(QStringLiteral("Sign in automatically"), &panel);
        box.setChecked(ticked);
        box.adjustSize();
        // The panel shrinks to the box, so the grabbed image holds the box and its label with no
        // empty panel around them.
        panel.resize(box.size());
        const QImage image = panel.grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // The three channel differences are summed and must stay under 24, which allows
                // for smoothed edges: 10 + 10 + 3 = 23 counts as accent, 8 + 8 + 8 = 24 does not.
                count += std::abs(pixel.red() - accent.red()) + std::abs(pixel.green() - accent.green())
                                     + std::abs(pixel.blue() - accent.blue())
                                 < 24
                             ? 1
                             : 0;
            }
        return count;
    };
    // Sixty pixels is a little less than an 8 x 8 patch (64), so a stray accent pixel or two does
    // not pass for a tick.
    EXPECT_GE(accentPixels(true), 60);
    // Zero also proves that the label and the empty frame have no accent pixels, so those counted
    // for the ticked box come from the tick.
    EXPECT_EQ(accentPixels(false), 0);
}

TEST_F(ShippedTheme, HoldsEveryPictureTheWindowAndPanelsName)
{
    // The directory listing is compared by exact name, including case, and is kept apart from the
    // decoding check so that a failure tells an absent file from a damaged one.
    const QStringList pictures = QDir(kTheme + "UI/").entryList(QDir::Files);
    for (const char* name : {"icon.png",
                             "options.png",
                             "close_qt_ui.png",
                             "ico_advice.png",
                             "contact.png",
                             "ico-table.png",
                             "sit-up.png",
                             "sit-up_d.png",
                             "ico_join.png",
                             "loading.png",
                             "updating.png",
                             "offline.png",
                             "online.png",
                             "busy.png",
                             "unknown.png",
                             "ico_room.png",
                             "ico_country.png",
                             "ico_mail.png",
                             "ico_connect.png",
                             "ico_mic.png",
                             "ico_sound.png",
                             "ico_account.png",
                             "ico_phone.png",
                             "ico_company.png",
                             "ico_chat_private.png",
                             "hand-ressources.png",
                             "toEnglish.png",
                             "toFrench.png",
                             "eye.png",
                             "waiting.jpg",
                             "waiting2.jpg",
                             "waiting3.jpg",
                             "waiting4.jpg",
                             "notif.png",
                             "lock_room_on.png",
                             "visio_wait.png",
                             "disconnected.png",
                             "ico_master.png",
                             "ico_owner.png",
                             "ico_animator.png",
                             "ico_user_mute.png",
                             "ico_connect_confirm.png",
                             "ico-webcams.png",
                             "ico-no-webcams.png"}) {
        EXPECT_TRUE(pictures.contains(QString::fromLatin1(name))) << name;
        EXPECT_FALSE(QImage(kTheme + "UI/" + name).isNull()) << name;
    }
    // The slot colours are 32 x 32 cells, three columns from x = 48.
    const QImage colours(kTheme + "UI/hand-ressources.png");
    // 48 + 3 * 32 = 144, so the third column covers x = 112 to 143. A picture that failed to load
    // has width 0 and fails here too.
    EXPECT_GE(colours.width(), 48 + 3 * 32);
    EXPECT_GE(colours.height(), 3 * 32);
}

// Every picture the window's code names, and every customised resource the
// core asks for by name, is a picture of the shipped theme: read from the
// sources, so that a name added there and not to the theme fails here.
TEST_F(ShippedTheme, HoldsEveryPictureTheSourcesName)
{
    // Keyed by the bare file name, so a picture counts as present whichever theme folder holds it.
    // When two folders hold the same name, the one visited last is kept.
    QMap<QString, QString> theme; // file name -> path in the theme
    for (QDirIterator files(kTheme, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const QString path = files.next();
        theme.insert(QFileInfo(path).fileName(), path);
    }
    // Names that are not the theme's: a save's own preview, the notice the
    // update leaves in the user folder, and the capture grips' names of
    // older themes, asked only when a theme lacks the newer ones.
    const QStringList others = {"preview.jpg", "whatsnew.png", "move.png", "resize.png"};
    const QDir sources(QStringLiteral(CORVALE_TRANSLATIONS "/../src"));
    // Looks for one known source first, so a wrong path stops the test here and is not taken for a
    // tree that names no pictures.
    ASSERT_TRUE(sources.exists(QStringLiteral("gui/Vorlequin.cpp"))) << sources.absolutePath().toStdString();
    // Matches a string literal that is entirely a bare picture name, such as "home.png". A literal
    // with a slash or a % placeholder does not match, so names built at run time are not covered.
    const QRegularExpression windowName(QStringLiteral("\"([A-Za-z0-9_.-]+\\.(?:png|ico|gif|jpg))\""));
    // Captures a literal passed directly to one of these three calls, whatever its extension. A
    // name that reaches them through a variable is not seen.
    const QRegularExpression resourceName(
        QStringLiteral("(?:GetResPath|CustomResourcePath|ResExists)\\(QStringLiteral\\(\"([^\"]+)\"\\)"));
    // A later source replaces an earlier one for the same name, so a failure message cites one
    // place that uses the picture, not all of them.
    QMap<QString, QString> named; // file name -> a source naming it
    for (QDirIterator files(sources.absolutePath(), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
         files.hasNext();) {
        const QString path = files.next();
        const QString text = QString::fromUtf8(Read(path));
        // Looks at the immediate parent folder alone: gui/A.cpp counts as window code,
        // gui/sub/A.cpp does not.
        const bool window = QFileInfo(path).dir().dirName() == QLatin1String("gui");
        for (const QRegularExpression* pattern : {&windowName, &resourceName}) {
            // Outside the gui folder a quoted picture name may have nothing to do with the theme,
            // so just the resource calls are searched there.
            if (pattern == &windowName && !window)
                continue;
            for (auto match = pattern->globalMatch(text); match.hasNext();)
                named.insert(match.next().captured(1), sources.relativeFilePath(path));
        }
    }
    // With few or no names collected, the loop below would pass without checking much. This makes
    // a pattern that has stopped matching fail visibly.
    ASSERT_GT(named.size(), 50) << "the sources were read";
    for (auto it = named.constBegin(); it != named.constEnd(); ++it) {
        if (others.contains(it.key()))
            continue;
        if (!theme.contains(it.key())) {
            // Records the failure without ending the test, so one run reports all missing names
            // together with a source for each.
            ADD_FAILURE() << it.key().toStdString() << ", named in " << it.value().toStdString();
            continue;
        }
        EXPECT_FALSE(QImage(theme.value(it.key())).isNull()) << it.key().toStdString();
    }
}

// The languages of the main package: the window's two translations and the
// framework's French.
TEST(ShippedLanguages, TranslateTheWindowAndTheFramework)
{
    const QString file = kShipped + QStringLiteral("/vrzek.dat");
    ASSERT_TRUE(C_TRccManager::Register(file));
    // Shows that the package's own paths resolve before the translations under :/lang/ are tried.
    EXPECT_FALSE(Read(QStringLiteral(":/Vorlequin/Main/version.info")).isEmpty());

    const struct
    {
        const char* file;
        const char* context;
        const char* source;
        // Written in UTF-8 and decoded as such in the loop, so accented French compares by
        // character. The source keeps $PRODUCT as the code spells it, while the expected English
        // carries the product name.
        const char* expected;
    } cases[] = {
        {"full_translation_en.qm", "VorlequinClass", "CHARGEMENT", "LOADING"},
        {"full_translation_en.qm", "VorlequinClass", "$PRODUCT EST ACTUELLEMENT HORS LIGNE.",
         "CORVALE IS OFFLINE AT THE MOMENT."},
        {"full_translation_en.qm", "LoginPanel", "Bienvenue sur$PRODUCT", "Welcome to corvale"},
        {"full_translation_en.qm", "VisioHelpDialog", "BIENVENUE DANS LE MODE VISIO DE VORLEQUIN",
         "WELCOME TO CORVALE VIDEO MODE"},
        {"full_translation_fr.qm", "JoinPanel", "Enter the invitation code", "Entrez le code d'invitation"},
        {"full_translation_fr.qm", "VorlequinClass", "TTR_ERROR_SYNCHRONIZE_SAVE_TTILE", "Sauvegarde non synchronisée"},
        {"full_translation_fr.qm", "VorlCore", "Saved board not shown", "Plateau sauvegardé non affiché"},
        {"full_translation_fr.qm", "SettingsPanel", "Settings", "Paramètres"},
        {"full_translation_fr.qm", "SettingsPanel", "Workspace", "Espace de travail"},
        {"full_translation_fr.qm", "SettingsPanel", "Settings Room", "Paramètres de la salle"},
        {"full_translation_fr.qm", "RightPanel", "WEBCAMS", "CAMÉRAS"},
        {"full_translation_fr.qm", "ContactPanel", "CHAT", "DISCUSSION"},
        {"full_translation_fr.qm", "Dialog", "Ecrivez votre message ici...", "Écrivez votre message ici..."},
        {"qt_fr.qm", "QPlatformTheme", "Cancel", "Annuler"},
    };
    for (const auto& c : cases) {
        // A new translator for each row, so a text cannot be found through the file loaded for an
        // earlier row.
        TTranslator translator;
        ASSERT_TRUE(translator.load(QStringLiteral(":/lang/") + c.file)) << c.file;
        EXPECT_EQ(translator.translate(c.context, c.source), QString::fromUtf8(c.expected)) << c.source;
    }
    C_TRccManager::Unregister(file);
}

// Every text of both translation sources is translated once in its context
// (lrelease drops, with a warning, a text given twice), and the texts that
// are keys rather than French are translated in both.
TEST(ShippedLanguages, SourcesHaveNoUnfinishedOrRepeatedEntry)
{
    // For each language code, the TTR_ keys in the order the source file lists them.
    QMap<QString, QStringList> keys;
    for (const char* code : {"fr", "en"}) {
        const QString path = QStringLiteral(CORVALE_TRANSLATIONS "/full_translation_%1.ts").arg(code);
        // Parsed here again because Translations keeps one text per key and drops the attributes,
        // which are the two things this test has to see.
        QXmlStreamReader xml(Read(path));
        QString context;
        QString source;
        QString comment;
        // Starts empty for each language: the same entry is expected once in each source, not once
        // overall.
        QSet<QString> seen;
        int messages = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
                comment.clear();
            } else if (xml.name() == QLatin1String("comment")) {
                comment = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                ++messages;
                // The comment is part of the identity, so one text may appear twice in a context
                // when its comments differ.
                const QString entry = context + QLatin1Char('|') + source + QLatin1Char('|') + comment;
                EXPECT_FALSE(seen.contains(entry)) << code << ": " << entry.toStdString() << " given twice";
                seen.insert(entry);
                // Must be read before readElementText, which moves the reader past the start tag
                // and its attributes. A finished entry has no type attribute, so any value of it,
                // "unfinished" for instance, counts as a failure.
                const bool marked = xml.attributes().hasAttribute(QStringLiteral("type"));
                // readElementText treats a nested element as an error by default, so an entry with
                // plural forms would surface in the hasError check below.
                const QString translation = xml.readElementText();
                EXPECT_FALSE(marked) << code << ": " << source.toStdString();
                EXPECT_FALSE(translation.trimmed().isEmpty()) << code << ": " << source.toStdString();
                if (source.startsWith(QLatin1String("TTR_"))) {
                    // A key given back as its own translation would appear raw in the window.
                    EXPECT_FALSE(translation.startsWith(QLatin1String("TTR_"))) << code << ": " << source.toStdString();
                    keys[QString::fromLatin1(code)] << source;
                }
            }
        }
        // The loop also stops at a parse error, so without this check a truncated file would pass
        // on the strength of its first entries.
        EXPECT_FALSE(xml.hasError()) << path.toStdString();
        EXPECT_GT(messages, 0) << path.toStdString();
    }
    // The lists compare element by element, so both sources must hold the same keys in the same
    // order. The next check rules out two empty lists being equal.
    EXPECT_EQ(keys.value("fr"), keys.value("en"));
    EXPECT_FALSE(keys.value("en").isEmpty());
}

// The few texts the sources write in English, which the English translation
// gives back as they are, have their French: without it a French window
// shows them in English.
TEST(ShippedLanguages, TheTextsWrittenInEnglishHaveTheirFrench)
{
    const QMap<QString, QString> english = Translations("en");
    const QMap<QString, QString> french = Translations("fr");
    ASSERT_FALSE(english.isEmpty());
    int written = 0;
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        // Takes the source back out of the key by dropping the first and last fields:
        // "SettingsPanel|Settings|" gives "Settings". Counting the end from the back keeps a
        // source that contains bars whole, so "A|b|c|" gives "b|c". Entries whose English differs
        // from the source are skipped.
        if (it.key().section(QLatin1Char('|'), 1, -2) != it.value())
            continue;
        ++written;
        // Asks just for an entry under the same context, source and comment. That its text is
        // finished and not empty is covered by the test above.
        EXPECT_TRUE(french.contains(it.key())) << it.key().toStdString();
    }
    // If no text matched itself, the key format or the comparison has changed and the loop checked
    // nothing.
    EXPECT_GT(written, 0);
}

} // namespace
