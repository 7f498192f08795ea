<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>C_TContactPanel</name>
    <message>
        <source>Discuter</source>
        <comment>chat with a contact</comment>
        <translation>Chat</translation>
    </message>
    <message>
        <source>Inviter</source>
        <translation>Invite</translation>
    </message>
    <message>
        <source>Gerer</source>
        <translation>Manage</translation>
    </message>
    <message>
        <source>Effacer le chat</source>
        <translation>Clear the chat</translation>
    </message>
    <message>
        <source>CONTACTS</source>
        <translation>CONTACTS</translation>
    </message>
    <message>
        <source>AJOUTER UN CONTACT</source>
        <translation>ADD A CONTACT</translation>
    </message>
    <message>
        <source>CHAT</source>
        <translation>CHAT</translation>
    </message>
</context>
<context>
    <name>C_TSavePanel</name>
    <message>
        <source>VALIDER</source>
        <translation>CONFIRM</translation>
    </message>
    <message>
        <source>RENOMMER</source>
        <translation>RENAME</translation>
    </message>
    <message>
        <source>SUPPRIMER</source>
        <translation>DELETE</translation>
    </message>
</context>
<context>
    <name>C_TVisioFrame</name>
    <message>
        <source>WEBCAMS</source>
        <translation>WEBCAMS</translation>
    </message>
</context>
<context>
    <name>ChatClass</name>
    <message>
        <source>Discussion avec tous les participants de la salle.</source>
        <translation>Chat with everyone in the room.</translation>
    </message>
    <message>
        <source>Discussion avec tous les participants de la table.</source>
        <translation>Chat with everyone at the table.</translation>
    </message>
    <message>
        <source>Vous n'êtes pas assis à une table.</source>
        <translation>You are not seated at a table.</translation>
    </message>
    <message>
        <source>&lt;font color=%1&gt;%2&lt;/font&gt; a rejoint la salle</source>
        <translation>&lt;font color=%1&gt;%2&lt;/font&gt; joined the room</translation>
    </message>
    <message>
        <source>&lt;font color=%1&gt;%2&lt;/font&gt; a quitté la salle</source>
        <translation>&lt;font color=%1&gt;%2&lt;/font&gt; left the room</translation>
    </message>
    <message>
        <source>&lt;b&gt;Votre invitation à la salle &lt;a href=&quot;%2&quot;&gt;&lt;font color=%1&gt;%3&lt;/font&gt;&lt;/a&gt; a bien été envoyée&lt;/b&gt;</source>
        <translation>&lt;b&gt;Your invitation to the room &lt;a href=&quot;%2&quot;&gt;&lt;font color=%1&gt;%3&lt;/font&gt;&lt;/a&gt; has been sent&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Invitation</source>
        <translation>Invitation</translation>
    </message>
</context>
<context>
    <name>CreateAccountPanel</name>
    <message>
        <source>Bienvenue sur$PRODUCT</source>
        <translation>Welcome to $PRODUCT</translation>
    </message>
    <message>
        <source>Créer un compte pour accéder aux fonctionalités</source>
        <translation>Create an account to use every feature</translation>
    </message>
    <message>
        <source>Adresse mail</source>
        <translation>Email address</translation>
    </message>
    <message>
        <source>Mot de passe</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Configurer un proxy&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Set up a proxy&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Pseudo</source>
        <translation>Nickname</translation>
    </message>
    <message>
        <source>Confirmation du mot de passe</source>
        <translation>Confirm the password</translation>
    </message>
    <message>
        <source>Afficher les mots de passe</source>
        <translation>Show the passwords</translation>
    </message>
    <message>
        <source>J&apos;ai lu et j&apos;accepte les CGU</source>
        <translation>I have read and accept the terms of use</translation>
    </message>
    <message>
        <source>TTR_Enable_SendCrash</source>
        <translation>Send error reports to help improve $PRODUCT</translation>
    </message>
    <message>
        <source>CREER</source>
        <translation>CREATE</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;J&apos;ai déja un compte&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;I already have an account&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>JoinPanel</name>
    <message>
        <source>REJOINDRE</source>
        <translation>JOIN</translation>
    </message>
    <message>
        <source>Enter the invitation code</source>
        <translation>Enter the invitation code</translation>
    </message>
    <message>
        <source>Veuillez entrer le code de la salle.</source>
        <translation>Please enter the room code.</translation>
    </message>
</context>
<context>
    <name>LoginPanel</name>
    <message>
        <source>Bienvenue sur$PRODUCT</source>
        <translation>Welcome to $PRODUCT</translation>
    </message>
    <message>
        <source>Connectez-vous pour accéder aux fonctionalités</source>
        <translation>Sign in to use every feature</translation>
    </message>
    <message>
        <source>Adresse mail</source>
        <translation>Email address</translation>
    </message>
    <message>
        <source>Mot de passe</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Configurer un proxy&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Set up a proxy&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Afficher le mot de passe</source>
        <translation>Show the password</translation>
    </message>
    <message>
        <source>Connexion automatique</source>
        <translation>Sign in automatically</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Mot de passe oublié ?&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Forgot your password?&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Rester hors ligne.&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Stay offline.&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>CONNEXION</source>
        <translation>SIGN IN</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Je ne suis pas %2&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;I am not %2&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Pas encore membre ?</source>
        <translation>Not a member yet?</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Créer un compte&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Create an account&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
</context>
<context>
    <name>VorlCore</name>
    <message>
        <source>Mode édition</source>
        <translation>Editing mode</translation>
    </message>
    <message>
        <source>Attention, vous êtes en mode édition du package %1.</source>
        <translation>Beware, you are editing the package %1.</translation>
    </message>
    <message>
        <source>Meetings</source>
        <translation>Meetings</translation>
    </message>
    <message>
        <source>Mot de passe pour la salle</source>
        <translation>Room password</translation>
    </message>
    <message>
        <source>Mot de passe :</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Mettre à jour le server avec votre version locale de l&apos;interface ?</source>
        <translation>Update the server with your local version of the interface?</translation>
    </message>
    <message>
        <source>Mettre à jour le server avec votre version locale de %1 ?</source>
        <translation>Update the server with your local version of %1?</translation>
    </message>
</context>
<context>
    <name>Vorlequin</name>
    <message>
        <source>Quitter la session</source>
        <translation>Leave the session</translation>
    </message>
    <message>
        <source>Activer la webcam</source>
        <translation>Turn the webcam on</translation>
    </message>
    <message>
        <source>Activer le haut parleur</source>
        <translation>Turn the speaker on</translation>
    </message>
    <message>
        <source>Activer le micro</source>
        <translation>Turn the microphone on</translation>
    </message>
    <message>
        <source>Afficher l&apos;application</source>
        <translation>Show the application</translation>
    </message>
    <message>
        <source>Créer un rapport d&apos;erreur</source>
        <translation>Create an error report</translation>
    </message>
    <message>
        <source>A propos</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Quitter</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Afficher %1</source>
        <translation>Show %1</translation>
    </message>
    <message>
        <source>Salle de %1</source>
        <translation>%1&apos;s room</translation>
    </message>
    <message>
        <source>No savefile available</source>
        <translation>No savefile available</translation>
    </message>
    <message>
        <source>Connexion en cours...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Demande d&apos;autorisation...</source>
        <translation>Asking for permission...</translation>
    </message>
    <message>
        <source>CHARGEMENT</source>
        <translation>LOADING</translation>
    </message>
    <message>
        <source>RECONNECTION</source>
        <translation>RECONNECTING</translation>
    </message>
    <message>
        <source>Veuillez patienter, nous vérifions la disponibilité de la salle</source>
        <translation>Please wait, we are checking that the room is available</translation>
    </message>
    <message>
        <source>Mot de passe pour la salle</source>
        <translation>Room password</translation>
    </message>
    <message>
        <source>Mot de passe :</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Déconnexion</source>
        <translation>Signed out</translation>
    </message>
</context>
<context>
    <name>VorlequinClass</name>
    <message>
        <source>Afficher l&apos;application</source>
        <translation>Show the application</translation>
    </message>
    <message>
        <source>Créer un rapport d&apos;erreur</source>
        <translation>Create an error report</translation>
    </message>
    <message>
        <source>A propos</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Quitter</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Afficher %1</source>
        <translation>Show %1</translation>
    </message>
    <message>
        <source>Salle de %1</source>
        <translation>%1&apos;s room</translation>
    </message>
    <message>
        <source>MISE À JOUR</source>
        <translation>UPDATE</translation>
    </message>
    <message>
        <source>CREER MA SALLE</source>
        <translation>CREATE MY ROOM</translation>
    </message>
    <message>
        <source>Email :</source>
        <translation>Email:</translation>
    </message>
    <message>
        <source>CREER</source>
        <translation>CREATE</translation>
    </message>
    <message>
        <source>$PRODUCT EST ACTUELLEMENT HORS LIGNE.</source>
        <translation>$PRODUCT_UPPER IS OFFLINE AT THE MOMENT.</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot;&gt;&lt;span style=&quot;font-size:15px; color:%1&quot;&gt;Configurer un proxy&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot;&gt;&lt;span style=&quot;font-size:15px; color:%1&quot;&gt;Set up a proxy&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>$PRODUCT EST ACTUELLEMENT EN MAINTENANCE.</source>
        <translation>$PRODUCT_UPPER IS UNDER MAINTENANCE AT THE MOMENT.</translation>
    </message>
    <message>
        <source>CHARGEMENT</source>
        <translation>LOADING</translation>
    </message>
    <message>
        <source>Fermeture de la session...</source>
        <translation>Closing the session...</translation>
    </message>
    <message>
        <source>REGLAGES</source>
        <translation>SETTINGS</translation>
    </message>
    <message>
        <source>Erreur durant la connexion .
Veuillez réessayer plus tard.</source>
        <translation>Error while connecting.
Please try again later.</translation>
    </message>
    <message>
        <source>Le mot de passe pour cette salle est incorrect.</source>
        <translation>The password for this room is wrong.</translation>
    </message>
    <message>
        <source>Seulement les lettres, chiffres, . et - sont authorisés.</source>
        <translation>Only letters, digits, . and - are allowed.</translation>
    </message>
    <message>
        <source>La salle n&apos;est pas encore ouverte.</source>
        <translation>The room is not open yet.</translation>
    </message>
    <message>
        <source>Aucun server n&apos;est actuellement disponible. Veuillez réesayer plus tard.</source>
        <translation>No server is available at the moment. Please try again later.</translation>
    </message>
    <message>
        <source>Vous n&apos;avez pas la même version que les participants.</source>
        <translation>You do not have the same version as the participants.</translation>
    </message>
    <message>
        <source>Le propriétaire de la salle a refusé.</source>
        <translation>The room&apos;s owner refused.</translation>
    </message>
    <message>
        <source>Impossible de rejoindre cette session : plus de place disponible.</source>
        <translation>Cannot join this session: no seat left.</translation>
    </message>
    <message>
        <source>Le propriétaire de la salle est occupé.</source>
        <translation>The room&apos;s owner is busy.</translation>
    </message>
    <message>
        <source>La mise à jour de la salle a échouée. Veuillez réesayer plus tard.</source>
        <translation>The room&apos;s update failed. Please try again later.</translation>
    </message>
    <message>
        <source>Vous n&apos;êtes pas authorisé à rentrer dans cette salle.</source>
        <translation>You are not allowed to enter this room.</translation>
    </message>
    <message>
        <source>Vous êtes bannis de cette sale.</source>
        <translation>You are banned from this room.</translation>
    </message>
    <message>
        <source>vorlequin est actuellement en mainteannce.
Veuillez réessayer plus tard.</source>
        <translation>$PRODUCT is under maintenance.
Please try again later.</translation>
    </message>
    <message>
        <source>Erreur, impossible de joindre les serveurs %1.
Veuillez contacter le support à $SUPPORT_EMAIL.</source>
        <translation>Error, cannot reach the %1 servers.
Please contact the support at $SUPPORT_EMAIL.</translation>
    </message>
    <message>
        <source>Connexion impossible</source>
        <translation>Cannot connect</translation>
    </message>
    <message>
        <source>Lien d&apos;invitation</source>
        <translation>Invitation link</translation>
    </message>
    <message>
        <source>Copiez le lien d&apos;invitation que l&apos;on vous a envoyé</source>
        <translation>Paste the invitation link you were sent</translation>
    </message>
    <message>
        <source>User enter</source>
        <translation>User enter</translation>
    </message>
    <message>
        <source>%1 souhaite rejoindre votre salle.
Autoriser ?</source>
        <translation>%1 wishes to join your room.
Allow?</translation>
    </message>
    <message>
        <source>Vous êtes actuellement connecté sur une autre machine.</source>
        <translation>You are signed in on another machine.</translation>
    </message>
    <message>
        <source>Votre email est invalide</source>
        <translation>Your email is not valid</translation>
    </message>
    <message>
        <source>Le mot de passe doit faire au moins 6 caractères</source>
        <translation>The password must be at least 6 characters long</translation>
    </message>
    <message>
        <source>Erreur d&apos;authentification : Vérifiez vos identifiants, vérifiez votre connexion ou validez votre compte.</source>
        <translation>Authentication error: check your credentials and your connection, or confirm your account.</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:rgb(242,7,7);&quot;&gt;Plus que %1 jours pour valider votre compte.&lt;/span&gt;&lt;p&gt;&lt;a href=&quot;#&quot;&gt;&lt;span style=&quot;text-decoration: underline; color:rgb(66,177,53);&quot;&gt;Me renvoyer un mail de confirmation.&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;span style=&quot;color:rgb(242,7,7);&quot;&gt;%1 days left to confirm your account.&lt;/span&gt;&lt;p&gt;&lt;a href=&quot;#&quot;&gt;&lt;span style=&quot;text-decoration: underline; color:rgb(66,177,53);&quot;&gt;Send me the confirmation email again.&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Votre pseudo doit faire entre 2 et 16 caractères</source>
        <translation>Your nickname must be 2 to 16 characters long</translation>
    </message>
    <message>
        <source>Le mot de passe doit faire au moins 8 caractères et contenir une lettre et un chiffre.</source>
        <translation>The password must be at least 8 characters long and hold a letter and a digit.</translation>
    </message>
    <message>
        <source>Vos mots de passe sont différents</source>
        <translation>Your passwords differ</translation>
    </message>
    <message>
        <source>Cet email est déjà utilisé</source>
        <translation>This email is already in use</translation>
    </message>
    <message>
        <source>Votre numéro de téléphone doit faire entre 10 et 15 chiffres</source>
        <translation>Your phone number must have 10 to 15 digits</translation>
    </message>
    <message>
        <source>Erreur. Verifiez votre votre connexion internet.</source>
        <translation>Error. Check your internet connection.</translation>
    </message>
    <message>
        <source>Problème detecté</source>
        <translation>Problem detected</translation>
    </message>
    <message>
        <source>%1 n&apos;arrive pas à se connecter.
Si le problème persiste, contactez le support à $SUPPORT_EMAIL</source>
        <translation>%1 cannot connect.
If the problem persists, contact the support at $SUPPORT_EMAIL</translation>
    </message>
    <message>
        <source>Aucun server correspondant à votre version de %1 n&apos;a été trouvé. Votre application doit être mise à jour.</source>
        <translation>No server matches your version of %1. Your application must be updated.</translation>
    </message>
    <message>
        <source>Ajout d&apos;un document</source>
        <translation>Adding a document</translation>
    </message>
    <message>
        <source>L&apos;extension de fichier &quot;%1&quot; n&apos;est pas supportée par le logiciel. Le fichier %2 n&apos;a pas pu être ajouté à la table</source>
        <translation>The file extension &quot;%1&quot; is not supported. The file %2 could not be added to the table</translation>
    </message>
    <message>
        <source>TTR_ERROR_SYNCHRONIZE_SAVE_TTILE</source>
        <translation>Save not synchronised</translation>
    </message>
    <message>
        <source>TTR_ERROR_SYNCHRONIZE_SAVE_MSG</source>
        <translation>The save could not be synchronised with the server. It stays on this computer.</translation>
    </message>
    <message>
        <source>Lien de salle</source>
        <translation>Room link</translation>
    </message>
    <message>
        <source>Le lien a été créé et copier dans le presse-papier.

%1</source>
        <translation>The link was created and copied to the clipboard.

%1</translation>
    </message>
    <message>
        <source>Vous n&apos;êtes pas authorisé à créer un lien sur cette salle.</source>
        <translation>You are not allowed to create a link to this room.</translation>
    </message>
    <message>
        <source>Les paramètres sont invalides.</source>
        <translation>The parameters are not valid.</translation>
    </message>
    <message>
        <source>Impossible d&apos;effectuer cette opération.</source>
        <translation>This operation cannot be done.</translation>
    </message>
    <message>
        <source>Mot de passe oublié</source>
        <translation>Forgotten password</translation>
    </message>
    <message>
        <source>Un email vous a été envoyé avec les instructions à suivre.</source>
        <translation>An email with the instructions was sent to you.</translation>
    </message>
    <message>
        <source>Confirmation du compte</source>
        <translation>Account confirmation</translation>
    </message>
    <message>
        <source>Un email vous a été envoyé avec les instructions. Verifiez dans vos courriers indésirables si vous ne trouvez pas l&apos;email.</source>
        <translation>An email with the instructions was sent to you. Look in your spam folder if you cannot find it.</translation>
    </message>
    <message>
        <source>Vous devez d&apos;abord quitter cette salle pour en rejoindre une autre.</source>
        <translation>You must leave this room before joining another one.</translation>
    </message>
    <message>
        <source>Invitation</source>
        <translation>Invitation</translation>
    </message>
    <message>
        <source>%1 a mis fin à la session.</source>
        <translation>%1 ended the session.</translation>
    </message>
    <message>
        <source>Vous avez été retiré de la table.</source>
        <translation>You were removed from the table.</translation>
    </message>
    <message>
        <source>Vous avez été deconnecté.</source>
        <translation>You were disconnected.</translation>
    </message>
    <message>
        <source>Trop longue inactivité.</source>
        <translation>Inactive for too long.</translation>
    </message>
    <message>
        <source>Le serveur a redémaré automatiquement cette session. Veuillez vous reconnecter.</source>
        <translation>The server restarted this session automatically. Please reconnect.</translation>
    </message>
    <message>
        <source>Le temps de la session est ecoulé.</source>
        <translation>The session&apos;s time is over.</translation>
    </message>
    <message>
        <source>Entrée interdite, salle verouillée.</source>
        <translation>Entry refused: the room is locked.</translation>
    </message>
    <message>
        <source>Impossible de se connecter à cette session.</source>
        <translation>Cannot connect to this session.</translation>
    </message>
    <message>
        <source>Trop de sessions ouvertes. Veuillez essayer plus tard.</source>
        <translation>Too many sessions are open. Please try again later.</translation>
    </message>
    <message>
        <source>Vous tentez d&apos;entrer en tant qu&apos;invité. Un membre de l&apos;équie doit être présent pour vous authoriser à entrer</source>
        <translation>You are entering as a guest. A member of the team must be present to let you in</translation>
    </message>
    <message>
        <source>Le propriétaire de la salle</source>
        <translation>The room&apos;s owner</translation>
    </message>
    <message>
        <source>réunion du </source>
        <translation>meeting of </translation>
    </message>
    <message>
        <source>Voulez-vous vraiment quitter ?</source>
        <translation>Do you really want to leave?</translation>
    </message>
</context>
<context>
    <name>DialogSaveMeeting</name>
    <message>
        <source>Quitter la salle</source>
        <translation>Leave the room</translation>
    </message>
    <message>
        <source>Quit Cause</source>
        <translation>Quit Cause</translation>
    </message>
    <message>
        <source>Voulez-vous sauvegarder la réunion ?</source>
        <translation>Do you want to save the meeting?</translation>
    </message>
    <message>
        <source>Nom de la sauvegarde : </source>
        <translation>Name of the save: </translation>
    </message>
    <message>
        <source>TTR_Change_SavePath</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Créer un compte rendu pdf</source>
        <translation>Create a PDF report</translation>
    </message>
    <message>
        <source>TTR_Change_Path</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Attention, toutes les images ne sont pas encore synchronisées en résolution maximum.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Careful: not every picture is synchronised at full resolution yet.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>C_TRightPanel</name>
    <message>
        <source>TTR_Users_list</source>
        <translation>Participants</translation>
    </message>
    <message>
        <source>Tchat</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>Code de la salle</source>
        <translation>Room code</translation>
    </message>
    <message>
        <source>Nombre de participants</source>
        <translation>Number of participants</translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>Ecrivez votre message ici...</source>
        <translation>Write your message here...</translation>
    </message>
</context>
<context>
    <name>Contact</name>
    <message>
        <source>TTR_Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>TTR_Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>TTR_Busy</source>
        <translation>Busy</translation>
    </message>
    <message>
        <source>TTR_Not_accepted</source>
        <translation>Not accepted yet</translation>
    </message>
</context>
</TS>
