// The window as the shipped theme draws it: every surface a person reads
// has readable text, the panels carry their pictures, and the settings
// panel closes by its back button and by Escape.
#include "ShippedLanguages.h"
#include "VorlequinFixture.h"

#include "file/C_TRccManager.h"
#include "gui/C_TCreateAccountPanel.h"
#include "gui/C_TDevTools.h"
#include "gui/C_TLoginPanel.h"
#include "gui/C_TRightPanel.h"
#include "gui/C_TSavePanel.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/C_TUsersList.h"
#include "gui/C_TVideoConfDialog.h"
#include "gui/C_TWebcamContainer.h"
#include "manager/C_TPathManager.h"
#include "support/TextContrast.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace {

const QString kShipped = QStringLiteral(CORVALE_SHIPPED);
constexpr double kReadable = 4.5;

// The window with the theme the client ships, indexed as the client does.
class ShippedLook : public VorlequinTest
{
protected:
    void SetUp() override
    {
        VorlequinTest::SetUp();
        ASSERT_TRUE(C_TRccManager::Register(m_themeFile));
        m_shippedTheme = std::make_unique<C_TCustoResMgr>();
        ASSERT_TRUE(m_shippedTheme->Initialize());
        m_core->m_custoManager = m_shippedTheme.get();
    }
    void TearDown() override
    {
        VorlequinTest::TearDown();
        C_TRccManager::Unregister(m_themeFile);
    }

    // The window laid out at a desktop size, its events handled.
    Vorlequin& ShownWindow()
    {
        Vorlequin& window = MakeWindow();
        window.resize(1280, 800);
        window.show();
        QCoreApplication::processEvents();
        return window;
    }

    const QString m_themeFile = kShipped + QStringLiteral("/Themes/Default_THEME.dat");
    std::unique_ptr<C_TCustoResMgr> m_shippedTheme;
};

// A widget's picture once it has taken its style and size.
QImage PictureOf(QWidget& widget)
{
    widget.ensurePolished();
    QCoreApplication::processEvents();
    return widget.grab().toImage();
}

TEST_F(ShippedLook, EverySurfaceAPersonReadsHasTextOfAtLeastFourAndAHalfToOne)
{
    Vorlequin& window = ShownWindow();

    // A webcam tile of the side panel, its name in its header.
    QWidget* webcams = window.GetRightPanel()->ui.tabWebcams;
    C_TWebcamContainer tile(&window, webcams);
    tile.SetName(QStringLiteral("Bob Martin"));
    tile.SetNameVisible(true);
    tile.setGeometry(0, 0, 320, 240);
    tile.show();

    auto* saved = window.GetSavePanel()->ui.treeHistoric;
    saved->clear();
    for (const char* name : {"Weekly review", "Budget 2027", "Kick-off"})
        saved->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromLatin1(name)}));
    QPlainTextEdit* addresses = window.GetSettingsPanel()->ui.m_filterEdit;
    addresses->setPlainText(QStringLiteral("*@corvale.local\nann@example.org"));

    // The participants taken out into the media window.
    C_TUsersList* users = window.GetRightPanel()->GetUsersList();
    QTreeWidget* participants = users->Form().treeWidget;
    for (const char* name : {"Ann Martin", "Bob Durand"})
        participants->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromLatin1(name)}));
    window.dedockingParticipants();

    C_TDevTools devTools;
    devTools.SetMainWindow(&window);
    devTools.TSetDebug(QStringLiteral("room"), QStringLiteral("members"), QStringLiteral("3"));

    const struct
    {
        const char* surface;
        std::function<QImage()> picture;
    } surfaces[] = {
        {"tray menu", [&] { return PictureOf(*window.TrayMenu()); }},
        {"webcam tile name",
         [&] {
             QLabel* name = tile.NameLabel();
             return PictureOf(*webcams).copy(QRect(name->mapTo(webcams, QPoint(0, 0)), name->size()));
         }},
        {"saved meetings", [&] { return PictureOf(*saved); }},
        {"participants in the media window", [&] { return PictureOf(*participants); }},
        {"room address filter", [&] { return PictureOf(*addresses); }},
        {"developer window", [&] { return PictureOf(devTools); }},
    };
    for (const auto& surface : surfaces) {
        const QImage picture = surface.picture();
        ASSERT_FALSE(picture.isNull()) << surface.surface;
        EXPECT_GE(TextContrast(picture), kReadable) << surface.surface;
    }
    window.redockingParticipants();
    // Not the light grey box of an unstyled window: the developer window
    // lies on the theme's dark colours like the rest.
    const QImage tools = PictureOf(devTools);
    EXPECT_LT(qGray(tools.pixel(tools.width() / 2, tools.height() - 5)), 96);
}

// The account form of an English window hints in English, each hint whole
// within its field (the French one of the password was cut off).
TEST_F(ShippedLook, TheAccountFormHintsInEnglishWithinItsFields)
{
    ASSERT_NO_FATAL_FAILURE(InstallShippedLanguages());
    Vorlequin& window = ShownWindow();
    window.languageChange(Vorlequin::LANGUAGE_EN);
    C_TCreateAccountPanel* account = window.GetCreateAccountPanel();
    account->SetVisible(true);
    QCoreApplication::processEvents();
    const struct
    {
        QLineEdit* field;
        const char* hint;
    } fields[] = {
        {account->ui.m_email, "Email (required)"},
        {account->ui.m_pseudo, "Nickname (required)"},
        {account->ui.m_mdp, "Password (required, 6 characters minimum)"},
        {account->ui.m_confirm, "Confirm password (required)"},
    };
    for (const auto& f : fields) {
        EXPECT_EQ(f.field->placeholderText(), QLatin1String(f.hint));
        QStyleOptionFrame option;
        option.initFrom(f.field);
        option.rect = f.field->rect();
        option.lineWidth = f.field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, f.field);
        const QRect text = f.field->style()->subElementRect(QStyle::SE_LineEditContents, &option, f.field);
        EXPECT_LE(f.field->fontMetrics().horizontalAdvance(f.field->placeholderText()), text.width()) << f.hint;
    }
}

TEST_F(ShippedLook, TheSidePanelMarksItsSelectedTab)
{
    Vorlequin& window = ShownWindow();
    QTabBar* tabs = window.GetRightPanel()->ui.tabWidget->tabBar();
    ASSERT_GE(tabs->count(), 2);
    tabs->show();
    tabs->setCurrentIndex(0);
    const QImage bar = PictureOf(*tabs);
    const QImage selected = bar.copy(tabs->tabRect(0));
    const QImage other = bar.copy(tabs->tabRect(1));
    EXPECT_GE(TextContrast(selected), kReadable);
    // A short title in small letters has few pixels of its full colour.
    constexpr int kGlyphCorePixels = 4;
    EXPECT_GE(TextContrast(other, kGlyphCorePixels), kReadable);
    // The accent marks the selected tab alone.
    const QColor accent(QStringLiteral("#2a9d8f"));
    const auto accentPixels = [&](const QImage& picture) {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                count += picture.pixelColor(x, y) == accent ? 1 : 0;
        return count;
    };
    EXPECT_GE(accentPixels(selected), selected.width());
    EXPECT_EQ(accentPixels(other), 0);
}

TEST_F(ShippedLook, ThePanelsShowTheirFieldPicturesAndTheBackButton)
{
    // The device lists as the start fills them, led by the default device
    // whatever devices this machine has (none without a sound server).
    m_core->SetConf(C_TMain::TCONF_DEFAULT_DEVICE, 1, false);
    Vorlequin& window = ShownWindow();
    window.InitSoundDevices();
    const Ui::SettingsPanel& settings = window.GetSettingsPanel()->ui;
    for (QLineEdit* field : {settings.m_emailInfo, settings.m_pseudoInfo, settings.m_firstname, settings.m_lastname,
                             settings.m_phone, settings.m_company}) {
        bool pictured = false;
        for (const QAction* action : field->actions())
            pictured = pictured || !action->icon().isNull();
        EXPECT_TRUE(pictured) << field->objectName().toStdString();
    }
    for (QComboBox* chooser : {settings.ListInputAudio, settings.ListOutputAudio, settings.StartMic,
                               settings.StartWebcam, settings.m_chooseLanguageOption}) {
        ASSERT_GT(chooser->count(), 0) << chooser->objectName().toStdString();
        for (int entry = 0; entry < chooser->count(); ++entry)
            EXPECT_FALSE(chooser->itemIcon(entry).isNull()) << chooser->objectName().toStdString() << " " << entry;
    }
    // Entries that come later get it too (the devices of the next poll).
    settings.ListInputAudio->addItem(QStringLiteral("USB microphone"));
    EXPECT_FALSE(settings.ListInputAudio->itemIcon(settings.ListInputAudio->count() - 1).isNull());
    EXPECT_FALSE(settings.m_toolButtonBack->icon().isNull());
    EXPECT_FALSE(window.GetLoginPanel()->ui.m_chooseLanguage->m_icon->pixmap(Qt::ReturnByValue).isNull());
    // Every tab of the list has its picture.
    for (int row = 0; row < settings.listSettings->count(); ++row)
        EXPECT_FALSE(settings.listSettings->item(row)->icon().isNull()) << row;

    // The camera choice of the settings and of the core's pop-up.
    window.InitVideoDevices();
    ASSERT_NE(window.VideoConf(), nullptr);
    EXPECT_FALSE(window.VideoConf()->SourcePicture().isNull());
    window.popupVideoConf(11);
    ASSERT_NE(window.PopupVideoConf(), nullptr);
    EXPECT_FALSE(window.PopupVideoConf()->SourcePicture().isNull());
}

TEST_F(ShippedLook, TheBackButtonAndEscapeCloseTheSettingsPanel)
{
    Vorlequin& window = ShownWindow();
    QApplication::setActiveWindow(&window);
    C_TSettingsPanel* settings = window.GetSettingsPanel();

    const struct
    {
        const char* way;
        std::function<void()> close;
    } ways[] = {
        {"back button", [&] { settings->ui.m_toolButtonBack->click(); }},
        {"Escape on the window", [&] { QTest::keyClick(&window, Qt::Key_Escape); }},
        {"Escape in a field of the panel",
         [&] {
             settings->SetActiveTab(C_TSettingsPanel::TAB_ACCOUNT);
             settings->ui.m_pseudoInfo->setFocus();
             QTest::keyClick(settings->ui.m_pseudoInfo, Qt::Key_Escape);
         }},
    };
    for (const auto& way : ways) {
        window.OpenSettings();
        ASSERT_TRUE(settings->isVisible()) << way.way;
        way.close();
        EXPECT_FALSE(settings->isVisible()) << way.way;
    }
    // Once closed, Escape is the board's again: nothing else closes.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(settings->isVisible());
}

} // namespace
