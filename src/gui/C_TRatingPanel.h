#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TRatingPanel.h"

// The rating asked at the end of a meeting: three choices and a comment. The
// table's scripts show it, hear its two buttons and ask it to send.
class C_TRatingPanel : public C_TWidgetLua
{
public:
    enum Error
    {
        ERROR_NO_RATING = 0,
        ERROR_NONE = 1,
    };

    C_TRatingPanel(QWidget* parent, I_TAdminGUI* mainWindow);

    // Sets the panel's texts again from the installed translators; a shown
    // error takes the new language too.
    void retranslateUi();

    // Checks that a rating is chosen, confirms to the user and hands the
    // rating with the comment to the core; the comment is emptied.
    void SendRating();
    void SetError(Error error);
    Error GetError() const { return m_errorCode; }
    void RemoveError() { ui.m_error->hide(); }

    void EVENT_CloseButton() const;
    void EVENT_SendButton() const;

    Ui::RatingPanel ui;

private:
    Error m_errorCode = ERROR_NONE;
};
