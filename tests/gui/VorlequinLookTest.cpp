// The main window's style sheet, pictures, languages and stored state.
#include "ShippedLanguages.h"
#include "VorlequinFixture.h"

#include "global/CoreMessageIds.h"
#include "gui/C_TCreateAccountPanel.h"
#include "gui/C_TLoginPanel.h"
#include "gui/C_TRightPanel.h"
#include "gui/C_TSaveInMeetingDialog.h"
#include "gui/C_TSaveMeetingDialog.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/C_TVideoConfDialog.h"
#include "manager/JoinSessionFakes.h"
#include "ui_Vorlequin.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <functional>

namespace {

// Creates the folders above the path first, so a test can name a nested theme file straight away.
// An ASSERT leaves only the function it stands in: if the file can't be opened, the failure is
// recorded and the calling test still runs on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A picture of nine 32 x 32 cells from x = 48, each filled with a colour of
// its own (red = column, green = row), so a cell is told by its colour.
void WriteSlotPicture(const QString& path)
{
    // The picture is 144 x 96: a 48 pixel margin on the left, then three columns and three rows of
    // 32. The margin stays black, so a cut that forgets the offset of 48 doesn't give a cell's
    // colour.
    QImage image(48 + 3 * 32, 3 * 32, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            painter.fillRect(48 + column * 32, row * 32, 32, 32, QColor(100 + column * 50, 100 + row * 50, 7));
    painter.end();
    ASSERT_TRUE(image.save(path));
}

// Repeats the colour formula of WriteSlotPicture, so the two must change together. Cell (1, 0) is
// (150, 100, 7) and cell (0, 2) is (100, 200, 7). rgb() carries full alpha, as the painted pixels
// do, so whole pixel values can be compared.
QRgb CellColour(int column, int row)
{
    return QColor(100 + column * 50, 100 + row * 50, 7).rgb();
}

TEST_F(VorlequinTest, StyleSheetVariablesReachTheCoreAndThePalette)
{
    // One variable line ends in \r\n and the other in \n, so both line ends have to be read, and a
    // \r left at the end of a value would fail the comparisons below.
    WriteFile(m_themeFolder.File(QStringLiteral("Style/gui.css")),
              "@LINK_COLOR@ = #102030\r\n@PANEL_MAC@ = #445566\nQFrame { background: @PANEL@; font-size: 14px; }\n");
    // Neither file holds a font. The window still has to be built and get its style sheet with
    // both of them in the folder.
    WriteFile(m_themeFolder.File(QStringLiteral("Fonts/.hidden.ttf")), "not a font");
    WriteFile(m_themeFolder.File(QStringLiteral("Fonts/broken.ttf")), "not a font either");
    Vorlequin& window = MakeWindow();
    // The variable lines are gone from the result, @PANEL@ has taken the value given as
    // @PANEL_MAC@, and "font-size: 14px" has come out as "font-size:12px", two pixels smaller and
    // without the space.
    EXPECT_EQ(window.styleSheet(), QStringLiteral("QFrame { background: #445566; font-size:12px; }\n\n"));
    EXPECT_EQ(window.GetLoginPanel()->styleSheet(), window.styleSheet());
    EXPECT_EQ(m_core->GetCssDefined(QStringLiteral("@LINK_COLOR@")), QStringLiteral("#102030"));
    EXPECT_EQ(m_core->GetCssDefined(QStringLiteral("@PANEL@")), QStringLiteral("#445566"));
    EXPECT_EQ(m_core->GetCssDefined(QStringLiteral("@THEME_PATH@")), m_themeFolder.Path());
    // An unknown variable gives an empty string, not its own name back.
    EXPECT_TRUE(m_core->GetCssDefined(QStringLiteral("@NOPE@")).isEmpty());
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Link), QColor(QStringLiteral("#102030")));
    // The link colour is stored per colour group, so the disabled group is checked apart from the
    // active one.
    EXPECT_EQ(QApplication::palette().color(QPalette::Disabled, QPalette::Link), QColor(QStringLiteral("#102030")));
    EXPECT_TRUE(window.Form()->m_proxyLink_2->text().contains(QStringLiteral("color:#102030")));
}

TEST_F(VorlequinTest, MissingTemplateKeepsTheStyle)
{
    Vorlequin& window = MakeWindow();
    // Set by hand after the window exists, so the later check can't be met by a sheet that was put
    // on during construction. No Style/gui.css is written in this test, and RefreshStyle must
    // neither clear this sheet nor drop the core's definitions.
    window.setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    m_core->SetCssDefinitions({{QStringLiteral("@A@"), QStringLiteral("1")}});
    window.RefreshStyle();
    EXPECT_EQ(window.styleSheet(), QStringLiteral("QLabel { color: red; }"));
    EXPECT_EQ(m_core->GetCssDefined(QStringLiteral("@A@")), QStringLiteral("1"));
}

TEST_F(VorlequinTest, SlotPicturesComeFromTheirCells)
{
    WriteSlotPicture(m_themeFolder.File(QStringLiteral("hand-ressources.png")));
    Vorlequin& window = MakeWindow();
    // The reference for the slots below. Its first pixel is compared with cell (0, 0), which
    // proves that the cut starts at x = 48 and not in the black margin.
    const QImage slot0 = window.GetColorIcon(0).toImage();
    ASSERT_EQ(slot0.size(), QSize(32, 32));
    EXPECT_EQ(slot0.pixel(0, 0), CellColour(0, 0));
    // Slots repeat after nine cells, so 9 and 18 fall on cell 0 again. -1 and 120 get cell 0 for
    // another reason, being out of range: 120 % 9 is 3, which would be the cell at column 1, row 0
    // if it were wrapped like the others.
    for (int slot : {9, 18, -1, 120})
        EXPECT_EQ(window.GetColorIcon(slot).toImage(), slot0) << slot;
    // Within the nine cells the column is cell / 3 and the row is cell % 3: slot 1 gives column 0,
    // row 1, and slot 3 gives column 1, row 0.
    EXPECT_EQ(window.GetColorIcon(1).toImage().pixel(5, 5), CellColour(0, 1)) << "numbered down the first column";
    EXPECT_EQ(window.GetColorIcon(3).toImage().pixel(5, 5), CellColour(1, 0));
    // 119 is the highest slot that still wraps: 119 = 13 * 9 + 2. The pixel at (31, 31) is the far
    // corner, so the cut must reach the full 32 pixels both ways.
    EXPECT_EQ(window.GetColorIcon(119).toImage().pixel(31, 31), CellColour(0, 2)) << "cell 2: x 48, y 64";
}

TEST_F(VorlequinTest, MissingPicturesGiveEmptyPictures)
{
    Vorlequin& window = MakeWindow();
    EXPECT_TRUE(window.GetColorIcon(5).isNull());
    window.RefreshStyle();
    // isHidden() is true for a widget that is hidden itself, whereas !isVisible() would also be
    // true for a child whose window just isn't shown yet and would prove nothing here.
    EXPECT_TRUE(window.Form()->m_cordAdmin->isHidden());
    EXPECT_TRUE(window.Form()->m_update_icon->isHidden());
}

// A button says what it does: no full stop ends its text, in either
// language (an ellipsis, which announces a dialog, is no full stop).
TEST_F(VorlequinTest, NoButtonEndsInAFullStop)
{
    // The helper's own ASSERTs would end only the helper. This wrapper ends the test too, so the
    // texts aren't judged without their translations.
    ASSERT_NO_FATAL_FAILURE(InstallShippedLanguages());
    Vorlequin& window = MakeWindow();
    for (const int language : {Vorlequin::LANGUAGE_EN, Vorlequin::LANGUAGE_FR}) {
        SCOPED_TRACE(language);
        window.languageChange(language);
        // Both texts of the participants' microphones button.
        for (int press = 0; press < 2; ++press) {
            // The search goes through the whole tree below the window, so buttons on pages and
            // panels that aren't on view are checked as well.
            for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
                // Check boxes and radio buttons are QAbstractButtons too; only push and tool
                // buttons fall under the rule.
                if (qobject_cast<const QPushButton*>(button) == nullptr
                    && qobject_cast<const QToolButton*>(button) == nullptr)
                    continue;
                const QString text = button->text().trimmed();
                // "Save." counts as a full stop, "Save..." does not. An ellipsis written as one
                // character doesn't end in '.' and passes the first half already.
                const bool fullStop = text.endsWith(QLatin1Char('.')) && !text.endsWith(QLatin1String("..."));
                // EXPECT rather than ASSERT, so one run names each offending button instead of
                // stopping at the first.
                EXPECT_FALSE(fullStop) << button->objectName().toStdString() << ": " << text.toStdString();
            }
            // Pressed after each pass, so the second pass sees the other text. That makes two
            // presses per language, an even number, which leaves a two-state button as it was when
            // the next language starts.
            window.GetRightPanel()->AllRecordPushButtonClicked();
        }
    }
}

// The reason of a refused sign-in or account, set while the window runs,
// follows the language there and back, with the shipped translations.
TEST_F(VorlequinTest, RefusalReasonsFollowTheLanguageThereAndBack)
{
    ASSERT_NO_FATAL_FAILURE(InstallShippedLanguages());
    Vorlequin& window = MakeWindow();
    QLabel* signIn = window.GetLoginPanel()->ui.m_errorLogin;
    QLabel* account = window.GetCreateAccountPanel()->ui.m_errorCreate;

    // Each row holds an action, not a finished state: the lambdas run inside the loop below, after
    // the language has been set to English. The first two rows share the sign-in label, so the
    // second must replace the first one's reason.
    const struct
    {
        const char* what;
        QLabel* reason;
        std::function<void()> refuse;
        const char* french;
        const char* english;
    } cases[] = {
        {"refused by the backend", signIn, [&] { window.ReceiveCoreMessage(CORE_MSG_LOGIN_RESULT, 100, QString()); },
         "Erreur d'authentification : Vérifiez vos identifiants, vérifiez votre connexion ou validez votre compte.",
         "Authentication error: check your credentials and your connection, or confirm your account."},
        {"an address without @", signIn,
         [&] {
             // This refusal comes from the panel itself, without a message from the core: "ann"
             // has no @, and EmailEntered runs the check on the field's text.
             window.GetLoginPanel()->SetEmailOnly();
             window.GetLoginPanel()->ui.m_email->setText(QStringLiteral("ann"));
             window.GetLoginPanel()->EmailEntered();
         },
         "Votre email est invalide", "Your email is not valid"},
        {"an account refused", account,
         [&] { window.ReceiveCoreMessage(CORE_MSG_ACCOUNT_CREATION_RESULT, 105, QString()); },
         "Cet email est déjà utilisé", "This email is already in use"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.languageChange(Vorlequin::LANGUAGE_EN);
        c.refuse();
        EXPECT_EQ(c.reason->text(), QString::fromUtf8(c.english));
        // refuse() isn't called again from here on, so the label can change only if the panel
        // remembers which reason it shows and translates it anew on a language change.
        window.languageChange(Vorlequin::LANGUAGE_FR);
        EXPECT_EQ(c.reason->text(), QString::fromUtf8(c.french));
        window.languageChange(Vorlequin::LANGUAGE_EN);
        EXPECT_EQ(c.reason->text(), QString::fromUtf8(c.english));
    }
    // A new attempt takes the reasons away for good.
    window.GetLoginPanel()->HideError();
    window.GetCreateAccountPanel()->HideError();
    // The language change after HideError is the real check: a panel that cleared only its label
    // and kept the reason would write it again here, in French.
    window.languageChange(Vorlequin::LANGUAGE_FR);
    for (QLabel* reason : {signIn, account}) {
        EXPECT_TRUE(reason->text().isEmpty());
        EXPECT_TRUE(reason->isHidden());
    }
}

// The dialogs a person may have open speak the new language at once, there
// and back: the camera choice (embedded and on its own), the screenshot
// question and both save dialogs.
TEST_F(VorlequinTest, OpenDialogsFollowTheLanguageThereAndBack)
{
    ASSERT_NO_FATAL_FAILURE(InstallShippedLanguages());
    Vorlequin& window = MakeWindow();
    // The dialogs are opened in French, so the first pass of the loop below, which is English, is
    // a real change for dialogs that already exist.
    window.languageChange(Vorlequin::LANGUAGE_FR);
    // These three calls open the dialogs under test: the embedded camera choice, the one on its
    // own, and the screenshot question, which the message with a picture brings up. The two save
    // dialogs are reached through the window's own getters.
    window.InitVideoDevices();
    window.popupVideoConf(11);
    window.ReceiveCoreMessage(53, QPixmap(40, 30));
    ASSERT_NE(window.VideoConf(), nullptr);
    ASSERT_NE(window.PopupVideoConf(), nullptr);
    QDialog* screenShot = nullptr;
    // The screenshot dialog is looked up among the application's top-level widgets by its object
    // name, so renaming it in its form makes the ASSERT below fail.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("DropScreenShot"))
            screenShot = qobject_cast<QDialog*>(widget);
    ASSERT_NE(screenShot, nullptr);
    // The "no camera" entry is read as the last one, so it is found however many cameras the
    // machine has. With an empty list the index is -1 and the text empty, which fails the
    // comparison.
    const auto none = [](const C_TVideoConfDialog* dialog) {
        const auto* cameras = dialog->findChild<QComboBox*>(QStringLiteral("m_sourceCombo"));
        return cameras->itemText(cameras->count() - 1);
    };

    // The texts are functions, read anew after each language change; strings stored here would
    // keep the words from the moment the table was built.
    const struct
    {
        const char* what;
        std::function<QString()> shown;
        const char* french;
        const char* english;
    } texts[] = {
        {"camera choice", [&] { return window.VideoConf()->windowTitle(); }, "Configuration de la source vidéo",
         "Video source settings"},
        {"camera choice's no camera", [&] { return none(window.VideoConf()); }, "Aucune", "None"},
        {"camera choice on its own", [&] { return window.PopupVideoConf()->windowTitle(); },
         "Configuration de la source vidéo", "Video source settings"},
        {"its no camera", [&] { return none(window.PopupVideoConf()); }, "Aucune", "None"},
        {"screenshot", [&] { return screenShot->windowTitle(); }, "corvale - Capture d'écran", "corvale - Screenshot"},
        {"screenshot question", [&] { return screenShot->findChild<QLabel*>(QStringLiteral("label_2"))->text(); },
         "Voulez-vous ajouter cette capture d'écran sur la table ?",
         "Do you want to add this screenshot to the table?"},
        {"save", [&] { return window.SaveMeetingDialog()->windowTitle(); }, "Quitter la salle", "Leave the room"},
        {"save in a meeting", [&] { return window.SaveInMeetingDialog()->windowTitle(); },
         "corvale - Sauvegarder et Exporter", "corvale - Save and Export"},
    };
    // English stands at both ends: the first pass leaves French, the second returns to it, and the
    // third shows that the way back works more than once.
    for (const int language : {Vorlequin::LANGUAGE_EN, Vorlequin::LANGUAGE_FR, Vorlequin::LANGUAGE_EN}) {
        window.languageChange(language);
        for (const auto& text : texts)
            EXPECT_EQ(text.shown(), QString::fromUtf8(language == Vorlequin::LANGUAGE_EN ? text.english : text.french))
                << text.what;
    }
}

TEST_F(VorlequinTest, LanguageChanges)
{
    WriteFile(m_themeFolder.File(QStringLiteral("toFrench.png")), QByteArray());
    Vorlequin& window = MakeWindow();
    QComboBox* login = window.GetLoginPanel()->ui.m_chooseLanguage->m_widget;
    QComboBox* settings = window.GetSettingsPanel()->ui.m_chooseLanguageOption;
    // The spies are attached before any change and count signals only. They tell a selector that
    // was moved silently from one that announced its move, which the current index can't show.
    QSignalSpy loginSpy(login, qOverload<int>(&QComboBox::currentIndexChanged));
    QSignalSpy settingsSpy(settings, qOverload<int>(&QComboBox::currentIndexChanged));
    QToolButton* toggle = window.GetLoginPanel()->ui.toEnglish;

    // Drops the events recorded while the window was made, so the list below holds only what
    // languageChange causes.
    m_events.m_types.clear();
    // Two languages exist, at index 0 (French) and 1 (English), so 2 and -1 lie just outside on
    // either side.
    window.languageChange(2);
    window.languageChange(-1);
    EXPECT_TRUE(m_events.m_types.isEmpty()) << "indexes without a language change nothing";
    EXPECT_EQ(window.LanguageIndex(), 1);

    window.languageChange(Vorlequin::LANGUAGE_EN);
    EXPECT_EQ(m_events.m_types, QList<int>{80}) << "the active language runs the whole change";
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Language")), QStringLiteral("en"));
    // The button carries the index of the language a click would switch to, not the active one: 0
    // while English is active, 1 once French is.
    EXPECT_EQ(toggle->property("language").toInt(), 0);

    toggle->click();
    EXPECT_EQ(window.LanguageIndex(), Vorlequin::LANGUAGE_FR);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Language")), QStringLiteral("fr"));
    EXPECT_EQ(toggle->property("language").toInt(), 1);
    EXPECT_EQ(login->currentIndex(), 0);
    EXPECT_EQ(settings->currentIndex(), 0);
    window.GetCreateAccountPanel()->ui.toEnglish->click();
    EXPECT_EQ(window.LanguageIndex(), Vorlequin::LANGUAGE_EN);
    EXPECT_EQ(login->currentIndex(), 1);
    // Counted before the next step on purpose, since setting the settings selector by hand does
    // emit its signal.
    EXPECT_EQ(loginSpy.count(), 0) << "the selectors change silently";
    EXPECT_EQ(settingsSpy.count(), 0);

    // Unlike the silent updates above, this emits currentIndexChanged as a person's choice would,
    // and the window must take the language from it and bring the login selector along.
    settings->setCurrentIndex(0);
    EXPECT_EQ(window.LanguageIndex(), Vorlequin::LANGUAGE_FR) << "a user's choice switches";
    EXPECT_EQ(login->currentIndex(), 0);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("corvale"));
    EXPECT_EQ(window.Form()->m_labelOffline->text(), QStringLiteral("corvale EST ACTUELLEMENT HORS LIGNE."));
}

TEST_F(VorlequinTest, FirstShowWithAnEmptyStoreMaximises)
{
    Vorlequin& window = MakeWindow();
    // The argument doesn't ask for a maximised window, so the result comes from the store having
    // no geometry.
    window.ShowVorlequinUI(false);
    EXPECT_TRUE(window.isMaximized());
}

TEST_F(VorlequinTest, FirstShowAskedMaximisedDoesNotReadTheStore)
{
    {
        // The block ends the QSettings object, and with it writes the values out, before the
        // window is made. Both values speak against a maximised window, so the result can only
        // come from the argument.
        QSettings store(QStringLiteral("corvale"), QStringLiteral("VorlequinGUI"));
        store.setValue(QStringLiteral("geometry_admin_v2"), QByteArray("not a geometry"));
        store.setValue(QStringLiteral("geometry_admin_v2_maximize"), false);
    }
    Vorlequin& window = MakeWindow();
    window.ShowVorlequinUI(true);
    EXPECT_TRUE(window.isMaximized());
}

TEST_F(VorlequinTest, StoredGeometryComesBackNormal)
{
    {
        // The first window lives only in this block, so it is gone before the second one reads
        // what SaveState stored.
        Vorlequin first;
        first.showNormal();
        first.setGeometry(40, 50, 1024, 640);
        first.SaveState();
    }
    QSettings store(QStringLiteral("corvale"), QStringLiteral("VorlequinGUI"));
    ASSERT_TRUE(store.contains(QStringLiteral("geometry_admin_v2")));
    EXPECT_FALSE(store.value(QStringLiteral("geometry_admin_v2_maximize")).toBool());
    Vorlequin& window = MakeWindow();
    window.ShowVorlequinUI(false);
    // With a stored geometry and a false maximise flag the window opens normal; with an empty
    // store the same call maximises it.
    EXPECT_FALSE(window.isMaximized());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(VorlequinTest, CorruptGeometryKeepsTheWindow)
{
    {
        QSettings store(QStringLiteral("corvale"), QStringLiteral("VorlequinGUI"));
        // The length is given because the bytes aren't meant as text: four escapes and the eight
        // characters of " garbage" make 12. The space also ends the last escape, as it is no hex
        // digit.
        store.setValue(QStringLiteral("geometry_admin_v2"), QByteArray("\x01\xd9\xd0\xcb garbage", 12));
    }
    Vorlequin& window = MakeWindow();
    window.ShowVorlequinUI(false);
    EXPECT_TRUE(window.isVisible());
    // A geometry that is present but unusable isn't treated like an empty store, which would
    // maximise the window.
    EXPECT_FALSE(window.isMaximized());
}

TEST_F(VorlequinTest, MovesWriteTheStoreOnce250MsLater)
{
    Vorlequin& window = MakeWindow();
    window.ShowVorlequinUI(false);
    // Emptied after the first show, so a geometry found later can only have been written because
    // of the moves below.
    QSettings(QStringLiteral("corvale"), QStringLiteral("VorlequinGUI")).clear();
    window.showNormal();
    for (int i = 0; i < 5; ++i)
        window.move(10 + i, 10);
    // Move events may arrive only once the event loop runs, so the start of the timer is waited
    // for and not expected at once.
    ASSERT_TRUE(WaitUntil([&] { return window.SaveStateTimer().isActive(); }, 10000));
    EXPECT_EQ(window.SaveStateTimer().interval(), 250);
    // Nothing may be written while the timer runs; that is what turns five moves into one write.
    EXPECT_FALSE(QSettings(QStringLiteral("corvale"), QStringLiteral("VorlequinGUI"))
                     .contains(QStringLiteral("geometry_admin_v2")));
    ASSERT_TRUE(WaitUntil([&] { return !window.SaveStateTimer().isActive(); }, 10000));
    EXPECT_TRUE(QSettings(QStringLiteral("corvale"), QStringLiteral("VorlequinGUI"))
                    .contains(QStringLiteral("geometry_admin_v2")));
}

TEST_F(VorlequinTest, CloseInAMeetingAsksTheTableToEnd)
{
    RecordingPackages* packages = RecordingPackages::Install();
    ASSERT_TRUE(packages->Load(QStringLiteral("Board")));
    Vorlequin& window = MakeWindow();
    window.show();
    // Set directly, so the close path for a meeting runs without starting one. The package loaded
    // above supplies the bridge that records the request.
    window.m_inMeeting = true;
    // close() returns false when the window refuses the close event. The window stays open and the
    // table gets one request to quit instead.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(packages->Current()->m_bridge.m_calls, QStringList{QStringLiteral("quit:1")});
    // Comes last, because the recorded calls are read through the instance it destroys.
    I_TPackageManager::Destroy();
}

TEST_F(VorlequinTest, AdjustCenterPanelPlacesTheButtons)
{
    Vorlequin& window = MakeWindow();
    window.AdjustCenterPanel(1024, 640);
    EXPECT_EQ(window.Form()->frameForStack->size(), QSize(1024, 640));
    // 640 / 2 = 320: the button's top edge, not its middle, lies at half the height, against the
    // left border.
    EXPECT_EQ(window.Form()->m_cordAdmin->pos(), QPoint(0, 320));
    // The button's own width is taken off, so its right edge stays 10 pixels from the border: at a
    // width of 40, x would be 1024 - 40 - 10 = 974.
    EXPECT_EQ(window.Form()->m_parameter->pos(), QPoint(1024 - window.Form()->m_parameter->width() - 10, 10));
}

} // namespace
