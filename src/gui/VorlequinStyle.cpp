// Vorlequin: the theme's style sheet and fonts, its pictures, and the languages.
#include "global/ScriptEventTypes.h"
#include "gui/C_TBackgroundFrame.h"
#include "gui/C_TCaptureControl.h"
#include "gui/C_TChatPanel.h"
#include "gui/C_TContactPanel.h"
#include "gui/C_TCreateAccountPanel.h"
#include "gui/C_TDedockedPanel.h"
#include "gui/C_TDevTools.h"
#include "gui/C_TEditPanel.h"
#include "gui/C_TEditText.h"
#include "gui/C_TJoinPanel.h"
#include "gui/C_TLoginPanel.h"
#include "gui/C_TNotificatorWidget.h"
#include "gui/C_TRatingPanel.h"
#include "gui/C_TRecord_On.h"
#include "gui/C_TRightPanel.h"
#include "gui/C_TSaveInMeetingDialog.h"
#include "gui/C_TSaveMeetingDialog.h"
#include "gui/C_TSavePanel.h"
#include "gui/C_TScreenShotDialog.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/C_TStyleTemplate.h"
#include "gui/C_TTableNotificator.h"
#include "gui/C_TVideoConfDialog.h"
#include "gui/C_TVisioFrame.h"
#include "gui/ThemePicture.h"
#include "gui/Vorlequin.h"
#include "manager/C_TCustoResMgr.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoom.h"
#include "network/C_TKessaCache.h"
#include "ui_Vorlequin.h"
#include "zek/C_ZEKUser.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLocale>
#include <QMenu>
#include <QStyledItemDelegate>

namespace {

// The files of one language: its code, its framework file (empty when the
// framework has none) and the application's.
struct S_TLanguage
{
    // Goes into the names of the translation files, as in qt_fr.qm and full_translation_fr.qm, and
    // is the value stored under "Language".
    const char* code;
    QLocale::Language locale;
    bool hasFrameworkFile;
};

// The position in this table is the language index used by languageChange and by both language
// selectors. A new language needs its row at the matching place and LANGUAGES_COUNT must not
// exceed the number of rows.
const S_TLanguage kLanguages[] = {
    {"fr", QLocale::French, true},
    {"en", QLocale::English, false},
};

// Names are appended to the result without a separator, so the path has to end with a slash. It is
// empty when the core or its customisation manager is missing, and the paths built on it are then
// relative to the working directory.
QString ThemeFolder()
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr && core->m_custoManager != nullptr ? core->m_custoManager->GetThemePath() : QString();
}

// "Languages/" is appended directly, so this path too has to end with a slash. It is empty without
// a path manager.
QString UserFolder()
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    return paths != nullptr ? paths->GetUserPath() : QString();
}

// Text logged while there is no core is dropped.
void LogUI(const QString& text)
{
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(text);
}

} // namespace

// ---------------------------------------------------------------------------
// Style sheet and fonts

void Vorlequin::InstallStyle()
{
    auto* delegate = new QStyledItemDelegate(this);
    for (QComboBox* selector : {m_loginPanel->ui.m_chooseLanguage->m_widget, m_settingsPanel->ui.ListOutputAudio,
                                m_settingsPanel->ui.ListInputAudio, m_settingsPanel->ui.StartMic,
                                m_settingsPanel->ui.StartWebcam, m_settingsPanel->ui.comboTheme,
                                m_settingsPanel->ui.m_chooseLanguageOption, m_settingsPanel->ui.m_custoPackage})
        selector->setItemDelegate(delegate);

    const QString theme = ThemeFolder();
    const QDir fonts(theme + QStringLiteral("Fonts/"));
    // Hidden files are listed as well, so a font that merely carries the hidden attribute is still
    // loaded. Names that start with a dot are then skipped.
    for (const QString& name : fonts.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted)) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        const QString path = fonts.filePath(name);
        const int id = QFontDatabase::addApplicationFont(path);
        // Logged before the test, so that a refused file, with id -1, shows up too. One bad font
        // does not stop the others from loading.
        LogUI(QStringLiteral("QFontDatabase::addApplicationFont(%1) = %2").arg(path).arg(id));
        if (id == -1)
            continue;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            LogUI(QStringLiteral("font not loaded."));
            continue;
        }
        LogUI(QStringLiteral("font family : ") + families.first());
        // This font serves the log line alone; addApplicationFont has already made the family
        // available to the style sheet.
        const QFont font = QFontDatabase().font(families.first(), QStringLiteral("Normal"), 12);
        LogUI(
            QStringLiteral("%1, %2, letter spacing : %3 # %4")
                .arg(font.family(), font.styleName(), QString::number(font.letterSpacing(), 'g', 6), font.toString()));
    }

    QFile file(theme + QStringLiteral("Style/gui.css"));
    // Without a readable gui.css the method ends here: the fonts stay registered, but the sheet,
    // palette, chat colours and the core's definitions remain as they were.
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The palette, the chat colours and SetCssDefinitions below all read m_styleVariables, which
    // is handed to Build here. This call has to stay ahead of them.
    const QString sheet = C_TStyleTemplate::Build(file.readAll(), theme, m_styleVariables);

    setStyleSheet(sheet);
    m_loginPanel->setStyleSheet(sheet);
    if (m_dedockedWindow != nullptr)
        m_dedockedWindow->setStyleSheet(sheet);
    // The casts give both notifiers a common type, which the list needs; either may be null.
    for (QWidget* notifier :
         {static_cast<QWidget*>(m_roomNotificator.get()), static_cast<QWidget*>(m_privateNotificator.get())})
        if (notifier != nullptr)
            notifier->setStyleSheet(sheet);

    QPalette palette = QApplication::palette();
    const QColor link(m_styleVariables.value(QStringLiteral("@LINK_COLOR@")));
    // All three groups are set, so that links keep their colour when the window is inactive or
    // disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, QPalette::Link, QBrush(link, Qt::SolidPattern));
    QApplication::setPalette(palette);

    // Has to follow setPalette, since it reads the link colour back from the application's
    // palette.
    FillProxyLinkColour();

    // The chat's bubbles and event lines take the theme's colours from their
    // next entry on.
    const auto variable = [this](const char* name) { return m_styleVariables.value(QLatin1String(name)); };
    // One key stands for the whole group. A theme without it keeps the current chat colours; a
    // theme that has it should define the other six too, because a missing one is passed on as an
    // empty string.
    if (m_styleVariables.contains(QStringLiteral("@CHAT_COLOR_ME_FG@")))
        C_TChatPanel::setStyleColors(variable("@CHAT_COLOR_ME_FG@"), variable("@CHAT_COLOR_OTHER_FG@"),
                                     variable("@CHAT_COLOR_ME_BG@"), variable("@CHAT_COLOR_OTHER_BG@"),
                                     variable("@CHAT_COLOR_NOTIFICATION@"), variable("@CHAT_COLOR_NOTIFICATION_BG@"),
                                     variable("@CHAT_COLOR_NOTIF_HIGHLIGHTED@"));
    // The same rule for the two notifiers, with their own key: they take two of the chat's colours
    // and add their text colour.
    if (m_styleVariables.contains(QStringLiteral("@CHAT_COLOR_NOTIFIER_TXT@"))) {
        C_TNotificatorWidget::setStyleColors(variable("@CHAT_COLOR_NOTIFIER_TXT@"),
                                             variable("@CHAT_COLOR_NOTIFICATION@"),
                                             variable("@CHAT_COLOR_NOTIF_HIGHLIGHTED@"));
        C_TTableNotificator::setStyleColors(variable("@CHAT_COLOR_NOTIFIER_TXT@"),
                                            variable("@CHAT_COLOR_NOTIFICATION@"),
                                            variable("@CHAT_COLOR_NOTIF_HIGHLIGHTED@"));
    }

    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::PreferAntialias);
    QApplication::setFont(font);

    if (C_TMain* core = C_TMain::getInstance())
        core->SetCssDefinitions(m_styleVariables);
    // After the core holds the variables: the developer window reads them.
    ApplyStyleToCompanions(sheet);
}

void Vorlequin::ApplyStyleToCompanions(const QString& sheet)
{
    // Windows without a parent take no style from the main window by themselves.
    if (m_trayMenu != nullptr)
        m_trayMenu->setStyleSheet(sheet);
    const C_TMain* core = C_TMain::getInstance();
    // dynamic_cast gives null for a null pointer and for an object of another class, so this
    // single test covers a missing core, a missing developer window and one that is not a
    // C_TDevTools.
    if (auto* devTools = dynamic_cast<C_TDevTools*>(core != nullptr ? core->m_devTools : nullptr))
        devTools->ApplyWindowStyle(sheet);
}

void Vorlequin::RetranslateDialogs()
{
    // Each of these dialogs may be null, so each is tested on its own. PopupVideoConf can supply a
    // second dialog of the same class as m_videoConfDialog, and both need the new texts.
    if (m_videoConfDialog != nullptr)
        m_videoConfDialog->retranslateUi();
    if (C_TVideoConfDialog* popup = PopupVideoConf())
        popup->retranslateUi();
    if (m_screenShotDialog != nullptr)
        m_screenShotDialog->retranslateUi();
    if (m_saveMeetingDialog != nullptr)
        m_saveMeetingDialog->retranslateUi();
    if (m_saveInMeetingDialog != nullptr)
        m_saveInMeetingDialog->retranslateUi();
}

void Vorlequin::FillProxyLinkColour()
{
    // The label's text carries a %1 where the colour goes, filled with a name such as #42b135.
    // Once it is replaced the marker is gone and a further call changes nothing, until
    // ui->retranslateUi puts the marked text back.
    QString text = ui->m_proxyLink_2->text();
    const QString colour = QApplication::palette().color(QPalette::Link).name();
    text.replace(QStringLiteral("%1"), colour);
    ui->m_proxyLink_2->setText(text);
}

void Vorlequin::RefreshStyle()
{
    // Drops the fonts of the former theme first; InstallStyle then registers those of the current
    // one. In the reverse order the new fonts would be removed as well.
    QFontDatabase::removeAllApplicationFonts();
    InstallStyle();
    DefineIcons();
    // styleSheet() is the sheet InstallStyle has just set on this window, so this has to come
    // after it. InstallStyle itself does not reach the about dialog.
    if (m_aboutDialog != nullptr)
        m_aboutDialog->setStyleSheet(styleSheet());
    for (C_TBackgroundFrame* frame : {ui->frameOffline, ui->m_frameLoading, ui->m_frameLoading2})
        frame->RefreshStyle();
    m_rightPanel->RefreshStyle();
    m_visioFrame->RefreshStyle();
}

// ---------------------------------------------------------------------------
// Pictures

void Vorlequin::DefineIcons()
{
    // Reads every picture again from the theme, so that RefreshStyle can call it after a theme
    // change. Whatever is added here must bear being run more than once.
    const QIcon windowIcon(ThemeFile(QStringLiteral("icon.png")));
    setWindowIcon(windowIcon);
    QApplication::setWindowIcon(windowIcon);

    ui->m_parameter->setIcon(QIcon(ThemeFile(QStringLiteral("options.png"))));
    ui->m_cordAdmin->hide();
    ui->m_cordroomChat->hide();

    m_ratingPanel->ui.m_close->setIcon(QIcon(ThemeFile(QStringLiteral("close_qt_ui.png"))));
    m_ratingPanel->ui.m_icon->setPixmap(ThemePicture(QStringLiteral("ico_advice.png")));
    m_rightPanel->ui.user_icon->setPixmap(ThemePicture(QStringLiteral("contact.png")));
    m_rightPanel->ui.user_icon_2->setPixmap(ThemePicture(QStringLiteral("contact.png")));
    m_rightPanel->ui.table_icon->setPixmap(ThemePicture(QStringLiteral("ico-table.png")));
    QIcon leave;
    const QPixmap sitUp = ThemePicture(QStringLiteral("sit-up.png"));
    // The three usable states share one picture and the disabled state has its own. Without that
    // one Qt would derive a greyed picture by itself.
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected})
        leave.addPixmap(sitUp, mode);
    leave.addPixmap(ThemePicture(QStringLiteral("sit-up_d.png")), QIcon::Disabled);
    m_rightPanel->ui.m_leaveTable->setIcon(leave);

    ui->m_load_icon->setPixmap(ThemePicture(QStringLiteral("loading.png")));
    ui->m_update_icon->setPixmap(ThemePicture(QStringLiteral("updating.png")));
    ui->m_update_icon->hide();

    // These members are handed to the contact panel below, so they must be set first. The order
    // there is different: unknown comes first, then online, offline and busy.
    m_iconOffline = QIcon(ThemeFile(QStringLiteral("offline.png")));
    m_iconOnline = QIcon(ThemeFile(QStringLiteral("online.png")));
    m_iconBusy = QIcon(ThemeFile(QStringLiteral("busy.png")));
    m_iconUnknown = QIcon(ThemeFile(QStringLiteral("unknown.png")));
    m_iconRoom = QIcon(ThemeFile(QStringLiteral("ico_room.png")));
    m_iconTable = QIcon(ThemeFile(QStringLiteral("ico-table.png")));
    m_iconPrivateChat = QIcon(ThemeFile(QStringLiteral("ico_chat_private.png")));
    m_contactPanel->setupIcons(ThemePicture(QStringLiteral("contact.png")), m_iconUnknown, m_iconOnline, m_iconOffline,
                               m_iconBusy, m_iconRoom, m_iconTable, m_iconPrivateChat);

    m_currentPage = -1;
    SetupPanelIcons();
    m_settingsPanel->ui.m_iconSettings->setPixmap(ThemePicture(QStringLiteral("options.png")));

    // Nine 32 x 32 cells, three columns from x = 48, numbered down each column.
    const QPixmap cells = ThemePicture(QStringLiteral("hand-ressources.png"));
    for (int slot = 0; slot < SlotCount; ++slot) {
        // Slot 5 is cell 5: column 5 / 3 = 1 and row 5 % 3 = 2, so it is cut at x = 80, y = 64.
        // Numbers from 9 on wrap round, so slot 9 would share the cell of slot 0. If the picture
        // is missing, every slot gets a null pixmap.
        const int cell = slot % 9;
        m_slotColours[slot] = cells.isNull() ? QPixmap() : cells.copy(48 + (cell / 3) * 32, (cell % 3) * 32, 32, 32);
    }
}

void Vorlequin::SetupPanelIcons()
{
    // The pictures are matched by position, so their order here has to follow the parameters of
    // each setupIcons.
    m_loginPanel->setupIcons(ThemePicture(QStringLiteral("ico_country.png")),
                             ThemePicture(QStringLiteral("ico_mail.png")),
                             ThemePicture(QStringLiteral("ico_connect.png")));
    // The sixth picture has no field.
    m_settingsPanel->setupIcons(
        ThemePicture(QStringLiteral("ico_mic.png")), ThemePicture(QStringLiteral("ico_sound.png")),
        ThemePicture(QStringLiteral("ico_country.png")), ThemePicture(QStringLiteral("ico_mail.png")),
        ThemePicture(QStringLiteral("ico_account.png")), QPixmap(), ThemePicture(QStringLiteral("ico_phone.png")),
        ThemePicture(QStringLiteral("ico_company.png")));
    // The dialog may not exist yet, in which case its picture is skipped.
    if (m_videoConfDialog != nullptr)
        m_videoConfDialog->setupIcons(ThemePicture(QStringLiteral("ico_webcam.png")));
}

// An optional keeps "nobody there" apart from any user number, 0 included. It is empty without a
// core, without a room, or when the slot is free.
std::optional<unsigned long long> Vorlequin::SlotUser(int slot) const
{
    const C_TMain* core = C_TMain::getInstance();
    const C_ZEKUser* user = core != nullptr && core->m_room != nullptr ? core->m_room->GetUserBySlot(slot) : nullptr;
    if (user == nullptr)
        return std::nullopt;
    return user->GetUserId();
}

QPixmap Vorlequin::GetColorIcon(int slot)
{
    // A slot out of range is treated as slot 0, which keeps the reads of the three slot arrays
    // below within their bounds.
    if (slot < 0 || slot >= SlotCount)
        slot = 0;
    const std::optional<unsigned long long> user = SlotUser(slot);
    const C_TKessaCache* cache = C_TKessaCache::getInstance();
    // The plain colour is the answer for a free slot, for a missing cache and, just below, for a
    // user without an avatar hash.
    if (!user || cache == nullptr)
        return m_slotColours[slot];
    const QString hash = cache->GetUserAvatarHash(*user);
    if (hash.isEmpty())
        return m_slotColours[slot];
    const QString file = cache->GetUserAvatarFile(*user);
    // The key joins hash and file name, so another user in the slot or a new avatar gives another
    // key and the picture is loaded again. While the key stays the same the kept pixmap is
    // returned without touching the disk.
    const QString key = hash + file;
    if (key != m_slotAvatarKeys[slot]) {
        // Stored before the load is known to succeed: a picture that is too large or unreadable
        // leaves a null pixmap, which is returned until the key changes.
        m_slotAvatarKeys[slot] = key;
        // The cache answers the picture's whole path; a bare name lies in the cache folder.
        const C_TPathManager* paths = C_TPathManager::getInstance();
        const QString path = QFileInfo(file).isAbsolute() ? file
                             : paths != nullptr           ? paths->GetCachePath() + file
                                                          : QString();
        // An avatar is a small picture: anything larger is not read at all.
        const QFileInfo avatar(path);
        // A file of exactly kMaxAvatarBytes is still accepted. A missing file has size 0 and
        // passes the test, but QPixmap then comes out null.
        m_slotAvatars[slot] = !path.isEmpty() && avatar.size() <= kMaxAvatarBytes ? QPixmap(path) : QPixmap();
    }
    return m_slotAvatars[slot];
}

void Vorlequin::UpdateAppIcon()
{
    setWindowIcon(windowIcon());
    QApplication::setWindowIcon(windowIcon());
}

// ---------------------------------------------------------------------------
// Languages

void Vorlequin::languageEnglish()
{
    // Works as a toggle, whatever its name: the button's "language" property holds the index to
    // switch to, and languageChange sets it to the other language each time.
    languageChange(m_loginPanel->ui.toEnglish->property("language").toInt());
}

void Vorlequin::languageChange(int index)
{
    // A selector without a selection reports -1. Such an index, or one past the last language,
    // leaves everything as it is.
    if (index < 0 || index >= LANGUAGES_COUNT)
        return;
    m_languageIndex = index;

    const bool english = index == LANGUAGE_EN;
    // The button offers the other language. After a change to English it holds 0, the row of
    // French, and shows toFrench.png; otherwise it holds 1 and shows toEnglish.png.
    m_loginPanel->ui.toEnglish->setProperty("language", english ? 0 : 1);
    const QIcon toggle(ThemeFile(english ? QStringLiteral("toFrench.png") : QStringLiteral("toEnglish.png")));
    m_loginPanel->ui.toEnglish->setIcon(toggle);
    m_createAccountPanel->ui.toEnglish->setIcon(toggle);

    QComboBox* selectors[] = {m_loginPanel->ui.m_chooseLanguage->m_widget, m_settingsPanel->ui.m_chooseLanguageOption};
    // Keeps the selectors silent while they are retranslated and set further down, so that their
    // handlers do not start another language change. A return added before the last loop would
    // leave both of them mute.
    for (QComboBox* selector : selectors)
        selector->blockSignals(true);

    // Both go before either is loaded again. English has no framework file, so without this step
    // the French framework texts would stay in force. Removing a translator that is not installed
    // does no harm.
    QCoreApplication::removeTranslator(&m_qtTranslator);
    QCoreApplication::removeTranslator(&m_fullTranslator);
    const S_TLanguage& language = kLanguages[index];
    const QString code = QString::fromLatin1(language.code);
    QLocale::setDefault(QLocale(language.locale, QLocale::AnyCountry));
    const QString folder = UserFolder() + QStringLiteral("Languages/");
    if (language.hasFrameworkFile) {
        m_qtTranslator.load(folder + QStringLiteral("qt_") + code + QStringLiteral(".qm"));
        QCoreApplication::installTranslator(&m_qtTranslator);
    }
    // Installed last, and Qt asks the latest translator first, so the application's texts win over
    // the framework's. If the file cannot be loaded, lookups find nothing in it and the source
    // texts are shown.
    m_fullTranslator.load(folder + QStringLiteral("full_translation_") + code + QStringLiteral(".qm"));
    QCoreApplication::installTranslator(&m_fullTranslator);
    if (C_TMain* core = C_TMain::getInstance())
        core->SetConf(QStringLiteral("Language"), code, true);

    PostScriptEvent(S_TEventTypes::LanguageChanged);

    // The retranslation calls from here on look their texts up through the installed translators,
    // so they have to come after the installation. The members that can be null are tested.
    ui->retranslateUi(this);
    m_loginPanel->retranslateUi();
    m_createAccountPanel->retranslateUi();
    m_settingsPanel->retranslateUi();
    m_contactPanel->retranslateUi();
    m_joinPanel->retranslateUi();
    m_editPanel->retranslateUi();
    if (m_keyboardEditor != nullptr)
        m_keyboardEditor->retranslateUi();
    if (m_captureControl != nullptr)
        m_captureControl->retranslate();
    m_recordOn->retranslate();
    m_savePanel->retranslateUi();
    m_ratingPanel->retranslateUi();
    m_rightPanel->retranslate();
    m_visioFrame->retranslate();
    RetranslateDedock();
    RetranslateDialogs();

    RetranslateMenus();
    // Set after the panel's own retranslation, because the text has to be translated again and the
    // number of days put back in place of %1.
    m_contactPanel->ui.m_infoLabel->setText(
        tr("<span style=\"color:rgb(242,7,7);\">Plus que %1 jours pour valider votre compte.</span><p><a "
           "href=\"#\"><span style=\"text-decoration: underline; color:rgb(66,177,53);\">Me renvoyer un mail de "
           "confirmation.</span></a></p>")
            .arg(m_daysToValidate));
    // The retranslation above has brought back the label's text with its colour marker, which is
    // filled in again here.
    FillProxyLinkColour();
    for (QComboBox* selector : selectors) {
        // Both selectors end on the same language, whichever one the change came from. The index
        // is set before the signals are let through again.
        selector->setCurrentIndex(index);
        selector->blockSignals(false);
    }
    SetTitle();
}
