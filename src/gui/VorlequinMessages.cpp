// Vorlequin: core messages, the first half (what a message's text says, kept
// in members) and the table of second halves.
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "global/CoreMessageIds.h"
#include "global/ScriptEventTypes.h"
#include "gui/C_TContactPanel.h"
#include "gui/C_TDedockedPanel.h"
#include "gui/C_TEditText.h"
#include "gui/C_TJoinPanel.h"
#include "gui/C_TMessageBox.h"
#include "gui/C_TRightPanel.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/C_TTimedMessageBox.h"
#include "gui/C_TUIAction.h"
#include "gui/C_TVideoConfDialog.h"
#include "gui/C_TVisioFrame.h"
#include "gui/C_TWebcamPanel.h"
#include "gui/TTranslator.h"
#include "gui/ThemePicture.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"
#include "ui_Vorlequin.h"
#include "utils/LogMacros.h"
#include "video/C_TVideoManager.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

#include <iterator>

namespace {

// The core's information box while it is open (message 59): a table
// script's question waits until it is answered rather than covering it.
// The one window's, on the GUI thread.
QPointer<C_TTimedMessageBox> g_coreInformationBox;

// Splitting keeps empty fields, so "a#|:|~#|:|~b" gives three fields and the later positions hold.
// A field that itself contained this sequence would shift all the fields after it.
const QString kFieldSeparator = QStringLiteral("#|:|~");

// The fields of the start-up message (1).
enum e_TStartField
{
    // The values are positions in the split text, so they must follow the order in which the
    // sender writes the fields. Inserting one in the middle moves all the later ones.
    START_LOGIN = 0,
    START_NICKNAME = 1,
    START_PHONE = 2,
    START_PASSWORD = 3,
    START_JOIN_CODE = 4,
    START_REMEMBER = 5,
    START_MICRO_VOLUME = 6,
    START_SOUND_VOLUME = 7,
    START_MICRO_DEVICE = 8,
    START_SOUND_DEVICE = 9,
    START_LANGUAGE = 10,
    START_SEND_CRASH = 11,
    START_PROXY_ENABLED = 12,
    START_PROXY_TYPE = 13,
    START_PROXY_HOST = 14,
    START_PROXY_PORT = 15,
    START_PROXY_USER = 16,
    START_PROXY_PASSWORD = 17,
    START_SOUND_START = 18,
    START_SOUND_INVITE = 19,
    START_SOUND_MESSAGE = 20,
    START_SOUND_ENTER = 21,
    START_MAXIMISED = 22,
    START_SERVER_PORT = 23,
    // Not a field but the number of them. _ReceiveCoreMessage checks the list against it before
    // StoreStartFields reads any position, so it has to stay one above the last index.
    START_FIELD_COUNT = 24,
};

// The language codes in the order of their indexes.
const char* const kLanguageCodes[] = {"fr", "en", "bg", "de", "es", "it", "pt", "pl", "ru", "ro",
                                      "cs", "hu", "no", "fi", "sv", "el", "tr", "nl", "da"};

// Text that is not a number gives 0, as does an empty field. Flags compared with "== 1" and those
// compared with "!= 0" are therefore both off for it, but they differ on a value such as 2.
int ToInt(const QString& field)
{
    return field.toInt();
}

// Replaces a volume outside low..100 by 50 instead of clamping it: "150" gives 50, not 100. The
// low bound decides what 0 means: with low 1 a "0" becomes 50, with low 0 it stays 0. Unreadable
// text counts as 0 and follows the same path.
int Volume(const QString& field, int low)
{
    const int volume = field.toInt();
    return volume < low || volume > 100 ? 50 : volume;
}

// The text is the lookup key, so it must match the entry of the "VorlequinClass" context exactly;
// without a translation Qt returns the key itself. The substitution runs before the callers add
// their arguments with arg(), so file names and links put in later do not pass through it.
QString Translated(const char* text)
{
    return TTranslator::Substitute(QCoreApplication::translate("VorlequinClass", text));
}

} // namespace

// Reads by position with at(), which needs the index to exist: the caller must have checked for
// START_FIELD_COUNT fields. Fields beyond that number are ignored.
void Vorlequin::StoreStartFields(const QStringList& fields)
{
    m_loginEmail = fields.at(START_LOGIN);
    m_nickname = fields.at(START_NICKNAME);
    m_phone = fields.at(START_PHONE);
    m_password = fields.at(START_PASSWORD);
    m_startJoinCode = fields.at(START_JOIN_CODE);
    m_rememberPassword = ToInt(fields.at(START_REMEMBER)) == 1;
    // The microphone has 1 as its lowest value and the speaker 0, so a stored 0 is kept for the
    // sound but turns into 50 for the microphone.
    m_microVolume = Volume(fields.at(START_MICRO_VOLUME), 1);
    m_soundVolume = Volume(fields.at(START_SOUND_VOLUME), 0);
    m_microDevice = ToInt(fields.at(START_MICRO_DEVICE));
    m_soundDevice = ToInt(fields.at(START_SOUND_DEVICE));
    m_languageCode = fields.at(START_LANGUAGE);
    // Only the first two languages have an index; the others keep -1, and a
    // code outside the list leaves the index as it was.
    for (int i = 0; i < static_cast<int>(std::size(kLanguageCodes)); ++i) {
        // The comparison is case-sensitive. "en" matches at i = 1 and gives LANGUAGE_EN, "de"
        // matches at i = 3 and gives -1, and "EN" matches nothing.
        if (m_languageCode == QLatin1String(kLanguageCodes[i])) {
            m_languageIndex = i == 0 ? LANGUAGE_FR : i == 1 ? LANGUAGE_EN : -1;
            break;
        }
    }
    m_sendCrashReports = ToInt(fields.at(START_SEND_CRASH)) != 0;
    m_proxyEnabled = ToInt(fields.at(START_PROXY_ENABLED)) == 1;
    // Only the low byte is kept, so 256 becomes 0 and -1 becomes 255.
    m_proxyType = static_cast<unsigned char>(ToInt(fields.at(START_PROXY_TYPE)) & 0xff);
    m_proxyHost = fields.at(START_PROXY_HOST);
    m_proxyPort = ToInt(fields.at(START_PROXY_PORT));
    m_proxyUser = fields.at(START_PROXY_USER);
    m_proxyPassword = fields.at(START_PROXY_PASSWORD);
    // The array's order is not the order of the fields: the invitation goes to slot 2 and the
    // message to slot 1, though the invitation comes first in the text.
    m_soundEffectEnabled[0] = ToInt(fields.at(START_SOUND_START)) != 0;
    m_soundEffectEnabled[2] = ToInt(fields.at(START_SOUND_INVITE)) != 0;
    m_soundEffectEnabled[1] = ToInt(fields.at(START_SOUND_MESSAGE)) != 0;
    m_soundEffectEnabled[3] = ToInt(fields.at(START_SOUND_ENTER)) != 0;
    // No field of the message governs this slot, so it is switched on at each start-up message.
    m_soundEffectEnabled[4] = true;
    m_startMaximised = ToInt(fields.at(START_MAXIMISED)) != 0;
    m_serverPort = ToInt(fields.at(START_SERVER_PORT));
}

// Keeps what the text says in members, because ManageCoreActions receives only the id and the
// value and reads the rest from there. A message whose text matters to its action needs a case in
// both switches, writing and reading the same member. Where the text has too few fields, most
// cases leave the members as they were.
void Vorlequin::_ReceiveCoreMessage(int id, qint64 value, const QString& text)
{
    // Split lazily: most messages carry no fields.
    const auto fields = [&text] { return text.split(kFieldSeparator); };
    switch (id) {
    case CORE_MSG_INIT: {
        const QStringList start = fields();
        // A shorter list is dropped as a whole rather than stored in part, so the settings never
        // mix new fields with old ones.
        if (start.size() >= START_FIELD_COUNT)
            StoreStartFields(start);
        break;
    }
    case CORE_MSG_LOGIN_RESULT: {
        const QStringList account = fields();
        // The account replaces the login, nickname and phone that the start-up message stored in
        // the same members. With fewer than eight fields none of them changes.
        if (account.size() >= 8) {
            m_contactRoom = account.at(0);
            m_loginEmail = account.at(1);
            m_nickname = account.at(2);
            m_firstName = account.at(3);
            m_lastName = account.at(4);
            m_company = account.at(5);
            m_phone = account.at(6);
            m_daysToValidate = ToInt(account.at(7));
        }
        break;
    }
    case CORE_MSG_CONTACTS_LOADED: {
        // Cleared before the text is read, so the new list replaces the old one, and an empty text
        // leaves no contacts.
        m_contactList.clear();
        const QStringList list = fields();
        // Splitting gives at least one field even for an empty text, so the first one exists; if
        // it is not a number the count is 0.
        const int count = ToInt(list.at(0));
        // The count is followed by pairs, stored flat one after the other. Pair i sits at 2i+1 and
        // 2i+2, so the second pair needs at least five fields. The size test ends the loop when
        // the count promises more than the text holds, and a half pair is left out.
        for (int i = 0; i < count && list.size() > 2 * i + 2; ++i)
            m_contactList << list.at(2 * i + 1) << list.at(2 * i + 2);
        break;
    }
    // Both messages share one member: the action of the first passes it to Join, that of the
    // second to RenameMeeting, so each overwrites what the other left.
    case CORE_MSG_JOIN_CODE:
    case CORE_MSG_RENAME_MEETING: m_joinCode = text; break;
    case CORE_MSG_TABLE_ENTERED:
        m_inMeeting = true;
        // May be empty; ManageCoreActions then puts m_joinCode in its place.
        m_meetingCode = text;
        break;
    case CORE_MSG_JOIN_END: m_joinEndRefusal = text; break;
    // Kept under the message's value, so several requests can wait side by side, unlike the cases
    // that hold a single text.
    case CORE_MSG_ASK_TO_ENTER: m_pendingEntries.insert(value, text); break;
    case CORE_MSG_ASK_CONTACT_ADD:
    case CORE_MSG_AUTO_CONTACT_ADD: m_contactRequest = text; break;
    case CORE_MSG_THEME_ADDED: m_newTheme = text; break;
    case CORE_MSG_CONTACT_NICK_CHANGED:
    case CORE_MSG_CONTACT_CHANGED: {
        const QStringList contact = fields();
        if (contact.size() >= 2) {
            m_contactId = contact.at(0);
            m_contactText = contact.at(1);
        }
        break;
    }
    case CORE_MSG_USER_MENU: m_menuUserId = text; break;
    // Who sits in which seat, as the session describes it: for the trace.
    case CORE_MSG_SESSION_DESCRIPTION:
        if (C_TMain* core = C_TMain::getInstance())
            core->LogUI(QStringLiteral("Vorlequin > seats: ") + fields().join(QLatin1Char('|')));
        break;
    case CORE_MSG_EDIT_CONTACT: ManageContactEdition(text); break;
    case CORE_MSG_CONTACT_REMOVED: m_contactId = text; break;
    // Appended rather than assigned: invitations that arrive before they are offered add up.
    case CORE_MSG_OFFER_INVITATION: m_invitationsToSend << text; break;
    case CORE_MSG_CONTACT_STATUS: m_statusContactId = text; break;
    case CORE_MSG_UPGRADE_PROGRESS: {
        const QStringList upgrade = fields();
        // Both numbers are taken together or not at all. The progress is read as a float, and
        // unreadable text gives 0.
        if (upgrade.size() >= 2) {
            m_upgradeTries = ToInt(upgrade.at(0));
            m_upgradeProgress = upgrade.at(1).toFloat();
        }
        break;
    }
    case CORE_MSG_UPLOAD_PROGRESS: m_uploadFraction = text.toFloat(); break;
    case CORE_MSG_CUSTO_BUILT: m_custoVersion = text; break;
    case CORE_MSG_NETWORK_STATE: {
        const QStringList flags = fields();
        // The first five flags change together; with fewer fields they keep their former state.
        if (flags.size() >= 5)
            for (int i = 0; i < 5; ++i)
                m_networkFlags[i] = ToInt(flags.at(i)) == 1;
        // The sixth flag is optional. Unlike the first five it is rewritten each time, so a text
        // of five fields turns it off.
        m_networkFlags[5] = flags.size() >= 6 && ToInt(flags.at(5)) == 1;
        break;
    }
    case CORE_MSG_UNSUPPORTED_FILE: {
        // The path is outside text: shown as plain text.
        const QFileInfo file(text);
        // The suffix is what follows the last dot and the file name leaves out the folders:
        // "docs/plan.old.xyz" shows "xyz" and "plan.old.xyz". Both go into one arg() call, which
        // fills the places in a single pass, so a "%2" inside a file name is not taken for a
        // placeholder.
        C_TTimedMessageBox* box = C_TMessageBox::warning(
            this, Translated("Ajout d'un document"),
            Translated("L'extension de fichier \"%1\" n'est pas supportée par le logiciel. Le fichier %2 n'a pas pu "
                       "être ajouté à la table")
                .arg(file.suffix(), file.fileName()),
            m_lastMessageId, nullptr);
        box->setTextFormat(Qt::PlainText);
        break;
    }
    case CORE_MSG_PROXY_CHANGED: {
        const QStringList proxy = fields();
        if (proxy.size() >= 2) {
            m_proxyHost = proxy.at(0);
            m_proxyPort = ToInt(proxy.at(1));
        }
        break;
    }
    case CORE_MSG_INFORMATION_BOX: {
        const QStringList box = fields();
        // The box is remembered so that ShowScriptDialogBox can hold a question back while it is
        // visible. A later information box takes the place of the earlier one here. The pointer is
        // guarded and turns null by itself when the box is destroyed.
        if (box.size() >= 2)
            g_coreInformationBox = C_TMessageBox::information(this, box.at(0), box.at(1), m_lastMessageId, nullptr,
                                                              QMessageBox::Ok, QMessageBox::Ok);
        break;
    }
    case CORE_MSG_SAVE_NOT_SYNCHRONIZED:
        C_TMessageBox::critical(this, Translated("TTR_ERROR_SYNCHRONIZE_SAVE_TTILE"),
                                Translated("TTR_ERROR_SYNCHRONIZE_SAVE_MSG"), m_lastMessageId, nullptr, QMessageBox::Ok,
                                QMessageBox::Ok);
        break;
    case CORE_MSG_OPEN_CHAT: {
        bool ok = false;
        // The id is written in hexadecimal: "1F" gives 31. Text that does not parse as a whole
        // leaves 0.
        const unsigned long long contact = text.toULongLong(&ok, 16);
        m_chatContactId = ok ? contact : 0;
        break;
    }
    case CORE_MSG_SAVE_PROGRESS: {
        const QStringList progress = fields();
        // Without both fields nothing is stored or drawn, and the events are not processed either.
        if (progress.size() < 2)
            break;
        // The value picks the slot, and anything above 2 shares slot 3: value 5 with a second
        // field of "40" sets slot 3 to 40. A negative value stores no total.
        if (value >= 0)
            m_saveProgressTotals[value > 2 ? 3 : value] = ToInt(progress.at(1));
        // A first field of -1 only announces a total and leaves the progress display alone. The
        // value is passed on as it came, without the limit applied to the slot above.
        if (ToInt(progress.at(0)) != -1)
            UpdateSaveProgress(ToInt(progress.at(0)), static_cast<int>(value));
        // The save runs on the GUI thread: its closing page is repainted here.
        QCoreApplication::processEvents();
        break;
    }
    case CORE_MSG_KEYBOARD_EDIT_START: m_keyboardText = text; break;
    case CORE_MSG_PROXY_CREDENTIALS: m_proxyAskHost = text; break;
    case CORE_MSG_ROOM_LINK: {
        // Zero means that the link was created and is in the text; any other value is an error
        // code, and the text is then unused.
        if (value == 0) {
            C_TTimedMessageBox* box = C_TMessageBox::information(
                this, Translated("Lien de salle"),
                Translated("Le lien a été créé et copier dans le presse-papier.\n\n%1").arg(text), m_lastMessageId,
                nullptr, QMessageBox::Ok, QMessageBox::Ok);
            // The text of the message is shown inside the box, so plain text keeps anything in it
            // that looks like markup from being rendered.
            box->setTextFormat(Qt::PlainText);
            break;
        }
        // Two codes have a sentence of their own and the rest share the general one. These
        // sentences are translation keys, so changing a letter here loses their translation.
        const char* refusal = value == 403   ? "Vous n'êtes pas authorisé à créer un lien sur cette salle."
                              : value == 108 ? "Les paramètres sont invalides."
                                             : "Impossible d'effectuer cette opération.";
        C_TMessageBox::warning(this, Translated("Lien de salle"), Translated(refusal), m_lastMessageId, nullptr,
                               QMessageBox::Ok, QMessageBox::Ok);
        break;
    }
    default: break;
    }
}

// Splits the text at its first semicolon and asks the contact panel to start the edition, under
// the name that the contact manager gives for the user. "1A;3" means user 26 and edition type 3. A
// malformed id or a missing manager ends it without a word to the user.
void Vorlequin::ManageContactEdition(const QString& text)
{
    // "<user id in hexadecimal>;<edition type>"
    const int separator = text.indexOf(QLatin1Char(';'));
    // The last test refuses a text that ends at the separator, so that reading the character after
    // it below stays within the text.
    if (m_contactPanel == nullptr || separator < 0 || separator == text.size() - 1)
        return;
    bool ok = false;
    // An empty id fails to parse too, so ";3" stops at the check below.
    const unsigned long long userId = text.left(separator).toULongLong(&ok, 16);
    const C_TMain* core = C_TMain::getInstance();
    if (!ok || core == nullptr || core->m_contactManager == nullptr)
        return;
    // Only one character is read: "1A;12" gives type 1. A character that is not a digit gives -1,
    // and the panel is still called with it.
    const QChar digit = text.at(separator + 1);
    const int type = digit.isDigit() ? digit.digitValue() : -1;
    m_contactPanel->TriggerContactEdition(core->m_contactManager->GetContactName(userId),
                                          static_cast<C_TContactPanel::e_EditionType>(type));
}

// Carries out the second half of a message. It has no text to work with, so the cases use the
// members filled by _ReceiveCoreMessage, which must have seen the same message first. Ids without
// a case are ignored.
void Vorlequin::ManageCoreActions(int id, qint64 value)
{
    switch (id) {
    case CORE_MSG_END_APPLICATION: EndApplication(); break;
    case CORE_MSG_INIT:
        ManageStart();
        InitSoundDevices();
        InitVideoDevices();
        // The unique connection matters if the start-up message comes again: a second plain
        // connection would deliver each new chat twice.
        if (const C_TMain* core = C_TMain::getInstance(); core != nullptr && core->m_chatManager != nullptr)
            connect(core->m_chatManager, &C_TChatManager::NewChat, m_contactPanel, &C_TContactPanel::NewChat,
                    Qt::UniqueConnection);
        break;
    case CORE_MSG_CONTACTS_LOADED: m_contactPanel->SetContactList(m_contactList); break;
    // The microphone, speaker and webcam switches follow the settings.
    case CORE_MSG_MEDIA_STATUS_CHANGED: m_visioFrame->LoadConfMediaStatus(); break;
    case CORE_MSG_VIDEO_SOURCE_DIALOG: popupVideoConf(static_cast<int>(value)); break;
    case CORE_MSG_REFRESH_CAMS:
        if (C_TWebcamPanel* webcams = GetWebcamPanel())
            webcams->ReScanAll();
        break;
    case CORE_MSG_VIDEO_RECEIVE:
        if (C_TWebcamPanel* webcams = GetWebcamPanel())
            webcams->NetworkError(static_cast<int>(value));
        break;
    case CORE_MSG_ASK_CONTACT_ADD: m_contactPanel->AskContactAdd(m_contactRequest); break;
    case CORE_MSG_AUTO_CONTACT_ADD: m_contactPanel->AutoContactAdd(m_contactRequest); break;
    case CORE_MSG_CONTACT_NICK_CHANGED:
    case CORE_MSG_CONTACT_CHANGED: m_contactPanel->UpdateContact(m_contactId, m_contactText); break;
    case CORE_MSG_CONTACT_REMOVED: m_contactPanel->RemoveContact(m_contactId); break;
    case CORE_MSG_CONTACT_STATUS: m_contactPanel->ContactStatus(m_statusContactId, static_cast<int>(value)); break;
    case CORE_MSG_OPEN_CHAT:
        ShowFocusUI();
        // Leaves the projection before the contact panel is brought up, and only if one is
        // running.
        if (m_projecting)
            StopProjector();
        ShowContactPanel();
        // Here the value only chooses between a contact and the room; which contact is meant comes
        // from the id parsed out of the text, 0 if it could not be read.
        if (value != 0)
            m_contactPanel->ChatWithContact(m_chatContactId);
        else
            m_contactPanel->ShowRoomChat();
        break;
    case CORE_MSG_SHOW_HOME:
        // The pages are enabled first and the page requested so far is then applied through
        // SetPageToGo.
        m_pagesEnabled = true;
        SetPageToGo(m_requestedPage);
        if (m_trayIcon != nullptr)
            m_trayIcon->setVisible(true);
        // The launch sound goes with the value 0 alone; the rest of this case runs for any value.
        if (value == 0)
            PlaySoundEffect(SOUND_LAUNCH);
        ShowWithoutHomeScript();
        // A join panel offered while the start still ran keeps the keyboard:
        // the page switch and the window's first show above give it to the
        // board, and a code typed into the panel would be lost.
        if (!HomeScriptRuns() && !m_joinPanel->isHidden())
            m_joinPanel->GiveFocus();
        break;
    case CORE_MSG_CONNECT_SOMEWHERE_ELSE: ManageSignedInElsewhere(); break;
    case CORE_MSG_LOGIN_STARTED:
        SetPageToGo(PAGE_TABLE);
        OfferSignInWithoutHomeScript();
        break;
    case CORE_MSG_SHOW_TABLE_PAGE: SetPageToGo(PAGE_TABLE); break;
    case CORE_MSG_OFFER_INVITATION: OfferInvitations(); break;
    case CORE_MSG_LOGIN_RESULT: ManageLoginResult(value); break;
    case CORE_MSG_ACCOUNT_CREATION_RESULT: ManageAccountResult(value); break;
    case CORE_MSG_CONTACT_SERVER_STATE: ManageContactServerState(value); break;
    case CORE_MSG_JOIN_CODE: Join(m_joinCode, QString(), QString()); break;
    case CORE_MSG_JOIN_BY_LINK: ManageInvitationLink(); break;
    case CORE_MSG_JOIN_END:
    // The two messages share one handler, so the id is passed along to tell them apart.
    case CORE_MSG_CONTACT_SERVER_CONNECT: ShowJoinFailure(id, value); break;
    case CORE_MSG_TABLE_ENTERED:
        m_inMeeting = true;
        m_reconnecting = false;
        // A table entered without a code in its text is taken to be the one last stored in
        // m_joinCode. This has to be settled before EnterTheMeeting runs.
        if (m_meetingCode.isEmpty())
            m_meetingCode = m_joinCode;
        EnterTheMeeting();
        break;
    case CORE_MSG_LEAVE_MEETING:
        LeaveTheMeeting();
        // The table has gone: the person is offered the way into another
        // one, unless the window is closing or joining the room again.
        if (m_loggedIn && !m_quitting && !m_reconnecting) {
            SetPageToGo(PAGE_TABLE);
            OfferJoinWithoutHomeScript();
        }
        break;
    case CORE_MSG_SHOW_PAGE:
        initPanelMode();
        SetPageToGo(static_cast<int>(value));
        break;
    case CORE_MSG_ASK_TO_ENTER: ManageAdmissions(); break;
    // Quitting by oneself is handled as an end of table with a fixed reason, while the next case
    // takes the reason from the value.
    case CORE_MSG_QUIT_TABLE: ManageEndTable(C_TMain::ENDTABLE_SELF_QUIT); break;
    case CORE_MSG_END_TABLE: ManageEndTable(static_cast<int>(value)); break;
    case CORE_MSG_ACCOUNT_FIELDS: ManageAccountFields(value); break;
    case CORE_MSG_PASSWORD_RESET: PasswordResetAnswered(static_cast<int>(value)); break;
    case CORE_MSG_JOIN_PROGRESS: ManageJoinProgress(value); break;
    case CORE_MSG_NETWORK_STATE: ManageNetworkState(); break;
    case CORE_MSG_MAINTENANCE: ManageMaintenance(value); break;
    case CORE_MSG_LOGGED_OUT: ManageLoggedOut(); break;
    case CORE_MSG_ASK_TO_SAVE: ManageAskToSave(); break;
    case CORE_MSG_LOAD_MEETING: LoadMeeting(static_cast<int>(value)); break;
    case CORE_MSG_RENAME_MEETING: RenameMeeting(static_cast<int>(value), m_joinCode); break;
    case CORE_MSG_DELETE_MEETING: DeleteMeeting(static_cast<int>(value)); break;
    case CORE_MSG_LOAD_CUSTOM_MEETING: LoadFromCustomPathButtonClick(); break;
    case CORE_MSG_SERVER_CONNECT_STEP: {
        // Any value other than 1 and 2 shows the general loading text. The context is "Vorlequin"
        // here, not the "VorlequinClass" used by Translated, so that helper would not find the
        // same entries.
        const char* step = value == 1   ? "Connexion en cours..."
                           : value == 2 ? "Demande d'autorisation..."
                                        : "CHARGEMENT";
        ui->labelLoading->setText(QCoreApplication::translate("Vorlequin", step));
        break;
    }
    case CORE_MSG_VISIO_MODE:
        hidingEssentialsForVisioMode();
        LOG1(QStringLiteral("INIT VISIO MODE..."));
        initVisioMode();
        break;
    case CORE_MSG_DOCK_MEDIA:
        // In the visio mode the media already fill the window.
        if (m_visioMode || m_dedockedWindow == nullptr)
            break;
        // Whether the separate window is visible decides the direction, so the message acts as a
        // toggle: the webcam, chat and participants all move out together or all come back.
        if (m_dedockedWindow->isVisible()) {
            redockingChat();
            redockingParticipants();
            redockingWebcam();
        } else {
            dedockingWebcam();
            dedockingChat();
            dedockingParticipants();
        }
        break;
    case CORE_MSG_MICRO_LEVEL: m_settingsPanel->ui.InitialConfigSoundVuMeter->setValue(static_cast<int>(value)); break;
    case CORE_MSG_KEYBOARD_EDIT_START:
        // Created at the first edit and reused afterwards. An end message that arrives before any
        // start finds no editor and does nothing.
        if (m_keyboardEditor == nullptr)
            m_keyboardEditor = new C_TEditText(GetMainWidget(), this);
        m_keyboardEditor->StartEdit(m_keyboardText);
        break;
    case CORE_MSG_KEYBOARD_EDIT_END:
        if (m_keyboardEditor != nullptr)
            m_keyboardEditor->EndEdit();
        break;
    // A running tick keeps running at its new pace.
    case CORE_MSG_SLOW_TICK: m_updateTimer.setInterval(value != 0 ? SlowTickMs : TickMs); break;
    case CORE_MSG_ROOM_PASSWORD: ManageRoomPassword(); break;
    case CORE_MSG_USER_MENU: ShowUserMenu(); break;
    // Two bits in one number: 1 allows undo and 2 allows redo, so 3 allows both and 0 neither.
    case CORE_MSG_HISTORY_STATE: m_rightPanel->CanUndoRedo((value & 1) != 0, (value & 2) != 0); break;
    case CORE_MSG_ACTION_PANEL_VISIBLE: m_rightPanel->SetModeVisible(value == 1); break;
    case CORE_MSG_PROJECTION_ON: ManageProjection(value); break;
    case CORE_MSG_PROJECTION_PLAY: ManageProjectionPlay(value); break;
    case CORE_MSG_ERROR_REPORT: ManageErrorReportDone(value); break;
    case CORE_MSG_THEME_ADDED: ManageThemeAdded(); break;
    case CORE_MSG_UPGRADE_READY: ManageUpgradeReady(); break;
    case CORE_MSG_UPGRADE_PROGRESS: ManageUpgradeProgress(value); break;
    case CORE_MSG_UPLOAD_PROGRESS: ManageUploadProgress(value); break;
    case CORE_MSG_CUSTO_BUILT: ManageCustoBuilt(value); break;
    case CORE_MSG_MANDATORY_UPGRADE: ManageMandatoryUpgrade(); break;
    case CORE_MSG_RESTART: ManageRestart(); break;
    case CORE_MSG_PROXY_CHANGED: ManageProxyDetected(); break;
    case CORE_MSG_ASK_SEND_CRASH: ManageCrashQuestion(); break;
    case CORE_MSG_WHATS_NEW: ManageWhatsNew(); break;
    case CORE_MSG_PROXY_CREDENTIALS: ManageProxyCredentials(value); break;
    case CORE_MSG_VERSIONS: ManageVersions(); break;
    case CORE_MSG_FILES_UNREADABLE: ManageFilesUnreadable(); break;
    case CORE_MSG_SERVER_EXCLUSION: ManageServerExclusion(value); break;
    case CORE_MSG_ALREADY_IN_ROOM:
        C_TMessageBox::information(this, QCoreApplication::translate("ChatClass", "Invitation"),
                                   Translated("Vous devez d'abord quitter cette salle pour en rejoindre une autre."),
                                   m_lastMessageId, nullptr, QMessageBox::Ok, QMessageBox::NoButton, 86400);
        break;
    default: break;
    }
}

// Opens a question for a script and returns its id at once, without waiting for the answer, even
// when the box has to stay hidden for now. Without a parent the main window is used. The buttons
// and the icon come as plain integers and are cast, so they must be values of the QMessageBox
// enums.
int Vorlequin::ShowScriptDialogBox(QWidget* parent, const QString& title, const QString& text, int buttons,
                                   int defaultButton, int icon, int timeout, QObject* receiver, const char* member)
{
    // A local id rather than m_lastMessageId, so a script's question does not overwrite the id
    // used for the window's own boxes.
    int id = -1;
    C_TTimedMessageBox* box = C_TMessageBox::message(parent != nullptr ? parent : this, title, text, id,
                                                     static_cast<QMessageBox::StandardButtons>(buttons),
                                                     static_cast<QMessageBox::StandardButton>(defaultButton),
                                                     static_cast<QMessageBox::Icon>(icon), member, timeout, receiver);
    // Both boxes sit in the middle of the screen: the question would hide
    // what the core just told. It shows once that box is answered, and its
    // time-out counts from then.
    if (g_coreInformationBox != nullptr && g_coreInformationBox->isVisible()) {
        // Visibility is tested as well as existence: a box already closed but not yet destroyed
        // would send no further finished signal, and the question would stay hidden.
        box->hide();
        LOG1(QStringLiteral("UI Vorlequin > question \"") + title + QStringLiteral("\" waits for the box \"")
             + g_coreInformationBox->windowTitle() + '"');
        // The question is the context of the connection: if it is destroyed first, the connection
        // goes with it and the function never touches a dead box. The title is captured by copy
        // because the function runs long after this call has returned.
        connect(g_coreInformationBox.data(), &QDialog::finished, box, [box, title] {
            box->show();
            box->raise();
            LOG1(QStringLiteral("UI Vorlequin > question \"") + title + QStringLiteral("\" shown"));
        });
    }
    return id;
}
// The first call builds the camera dialog and hands it to the settings panel; later calls keep
// that dialog and only have it initialise its devices again.
void Vorlequin::InitVideoDevices()
{
    if (m_videoConfDialog == nullptr) {
        m_videoConfDialog = new C_TVideoConfDialog(static_cast<int>(C_TVideoManager::kWebcamSource), this);
        m_videoConfDialog->setupIcons(ThemePicture(QStringLiteral("ico_webcam.png")));
        m_settingsPanel->AddVideoConf(m_videoConfDialog);
        return;
    }
    m_videoConfDialog->InitVideoDevices();
}

// Meant to be called repeatedly: it does work only when the dialog asks for it or the presence of
// a camera has changed. Before InitVideoDevices has built the dialog, the first part is skipped.
void Vorlequin::VideoDevicePoll()
{
    if (m_videoConfDialog != nullptr && m_videoConfDialog->NeedInitVideoDevices())
        m_videoConfDialog->InitVideoDevices();
    // A camera plugged in or out during a meeting shows or hides the tray's
    // webcam switch.
    const C_TMain* core = C_TMain::getInstance();
    // Compares the present state with the one the tray last knew, so the tray is not rebuilt at
    // each poll. Outside a meeting the difference is left alone.
    if (core != nullptr && core->IsInAMeeting() && core->m_videoManager != nullptr
        && core->m_videoManager->HasVideoDevice() != m_trayHasCamera)
        RefreshSessionSystray();
}

namespace {

// The pop-up camera dialog is the window's child of this name.
const char* const kPopupVideoConf = "popupVideoConf";

} // namespace

// The object name is the only record of the pop-up; no member points to it. It also tells the
// pop-up from the dialog of the settings, which has the same type. Returns null when none is open.
C_TVideoConfDialog* Vorlequin::PopupVideoConf() const
{
    return findChild<C_TVideoConfDialog*>(QLatin1String(kPopupVideoConf), Qt::FindDirectChildrenOnly);
}

// Shows a camera dialog for the given source and replaces the one still open, so at most one
// carries the name at a time.
void Vorlequin::popupVideoConf(int source)
{
    if (C_TVideoConfDialog* previous = PopupVideoConf()) {
        // The name is taken away first, so that a lookup made while the old dialog is being
        // destroyed no longer finds it.
        previous->setObjectName(QString());
        delete previous;
    }
    auto* dialog = new C_TVideoConfDialog(source, this);
    dialog->setObjectName(QLatin1String(kPopupVideoConf));
    dialog->setupIcons(ThemePicture(QStringLiteral("ico_webcam.png")));
    // Connected before the dialog is shown, so that closing it always leads to its clean-up.
    connect(dialog, &QDialog::finished, this, &Vorlequin::popupVideoConfClosed);
    dialog->setModal(false);
    dialog->show();
    // Paints at once instead of waiting for the event loop, so the dialog does not stay blank if
    // the caller keeps the thread busy.
    dialog->repaint();
}

// Finds the dialog by name rather than by sender; when none carries the name there is nothing to
// do.
void Vorlequin::popupVideoConfClosed(int /*result*/)
{
    if (C_TVideoConfDialog* dialog = PopupVideoConf()) {
        // The dialog stays a child of the window until its delayed deletion. Without its name, a
        // new pop-up opened in between does not find it and delete it directly.
        dialog->setObjectName(QString());
        // This runs inside a signal of the dialog itself, so the deletion has to wait until
        // control is back in the event loop.
        dialog->deleteLater();
    }
}
