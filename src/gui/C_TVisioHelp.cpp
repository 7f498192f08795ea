/*
 * Sets up the welcome page from its form and fills its labels with translated texts, once on
 * construction and again on each retranslate.
 */
#include "gui/C_TVisioHelp.h"

#include <QCoreApplication>

C_TVisioHelp::C_TVisioHelp(QWidget* parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    retranslate();
}

void C_TVisioHelp::retranslate()
{
    // Hides the inherited tr: without Q_OBJECT the class would look texts up under its base
    // class's context, not under VisioHelpDialog.
    const auto tr = [](const char* text) { return QCoreApplication::translate("VisioHelpDialog", text); };
    ui.labelVisioHelpTitle->setText(tr("BIENVENUE DANS LE MODE VISIO DE VORLEQUIN"));
    ui.labelVisioTest->setText(tr("Testez la visio immédiatement :"));
    ui.m_visioInvite->setText(tr("INVITEZ NOTRE SUPPORT"));
    ui.labelVisioHelpWait->setText(tr("En attente d'autres utilisateurs pour afficher les webcams"));
    ui.labelVisioCodeDesc->setText(tr("VOTRE CODE SALLE EST :"));
    ui.labelVisioHelpInfo->setText(
        tr("Pour établir une visio sécurisée avec les autres participants, ils doivent télécharger l’application "
           "ici : $WEBSITE\net entrer votre code de Session une fois l’application installée."));
}
