<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>C_TDedockedPanel</name>
    <message>
        <source>Salle ouverte</source>
        <translation>Room open</translation>
    </message>
    <message>
        <source>Salle fermee</source>
        <translation>Room closed</translation>
    </message>
    <message>
        <source>Code : </source>
        <translation>Code: </translation>
    </message>
</context>
<context>
    <name>DedockedPanel</name>
    <message>
        <source>$product - Media</source>
        <translation>$product - Media</translation>
    </message>
</context>
<context>
    <name>VisioFrame</name>
    <message>
        <source>WEBCAMS</source>
        <translation>WEBCAMS</translation>
    </message>
</context>
<context>
    <name>capture</name>
    <message>
        <source>Projecteur $PRODUCT</source>
        <translation>Projector - $PRODUCT</translation>
    </message>
</context>
<context>
    <name>captureControl</name>
    <message>
        <source>Contrôle projecteur $PRODUCT</source>
        <translation>Projector control - $PRODUCT</translation>
    </message>
    <message>
        <source>Pause du 
partage d&apos;écran</source>
        <translation>Pause
screen sharing</translation>
    </message>
</context>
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
    <name>SavePanel</name>
    <message>
        <source>Nom</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <source>Renommer</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>No preview available</source>
        <translation>No preview available</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Validate</source>
        <translation>Validate</translation>
    </message>
    <message>
        <source>Voulez-vous vraiment supprimer la sauvegarde ?</source>
        <translation>Do you really want to delete this save?</translation>
    </message>
</context>
<context>
    <name>C_TVisioFrame</name>
    <message>
        <source>Désactiver le micro</source>
        <translation>Turn the microphone off</translation>
    </message>
    <message>
        <source>Activer le micro</source>
        <translation>Turn the microphone on</translation>
    </message>
    <message>
        <source>Désactiver les haut-parleurs</source>
        <translation>Turn the speakers off</translation>
    </message>
    <message>
        <source>Activer les haut-parleurs</source>
        <translation>Turn the speakers on</translation>
    </message>
    <message>
        <source>Désactiver la webcam</source>
        <translation>Turn the webcam off</translation>
    </message>
    <message>
        <source>Activer la webcam</source>
        <translation>Turn the webcam on</translation>
    </message>
    <message>
        <source>Network issue</source>
        <translation>Network issue</translation>
    </message>
    <message>
        <source>Not enough bandwith to enable webcams.</source>
        <translation>Not enough bandwidth to enable webcams.</translation>
    </message>
    <message>
        <source>Mode selectif</source>
        <translation>Selective mode</translation>
    </message>
    <message>
        <source>Mode mosaique</source>
        <translation>Mosaic mode</translation>
    </message>
</context>
<context>
    <name>VisioHelpDialog</name>
    <message>
        <source>BIENVENUE DANS LE MODE VISIO DE VORLEQUIN</source>
        <translation>WELCOME TO $PRODUCT_UPPER VIDEO MODE</translation>
    </message>
    <message>
        <source>Testez la visio immédiatement :</source>
        <translation>Try a video call right now:</translation>
    </message>
    <message>
        <source>INVITEZ NOTRE SUPPORT</source>
        <translation>INVITE OUR SUPPORT</translation>
    </message>
    <message>
        <source>En attente d&apos;autres utilisateurs pour afficher les webcams</source>
        <translation>Waiting for other users to show the webcams</translation>
    </message>
    <message>
        <source>VOTRE CODE SALLE EST :</source>
        <translation>YOUR ROOM CODE IS:</translation>
    </message>
    <message>
        <source>Pour établir une visio sécurisée avec les autres participants, ils doivent télécharger l’application ici : $WEBSITE
et entrer votre code de Session une fois l’application installée.</source>
        <translation>For a secure video call with the other participants, they download the application here: $WEBSITE
and enter your session code once the application is installed.</translation>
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
        <source>Ce message n&apos;a pas pu être enregistré dans %1</source>
        <translation>This message could not be saved in %1</translation>
    </message>
    <message>
        <source>&lt;b&gt;Votre invitation à la salle &lt;a href=&quot;%2&quot;&gt;&lt;font color=%1&gt;%3&lt;/font&gt;&lt;/a&gt; a bien été envoyée&lt;/b&gt;</source>
        <translation>&lt;b&gt;Your invitation to the room &lt;a href=&quot;%2&quot;&gt;&lt;font color=%1&gt;%3&lt;/font&gt;&lt;/a&gt; has been sent&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Invitation</source>
        <translation>Invitation</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1 vous invite, cliquez &lt;a href=&quot;%3&quot;&gt;&lt;font color=%2&gt;ICI&lt;/font&gt;&lt;/a&gt; pour le rejoindre&lt;/b&gt;</source>
        <translation>&lt;b&gt;%1 invites you, click &lt;a href=&quot;%3&quot;&gt;&lt;font color=%2&gt;HERE&lt;/font&gt;&lt;/a&gt; to join&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1 souhaite vous ajouter a ses contacts.&lt;br&gt;Accepter ?&lt;br&gt;&lt;a href=&quot;#YES&quot;&gt;&lt;font color=%2&gt;OUI&lt;/font&gt;&lt;/a&gt; &amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp; &lt;a href=&quot;#NO&quot;&gt;&lt;font color=%2&gt;NON&lt;/font&gt;&lt;/a&gt;&lt;/b&gt;</source>
        <translation>&lt;b&gt;%1 wants to add you to their contacts.&lt;br&gt;Accept?&lt;br&gt;&lt;a href=&quot;#YES&quot;&gt;&lt;font color=%2&gt;YES&lt;/font&gt;&lt;/a&gt; &amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp;&amp;nbsp; &lt;a href=&quot;#NO&quot;&gt;&lt;font color=%2&gt;NO&lt;/font&gt;&lt;/a&gt;&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1 souhaite vous ajouter à ses contacts.&lt;/b&gt;</source>
        <translation>&lt;b&gt;%1 wants to add you to their contacts.&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Nouveau contact</source>
        <translation>New contact</translation>
    </message>
    <message>
        <source>Vous avez une demande de mise en contact de la part de %1</source>
        <translation>You have a contact request from %1</translation>
    </message>
    <message>
        <source>&lt;font color=%1&gt;%2&lt;/font&gt; nouveau document (DEBUG STRING)</source>
        <translation>&lt;font color=%1&gt;%2&lt;/font&gt; new document (DEBUG STRING)</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>INVITER CE CONTACT</source>
        <translation>INVITE THIS CONTACT</translation>
    </message>
    <message>
        <source>Discussion privée avec %1</source>
        <translation>Private chat with %1</translation>
    </message>
    <message>
        <source>chatfilename.txt</source>
        <translation>_chat.txt</translation>
    </message>
    <message>
        <source>Inconnu</source>
        <translation>Unknown</translation>
    </message>
</context>
<context>
    <name>DialogSendInvite</name>
    <message>
        <source>Add a contact</source>
        <translation>Add a contact</translation>
    </message>
    <message>
        <source>&lt;span style=&quot; font-weight:600;&quot;&gt;%1&lt;/span&gt; n&apos;est pas encore inscrit sur $PRODUCT.
        &lt;br/&gt;&lt;br/&gt;
Un e-mail va lui être envoyé pour l&apos;inviter à vous rejoindre.
&lt;br/&gt;&lt;br/&gt;
Vous pouvez lui laisser un message personnel :</source>
        <translation>&lt;span style=&quot; font-weight:600;&quot;&gt;%1&lt;/span&gt; is not registered on $PRODUCT yet.
        &lt;br/&gt;&lt;br/&gt;
An e-mail will be sent to invite them to join you.
&lt;br/&gt;&lt;br/&gt;
You can leave them a personal message:</translation>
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
    <message>
        <source>Email (obligatoire)</source>
        <translation>Email (required)</translation>
    </message>
    <message>
        <source>Pseudo (obligatoire)</source>
        <translation>Nickname (required)</translation>
    </message>
    <message>
        <source>Mot de passe (obligatoire, 6 caractères minimum)</source>
        <translation>Password (required, 6 characters minimum)</translation>
    </message>
    <message>
        <source>Confirmation mot de passe (obligatoire)</source>
        <translation>Confirm password (required)</translation>
    </message>
    <message>
        <source>Prénom</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Last name</translation>
    </message>
    <message>
        <source>Société</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Téléphone</source>
        <translation>Phone</translation>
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
    <message>
        <source>Collaborez et créez vos synthèses sur %1 : %2</source>
        <translation>Collaborate and write your summaries on %1: %2</translation>
    </message>
    <message>
        <source>Sommaire</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>1. Résumé</source>
        <translation>1. Summary</translation>
    </message>
    <message>
        <source>2. Vue générale</source>
        <translation>2. Overview</translation>
    </message>
    <message>
        <source>2. Vue Générale</source>
        <translation>2. Overview</translation>
    </message>
    <message>
        <source>3. Documents de travail</source>
        <translation>3. Working documents</translation>
    </message>
    <message>
        <source>titre : </source>
        <translation>title: </translation>
    </message>
    <message>
        <source>Date : </source>
        <translation>Date: </translation>
    </message>
    <message>
        <source>Durèe : </source>
        <translation>Duration: </translation>
    </message>
    <message>
        <source>Durée : </source>
        <translation>Duration: </translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source> participant(s) : </source>
        <translation> participant(s): </translation>
    </message>
    <message>
        <source>%1 participant(s) :</source>
        <translation>%1 participant(s):</translation>
    </message>
    <message>
        <source>Note : </source>
        <translation>Note: </translation>
    </message>
    <message>
        <source>page</source>
        <translation>page</translation>
    </message>
    <message>
        <source>Rapport de session</source>
        <translation>Session report</translation>
    </message>
    <message>
        <source>Nom de la session : </source>
        <translation>Session name: </translation>
    </message>
    <message>
        <source>Organisateur : </source>
        <translation>Organiser: </translation>
    </message>
    <message>
        <source>REUNION CONFIDENTIELLE</source>
        <translation>CONFIDENTIAL MEETING</translation>
    </message>
    <message>
        <source>REUNION SECRÈTE</source>
        <translation>SECRET MEETING</translation>
    </message>
    <message>
        <source>DIFFUSION RESTREINTE</source>
        <translation>RESTRICTED DISTRIBUTION</translation>
    </message>
    <message>
        <source>Invitation immédiate</source>
        <translation>Instant invitation</translation>
    </message>
    <message>
        <source>_informations.txt</source>
        <translation>_information.txt</translation>
    </message>
    <message>
        <source>L&apos;application doit être redémarée après une mise à jour.</source>
        <translation>The application must be restarted after an update.</translation>
    </message>
    <message>
        <source>Saved board not shown</source>
        <translation>Saved board not shown</translation>
    </message>
    <message>
        <source>This room&apos;s table was still in progress: a room&apos;s table takes precedence over a saved meeting. The board shown is the room&apos;s, not the one saved in &quot;%1&quot;.</source>
        <translation>This room&apos;s table was still in progress: a room&apos;s table takes precedence over a saved meeting. The board shown is the room&apos;s, not the one saved in &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Meeting not saved</source>
        <translation>Meeting not saved</translation>
    </message>
    <message>
        <source>The meeting could not be saved in &quot;%1&quot;: %2. Its last save is kept.</source>
        <translation>The meeting could not be saved in &quot;%1&quot;: %2. Its last save is kept.</translation>
    </message>
    <message>
        <source>The meeting could not be saved in &quot;%1&quot;: %2. Nothing of it was kept.</source>
        <translation>The meeting could not be saved in &quot;%1&quot;: %2. Nothing of it was kept.</translation>
    </message>
    <message>
        <source>The meeting could not be saved in &quot;%1&quot;: %2. Its last save is kept, and saving will be tried again.</source>
        <translation>The meeting could not be saved in &quot;%1&quot;: %2. Its last save is kept, and saving will be tried again.</translation>
    </message>
    <message>
        <source>its folder cannot be written to</source>
        <translation>its folder cannot be written to</translation>
    </message>
    <message>
        <source>the disk holding it is full</source>
        <translation>the disk holding it is full</translation>
    </message>
    <message>
        <source>its files could not be written</source>
        <translation>its files could not be written</translation>
    </message>
    <message>
        <source>Settings not read</source>
        <translation>Settings not read</translation>
    </message>
    <message>
        <source>Your settings could not be read, so corvale starts with its default settings: you may have to sign in again and set your choices anew.</source>
        <translation>Your settings could not be read, so corvale starts with its default settings: you may have to sign in again and set your choices anew.</translation>
    </message>
    <message>
        <source>The file that held them is kept as:
%1</source>
        <translation>The file that held them is kept as:
%1</translation>
    </message>
    <message>
        <source>Link not opened</source>
        <translation>Link not opened</translation>
    </message>
    <message>
        <source>This corvale link could not be opened: it holds %1 characters, more than the %2 a link may hold.</source>
        <translation>This corvale link could not be opened: it holds %1 characters, more than the %2 a link may hold.</translation>
    </message>
</context>
<context>
    <name>Vorlequin</name>
    <message>
        <source>Detacher les contacts</source>
        <translation>Detach the contacts</translation>
    </message>
    <message>
        <source>Detacher le chat</source>
        <translation>Detach the chat</translation>
    </message>
    <message>
        <source>Detacher les webcams</source>
        <translation>Detach the webcams</translation>
    </message>
    <message>
        <source>Detacher les participants</source>
        <translation>Detach the participants</translation>
    </message>
    <message>
        <source>Rattacher les contacts</source>
        <translation>Attach the contacts</translation>
    </message>
    <message>
        <source>Rattacher le chat</source>
        <translation>Attach the chat</translation>
    </message>
    <message>
        <source>Rattacher les webcams</source>
        <translation>Attach the webcams</translation>
    </message>
    <message>
        <source>Rattacher les participants</source>
        <translation>Attach the participants</translation>
    </message>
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
    <message>
        <source>Désactiver la webcam</source>
        <translation>Turn the webcam off</translation>
    </message>
    <message>
        <source>Désactiver le haut parleur</source>
        <translation>Turn the speaker off</translation>
    </message>
    <message>
        <source>Désactiver le micro</source>
        <translation>Turn the microphone off</translation>
    </message>
</context>
<context>
    <name>VorlequinClass</name>
    <message>
        <source>Default device</source>
        <translation>Default device</translation>
    </message>
    <message>
        <source>Enregistrement</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>Lecture</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>► Test Audio</source>
        <translation>► Audio test</translation>
    </message>
    <message>
        <source>Fonctionalité animateur</source>
        <translation>Host feature</translation>
    </message>
    <message>
        <source>Vous devez être animateur pour faire cette modificatione.</source>
        <translation>You must be a host to make this change.</translation>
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
        <source>L&apos;IDENTITÉ DU SERVEUR N&apos;A PAS PU ÊTRE VÉRIFIÉE.</source>
        <translation>THE SERVER&apos;S IDENTITY COULD NOT BE VERIFIED.</translation>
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
        <source>Sauvegarde de la session...</source>
        <translation>Saving the session...</translation>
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
        <source>Aucune salle ne porte ce code.</source>
        <translation>No room has this code.</translation>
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
        <source>Le package de cette salle est refusé : il contient trop de fichiers.</source>
        <translation>This room&apos;s package is refused: it holds too many files.</translation>
    </message>
    <message>
        <source>Le package de cette salle est refusé : il est trop volumineux.</source>
        <translation>This room&apos;s package is refused: it is too large.</translation>
    </message>
    <message>
        <source>Le package de cette salle est refusé : il est endommagé.</source>
        <translation>This room&apos;s package is refused: it is damaged.</translation>
    </message>
    <message>
        <source>Le package de cette salle ne peut pas être installé : le disque de cet ordinateur est plein.</source>
        <translation>This room&apos;s package cannot be installed: this computer&apos;s disk is full.</translation>
    </message>
    <message>
        <source>Le package de cette salle ne peut pas être installé : cet ordinateur refuse d&apos;écrire ses fichiers.</source>
        <translation>This room&apos;s package cannot be installed: this computer refuses to write its files.</translation>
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
        <source>Le package de cette salle est introuvable sur cet ordinateur.</source>
        <translation>This room&apos;s package is missing on this computer.</translation>
    </message>
    <message>
        <source>Vous n&apos;avez aucune salle à vous où tenir cette réunion.</source>
        <translation>You have no room of your own to hold this meeting in.</translation>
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
        <source>L&apos;email n&apos;a pas pu être envoyé. Veuillez réessayer plus tard.</source>
        <translation>The email could not be sent. Please try again later.</translation>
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
        <source>Save path</source>
        <translation>Save path</translation>
    </message>
    <message>
        <source>Export documents path</source>
        <translation>Export documents path</translation>
    </message>
    <message>
        <source>Attention! Emplacement synchronisé</source>
        <translation>Warning! Synchronised location</translation>
    </message>
    <message>
        <source>Attention, vous sauvegardez sur un emplacement synchronisé. Une utilisation simultanée de cette sauvegarde sur plusieurs machines peut provoquer un écrasement ou une perte des données.</source>
        <translation>Warning, you are saving to a synchronised location. Using this save on several machines at once may overwrite or lose data.</translation>
    </message>
    <message>
        <source>Sauvegarde interdite</source>
        <translation>Saving forbidden</translation>
    </message>
    <message>
        <source>La sauvegarde n&apos;est pas authorisée dans cette salle.</source>
        <translation>Saving is not allowed in this room.</translation>
    </message>
    <message>
        <source>Export des documents...</source>
        <translation>Exporting documents...</translation>
    </message>
    <message>
        <source>Sauvegarde impossible</source>
        <translation>Save failed</translation>
    </message>
    <message>
        <source>Impossible d&apos;écrire dans le dossier %1.</source>
        <translation>Could not write to the folder %1.</translation>
    </message>
    <message>
        <source>Voulez-vous vraiment quitter ?</source>
        <translation>Do you really want to leave?</translation>
    </message>
    <message>
        <source>Rapport d&apos;erreur</source>
        <translation>Error report</translation>
    </message>
    <message>
        <source>Décrivez le problème rencontré (les rapports d&apos;erreurs sont exclusivement destinés à l&apos;amélioration du service.) :</source>
        <translation>Describe the problem (error reports only serve to improve the service):</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>La configuration de l&apos;application contient vos mots de passe enregistrés (compte et proxy)
 et les options de l&apos;application activées. Vous ne perdrez aucunes données liées à la sauvegarde vos sessions.
 Réinitialiser la configuration ?</source>
        <translation>The application&apos;s configuration holds your saved passwords (account and proxy)
 and the options you turned on. You will lose none of your saved meetings.
 Reset the configuration?</translation>
    </message>
    <message>
        <source>Choose your developement path</source>
        <translation>Choose your development folder</translation>
    </message>
    <message>
        <source>Banque d&apos;images</source>
        <translation>Picture bank</translation>
    </message>
    <message>
        <source>L&apos;application doit être redémarée pour appliquer ce changement. Redémarrer maintenant ?</source>
        <translation>The application must restart to apply this change. Restart now?</translation>
    </message>
    <message>
        <source>Tous les packages de l&apos;application seront supprimés puis téléchargés.
L&apos;application sera redémarée.
Voulez-vous continuer ?</source>
        <translation>Every package of the application will be deleted, then downloaded again.
The application will restart.
Do you want to go on?</translation>
    </message>
    <message>
        <source>Filtres trop long. (maximum 4096 charactères)</source>
        <translation>Filters too long (4096 characters at most).</translation>
    </message>
    <message>
        <source>Format d&apos;emails invalides.</source>
        <translation>Invalid e-mail format.</translation>
    </message>
    <message>
        <source>Filtre OK.</source>
        <translation>Filter OK.</translation>
    </message>
    <message>
        <source>Votre email ne passe pas le filtre.</source>
        <translation>Your e-mail does not pass the filter.</translation>
    </message>
    <message>
        <source>%1 vous invite dans sa salle, voulez-vous le rejoindre ?</source>
        <translation>%1 invites you to their room, do you want to join?</translation>
    </message>
    <message>
        <source>Aucun proxy détecté</source>
        <translation>No proxy detected</translation>
    </message>
    <message>
        <source>
Le fichier de rapport a été créé.

Envoyez le par mail à $SUPPORT_EMAIL en décrivant l&apos;incident afin de nous aider à sa résolution.</source>
        <translation>
The report file was created.

Send it by e-mail to $SUPPORT_EMAIL, describing the incident, to help us solve it.</translation>
    </message>
    <message>
        <source>
Le fichier de rapport a été envoyé.</source>
        <translation>
The report was sent.</translation>
    </message>
    <message>
        <source>Une nouvelle version de %1 est disponible.
Voulez-vous l&apos;installer maintenant ?</source>
        <translation>A new version of %1 is available.
Do you want to install it now?</translation>
    </message>
    <message>
        <source>Une nouvelle version de %1 est disponible.
Veuillez l&apos;installer pour continuer à utiliser le service.</source>
        <translation>A new version of %1 is available.
Please install it to keep using the service.</translation>
    </message>
    <message>
        <source>Tentative %1</source>
        <translation>Attempt %1</translation>
    </message>
    <message>
        <source>Temps restant estimé : </source>
        <translation>Estimated time left: </translation>
    </message>
    <message>
        <source>Une erreur est survenue. Veuillez réessayer.</source>
        <translation>An error occurred. Please try again.</translation>
    </message>
    <message>
        <source>%1 mise à jour en version %2</source>
        <translation>%1 updated to version %2</translation>
    </message>
    <message>
        <source>Rapport de crash</source>
        <translation>Crash report</translation>
    </message>
    <message>
        <source>Une erreur à été detecter lors de la précédente éxecution de $PRODUCT.

Souhaitez-vous envoyer le rapport d&apos;érreur pour nous aider à améliorer l&apos;application ?</source>
        <translation>An error was detected during the previous run of $PRODUCT.

Do you want to send the error report to help us improve the application?</translation>
    </message>
    <message>
        <source>Problème d&apos;accès aux fichier de $PRODUCT. Veuillez contacter le support à $SUPPORT_EMAIL.</source>
        <translation>Cannot access the files of $PRODUCT. Please contact support at $SUPPORT_EMAIL.</translation>
    </message>
    <message>
        <source>Vous devez d'abord être dans une salle pour pouvoir inviter quelqu'un.</source>
        <translation>You must be in a room before you can invite someone.</translation>
    </message>
    <message>
        <source>La salle est pleine, vous ne pouvez plus inviter de participants.</source>
        <translation>The room is full, you cannot invite more participants.</translation>
    </message>
    <message>
        <source>Ce contact est déjà présent dans votre salle.</source>
        <translation>This contact is already in your room.</translation>
    </message>
    <message>
        <source>Vous n'avez pas le droit d'inviter dans cette salle.</source>
        <translation>You are not allowed to invite into this room.</translation>
    </message>
    <message>
        <source>Vous devez d'abord quitter votre salle pour rejoindre %1.</source>
        <translation>You must leave your room first to join %1.</translation>
    </message>
    <message>
        <source>Ajout de contact</source>
        <translation>Add a contact</translation>
    </message>
    <message>
        <source>Email de votre contact :</source>
        <translation>Email of your contact:</translation>
    </message>
    <message>
        <source>%1 n'est pas un email valide.</source>
        <translation>%1 is not a valid email.</translation>
    </message>
    <message>
        <source>Supprimer le contact %1</source>
        <translation>Delete the contact %1</translation>
    </message>
    <message>
        <source>TTR_Room_Chat</source>
        <comment>title room chat</comment>
        <translation>Room</translation>
    </message>
    <message>
        <source>Table</source>
        <comment>title room table</comment>
        <translation>Table</translation>
    </message>
    <message>
        <source>Saisissez un nouveau pseudo</source>
        <translation>Enter a new nickname</translation>
    </message>
    <message>
        <source>Veuillez saisir un nouveau pseudonyme</source>
        <translation>Please enter a new nickname</translation>
    </message>
    <message>
        <source>TR_None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Charger un fichier de sauvegarde</source>
        <translation>Load a save file</translation>
    </message>
    <message>
        <source>
Supprimer la réunion &quot;</source>
        <translation>
Delete the meeting &quot;</translation>
    </message>
    <message>
        <source>Son interrompu par le serveur : votre connexion est trop lente.</source>
        <translation>Sound cut off by the server: your connection is too slow.</translation>
    </message>
    <message>
        <source>Vidéo interrompue par le serveur : votre connexion est trop lente.</source>
        <translation>Video cut off by the server: your connection is too slow.</translation>
    </message>
</context>
<context>
    <name>DialogSaveMeetingInMeeting</name>
    <message>
        <source>Sauvegarder et Exporter</source>
        <translation>Save and Export</translation>
    </message>
    <message>
        <source>Sauvegarder la réunion.</source>
        <translation>Save the meeting.</translation>
    </message>
    <message>
        <source>Nom de la sauvegarde : </source>
        <translation>Save name: </translation>
    </message>
    <message>
        <source>Photographier la salle.</source>
        <translation>Photograph the room.</translation>
    </message>
    <message>
        <source>Répertoire de la capture :</source>
        <translation>Capture folder:</translation>
    </message>
    <message>
        <source>TTR_Change_Path</source>
        <translation>Change</translation>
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
    <name>SettingsPanel</name>
    <message>
        <source>&gt; COMPTE</source>
        <translation>&gt; ACCOUNT</translation>
    </message>
    <message>
        <source>&gt; CONFIGURATION DE L&apos;APPLICATION</source>
        <translation>&gt; APPLICATION SETTINGS</translation>
    </message>
    <message>
        <source>&gt; CONFIGURATION RÉSEAU</source>
        <translation>&gt; NETWORK SETTINGS</translation>
    </message>
    <message>
        <source>&gt; CONTACTS</source>
        <translation>&gt; CONTACTS</translation>
    </message>
    <message>
        <source>&gt; ETAT DE LA CONNEXION</source>
        <translation>&gt; CONNECTION STATUS</translation>
    </message>
    <message>
        <source>&gt; Entrée dans l&apos;espace de travail :</source>
        <translation>&gt; On entering the workspace:</translation>
    </message>
    <message>
        <source>&gt; FLUX AUDIO ET VIDEO</source>
        <translation>&gt; AUDIO AND VIDEO STREAMS</translation>
    </message>
    <message>
        <source>&gt; JOUER LES SONS</source>
        <translation>&gt; PLAY SOUNDS</translation>
    </message>
    <message>
        <source>&gt; PACKAGES</source>
        <translation>&gt; PACKAGES</translation>
    </message>
    <message>
        <source>&gt; PÉRIPHÉRIQUES VIDÉO :</source>
        <translation>&gt; VIDEO DEVICES:</translation>
    </message>
    <message>
        <source>&gt; Périphériques d&apos;entrée</source>
        <translation>&gt; Input devices</translation>
    </message>
    <message>
        <source>&gt; Périphériques de sortie</source>
        <translation>&gt; Output devices</translation>
    </message>
    <message>
        <source>&gt; RAPPORT D&apos;ERREUR</source>
        <translation>&gt; ERROR REPORT</translation>
    </message>
    <message>
        <source>&gt; SYSTÈME</source>
        <translation>&gt; SYSTEM</translation>
    </message>
    <message>
        <source>&gt; SÉCURITÉ</source>
        <translation>&gt; SECURITY</translation>
    </message>
    <message>
        <source>&gt; THÈMES VISUEL</source>
        <translation>&gt; VISUAL THEMES</translation>
    </message>
    <message>
        <source>A l&apos;entrée ou sortie d&apos;un participant</source>
        <translation>When a participant enters or leaves</translation>
    </message>
    <message>
        <source>A la réception d&apos;un message</source>
        <translation>When a message arrives</translation>
    </message>
    <message>
        <source>APPLIQUER</source>
        <translation>APPLY</translation>
    </message>
    <message>
        <source>Activer la detection de la voix</source>
        <translation>Enable voice detection</translation>
    </message>
    <message>
        <source>Activer la sélection du périphérique par défaut</source>
        <translation>Enable the choice of the default device</translation>
    </message>
    <message>
        <source>Administrer la salle</source>
        <translation>Manage the room</translation>
    </message>
    <message>
        <source>Adresse mail</source>
        <translation>E-mail address</translation>
    </message>
    <message>
        <source>Affiche à nouveau les boites de dialogue d&apos;informations</source>
        <translation>Shows the information dialogs again</translation>
    </message>
    <message>
        <source>Afficher l&apos;email sur les status des contacts</source>
        <translation>Show the e-mail in the contacts&apos; status</translation>
    </message>
    <message>
        <source>Afficher à nouveau les fenêtres d&apos;aide</source>
        <translation>Show the help windows again</translation>
    </message>
    <message>
        <source>Ajustement automatique</source>
        <translation>Automatic adjustment</translation>
    </message>
    <message>
        <source>Au démarrage de l&apos;application</source>
        <translation>When the application starts</translation>
    </message>
    <message>
        <source>Aucun périphérique détecté, redémarrer votre machine peut corriger le problème.</source>
        <translation>No device found; restarting your computer may fix the problem.</translation>
    </message>
    <message>
        <source>Audio (Kbps)</source>
        <translation>Audio (Kbps)</translation>
    </message>
    <message>
        <source>CHANGER</source>
        <translation>CHANGE</translation>
    </message>
    <message>
        <source>CHANGER MON MOT DE PASSE</source>
        <translation>CHANGE MY PASSWORD</translation>
    </message>
    <message>
        <source>CONFIGURER UN PROXY</source>
        <translation>SET UP A PROXY</translation>
    </message>
    <message>
        <source>CRÉER UN RAPPORT D&apos;ERREUR</source>
        <translation>CREATE AN ERROR REPORT</translation>
    </message>
    <message>
        <source>Changer</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Configuration unique pour tous les utilisateurs</source>
        <translation>One configuration for every user</translation>
    </message>
    <message>
        <source>Connexion automatique</source>
        <translation>Automatic sign-in</translation>
    </message>
    <message>
        <source>Crypte fortement toutes les communication (consommation CPU plus élevé)</source>
        <translation>Strongly encrypts every communication (uses more CPU)</translation>
    </message>
    <message>
        <source>Créez et envoyez un rapport d&apos;erreur pour rapporter un incident.</source>
        <translation>Create and send an error report to tell us about a problem.</translation>
    </message>
    <message>
        <source>Customiser l&apos;interface</source>
        <translation>Customise the interface</translation>
    </message>
    <message>
        <source>Customiser un package :</source>
        <translation>Customise a package:</translation>
    </message>
    <message>
        <source>Dossier d&apos;images :</source>
        <translation>Picture folder:</translation>
    </message>
    <message>
        <source>Déconnecter</source>
        <translation>Sign out</translation>
    </message>
    <message>
        <source>Définir le mot de passe</source>
        <translation>Set the password</translation>
    </message>
    <message>
        <source>Démarer ma salle magnétisée</source>
        <translation>Start my room magnetised</translation>
    </message>
    <message>
        <source>Détection de la voix</source>
        <translation>Voice detection</translation>
    </message>
    <message>
        <source>FERMER $PRODUCT</source>
        <translation>CLOSE $PRODUCT</translation>
    </message>
    <message>
        <source>Forcer le protocole TCP</source>
        <translation>Force the TCP protocol</translation>
    </message>
    <message>
        <source>Lancer $PRODUCT au démarrage de Windows</source>
        <translation>Start $PRODUCT with Windows</translation>
    </message>
    <message>
        <source>Lancer l&apos;application maximisée</source>
        <translation>Start the application maximised</translation>
    </message>
    <message>
        <source>Lancer ma salle avec mot de passe</source>
        <translation>Start my room with a password</translation>
    </message>
    <message>
        <source>Lancer ma salle verrouillée</source>
        <translation>Start my room locked</translation>
    </message>
    <message>
        <source>Langue</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Les utilisateurs doivent saisir un mot de passe pour entrer.</source>
        <translation>Users must type a password to enter.</translation>
    </message>
    <message>
        <source>Les utilisateurs doivent être invités ou acceptés à leur entrée.</source>
        <translation>Users must be invited or accepted when they arrive.</translation>
    </message>
    <message>
        <source>Logs</source>
        <translation>Logs</translation>
    </message>
    <message>
        <source>Modifier mon avatar</source>
        <translation>Change my avatar</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Last name</translation>
    </message>
    <message>
        <source>OUVRIR LE DOSSIER</source>
        <translation>OPEN THE FOLDER</translation>
    </message>
    <message>
        <source>On peut changer de thème uniquement hors session</source>
        <translation>The theme can only be changed outside a meeting</translation>
    </message>
    <message>
        <source>Options de developpement</source>
        <translation>Development options</translation>
    </message>
    <message>
        <source>Pas de customisation</source>
        <translation>No customisation</translation>
    </message>
    <message>
        <source>Programmer une réunion</source>
        <translation>Schedule a meeting</translation>
    </message>
    <message>
        <source>Prénom</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>Pseudo</source>
        <translation>Nickname</translation>
    </message>
    <message>
        <source>Quand vous êtes invité</source>
        <translation>When you are invited</translation>
    </message>
    <message>
        <source>REDÉMARRER</source>
        <translation>RESTART</translation>
    </message>
    <message>
        <source>Redémarrez l&apos;application pour tester vos changements</source>
        <translation>Restart the application to try your changes</translation>
    </message>
    <message>
        <source>Réinitialiser la configuration de l&apos;application.</source>
        <translation>Reset the application&apos;s configuration</translation>
    </message>
    <message>
        <source>Réinitialiser les packages.</source>
        <translation>Reset the packages</translation>
    </message>
    <message>
        <source>Répertoire pour la customisation :</source>
        <translation>Customisation folder:</translation>
    </message>
    <message>
        <source>Sensibilité micro</source>
        <translation>Microphone sensitivity</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>SettingsPanel</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Seules les adresses e-mail listées peuvent entrer dans la salle : une adresse complète ou un domaine précédé de @ par ligne (exemple : @corvale.local;ann@example.org).</source>
        <translation>Only the listed e-mail addresses may enter the room: one full address, or a domain preceded by @, per line (for example: @corvale.local;ann@example.org).</translation>
    </message>
    <message>
        <source>Société</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>TEST DE CRASH</source>
        <translation>CRASH TEST</translation>
    </message>
    <message>
        <source>TTR_Enable_SendCrash</source>
        <translation>Send error reports to help improve $PRODUCT</translation>
    </message>
    <message>
        <source>Testez votre son : parlez 3 secondes et ecoutez le retour</source>
        <translation>Test your sound: speak for 3 seconds and listen to it</translation>
    </message>
    <message>
        <source>Thème :</source>
        <translation>Theme:</translation>
    </message>
    <message>
        <source>Téléphone</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>UPLOADER</source>
        <translation>UPLOAD</translation>
    </message>
    <message>
        <source>Utiliser le cryptage AES</source>
        <translation>Use AES encryption</translation>
    </message>
    <message>
        <source>Volume de sortie</source>
        <translation>Output volume</translation>
    </message>
    <message>
        <source>► Test Audio</source>
        <translation>► Audio test</translation>
    </message>
    <message>
        <source>Démarrer en salle confidentielle.
(Vous seul pouvez sauvegarder ou exporter)</source>
        <translation>Start in a confidential room.
(Only you can save or export)</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Vidéo</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Settings Room</source>
        <translation>Room settings</translation>
    </message>
    <message>
        <source>Workspace</source>
        <translation>Workspace</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Dev</source>
        <translation>Dev</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>AudioVideo</source>
        <translation>Audio and video</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Micro éteint</source>
        <translation>Microphone off</translation>
    </message>
    <message>
        <source>Micro allumé</source>
        <translation>Microphone on</translation>
    </message>
    <message>
        <source>Demander l&apos;activation du micro</source>
        <translation>Ask to switch the microphone on</translation>
    </message>
    <message>
        <source>Webcam éteinte</source>
        <translation>Webcam off</translation>
    </message>
    <message>
        <source>Webcam allumée</source>
        <translation>Webcam on</translation>
    </message>
    <message>
        <source>Demander l&apos;activation de la webcam</source>
        <translation>Ask to switch the webcam on</translation>
    </message>
    <message>
        <source>Réinitialisation des popups</source>
        <translation>Pop-ups reset</translation>
    </message>
    <message>
        <source>Les boites de dialogues d&apos;information seront affichées à nouveau</source>
        <translation>The information dialogs will be shown again</translation>
    </message>
    <message>
        <source>Dev Mode activé.</source>
        <translation>Developer mode on.</translation>
    </message>
    <message>
        <source>Espace de travail %1</source>
        <translation>Workspace %1</translation>
    </message>
    <message>
        <source>%1 participants simultanés maximum.</source>
        <translation>%1 participants at most at once.</translation>
    </message>
    <message>
        <source>&lt;span style = "color:#000000;" &gt;&lt;strong&gt;Proxy utilisé :&lt;/strong&gt;&lt;/span&gt;</source>
        <translation>&lt;span style = "color:#000000;" &gt;&lt;strong&gt;Proxy in use:&lt;/strong&gt;&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style = "color:#aa0000;" &gt;&lt;strong&gt;UDP désactivé.&lt;/strong&gt;&lt;/span&gt;</source>
        <translation>&lt;span style = "color:#aa0000;" &gt;&lt;strong&gt;UDP disabled.&lt;/strong&gt;&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style = "color:#000000;" &gt;&lt;strong&gt;Débit :&lt;/strong&gt;&lt;/span&gt;</source>
        <translation>&lt;span style = "color:#000000;" &gt;&lt;strong&gt;Bandwidth:&lt;/strong&gt;&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style = "color:#000000;" &gt;&lt;strong&gt;Qualité réseau :&lt;/strong&gt;&lt;/span&gt;</source>
        <translation>&lt;span style = "color:#000000;" &gt;&lt;strong&gt;Network quality:&lt;/strong&gt;&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style = "color:#000000;" &gt;&lt;strong&gt;IPs utilisées :&lt;/strong&gt;&lt;/span&gt;</source>
        <translation>&lt;span style = "color:#000000;" &gt;&lt;strong&gt;Addresses in use:&lt;/strong&gt;&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#aa0000;"&gt;&lt;strong&gt;Impossible de se connecter aux servers.&lt;/strong&gt;&lt;/span&gt;</source>
        <translation>&lt;span style="color:#aa0000;"&gt;&lt;strong&gt;Cannot connect to the servers.&lt;/strong&gt;&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#aa0000;"&gt;=&gt; Configurez le proxy.&lt;/span&gt;</source>
        <translation>&lt;span style="color:#aa0000;"&gt;=&gt; Set up the proxy.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#aa0000;"&gt;=&gt; Autorisez les IPs et ports en TCP/UDP.&lt;/span&gt;</source>
        <translation>&lt;span style="color:#aa0000;"&gt;=&gt; Allow the addresses and ports over TCP/UDP.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#aa0000;"&gt;=&gt; Redémarez l&apos;application.&lt;/span&gt;</source>
        <translation>&lt;span style="color:#aa0000;"&gt;=&gt; Restart the application.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>aucun</source>
        <comment>no proxy</comment>
        <translation>none</translation>
    </message>
    <message>
        <source>Montant : </source>
        <comment>bandwith up</comment>
        <translation>Up: </translation>
    </message>
    <message>
        <source>Descendant : </source>
        <comment>bandwith down</comment>
        <translation>Down: </translation>
    </message>
    <message>
        <source>Ping : </source>
        <comment>network ping</comment>
        <translation>Ping: </translation>
    </message>
    <message>
        <source>sans réponse depuis %1 s</source>
        <comment>network ping</comment>
        <translation>no answer for %1 s</translation>
    </message>
    <message>
        <source>&lt;span style = &quot;color:#aa0000;&quot; &gt;&lt;strong&gt;Son interrompu par le serveur.&lt;/strong&gt;&lt;/span&gt;</source>
        <translation>&lt;span style = &quot;color:#aa0000;&quot; &gt;&lt;strong&gt;Sound cut off by the server.&lt;/strong&gt;&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style = &quot;color:#aa0000;&quot; &gt;&lt;strong&gt;Vidéo interrompue par le serveur.&lt;/strong&gt;&lt;/span&gt;</source>
        <translation>&lt;span style = &quot;color:#aa0000;&quot; &gt;&lt;strong&gt;Video cut off by the server.&lt;/strong&gt;&lt;/span&gt;</translation>
    </message>
    <message>
        <source>Pertes : </source>
        <comment>network loss</comment>
        <translation>Loss: </translation>
    </message>
    <message>
        <source>&lt;span style = "color:#aa0000;"&gt;(mauvais)&lt;/span&gt;</source>
        <comment>network quality</comment>
        <translation>&lt;span style = "color:#aa0000;"&gt;(bad)&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style = "color:#aa6600;"&gt;(moyen)&lt;/span&gt;</source>
        <comment>network quality</comment>
        <translation>&lt;span style = "color:#aa6600;"&gt;(medium)&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style = "color:#55aa00;"&gt;(bon)&lt;/span&gt;</source>
        <comment>network quality</comment>
        <translation>&lt;span style = "color:#55aa00;"&gt;(good)&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#55aa00;"&gt;&lt;strong&gt;OK :&lt;/strong&gt;&lt;/span&gt;</source>
        <comment>IP OK</comment>
        <translation>&lt;span style="color:#55aa00;"&gt;&lt;strong&gt;OK :&lt;/strong&gt;&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#aa0000;"&gt;&lt;strong&gt;Erreur :&lt;/strong&gt;&lt;/span&gt;</source>
        <comment>IP ERROR</comment>
        <translation>&lt;span style="color:#aa0000;"&gt;&lt;strong&gt;Error :&lt;/strong&gt;&lt;/span&gt;</translation>
    </message>
</context>
<context>
    <name>DialogRoomPwd</name>
    <message>
        <source>Mot de passe de salle</source>
        <translation>Room password</translation>
    </message>
    <message>
        <source>Mot de passe :</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Conserver ce mot de passe pour toutes mes sessions</source>
        <translation>Keep this password for all my meetings</translation>
    </message>
</context>
<context>
    <name>RightPanel</name>
    <message>
        <source>Magnetiser la salle</source>
        <translation>Magnetise the room</translation>
    </message>
    <message>
        <source>Quitter la salle</source>
        <translation>Leave the room</translation>
    </message>
    <message>
        <source>Se lever</source>
        <translation>Stand up</translation>
    </message>
    <message>
        <source>Prendre le contrôle. Tous les participants de la salle vous suivent.</source>
        <translation>Take control. Everyone in the room follows you.</translation>
    </message>
    <message>
        <source>Prendre le micro. Vous êtes le seul à parler et être vu dans la salle.</source>
        <translation>Take the floor. You alone are heard and seen in the room.</translation>
    </message>
    <message>
        <source>Attirer l&apos;attention</source>
        <translation>Ask for attention</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Le micro des participants
est actif.</source>
        <translation>The participants&apos; microphones
are on</translation>
    </message>
    <message>
        <source>Le micro des participants
est inactif.</source>
        <translation>The participants&apos; microphones
are off</translation>
    </message>
    <message>
        <source>Speak Up</source>
        <translation>Speak Up</translation>
    </message>
    <message>
        <source>Hey!</source>
        <translation>Hey!</translation>
    </message>
    <message>
        <source>My View</source>
        <translation>My View</translation>
    </message>
    <message>
        <source>WEBCAMS</source>
        <translation>WEBCAMS</translation>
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
        <translation>CHAT</translation>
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
    <message>
        <source>Vous ne pouvez discuter qu'avec un contact en ligne</source>
        <translation>You can only chat with an online contact</translation>
    </message>
    <message>
        <source>Vous pourrez discuter dès que la demande de contact sera acceptée</source>
        <translation>You can chat once the contact request is accepted</translation>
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
<context>
    <name>C_TUsersList</name>
    <message>
        <source>Salle</source>
        <translation>Room</translation>
    </message>
    <message>
        <source>Utilisateur déconnecté</source>
        <comment>user offline</comment>
        <translation>User offline</translation>
    </message>
    <message>
        <source>Voir la table</source>
        <translation>See the table</translation>
    </message>
    <message>
        <source>Se lever</source>
        <translation>Stand up</translation>
    </message>
    <message>
        <source>S'assoir</source>
        <translation>Sit down</translation>
    </message>
    <message>
        <source>Verrouiller la table</source>
        <translation>Lock the table</translation>
    </message>
    <message>
        <source>Débloquer la table</source>
        <translation>Unlock the table</translation>
    </message>
    <message>
        <source>Bloquer toutes les tables</source>
        <translation>Lock all tables</translation>
    </message>
    <message>
        <source>Débloquer toutes les tables</source>
        <translation>Unlock all tables</translation>
    </message>
</context>
<context>
    <name>UsersList</name>
    <message>
        <source>PARTICIPANTS</source>
        <translation>PARTICIPANTS</translation>
    </message>
</context>
<context>
    <name>C_TWebcamPanel</name>
    <message>
        <source>Reprendre le micro</source>
        <translation>Take the microphone back</translation>
    </message>
    <message>
        <source>1 spectateur.</source>
        <translation>1 spectator.</translation>
    </message>
    <message>
        <source>%1 spectateurs.</source>
        <translation>%1 spectators.</translation>
    </message>
    <message>
        <source>Vous avez pris la parole.</source>
        <translation>You have the floor.</translation>
    </message>
    <message>
        <source>%1 personne(s) vous écoutent</source>
        <translation>%1 person(s) are listening to you</translation>
    </message>
    <message>
        <source>%1 et %2 ont pris la parole.</source>
        <translation>%1 and %2 have the floor.</translation>
    </message>
    <message>
        <source>%1 a pris la parole.</source>
        <translation>%1 has the floor.</translation>
    </message>
    <message>
        <source>Vous ne pouvez ni parler ni être vu.</source>
        <translation>You can neither speak nor be seen.</translation>
    </message>
</context>
<context>
    <name>C_TWebcamWidget</name>
    <message>
        <source>Mauvaise connexion réseau, coupure automatique des webcams</source>
        <translation>Poor network connection, webcams turned off automatically</translation>
    </message>
    <message>
        <source>Manque de resources graphiques, coupure automatique des webcams</source>
        <translation>Not enough graphics resources, webcams turned off automatically</translation>
    </message>
    <message>
        <source>Discuter</source>
        <comment>chat with a user in room</comment>
        <translation>Chat</translation>
    </message>
    <message>
        <source>Voir</source>
        <comment>see a user in room</comment>
        <translation>See</translation>
    </message>
    <message>
        <source>Ajouter comme contact</source>
        <comment>add a contact from user in room</comment>
        <translation>Add as contact</translation>
    </message>
    <message>
        <source>Exclure de la réunion</source>
        <comment>kick a user from the room</comment>
        <translation>Exclude from the meeting</translation>
    </message>
    <message>
        <source>Retirer le statut animateur</source>
        <comment>remove master rights to a user</comment>
        <translation>Remove host status</translation>
    </message>
    <message>
        <source>Donner le statut animateur</source>
        <comment>give master rights to a user</comment>
        <translation>Make host</translation>
    </message>
    <message>
        <source>Couper le micro</source>
        <comment>mute a user in room</comment>
        <translation>Mute the microphone</translation>
    </message>
    <message>
        <source>Activer le micro</source>
        <comment>unmute a user in room</comment>
        <translation>Unmute the microphone</translation>
    </message>
    <message>
        <source>Reprendre le micro</source>
        <comment>give back microphone from user in room</comment>
        <translation>Take the floor back</translation>
    </message>
    <message>
        <source>Donner la parole</source>
        <comment>give microphone to user in room</comment>
        <translation>Give the floor</translation>
    </message>
    <message>
        <source>Faire intervenir</source>
        <translation>Bring in</translation>
    </message>
    <message>
        <source>Retirer des participants</source>
        <translation>Remove from the speakers</translation>
    </message>
    <message>
        <source>Faire assoir</source>
        <translation>Seat at</translation>
    </message>
</context>
<context>
    <name>C_TMenuUserRoom</name>
    <message>
        <source>Banissement</source>
        <translation>Exclusion</translation>
    </message>
    <message>
        <source>Voulez-vous vraiment banir %1 ?</source>
        <translation>Do you really want to exclude %1?</translation>
    </message>
</context>
<context>
    <name>RatingPanel</name>
    <message>
        <source>DONNEZ-NOUS VOS IMPRESSIONS</source>
        <translation>GIVE US YOUR FEEDBACK</translation>
    </message>
    <message>
        <source>&gt; COMMENT NOTERIEZ-VOUS LA QUALITÉ DE LA RÉUNION ?</source>
        <translation>&gt; HOW WOULD YOU RATE THE QUALITY OF THE MEETING?</translation>
    </message>
    <message>
        <source>Insatisfait</source>
        <translation>Dissatisfied</translation>
    </message>
    <message>
        <source>Satisfait</source>
        <translation>Satisfied</translation>
    </message>
    <message>
        <source>Très satisfait</source>
        <translation>Very satisfied</translation>
    </message>
    <message>
        <source>&gt; VOS COMMENTAIRES (FACULTATIF) :</source>
        <translation>&gt; YOUR COMMENTS (OPTIONAL):</translation>
    </message>
    <message>
        <source>ENVOYER</source>
        <translation>SEND</translation>
    </message>
    <message>
        <source>Veuillez donner une note à l'application pour envoyer votre avis.</source>
        <translation>Please rate the application to send your feedback.</translation>
    </message>
    <message>
        <source>Evaluation</source>
        <translation>Rating</translation>
    </message>
    <message>
        <source>Votre évaluation a bien été envoyée.</source>
        <translation>Your rating has been sent.</translation>
    </message>
</context>
<context>
    <name>Proxy</name>
    <message>
        <source>Configuration réseau</source>
        <translation>Network settings</translation>
    </message>
    <message>
        <source>&gt; PROXY</source>
        <translation>&gt; PROXY</translation>
    </message>
    <message>
        <source>Activer le proxy</source>
        <translation>Enable the proxy</translation>
    </message>
    <message>
        <source>Type de proxy :</source>
        <translation>Proxy type:</translation>
    </message>
    <message>
        <source>Détection automatique</source>
        <translation>Automatic detection</translation>
    </message>
    <message>
        <source>HTTPS</source>
        <translation>HTTPS</translation>
    </message>
    <message>
        <source>SOCKS5</source>
        <translation>SOCKS5</translation>
    </message>
    <message>
        <source>Adresse :</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>Port :</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Utilisateur :</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>Mot de passe :</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>&gt; PORTS TCP ET UDP</source>
        <translation>&gt; TCP AND UDP PORTS</translation>
    </message>
    <message>
        <source>Automatique</source>
        <comment>automatic port detection</comment>
        <translation>Automatic</translation>
    </message>
</context>
<context>
    <name>WhatsNew</name>
    <message>
        <source>Nouveautés</source>
        <translation>What&apos;s new</translation>
    </message>
    <message>
        <source>En savoir plus</source>
        <translation>Learn more</translation>
    </message>
</context>
<context>
    <name>ContactPanel</name>
    <message>
        <source>title</source>
        <translation>title</translation>
    </message>
    <message>
        <source>Aide</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>MES CONTACTS</source>
        <translation>MY CONTACTS</translation>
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
        <source>MES DISCUSSIONS</source>
        <translation>MY CHATS</translation>
    </message>
    <message>
        <source>CHAT</source>
        <translation>CHAT</translation>
    </message>
</context>
<context>
    <name>EditContact</name>
    <message>
        <source>Editer un contact</source>
        <translation>Edit a contact</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Saisissez un nouveau pseudo</source>
        <translation>Enter a new nickname</translation>
    </message>
    <message>
        <source>Veuillez saisir un nouveau pseudonyme</source>
        <translation>Please enter a new nickname</translation>
    </message>
</context>
<context>
    <name>NewEditContact</name>
    <message>
        <source>Editer un contact</source>
        <translation>Edit a contact</translation>
    </message>
    <message>
        <source>Email du Contact</source>
        <translation>Contact's email</translation>
    </message>
    <message>
        <source>Pseudo</source>
        <translation>Nickname</translation>
    </message>
    <message>
        <source>Supprimer le contact</source>
        <translation>Delete the contact</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
</context>
<context>
    <name>roomandtablechat</name>
    <message>
        <source>roomandtablechat</source>
        <translation>Room and table chat</translation>
    </message>
</context>
<context>
    <name>edittext</name>
    <message>
        <source>Frame</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Edit your text</source>
        <translation>Edit your text</translation>
    </message>
</context>
<context>
    <name>RecordOn</name>
    <message>
        <source>$PRODUCT</source>
        <translation>$PRODUCT</translation>
    </message>
    <message>
        <source>Attention, votre micro continue d&apos;enregistrer.</source>
        <translation>Warning, your microphone is still recording.</translation>
    </message>
</context>
<context>
    <name>EditPackage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Objet</source>
        <translation>Object</translation>
    </message>
    <message>
        <source>Avancé</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>Commun</source>
        <translation>Common</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Global</translation>
    </message>
</context>
<context>
    <name>DropScreenShot</name>
    <message>
        <source>$PRODUCT - Capture d&apos;écran</source>
        <translation>$PRODUCT - Screenshot</translation>
    </message>
    <message>
        <source>Voulez-vous ajouter cette capture d&apos;écran sur la table ?</source>
        <translation>Do you want to add this screenshot to the table?</translation>
    </message>
</context>
<context>
    <name>video_dialog</name>
    <message>
        <source>Configuration de la source vidéo</source>
        <translation>Video source settings</translation>
    </message>
    <message>
        <source>PARAMÈTRES</source>
        <translation>SETTINGS</translation>
    </message>
</context>
</TS>
