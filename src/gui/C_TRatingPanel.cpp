/*
 * Shows a rating form whose two buttons do no work themselves: a press posts an event through the
 * core's event manager. SendRating is a separate call that checks the choice, shows a confirmation
 * and queues the rating with its comment as a UI action. The last error code is kept so that a
 * language change can set its message again.
 */
#include "gui/C_TRatingPanel.h"

#include "global/UIActionIds.h"
#include "manager/C_TMain.h"
#include "zek/C_TEventManager.h"

#include "gui/C_TMessageBox.h"
#include "gui/C_TUIAction.h"

#include <QCoreApplication>

namespace {

constexpr int kConfirmationTimeoutS = 86400;

void PostEvent(int type)
{
    const C_TMain* core = C_TMain::getInstance();
    // Without a core or an event manager the press is dropped silently.
    if (core != nullptr && core->m_eventManager != nullptr)
        core->m_eventManager->AddEvent(S_TEvent(static_cast<S_TEvent::eventsType>(type)));
}

QString PanelText(const char* text)
{
    return QCoreApplication::translate("RatingPanel", text);
}

} // namespace

C_TRatingPanel::C_TRatingPanel(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
{
    ui.setupUi(this);
    ui.m_error->hide();
    // Explicit ids are needed because QButtonGroup numbers buttons with negative ids by itself,
    // and SendRating takes a negative id as no choice.
    ui.m_button_group->setId(ui.m_rating_0, 0);
    ui.m_button_group->setId(ui.m_rating_1, 1);
    ui.m_button_group->setId(ui.m_rating_2, 2);
    connect(ui.m_close, &QPushButton::pressed, this, &C_TRatingPanel::EVENT_CloseButton);
    connect(ui.m_send_button, &QPushButton::pressed, this, &C_TRatingPanel::EVENT_SendButton);
}

void C_TRatingPanel::retranslateUi()
{
    ui.retranslateUi(this);
    // Runs after the form's own texts are set, so that a kept ERROR_NO_RATING message appears in
    // the new language.
    SetError(m_errorCode);
}

void C_TRatingPanel::EVENT_CloseButton() const
{
    PostEvent(S_TEvent::RatingCloseClicked);
}

void C_TRatingPanel::EVENT_SendButton() const
{
    PostEvent(S_TEvent::RatingSendClicked);
}

void C_TRatingPanel::SetError(Error error)
{
    m_errorCode = error;
    if (error != ERROR_NO_RATING)
        return;
    ui.m_error->setText(PanelText("Veuillez donner une note à l'application pour envoyer votre avis."));
    ui.m_error->show();
}

void C_TRatingPanel::SendRating()
{
    const int rating = ui.m_button_group->checkedId();
    if (rating < 0) {
        SetError(ERROR_NO_RATING);
        return;
    }
    int id = 0;
    C_TMessageBox::information(this, PanelText("Evaluation"), PanelText("Votre évaluation a bien été envoyée."), id,
                               nullptr, QMessageBox::Ok, QMessageBox::NoButton, kConfirmationTimeoutS);
    // The length field holds 65,535 bytes: a longer comment is cut at a character's end.
    C_TUIAction action(UIACTION_FEEDBACK);
    // The rating goes in before the comment. It is 0, 1 or 2 here, so the cast loses nothing.
    action.Add(static_cast<unsigned short>(rating)).Add(ui.m_comments->toPlainText());
    if (C_TMain* core = C_TMain::getInstance())
        core->AddUIAction(action.Bytes());
    ui.m_comments->clear();
}
